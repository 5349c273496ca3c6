#pragma once
// A program on the scripted platform for the lookup and display tests: words and index
// tables filled in memory, keys given in advance, and a copy of the screen taken whenever
// the program waits for a key, so a test sees each question as the user saw it.
#include "platform/clock.h"
#include "platform/drive.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/screen.h"
#include "tindral/frame/program.h"

#include <string>
#include <vector>

namespace look_test {

// Hands out the scripted keys and keeps the screen as it stood before each one.
class watching_keyboard final : public dos::keyboard {
  public:
    explicit watching_keyboard(const dos::screen& s) : scr_(s) {}
    dos::scripted_keyboard keys;
    std::vector<dos::screen> shots;

    // A read with no change of the screen since the last copy (the scan code behind the
    // Esc of an extended key) adds no copy.
    char read_key() override {
        if (shots.empty() || shots.back().version() != scr_.version()) shots.push_back(scr_);
        return keys.read_key();
    }
    bool key_pressed() override { return keys.key_pressed(); }

  private:
    const dos::screen& scr_;
};

struct index_entry {
    std::string key; // padded to 6 by the fixture
    int size;
    int start; // rime and suffix: 0-based position in index_words
};

inline std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

struct rig {
    dos::screen scr;
    watching_keyboard kbd{scr};
    dos::drive disk{"/tmp"};
    dos::fixed_clock clk;
    dos::recording_printer prn;
    tindral::program p{scr, kbd, disk, clk, prn};

    rig() {
        scr.text_background(dos::blue);
        scr.text_color(dos::cyan);
        scr.clr_scr();
    }

    // Words 1..count: col_a "w<number>", assonance "ab", rime "ing", suffix "s".
    void add_words(int count) {
        auto& w = p.words;
        w.word_table.assign(1, tindral::word_rec{});
        for (int i = 1; i <= count; ++i) {
            std::string name = "w";
            name += std::to_string(i);
            w.word_table.push_back(
                {padded(name, 12), padded("ab", 4), padded("ing", 6), padded("s", 3)});
        }
        w.word_count = count;
    }

    void set_index(tindral::index_kind kind, const std::vector<index_entry>& entries,
                   const std::vector<std::int16_t>& ndi = {}) {
        auto& t = p.index_of(kind);
        t.index_count = static_cast<int>(entries.size());
        t.index_key.assign(1, "");
        t.index_size.assign(1, 0);
        t.index_start.assign(1, 0);
        for (const auto& e : entries) {
            t.index_key.push_back(padded(e.key, 6));
            t.index_size.push_back(static_cast<std::int16_t>(e.size));
            t.index_start.push_back(static_cast<std::int16_t>(e.start));
        }
        t.index_words.assign(1, 0);
        t.index_words.insert(t.index_words.end(), ndi.begin(), ndi.end());
        t.index_words.resize(tindral::max_words + 1, 0);
    }

    // result_list[i] = i for i in 1..n.
    void identity_list(int n) {
        for (int i = 1; i <= n; ++i) p.look.result_list[i] = static_cast<std::int16_t>(i);
    }

    rig& type(std::string_view s) {
        kbd.keys.type(s);
        return *this;
    }
    rig& ext(std::uint8_t scan) {
        kbd.keys.extended(scan);
        return *this;
    }
};

// Text of a row from column x (1-based), count characters (all by default).
inline std::string text_at(const dos::screen& s, int y, int x, std::size_t count = 80) {
    return s.row(y).substr(static_cast<std::size_t>(x - 1), count);
}

// The row with its trailing blanks removed.
inline std::string trimmed(const dos::screen& s, int y) {
    std::string r = s.row(y);
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
}

inline bool is_highlighted(const dos::screen& s, int x, int y) {
    return s.at(x, y).attr == ((dos::cyan << 4) | dos::blue);
}
inline bool is_normal(const dos::screen& s, int x, int y) {
    return s.at(x, y).attr == ((dos::blue << 4) | dos::cyan);
}

} // namespace look_test
