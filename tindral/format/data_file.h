#pragma once
// The word data file as bytes: its text rules, its fixed columns, the limits that tindral
// holds it to, and the lines that tindral would read otherwise than their writer meant.
// Pure functions; no file system.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tindral::format {

// Word numbers are 16-bit in the index files, so 32767 is as many words as they address.
inline constexpr int max_words = 32767;
inline constexpr int max_entries = 32767; // entries per index: one per word at most
inline constexpr std::size_t line_width = 25;
// A data line as the index builder writes it: line_width characters, then CR LF.
inline constexpr std::size_t written_line_bytes = line_width + 2;
inline constexpr char ctrl_z = 26;
inline constexpr const char* data_name = "KELVORA.DAT";

enum class field { word, asson, rime, suffix };

struct column {
    std::size_t from, width; // 0-based
};
constexpr column column_of(field f) {
    switch (f) {
    case field::word:
        return {0, 12};
    case field::asson:
        return {12, 4};
    case field::rime:
        return {16, 6};
    case field::suffix:
        return {22, 3};
    }
    return {0, 0};
}

// The lines of a text: it ends at its end or at a Ctrl-Z; lines end at LF, a CR right
// before it belonging to the line end; a last line without line end is a line, a line end
// at the very end adds none. Every line, a blank one too, is a word.
struct text_lines {
    std::vector<std::string_view> lines; // views into the bytes given
    bool crlf = true;                    // the first line end met is CR LF (or there is none)
    std::size_t tail_at = 0; // where the Ctrl-Z and what follows it begin (the size if none)
};
text_lines split_lines(std::string_view bytes);
// About how many lines a text holds, from its first 4 KB.
std::size_t lines_guess(std::string_view text);
// The same lines one at a time, without a table of them: line(view, end) for each, with the
// line end that it had.
enum class line_end { none, lf, crlf };
template <class F> void for_each_line(std::string_view bytes, F&& line) {
    const std::string_view text = bytes.substr(0, bytes.find(ctrl_z));
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) {
            line(text.substr(pos), line_end::none);
            return;
        }
        const bool cr = lf > pos && text[lf - 1] == '\r';
        line(text.substr(pos, lf - pos - (cr ? 1 : 0)), cr ? line_end::crlf : line_end::lf);
        pos = lf + 1;
    }
}

// A field of a line as tindral stores it: its columns of the line's first 25 characters,
// padded with blanks to the field's width.
std::string field_of(std::string_view line, field f);
// The same into out, reusing its storage.
void assign_field(std::string& out, std::string_view line, field f);

// A data line of the four fields, each cut or padded to its width.
std::string data_line(std::string_view word, std::string_view asson, std::string_view rime,
                      std::string_view suffix);

// Why tindral would read this line otherwise than its writer meant, with what to do about
// it; nothing for a good line.
std::optional<std::string> line_fault(std::string_view line);

} // namespace tindral::format
