/*
 * Takes a DOS path apart in one left-to-right pass over the text alone, so names are neither
 * looked up nor changed in case.
 */
#include "platform/files/dos_path.h"

namespace dos {

int parse_dos_path(std::string_view text, dos_path& out) {
    out = dos_path{};
    text = text.substr(0, text.find('\0'));
    if (text.size() >= 2 && text[1] == ':') {
        if (text[0] != 'C' && text[0] != 'c') return err::path_not_found;
        // What follows the colon decides absolute, so C:A stays relative.
        text.remove_prefix(2);
    }
    auto is_sep = [](char c) { return c == '\\' || c == '/'; };
    out.absolute = !text.empty() && is_sep(text.front());
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        while (j < text.size() && !is_sep(text[j])) ++j;
        const std::string_view c = text.substr(i, j - i);
        i = j + 1;
        if (c.empty() || c == ".") continue;
        if (c == "..") {
            // A\..\..\B gives ups 1 and the component B; in \..\B the ".." is dropped.
            if (!out.components.empty())
                out.components.pop_back();
            else if (!out.absolute)
                ++out.ups;
            continue;
        }
        out.components.emplace_back(c);
    }
    return 0;
}

} // namespace dos
