/*
 * Tries the refused word's name as a prefix of the table's names, giving up on a full match and
 * reporting two or more fits.
 */
#include "platform/text/long_options.h"

namespace dos {

std::string ambiguous_option(const option* table, std::string_view word) {
    if (!word.starts_with("--")) return {};
    // Without a '=', npos - 2 is still longer than any word, so substr takes the rest.
    const std::string_view name = word.substr(2, word.find('=') - 2);
    if (name.empty()) return {};
    std::string fits;
    int count = 0;
    for (const option* o = table; o->name != nullptr; ++o) {
        const std::string_view candidate = o->name;
        if (candidate == name) return {};
        if (!candidate.starts_with(name)) continue;
        fits += count++ == 0 ? "--" : ", --";
        fits += candidate;
    }
    if (count < 2) return {};
    return "option '--" + std::string(name) + "' is ambiguous: " + fits;
}

} // namespace dos
