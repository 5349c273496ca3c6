#pragma once
// What an answer of tindral-query is (its output, its notice, its exit status), and where
// the installed files are that it may read.
#include <string>

namespace query {

struct outcome {
    std::string out, err;
    int status = 0;
};

// Where the installed files are, as host paths: the database read when no other is found
// (for --word, the one keyed by sound), the databases that --db names, the table of every
// word's rime, and the tables of the words' counts in the frequency norm and of their
// lengths in sounds.
struct installed_files {
    std::string default_dir, default_sound_dir, spelling_dir, sound_dir, rhyme_table,
        frequency_table, phoneme_table;
};

} // namespace query
