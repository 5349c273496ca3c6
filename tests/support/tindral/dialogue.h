#pragma once
// A tindral dialogue run in-process on the scripted platform, over a fresh temporary folder
// that is drive C:'s root and the working directory: keys given in advance, a fixed clock,
// a recording printer, fixture files with chosen modification times or words and indexes
// filled in memory, and the screen read back as a whole, as rows and as cell colours.
//
// Positions are 1-based and column first everywhere, as on the screen itself.
#include "platform/files/drive.h"
#include "platform/output/printer.h"
#include "platform/system/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"
#include "support/temp_dir.h"
#include "tindral/frame/program.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// Host seconds of a local date and time.
std::int64_t local_time(int year, int month, int day, int hour = 12, int minute = 0,
                        int second = 0);
// A fixed time of the tests' own, 2024-03-10 12:00:00 local.
std::int64_t base_time();

// Status of a run that returned instead of ending the program.
inline constexpr int returned = -1;

// The scripted keys, with a copy of the screen (cursor included) each time the program waits
// for a key after a change of the screen, so a test sees every question as the user saw it.
// A read with the screen unchanged since the last copy (the scan code behind the Esc of an
// extended key) adds no copy.
class watching_keyboard final : public dos::keyboard {
  public:
    explicit watching_keyboard(const dos::screen& s) : scr_(s) {}
    watching_keyboard& type(std::string_view chars) {
        keys.type(chars);
        return *this;
    }
    watching_keyboard& extended(std::uint8_t scan_code) {
        keys.extended(scan_code);
        return *this;
    }
    std::size_t pending() const { return keys.pending(); }
    char read_key() override {
        if (shots.empty() || shots.back().version() != scr_.version()) shots.push_back(scr_);
        return keys.read_key();
    }
    bool key_pressed() override { return keys.key_pressed(); }

    dos::scripted_keyboard keys;
    std::vector<dos::screen> shots;

  private:
    const dos::screen& scr_;
};

// An entry of an index table filled in memory.
struct index_entry {
    std::string key; // padded to 6
    int size;
    int start; // rime and suffix: 0-based position in index_words
};

class dialogue {
    temp_dir folder_; // first made, last removed
    cwd_guard back_;  // the working directory is the root until the end

  public:
    // Starts with the keys typed ahead, on a screen cleared in the normal colours.
    explicit dialogue(std::string_view keys = {});
    dialogue(const dialogue&) = delete;
    dialogue& operator=(const dialogue&) = delete;

    const std::filesystem::path root; // C:\ on the host
    dos::screen scr;
    watching_keyboard kbd{scr};
    dos::drive disk;
    dos::fixed_clock clk;
    dos::recording_printer prn;
    tindral::program prog;

    dialogue& type(std::string_view chars) {
        kbd.type(chars);
        return *this;
    }
    dialogue& extended(std::uint8_t scan_code) {
        kbd.extended(scan_code);
        return *this;
    }

    // The whole screen cleared in the normal colours, as the title block leaves rows 5 to 25.
    void blank_screen();

    // Makes the host folder of a path relative to the root and makes it the working
    // directory ("" for the root).
    void cd(std::string_view rel);
    std::filesystem::path host(std::string_view rel) const;

    // Writes a file relative to the root, making its folders; with a time, that is its
    // modification time.
    void write_file(std::string_view rel, std::string_view bytes);
    void write_file(std::string_view rel, std::string_view bytes, std::int64_t mtime);
    void set_mtime(std::string_view rel, std::int64_t mtime);
    std::string read_file(std::string_view rel) const;
    bool exists(std::string_view rel) const;
    // The names in the working directory, sorted.
    std::vector<std::string> files() const;

    // Words and indexes in memory, without files. Words 1..count: word "w<number>",
    // assonance "ab", rime "ing", suffix "s".
    void add_words(int count);
    void set_index(tindral::index_kind kind, const std::vector<index_entry>& entries,
                   const std::vector<std::int16_t>& ndi = {});
    // result_list[i] = i for i in 1..n.
    void identity_list(int n);

    // Runs f on the program; returns the status the program ended with, or `returned`.
    int run(const std::function<void(tindral::program&)>& f);
    // The whole program: the status it returned or ended with.
    int run_program();
    // Whether the last run ended by dos::program_exit rather than by returning.
    bool thrown = false;

    // The n-th copy of the screen that the keyboard took (from 0).
    const dos::screen& shot(std::size_t n) const { return kbd.shots.at(n); }
};

// Count characters of row y from column x (the rest of the row by default).
std::string text_at(const dos::screen& s, int x, int y, std::size_t count = 80);
// Row y without its trailing blanks.
std::string trimmed(const dos::screen& s, int y);
// The cell in the highlight colours (blue on cyan), or in the normal ones (cyan on blue).
bool highlighted(const dos::screen& s, int x, int y);
bool normal(const dos::screen& s, int x, int y);

// A screen literal from its 25 rows as UTF-8, each padded with blanks to 80 columns: rows
// are written without their trailing blanks, and rows left out at the end are blank. More
// than 25 rows, or a row wider than 80, throws.
// Compare it with dos::screen::text().
std::string screen_text(const std::vector<std::string>& rows);
// The same below the title block: rows 1 to 4 as the title block draws them, then the
// given rows from row 5 on.
std::string titled_screen_text(const std::vector<std::string>& rows_from_5 = {});
// The colours of each title row: five blanks, the highlighted field of 66, nine blanks.
inline constexpr const char* title_row_colours = "13*5 31*66 13*9";

// A fixture word database: the lines of KELVORA.DAT, and the five index files built from
// them the way the index builder does (assonance runs in line order; rime and suffix
// entries in order of first use, word numbers in line order).
struct database {
    std::vector<std::string> lines;
    std::string dat() const; // the lines with CR LF
    std::string asson_ndx() const;
    std::string rime_ndx() const;
    std::string suffix_ndx() const;
    std::string rime_ndi() const;
    std::string suffix_ndi() const;
};

// A line of the data file from its four fields, each padded to its width.
std::string word_line_of(std::string_view a, std::string_view asson, std::string_view rime,
                         std::string_view suffix);
// A small database of seven words over two assonances, three rimes and two suffixes.
database sample_database();

// Writes KELVORA.DAT and the five index files into dir (relative to the root), all with
// the same modification time.
void write_database(dialogue& d, std::string_view dir, const database& db,
                    std::int64_t mtime = base_time());

// 16-bit integers, low byte first.
std::string int16_file(const std::vector<int>& values);

} // namespace test_support
