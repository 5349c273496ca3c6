#include "tindral/format/data_file.h"

#include <algorithm>

namespace tindral::format {

text_lines split_lines(std::string_view bytes) {
    text_lines out;
    std::size_t end = bytes.find(ctrl_z);
    out.tail_at = end == std::string_view::npos ? bytes.size() : end;
    const std::string_view text = bytes.substr(0, out.tail_at);
    out.lines.reserve(text.size() / 27 + 1);
    bool first_end = true;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        const bool cr = lf != std::string_view::npos && stop > pos && text[stop - 1] == '\r';
        if (cr) --stop;
        if (lf != std::string_view::npos && first_end) {
            out.crlf = cr;
            first_end = false;
        }
        out.lines.push_back(text.substr(pos, stop - pos));
        pos = next;
    }
    return out;
}

void assign_field(std::string& out, std::string_view line, field f) {
    const column c = column_of(f);
    out.assign(line.substr(std::min(c.from, line.size()), c.width));
    out.resize(c.width, ' ');
}

std::string field_of(std::string_view line, field f) {
    std::string out;
    assign_field(out, line, f);
    return out;
}

std::string data_line(std::string_view word, std::string_view asson, std::string_view rime,
                      std::string_view suffix) {
    std::string out;
    out.reserve(line_width);
    const std::string_view parts[] = {word, asson, rime, suffix};
    const field fields[] = {field::word, field::asson, field::rime, field::suffix};
    for (int i = 0; i < 4; ++i) {
        const std::size_t w = column_of(fields[i]).width;
        out += parts[i].substr(0, w);
        out.resize(out.size() + w - std::min(w, parts[i].size()), ' ');
    }
    return out;
}

namespace {

const char* const columns_hint =
    "the columns are fixed: word 1-12, assonance 13-16, rime 17-22, suffix 23-25";

bool is_letter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
}

// Whether a blank comes before a character that is not one.
bool blank_inside(std::string_view s) {
    bool blank = false;
    for (char c : s) {
        if (c == ' ')
            blank = true;
        else if (blank)
            return true;
    }
    return false;
}

const char* column_name(field f) {
    switch (f) {
    case field::asson:
        return "assonance (columns 13-16)";
    case field::rime:
        return "rime (columns 17-22)";
    case field::suffix:
        return "suffix (columns 23-25)";
    default:
        return "word (columns 1-12)";
    }
}

} // namespace

std::optional<std::string> line_fault(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (c >= 32 && c != 127) continue;
        if (c == '\t') return std::string("a tab: ") + columns_hint + "; use blanks";
        if (c == '\r')
            return std::string("a CR inside the line: end each line with CR LF or LF only");
        return "a control character (code " + std::to_string(c) +
               "): remove it; a line holds only printable characters";
    }
    if (line.find_first_not_of(' ') == std::string_view::npos)
        return std::string("a blank line: every line is a word; remove it");
    if (line.size() > line_width && line.find_first_not_of(' ', line_width) != line.npos)
        return std::string("text beyond column 25: ") + columns_hint;
    // The fields as views, without the blanks that pad them to their columns' width: no
    // test below finds a letter or a blank's place among those.
    const auto view_of = [line](field f) {
        const column c = column_of(f);
        return c.from < line.size() ? line.substr(c.from, c.width) : std::string_view{};
    };
    const std::string_view word = view_of(field::word);
    if (std::none_of(word.begin(), word.end(),
                     [](char c) { return is_letter(static_cast<unsigned char>(c)); }))
        return std::string("no letter in the word (columns 1-12): ") + columns_hint;
    if (blank_inside(word))
        return std::string("a blank before or inside the word (columns 1-12): one word a line; ") +
               columns_hint;
    for (field f : {field::asson, field::rime, field::suffix}) {
        if (blank_inside(view_of(f)))
            return std::string("a blank at the start or inside the ") + column_name(f) +
                   ": a key starts in the column's first place and holds no blank; " + columns_hint;
    }
    return std::nullopt;
}

} // namespace tindral::format
