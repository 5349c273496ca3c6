#pragma once
// --word's rhymes: by sound, every word of the rhyme list that shares a key of the word, of
// any length, beside the words of the database of its rime, grouped by their syllables and
// the most common first, with its homophones marked, the rhymes of a secondary stress and
// the near rhymes when asked; by spelling, the database's words of its spelt rime, said to
// be so. Each of the word's keys is a group of its own.
#include "query/options.h"
#include "query/outcome.h"
#include "query/word_rhymes.h"
#include "tindral/words/word_database.h"

#include <string>
#include <vector>

namespace query {

// A word of the answer.
struct rhyme_row {
    std::string word, asson, rime, suffix; // code page 437
    int syllables = 1;
    double freq = 0;        // per million words of the norm; 0 where it lacks the word
    bool secondary = false; // a rhyme of a secondary stress
    bool homophone = false; // said exactly as the word
    const char* near = "perfect";
    int score = 0;
};

struct rhyme_group {
    std::string key;
    std::vector<rhyme_row> rows;
};

// The answer as text or in a format. As text, the first line says when the words share a
// spelling, not a sound; with several groups each starts with its key and a colon, the
// groups parted by a blank line; in a group, the homophones on one line ("same sound:"),
// then the perfect rhymes under a heading of their syllables ("1 syllable:", "2
// syllables:"), then "secondary:" and "near:". In the formats a row a word, with the
// columns word, assonance, rime, suffix, syllables, freq, tier, homophone, keyed (and near,
// score with near).
std::string rhyme_rows(const std::vector<rhyme_group>& groups, keying by, bool near,
                       output_format format);

// The rime answer of --word on the loaded data (index is its rime index), keyed by.
outcome rhyme_answer(const options& o, const tindral::word_data& data,
                     const tindral::index_table& index, const installed_files& installed,
                     keying by);

} // namespace query
