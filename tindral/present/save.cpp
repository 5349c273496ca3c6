#include "platform/terminal/program_end.h"
#include "platform/text/text_case.h"
#include "tindral/frame/conventions.h"
#include "tindral/present/save_print.h"
#include "tindral/present/word_line.h"
#include "tindral/words/code_positions.h"
#include "tindral/words/uniform.h"

#include <cstdio>

namespace tindral {

namespace {

// The characters a DOS file name cannot hold, besides control characters and blanks.
bool unfit_for_name(unsigned char c) {
    if (c < 32 || c == 127 || c == ' ') return true;
    switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

// The key as the part of the file name before its ending. A key comes from the user and
// the index files, so nothing in it may lead the file out of the current directory.
std::string name_stem(std::string_view key) {
    auto end = key.find_last_not_of(' ');
    if (end == std::string_view::npos) return "ZERO";
    std::string stem;
    for (unsigned char c : key.substr(0, end + 1)) {
        stem += unfit_for_name(c) ? '_' : dos::upper_case(static_cast<char>(c));
    }
    return stem;
}

// The file goes out in blocks of about this size, not a write a line.
constexpr std::size_t block_size = 64 * 1024;

// The progress line is on the terminal before the program waits for the write.
void write_or_stop(program& p, dos::output_file& out, std::string& bytes) {
    p.scr.show();
    if (int e = out.write(bytes)) dos::io_error(p.scr, e, pc::list_write);
    bytes.clear();
}

} // namespace

std::string list_file_name(std::string_view typed_key, index_kind list_kind, int number) {
    std::string name = name_stem(typed_key);
    switch (list_kind) {
    case index_kind::rime:
        return name + "-R.TXT";
    case index_kind::asson:
        return name + "-A.TXT";
    case index_kind::suffix:
        return name + "-S.TXT";
    case index_kind::rand:
        break;
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%03d", number % 1000);
    return name + digits;
}

std::string save_header(std::string_view typed_key, index_kind list_kind, int n) {
    std::string line = "List of " + std::to_string(n) + " tindral words ";
    const std::string key(typed_key);
    switch (list_kind) {
    case index_kind::rime:
        return line + "containing the rime -" + key + ".";
    case index_kind::suffix:
        return line + "containing the suffix -" + key + ".";
    case index_kind::asson:
        return line + "containing the assonance " + key + "-.";
    case index_kind::rand:
        break;
    }
    return line + "selected at random for comparison with list of \"" + key + "\" words.";
}

void save_list(program& p, int n) {
    // The rest of a random set is drawn before the name's number, as it always was.
    draw_to(p, n);
    int number = 0;
    if (p.look.list_kind == index_kind::rand) number = uniform_in(p.look.rng, 0, 999);
    const std::string name = list_file_name(p.look.typed_key, p.look.list_kind, number);

    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    p.scr.write(" (Writing file " + name + ")");

    dos::output_file out;
    if (int e = p.disk.create(name, out)) dos::io_error(p.scr, e, pc::list_create);
    std::string block = save_header(p.look.typed_key, p.look.list_kind, n) + "\r\n\r\n";
    block.reserve(block_size + 64);
    for (int i = 1; i <= n; ++i) {
        if (i % 10 == 0) p.scr.write("\b.)");
        block += word_line(p.words.word_table[p.look.result_list[i]]);
        block += "\r\n";
        if (block.size() >= block_size) write_or_stop(p, out, block);
    }
    write_or_stop(p, out, block);
    if (int e = out.commit()) dos::io_error(p.scr, e, pc::list_close);
}

} // namespace tindral
