#pragma once
// The fixed 25-character text of one word, as the screen, the printout and the saved file
// show it.
#include "tindral/frame/program.h"

#include <string>

namespace tindral {

// word at positions 1-12, asson 13-16, rime 17-22, suffix 23-25, blank-filled; always 25
// characters, trailing blanks included.
std::string word_line(const word_rec& word);

} // namespace tindral
