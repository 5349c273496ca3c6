/*
 * Lays the four fields of a word record into a blank line at fixed places.
 */
#include "tindral/present/word_line.h"

#include <algorithm>

namespace tindral {

namespace {

// Overwrites characters in place, so at + span must lie within line; a longer field is cut and a
// shorter one leaves blanks.
void place(std::string& line, std::size_t at, std::size_t span, std::string_view field) {
    std::copy_n(field.begin(), std::min(span, field.size()),
                line.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::string word_line(const word_rec& w) {
    std::string line(25, ' ');
    place(line, 0, 12, w.word);
    place(line, 12, 4, w.asson);
    place(line, 16, 6, w.rime);
    place(line, 22, 3, w.suffix);
    return line;
}

} // namespace tindral
