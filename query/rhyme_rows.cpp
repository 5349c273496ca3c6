/*
 * Turns finished groups of rhymes into the output string, as headed text or as rows for the other
 * formats. Rows are taken as they come, with no sorting or dropping here, so the text headings
 * come out right only when each group is already sorted by kind and then by syllables, as order
 * does in rhyme_answer.cpp. Words are held in code page 437 and become UTF-8 on the way out.
 */
#include "platform/text/cp437.h"
#include "query/answer.h"
#include "query/rhyme_answer.h"

#include <cstdio>

namespace query {

namespace {

// Two decimals: 0.004 prints as 0.00, the same as a word that the norm lacks.
std::string freq_text(double freq) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", freq);
    return text;
}

// Near is tested before secondary, the same precedence that group_text uses for its headings, so
// text and rows agree on a word's tier.
const char* tier_of(const rhyme_row& r) {
    if (std::string_view(r.near) != "perfect") return "near";
    return r.secondary ? "secondary" : "perfect";
}

std::string heading_of(int syllables) {
    return std::to_string(syllables) + (syllables == 1 ? " syllable:\n" : " syllables:\n");
}

// A group as text: its homophones on a line, its perfect rhymes by syllables, then its
// secondary and near rhymes under a heading each.
std::string group_text(const rhyme_group& g) {
    std::string out, same;
    for (const rhyme_row& r : g.rows)
        if (r.homophone) same += (same.empty() ? "" : ", ") + dos::cp437_to_utf8(r.word);
    if (!same.empty()) out += "same sound: " + same + "\n";
    // Starting at 0 gives the first perfect row its heading. Rows of 1, 1 and 2 syllables get "1
    // syllable:" before the first and "2 syllables:" before the third.
    int syllables = 0;
    const char* part = "";
    for (const rhyme_row& r : g.rows) {
        if (r.homophone) continue;
        // Empty stands for a perfect rhyme, whose heading follows its syllables instead of its
        // kind.
        const char* now = std::string_view(r.near) != "perfect" ? "near:\n"
                          : r.secondary                         ? "secondary:\n"
                                                                : "";
        if (*now == '\0' && r.syllables != syllables) {
            syllables = r.syllables;
            out += heading_of(syllables);
        } else if (*now != '\0' && std::string_view(now) != part) {
            out += now;
        }
        part = now;
        out += dos::cp437_to_utf8(r.word) + "\n";
    }
    return out;
}

} // namespace

std::string rhyme_rows(const std::vector<rhyme_group>& groups, keying by, bool near,
                       output_format format) {
    const bool spelt = by == keying::spelling;
    if (format == output_format::text) {
        std::string out = spelt ? "words spelt alike, not rhymes by sound:\n" : "";
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (g) out += '\n';
            // rhyme_answer drops groups without rows beforehand, so a word with two keys of which
            // one has rhymes shows no key line.
            if (groups.size() > 1)
                out += dos::cp437_to_utf8(groups[g].key.empty() ? "0" : groups[g].key) + ":\n";
            out += group_text(groups[g]);
        }
        return out;
    }
    // Names and fields must agree in order and number; near and score join both under the same
    // flag.
    std::vector<std::string> names{"word", "assonance", "rime",      "suffix", "syllables",
                                   "freq", "tier",      "homophone", "keyed"};
    if (near) names.insert(names.end(), {"near", "score"});
    std::vector<std::vector<std::string>> rows;
    const auto text = [&](const std::string& cp437) {
        return quoted(dos::cp437_to_utf8(cp437), format);
    };
    // The group's key goes into no column, so in these formats the groups simply follow one
    // another.
    for (const rhyme_group& g : groups)
        for (const rhyme_row& r : g.rows) {
            std::vector<std::string> fields{text(r.word),
                                            text(r.asson),
                                            text(r.rime),
                                            text(r.suffix),
                                            std::to_string(r.syllables),
                                            freq_text(r.freq),
                                            quoted(tier_of(r), format),
                                            r.homophone ? "true" : "false",
                                            quoted(spelt ? "spelling" : "sound", format)};
            if (near) {
                fields.push_back(quoted(r.near, format));
                fields.push_back(std::to_string(r.score));
            }
            rows.push_back(std::move(fields));
        }
    return named_rows(names, rows, format);
}

} // namespace query
