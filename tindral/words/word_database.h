#pragma once
// The word database as loaded: the words of the data file, where they were found, and the
// three indexes; what the loaders fill and the lookups answer from, without a screen.
#include "platform/files/drive.h"
#include "platform/files/file_readers.h"
#include "platform/files/folder_lock.h"
#include "tindral/format/data_file.h"
#include "tindral/format/index_files.h"
#include "tindral/words/short_text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tindral {

inline constexpr int max_words = format::max_words;
inline constexpr int max_entries = format::max_entries;

enum class index_kind { rime, asson, suffix, rand };

// One word: four texts, each exactly its width, one after the other as in a data line.
struct word_rec {
    fixed_text<12> word;
    fixed_text<4> asson;
    fixed_text<6> rime;
    fixed_text<3> suffix;
};
// The four fields are the first line_width bytes of a record, as of a line.
static_assert(sizeof(word_rec) == format::line_width && alignof(word_rec) == 1);

struct word_data {
    // Indexed by word number 1 .. word_count; element 0 is unused.
    std::vector<word_rec> word_table;
    int word_count = 0;
    // The DOS name of the word data file, bound before it is loaded.
    std::string data_file;
};

// Where the data are, and the data file's stamp.
struct location {
    std::string data_dir; // ends in a backslash; at most 80 characters but the current directory
    // Set before start_up from the command line, as data_dir is written (a drive, a colon, a
    // path, a backslash at the end), or empty. given_dir is the data directory of the run:
    // no settings file is read or written and nothing is asked. installed_dir is taken
    // when neither a settings file nor a data file in the current directory says where
    // the data are, in place of the question.
    std::string given_dir, installed_dir;
    dos::file_stamp data_stamp;
    // The data directory's folder, held shared from the freshness check to the end of the
    // loading, so that a run of the index builder does not replace the set meanwhile.
    dos::folder_lock set_hold;
};
inline constexpr int ndx = 0;
inline constexpr int ndi = 1;

// The file name of the index of a kind (rime, asson or suffix) on a side (ndx or ndi), as
// the file formats name it; "" for the side that a kind has not.
inline std::string index_file_name(index_kind kind, int side) {
    const format::field f = kind == index_kind::rime    ? format::field::rime
                            : kind == index_kind::asson ? format::field::asson
                                                        : format::field::suffix;
    const char* name = side == ndi ? format::word_numbers_name(f) : format::list_name(f);
    return name != nullptr ? name : "";
}

// One index of a kind. Arrays are 1-based like the entry numbers; element 0 is unused.
struct index_table {
    int index_count = 0;
    std::vector<short_text<6>> index_key; // exactly as read, at most 6 characters
    std::vector<std::int16_t> index_size;
    std::vector<std::int16_t> index_start; // 0-based offset of the entry's first word
    // Rime and suffix: the .NDI integers, each the 0-based number of a word (word_table
    // holds word n + 1).
    std::vector<std::int16_t> index_words;
    int number_count = 0; // how many word numbers the .NDI held
};

struct database {
    word_data words;
    location loc;
    std::array<index_table, 3> indexes; // by index_kind rime, asson, suffix
    // What the data and index files are read through, one after the other.
    dos::read_room file_room;

    index_table& index_of(index_kind kind) { return indexes[static_cast<int>(kind)]; }
    const index_table& index_of(index_kind kind) const { return indexes[static_cast<int>(kind)]; }
};

} // namespace tindral
