#pragma once
// Test names of parameterised cases, made from the case's own words, so that a test's name
// says what it checks: "Esc clears the line" becomes Esc_clears_the_line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace test_support {

// Letters and digits kept; every other run of characters becomes one underscore, none at
// either end.
inline std::string case_name(std::string_view words) {
    std::string name;
    bool gap = false;
    for (char c : words) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!keep) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) name += '_';
        gap = false;
        name += c;
    }
    return name.empty() ? "unnamed" : name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P that names each case after one member of
// its parameter: named_by(&line_case::what).
template <class P, class M> auto named_by(M P::*member) {
    return [member](const testing::TestParamInfo<P>& info) {
        return case_name(std::string_view(info.param.*member));
    };
}

} // namespace test_support
