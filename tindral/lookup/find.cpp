#include "tindral/lookup/find.h"

#include "tindral/format/index_files.h"
#include "tindral/frame/conventions.h"
#include "tindral/lookup/indexes.h"
#include "tindral/lookup/lists.h"
#include "tindral/lookup/occurs.h"
#include "tindral/present/display.h"

#include "platform/terminal/line_input.h"

#include <string>

namespace tindral {

namespace {

// The double horizontal line of code page 437 that marks the place of a key.
constexpr char mark = '\xCD';

// What the three lookups differ in.
struct lookup_texts {
    index_kind kind;
    const char* prompt;
    const char* hint; // nullptr: no hint
    std::string zero_key;
    std::string zero_shown;
    std::string before; // in front of the key in shown_key
    std::string after;  // behind it
    const char* heading;
};

const lookup_texts& texts_of(index_kind kind) {
    static const lookup_texts rime{index_kind::rime,
                                   "Please enter rime to find (or <RET> to quit): ",
                                   nullptr,
                                   " ",
                                   std::string{mark} + '0' + mark,
                                   std::string{mark},
                                   std::string{mark},
                                   "               The rime "};
    static const lookup_texts asson{index_kind::asson,
                                    "Please enter assonance to find (or <RET> to quit): ",
                                    "(Enter <SPACE><RETURN> for Zero assonance)",
                                    "    ",
                                    std::string{'0'} + mark,
                                    "",
                                    std::string{mark},
                                    "               The assonance "};
    static const lookup_texts suffix{index_kind::suffix,
                                     "Please enter suffix to find (or <RET> to quit): ",
                                     "(Enter <SPACE><RETURN> for Zero suffix)",
                                     "   ",
                                     std::string{mark} + '0',
                                     std::string{mark},
                                     "",
                                     "               The suffix "};
    switch (kind) {
    case index_kind::asson:
        return asson;
    case index_kind::suffix:
        return suffix;
    default:
        return rime;
    }
}

// Prompts on row 6 (with the hint on row 8) and reads the key. The line takes no more
// characters than fit behind the prompt without wrapping, so the heading stays on row 8.
std::string ask_key(program& p, const lookup_texts& t) {
    if (!p.conv.title_shown) title_screen(p);
    clear_rows(p, 5, 10);
    p.scr.go_to(16, 6);
    p.scr.write(t.prompt);
    if (t.hint) {
        save_pos(p);
        p.scr.go_to(16, 8);
        p.scr.clr_eol();
        p.scr.write(t.hint);
        go_to(p, p.conv.saved_pos);
    }
    const auto room = static_cast<std::size_t>(dos::screen_width - p.scr.where_x());
    return dos::read_line(p.scr, p.kbd, room).substr(0, 6);
}

// One turn: prompt, key, heading, search, report, lists. False when the key was empty.
bool one_turn(program& p, const lookup_texts& t) {
    auto& look = p.look;
    look.list_kind = t.kind;
    std::string key = ask_key(p, t);
    if (key == " ") key = t.zero_key;
    if (key.empty()) return false;
    key = format::fold_case(key);
    look.typed_key = key;
    look.shown_key = key == t.zero_key ? t.zero_shown : t.before + key + t.after;

    p.scr.line_break();
    if (t.hint) p.scr.clr_eol();
    p.scr.write(t.heading);
    highlight(p, " " + look.shown_key + " ");

    key = format::index_key(key);
    // A key that is not found leaves entry_no as the last search set it.
    const int found = search(p.index_of(t.kind), key);
    if (found == 0) {
        not_found_notice(p);
        return true;
    }
    look.entry_no = found;
    const int n = p.index_of(t.kind).index_size[static_cast<std::size_t>(found)];
    look.first_random = true;
    if (occurs_report(p, n) != 'N') show_list(p, start_list(p, n));
    while (ask_random(p, n) == 'Y') {
        look.list_kind = index_kind::rand;
        show_list(p, start_list(p, n));
    }
    return true;
}

void lookup(program& p, index_kind kind) {
    const lookup_texts& t = texts_of(kind);
    p.look.lookup_kind = kind;
    while (one_turn(p, t)) {}
}

} // namespace

void find_rime(program& p) {
    lookup(p, index_kind::rime);
}
void find_assonance(program& p) {
    lookup(p, index_kind::asson);
}
void find_suffix(program& p) {
    lookup(p, index_kind::suffix);
}

} // namespace tindral
