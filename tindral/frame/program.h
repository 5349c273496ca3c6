#pragma once
// The state of one run of tindral: the platform services it talks to and the program-wide
// data of its dialogues, owned by one object that main (or a test) creates.
#include "platform/clock.h"
#include "platform/drive.h"
#include "platform/file_readers.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "tindral/format/data_file.h"
#include "tindral/frame/short_text.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tindral {

inline constexpr int max_words = format::max_words;
inline constexpr int max_entries = format::max_entries;

enum class index_kind { rime, asson, suffix, rand };

struct screen_pos {
    std::int16_t x = 1;
    std::int16_t y = 1;
};

// Screen conventions shared by every dialogue.
struct conventions {
    screen_pos saved_pos;
    bool title_shown = true;
};

// One word: four texts, each exactly its width, one after the other as in a data line, and
// room for the line end of a data line as the index builder writes it (25 characters, CR
// LF): a table of them is the image of such lines, which are loaded a block at a time.
struct word_rec {
    fixed_text<12> col_a;
    fixed_text<4> col_b; // the assonance
    fixed_text<6> col_c; // the rime
    fixed_text<3> col_d; // the suffix
    char line_end[2] = {};
};
static_assert(sizeof(word_rec) == format::written_line_bytes && alignof(word_rec) == 1);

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
    std::string index_names[3][2]; // by kind (rime, asson, suffix) and side (ndx 0, ndi 1)
    dos::file_stamp data_stamp;
};
inline constexpr int ndx = 0;
inline constexpr int ndi = 1;

// One index of a kind. Arrays are 1-based like the entry numbers; element 0 is unused.
struct index_table {
    int index_count = 0;
    std::vector<short_text<6>> index_key; // exactly as read, at most 6 characters
    std::vector<std::int16_t> index_size;
    std::vector<std::int16_t> index_start; // 0-based offset of the entry's first word
    // Rime and suffix: the .NDI integers, each the 0-based number of a word (word_table
    // holds word n + 1).
    std::vector<std::int16_t> index_words;
};

// The running lookup and its current list.
struct lookup_state {
    std::vector<std::int16_t> result_list = std::vector<std::int16_t>(max_words + 1);
    index_kind list_kind = index_kind::rime;
    index_kind lookup_kind = index_kind::rime;
    std::string typed_key; // at most 10 characters
    std::string shown_key; // at most 25 characters
    int entry_no = 0;
    bool first_random = false;
    // The program's one random generator; build_list seeds it for every random set.
    std::mt19937_64 rng;
};

struct program {
    program(dos::screen& screen, dos::keyboard& keyboard, dos::drive& drive, dos::clock& clock,
            dos::printer& printer)
        : scr(screen), kbd(keyboard), disk(drive), clk(clock), prn(printer) {}

    dos::screen& scr;
    dos::keyboard& kbd;
    dos::drive& disk;
    dos::clock& clk;
    dos::printer& prn;

    conventions conv;
    word_data words;
    location loc;
    std::array<index_table, 3> indexes; // by index_kind rime, asson, suffix
    // What the data and index files are read through, one after the other.
    dos::read_room file_room;
    lookup_state look;
    char key_char = 0;
    bool quit = false;
    // Set by read_key for the key it returns: true for a key without a character.
    bool extended_key = false;

    index_table& index_of(index_kind kind) { return indexes[static_cast<int>(kind)]; }
};

} // namespace tindral
