#pragma once
// The paged display of a result list: a page at a time in one or two columns, paged with
// letters or the cursor keys, and the closing question that prints or saves the list.
#include "tindral/frame/program.h"

#include <string>

namespace tindral {

// Reads one key. A key without a character (27 followed at once by its scan code) returns
// its scan code with extended_key set; any other key, the lone Esc included, returns its
// character with extended_key clear.
char read_key(program& p);

// Shows result_list[1..n], laid out by the key's kind (lookup_kind for a random set), and
// ends with the output question, whose answer (in key_char) may save and print the list.
// A random set still being drawn (look.draw) is drawn as far as each page shows it.
// Leaves title_shown false and saved_pos at column 23 of the question row. Returns at once
// when n < 1.
void show_list(program& p, int n);

// The 66 characters of the title bar of a list of n words.
std::string title_bar(int n, bool random_set);

// The parameters of one page, chosen by page_frame.
struct page_layout {
    bool one_column = true;
    int number_width = 23;
};

// Clears the screen and draws the frame of the page that follows position: the title bar on
// row 1 and the key heads on row 3. Sets title_shown false and leaves the cursor at column
// 1 of row 4.
page_layout page_frame(program& p, int n, int position, const std::string& title);

} // namespace tindral
