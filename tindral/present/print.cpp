#include "tindral/frame/conventions.h"
#include "tindral/present/count_text.h"
#include "tindral/present/save_print.h"
#include "tindral/present/word_line.h"

#include <cstdio>

namespace tindral {

namespace {

constexpr int lines_per_page = 60;

// An entry's number right-aligned in 7 characters, ")   " and its word line.
std::string listing_entry(const program& p, int entry) {
    char number[16];
    std::snprintf(number, sizeof number, "%7d)   ", entry);
    return number + word_line(p.words.word_table[p.look.result_list[entry]]);
}

// Listing line i pairs entry i with entry half + i; the last line of an odd list holds
// entry i alone.
std::string listing_line(const program& p, int i, int half, int n) {
    std::string line = listing_entry(p, i);
    if (half + i <= n) line += "  |  " + listing_entry(p, half + i);
    return line;
}

// A refused job is reported where a DOS device error would appear, on row 25; the cursor
// goes back to where it was, so the dialogue goes on as if the job had been taken.
void printer_failure(program& p, std::string_view message) {
    const int x = p.scr.where_x(), y = p.scr.where_y();
    p.scr.go_to(1, dos::screen_height);
    p.scr.clr_eol();
    // Column 80 stays free: writing there would wrap and scroll the screen.
    highlight(p, message.substr(0, dos::screen_width - 1));
    p.scr.go_to(x, y);
}

} // namespace

std::string print_header(std::string_view typed_key, index_kind list_kind, index_kind key_kind,
                         int n) {
    std::string line =
        list_kind == index_kind::rand ? "      Random equivalent of" : std::string(15, ' ');
    const std::string key(typed_key);
    switch (key_kind) {
    case index_kind::rime:
        line = "   " + line + " Rime - " + key;
        break;
    case index_kind::suffix:
        line = "  " + line + " Suffix - " + key;
        break;
    case index_kind::asson:
    case index_kind::rand:
        line += " Assonance " + key + " -";
        break;
    }
    return line + ", which occurs " + times_text(n) + " in the data";
}

void print_list(program& p, int n) {
    draw_to(p, n);
    const auto& look = p.look;
    const index_kind key_kind =
        look.list_kind == index_kind::rand ? look.lookup_kind : look.list_kind;
    std::string job = "\r\n";
    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    p.scr.write(" (Printing)");

    const std::string header = print_header(look.typed_key, look.list_kind, key_kind, n);
    job += header + "\r\n\r\n";
    const int half = (n + 1) / 2;
    for (int i = 1; i <= half; ++i) {
        job += listing_line(p, i, half, n) + "\r\n";
        if (i % 10 == 0) p.scr.write("\b.)");
        if (i % lines_per_page == 0) {
            job += "\f\r\n\r\n";
            p.scr.write("\bPage End)");
            p.scr.line_break();
            p.scr.write(" (New Page)");
            job += header + "\r\n\r\n";
        }
    }
    p.scr.show(); // the progress line stays on the terminal while the printer takes the job
    if (std::string message = p.prn.print(job); !message.empty()) printer_failure(p, message);
}

} // namespace tindral
