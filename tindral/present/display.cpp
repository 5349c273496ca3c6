/*
 * Pages a result list on the screen, then asks whether to print or save it. show_list drives the
 * rest: page_frame clears the screen and chooses the layout, write_entry puts up the entries, and
 * read_key supplies the keys that move position. Between pages position counts the entries before
 * the next page, so the loop's own increment lands on its first entry. Setting position to n is
 * the one way out, through the closing question.
 */
#include "tindral/present/display.h"

#include "platform/terminal/keyboard.h"
#include "platform/text/text_case.h"
#include "tindral/frame/conventions.h"
#include "tindral/present/save_print.h"
#include "tindral/present/word_line.h"

#include <algorithm>

namespace tindral {

namespace {

constexpr int rows_per_page = 20;

// How far right of the assonance column the shown key starts, by the key's kind: the marks
// of a rime or a suffix stand one column before the key's own field.
int key_offset(const program& p) {
    const index_kind kind =
        p.look.list_kind == index_kind::rand ? p.look.lookup_kind : p.look.list_kind;
    switch (kind) {
    case index_kind::rime:
        return 3;
    case index_kind::suffix:
        return 9;
    default:
        return 0;
    }
}

std::string right_aligned(int value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
    return digits;
}

// The entry's number right-aligned in width, ")  ", and its word line highlighted behind a
// blank.
void write_entry(program& p, int number, int width) {
    // Must come before result_list is read: in a random set still being drawn the entry may not be
    // there yet.
    draw_to(p, number);
    p.scr.write(right_aligned(number, width) + ")  ");
    const auto word =
        static_cast<std::size_t>(p.look.result_list[static_cast<std::size_t>(number)]);
    std::string block(1, ' ');
    block += word_line(p.words.word_table[word]);
    highlight(p, block);
}

// The start of the last page: the current one again when it is the last.
int last_page_start(int n, int page_size) {
    // The result counts the entries before the page: with pages of 40, n = 85 gives 80, and n = 80
    // gives 40, not an empty page after the last entry.
    return n % page_size == 0 ? n - page_size : n / page_size * page_size;
}

} // namespace

char read_key(program& p) {
    p.extended_key = false;
    char c = p.kbd.read_key();
    if (c == 27 && p.kbd.key_pressed()) {
        c = p.kbd.read_key();
        p.extended_key = true;
    }
    return c;
}

std::string title_bar(int n, bool random_set) {
    const std::string left = random_set ? " * R A N D O M *  " : std::string(18, ' ');
    // A count of five digits takes one of the blanks before it, so the bar keeps its width
    // and the count its place at the right.
    const std::string count = n == 1 ? " One" : right_aligned(n, 4);
    const std::string word = n == 1 ? " Word       " : " Words      ";
    const std::string tail = random_set ? " * E Q U I V A L E N T * " : std::string(25, ' ');
    return left + std::string(11 - count.size(), ' ') + count + word + tail;
}

page_layout page_frame(program& p, int n, int position, const std::string& title) {
    p.scr.clr_scr();
    const bool one_column = n <= rows_per_page;
    // For n = 21 the first call has position 1, so n - position is 20; 21 % 40 = 21 is what keeps
    // that page in two columns.
    const bool short_last = !one_column && n % (2 * rows_per_page) <= rows_per_page;
    page_layout layout;
    layout.one_column = one_column || (short_last && n - position <= rows_per_page);
    // The widths fit the heads below: 23 for the number, 3 for the mark after it, 1 blank and 12
    // for the word put the assonance at column 40; in the same way 5 gives column 22.
    layout.number_width = layout.one_column ? 23 : 5;
    const std::string key = p.look.shown_key.substr(0, 15);
    const int offset = key_offset(p);
    if (layout.one_column) {
        p.scr.go_to(40 + offset, 3);
        p.scr.write(key);
    } else {
        p.scr.go_to(22 + offset, 3);
        p.scr.write(key);
        p.scr.go_to(62 + offset, 3);
        p.scr.write(key);
    }
    p.conv.title_shown = false;
    p.scr.go_to(9, 1);
    highlight(p, title);
    p.scr.go_to(1, 4);
    return layout;
}

void show_list(program& p, int n) {
    if (n < 1) return;
    const bool one_column = n <= rows_per_page;
    const int page_size = one_column ? rows_per_page : 2 * rows_per_page;
    const std::string title = title_bar(n, p.look.list_kind == index_kind::rand);

    int position = 1;
    page_layout layout = page_frame(p, n, position, title);
    for (; position <= n; ++position) {
        write_entry(p, position, layout.number_width);
        if (!one_column && position + rows_per_page <= n)
            write_entry(p, position + rows_per_page, 11);
        p.scr.line_break();
        if (position % rows_per_page != 0 && position != n) continue;

        p.scr.line_break();
        p.scr.clr_eol();
        p.scr.write(std::string(21, ' ') + "----> " + "Last, Next, or [Q]uit? ");
        // The right column has shown up to 20 more entries: after row 20, position becomes 40 for
        // n = 45 but stops at 35 for n = 35.
        if (!one_column) position = std::min(position + rows_per_page, n);

        char key = dos::upper_case(read_key(p));
        if (p.extended_key) {
            p.extended_key = false;
            // The paging keys overwrite key because a scan code left in it would be compared with
            // the letters L and Q below.
            switch (static_cast<unsigned char>(key)) {
            case dos::scan::left:
            case dos::scan::pgup:
            case dos::scan::up:
                key = 'L';
                break;
            case dos::scan::home:
                position = 0;
                break;
            case dos::scan::pgdn:
                key = 'N';
                break;
            case dos::scan::end:
                position = last_page_start(n, page_size);
                break;
            default:
                break;
            }
        }
        // position stands at the end of the shown page: with n = 100 and pages of 40, L at 100
        // gives 59 / 40 * 40 = 40, so entry 41 comes next; at 80 or less it gives 0, the first
        // page.
        if (key == 'L')
            position =
                position > 2 * page_size ? (position - page_size - 1) / page_size * page_size : 0;
        else if (key == 'Q')
            position = n;

        if (position != n) {
            layout = page_frame(p, n, position, title);
        } else {
            p.scr.write('\r');
            p.scr.clr_eol();
            p.scr.write(std::string(16, ' ') + "----> ");
            // Saved before the question is written, so that the progress line of saving or
            // printing replaces the question.
            save_pos(p);
            p.scr.write("Printout, FileSave, Both, or [Q]uit? ");
            p.key_char = dos::upper_case(p.kbd.read_key());
        }
    }
    if (p.key_char == 'B') {
        save_list(p, n);
        print_list(p, n);
    } else if (p.key_char == 'F') {
        save_list(p, n);
    } else if (p.key_char == 'P') {
        print_list(p, n);
    }
}

} // namespace tindral
