#pragma once
// The answers of tindral-query as text: words, keys with their counts, a count, in the
// output formats, in UTF-8 with line feeds. Pure functions of the loaded data.
#include "query/balance.h"
#include "query/measures.h"
#include "query/options.h"
#include "tindral/words/word_database.h"

#include <string>
#include <string_view>
#include <vector>

namespace query {

// A typed key (UTF-8) as the lookups compare it: converted to code page 437, its first 6
// characters, a single blank or "0" the zero key, case folded, blank-padded to 6.
std::string lookup_key(std::string_view typed);
// Whether every character of a typed key (UTF-8) is one of code page 437.
bool typable_key(std::string_view typed);

// The words of the given 1-based numbers, one a line: the word alone as text, else all
// four fields (trailing blanks cut) and the word's measures (freq, zipf, letters, phonemes,
// syllables; empty where unknown) with a header line (tsv, csv), as a JSON array of
// objects (json) or one object a line (jsonl), an unknown measure null.
std::string word_rows(const tindral::word_data& words, const std::vector<int>& numbers,
                      measure_source& measures, output_format format);

// The answer of no words: the empty array in json, nothing in the other formats.
std::string empty_answer(output_format format);

// Sets of words drawn at random, a set number (from 1) before the fields in tsv, csv and
// json, a blank line between the sets as text.
std::string set_rows(const tindral::word_data& words, const std::vector<std::vector<int>>& sets,
                     measure_source& measures, output_format format);

// Matched sets: the key's words drawn (set 0) and their partners (sets 1 to K, sets[s][i]
// the partner of sets[0][i]), with set and partner before the fields in tsv, csv and json
// (a drawn word has no partner: empty, or null); as text the words of each set, a blank
// line between the sets and before the balance. json and jsonl have the balance as their
// last record; tsv and csv leave it to --balance.
std::string matched_rows(const tindral::word_data& words, const std::vector<std::vector<int>>& sets,
                         measure_source& measures, const std::vector<set_balance>& balance,
                         const std::vector<measure>& on, output_format format);

// A word of an answer ranked by how well it rhymes: perfect (the same rime), assonance (the
// same vowel, score the distance of the final consonants) or consonance (the same suffix).
struct ranked {
    int number;
    const char* near;
    int score;
};

// The words that share one key of a word.
struct key_group {
    std::string key; // as the data file holds it, code page 437, unpadded; empty for zero
    std::vector<ranked> words;
};

// The answer of a word's lookup: the words of each group in order; with ranks, near and
// score after the fields in tsv, csv and json. As text, the words alone, and where there
// are several groups each one under its key and a colon, the groups parted by a blank line.
std::string group_rows(const tindral::word_data& words, const std::vector<key_group>& groups,
                       bool with_ranks, output_format format);

// Every word of the data with its three keys; as text in the data file's columns with a
// blank between them, the zero key shown as 0.
std::string all_rows(const tindral::word_data& words, measure_source& measures,
                     output_format format);

// Every key of the index of kind with its number of words, in index order; the zero key
// is shown as 0 in text, and is an empty field in the other formats, as in word lists.
std::string key_rows(const tindral::database& p, tindral::index_kind kind, output_format format);

// Rows of named fields in a format: the first field alone as text, else with a header line
// (tsv, csv) or as a JSON array of objects. A field is a JSON string where quoted (below),
// else written as it is (a number, true, false).
std::string named_rows(const std::vector<std::string>& names,
                       const std::vector<std::vector<std::string>>& rows, output_format format);
// A field as named_rows writes a string of it: quoted in JSON, as it is otherwise.
std::string quoted(const std::string& field, output_format format);

} // namespace query
