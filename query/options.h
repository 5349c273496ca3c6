#pragma once
// The command line of tindral-query: what is asked, of which data, in which form. Parsing
// is a pure function of the arguments; a usage error is a text for the user.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "query/matching.h"
#include "tindral/words/word_database.h"

namespace query {

enum class output_format { text, tsv, csv, json, jsonl };

struct options {
    bool help = false;
    bool version = false;
    bool count = false;
    std::optional<tindral::index_kind> keys_of; // --keys KIND
    std::optional<int> random;                  // --random N, N >= 1; 0 for --random all
    std::optional<std::uint64_t> seed;
    std::optional<std::string> data_dir; // --data DIR, a host path
    output_format format = output_format::text;
    std::optional<tindral::index_kind> kind;      // with key or word: the lookup asked for
    std::string key;                              // as given, UTF-8
    std::optional<std::string> word;              // --word WORD, UTF-8
    bool near = false;                            // --near, with --word
    bool outside = false;                         // --outside, with --random N KIND KEY
    std::optional<int> sets;                      // --sets K, K >= 1, with --random
    bool all = false;                             // --all
    std::optional<std::string> db;                // --db NAME: sound or spelling
    std::optional<bool> by_sound;                 // --by-sound, --by-spelling
    std::optional<std::string> table;             // --pronunciations FILE
    bool every_word = false;                      // --every-word, with --word
    bool secondary = false;                       // --secondary, with --word
    bool alpha = false;                           // --order alpha (else common first)
    std::optional<std::pair<int, int>> syllables; // --syllables N or MIN-MAX
    bool inside = false;                          // --inside, with --random N KIND KEY
    std::vector<measure> match;                   // --match VARS, with --random N KIND KEY
    std::vector<tolerance> tolerances;  // of each measure of match, --tolerance or default
    std::optional<std::string> balance; // --balance FILE, with --match
};

struct parsed {
    options opts;
    std::string error; // empty when the command line is good
};

parsed parse_command_line(const std::vector<std::string>& args);

// rime (or rhyme), assonance, suffix, or their first letters.
std::optional<tindral::index_kind> kind_named(const std::string& name);

extern const char* const usage_text;
// The text of --help.
std::string help_text();

} // namespace query
