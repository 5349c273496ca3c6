#include "pakpeek/command_line.h"

namespace pakpeek {

namespace {
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}
} // namespace

std::string make_command_text(const std::vector<std::string>& args) {
    std::string text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ' ';
        text += args[i];
    }
    std::size_t start = 0;
    while (start < text.size() && is_blank(text[start])) ++start;
    text.erase(0, start);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool next_word(std::string_view command_text, std::size_t& word_position, std::string_view& word) {
    std::size_t p = word_position;
    while (p < command_text.size() && is_blank(command_text[p])) ++p;
    if (p >= command_text.size()) {
        word_position = p;
        return false;
    }
    std::size_t end = command_text.find(' ', p);
    if (end == std::string_view::npos) end = command_text.size();
    word = command_text.substr(p, end - p);
    word_position = end < command_text.size() ? end + 1 : end;
    return true;
}

} // namespace pakpeek
