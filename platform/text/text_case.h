#pragma once
// Letter case as DOS changes it: only a to z and A to Z; every other byte of code page 437
// stays as it is.
#include <string>
#include <string_view>

namespace dos {

inline char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline char lower_case(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string upper_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upper_case(c);
    return out;
}

} // namespace dos
