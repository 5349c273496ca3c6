#include "tindral/words/phonemes.h"

#include "tindral/words/word_lines.h"

#include <cstdint>

namespace tindral {

std::optional<sound_length> phoneme_table::of(std::string_view word) const {
    const auto fields = find_word_line(text_, word);
    if (!fields) return std::nullopt;
    return parse(*fields);
}

std::optional<sound_length> phoneme_table::parse(std::string_view fields) {
    // No word has more than a few dozen sounds; a line that is not two such numbers is none.
    constexpr std::uint32_t most = 99;
    const auto blank = fields.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const auto phonemes = table_number(fields.substr(0, blank), most);
    const auto syllables = table_number(fields.substr(blank + 1), most);
    if (!phonemes || !syllables || *phonemes == 0) return std::nullopt;
    return sound_length{static_cast<int>(*phonemes), static_cast<int>(*syllables)};
}

std::optional<phoneme_table> read_phoneme_table(const std::string& path) {
    auto text = read_table_text(path);
    if (!text) return std::nullopt;
    return phoneme_table(std::move(*text));
}

} // namespace tindral
