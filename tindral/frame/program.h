#pragma once
// The state of one run of tindral: the platform services it talks to, the database it
// loaded and the program-wide data of its dialogues, owned by one object that main (or a
// test) creates.
#include "platform/files/drive.h"
#include "platform/files/file_readers.h"
#include "platform/output/printer.h"
#include "platform/system/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "tindral/words/lists.h"
#include "tindral/words/word_database.h"

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tindral {

struct screen_pos {
    std::int16_t x = 1;
    std::int16_t y = 1;
};

// Screen conventions shared by every dialogue.
struct conventions {
    screen_pos saved_pos;
    bool title_shown = true;
};

// The running lookup and its current list.
struct lookup_state {
    // Room for max_words + 1 from the first list built: a start that ends before any lookup
    // never touches its pages.
    std::vector<std::int16_t> result_list;
    index_kind list_kind = index_kind::rime;
    index_kind lookup_kind = index_kind::rime;
    std::string typed_key; // at most 10 characters
    std::string shown_key; // at most 25 characters
    int entry_no = 0;
    bool first_random = false;
    // The program's one random generator; build_list seeds it for every random set.
    std::mt19937_64 rng;
    // The random set in result_list, drawn as far as it has been shown, printed or saved.
    random_draw draw;
};

struct program : database {
    program(dos::screen& screen, dos::keyboard& keyboard, dos::drive& drive, dos::clock& clock,
            dos::printer& printer)
        : scr(screen), kbd(keyboard), disk(drive), clk(clock), prn(printer) {}

    dos::screen& scr;
    dos::keyboard& kbd;
    dos::drive& disk;
    dos::clock& clk;
    dos::printer& prn;

    conventions conv;
    lookup_state look;
    char key_char = 0;
    bool quit = false;
    // Set by read_key for the key it returns: true for a key without a character.
    bool extended_key = false;
};

// Draws the random set of p.look on until result_list[1..k] hold its first k words; nothing
// for any other list (random_draw::draw_to).
inline void draw_to(program& p, int k) {
    p.look.draw.draw_to(p, p.look.result_list, p.look.rng, k);
}

} // namespace tindral
