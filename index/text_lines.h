#pragma once
// Text read from outside (a word list, a data file) with a bound on its lines: a line longer
// than a few kilobytes is refused where it is met, so that one huge line costs no more than
// the text before it and the bound. Pure; the reading is the caller's.
#include <cstddef>
#include <string>
#include <string_view>

namespace tindral_index {

// The most bytes a line may hold, its line end not counted.
inline constexpr std::size_t longest_line = 4096;

// How the bytes of a text are characters, for showing the start of a line.
enum class text_code { utf8, cp437 };

// Follows a text as its bytes come, a piece at a time, counting its lines to the first
// Ctrl-Z (which ends the text, as the format reads it).
class line_bound {
  public:
    // A text that is not DOS's (ctrl_z_ends false) has no Ctrl-Z that ends it.
    explicit line_bound(std::size_t most = longest_line, bool ctrl_z_ends = true)
        : most_(most), ends_(ctrl_z_ends ? "\n\x1a" : "\n") {}
    // Takes the next bytes; false from the first line longer than the bound on.
    bool take(std::string_view piece);
    // At the end of the text: false when its last line, without a line end, is too long.
    bool finish();
    // Whether a Ctrl-Z has ended the text: the bytes after it are no lines.
    bool ended() const { return ended_; }
    // The over-long line's number (1-based) and why, with its first 40 characters:
    // "a line longer than 4096 bytes: \"abc...\"".
    std::size_t line() const { return line_; }
    std::string why(text_code code) const;

  private:
    std::size_t most_;
    const char* ends_; // the bytes that end a line
    std::size_t line_ = 1, length_ = 0;
    bool over_ = false, ended_ = false, last_cr_ = false;
    std::string start_; // the first bytes of the current line, enough for 40 characters
};

} // namespace tindral_index
