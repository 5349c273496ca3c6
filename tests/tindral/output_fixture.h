#pragma once
// The save and print tests' dialogue: a word table and a result list of 400 entries to write
// out, in a fresh working directory.
#include "support/temp_dir.h"
#include "support/tindral/dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace output_fixture {

namespace fs = std::filesystem;

using test_support::read_file;

inline void write_file(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Word w has word "w" and its number in three digits, and the keys of the rime ain.
inline tindral::word_rec test_word(int w) {
    char a[16];
    std::snprintf(a, sizeof a, "w%03d", w);
    std::string word = a;
    word.resize(12, ' ');
    return {word, "ai  ", "ain   ", "n  "};
}

// The word line of test_word(w).
inline std::string line_of(int w) {
    return test_word(w).word + "ai  ain   n  ";
}

// Stands for the terminal: keeps the screen's rows as they were when it was last shown.
// With a pace clock, progress shows are put off within a frame as the terminal's are.
class shown_rows final : public dos::screen_view {
  public:
    explicit shown_rows(dos::screen& s, dos::clock* pace = nullptr) : scr_(s) {
        scr_.set_view(this, pace);
    }
    ~shown_rows() override { scr_.set_view(nullptr); }
    void show() override {
        rows.clear();
        for (int y = 1; y <= dos::screen_height; ++y) rows.push_back(scr_.row(y));
        ++shows;
    }
    // Row y (1-based) as last shown, trailing blanks removed; empty before any show.
    std::string row(int y) const {
        if (rows.empty()) return {};
        std::string r = rows[static_cast<std::size_t>(y - 1)];
        return r.erase(r.find_last_not_of(' ') + 1);
    }
    std::vector<std::string> rows;
    int shows = 0;

  private:
    dos::screen& scr_;
};

class output_test : public ::testing::Test {
  protected:
    static constexpr int word_count = 400;

    void SetUp() override {
        p.words.word_table.push_back({});
        for (int w = 1; w <= word_count; ++w) p.words.word_table.push_back(test_word(w));
        p.words.word_count = word_count;
        // Entry e is word word_count + 1 - e, so entry and word numbers differ.
        for (int e = 1; e <= word_count; ++e)
            p.look.result_list[e] = static_cast<std::int16_t>(word_count + 1 - e);
        set_list("ain", tindral::index_kind::rime);
        p.conv.saved_pos = {23, 10};
    }

    void set_list(const std::string& key, tindral::index_kind kind,
                  tindral::index_kind lookup = tindral::index_kind::rime) {
        p.look.typed_key = key;
        p.look.list_kind = kind;
        p.look.lookup_kind = kind == tindral::index_kind::rand ? lookup : kind;
    }

    std::vector<std::string> files() const { return d.files(); }

    // The screen row from the progress line's column, trailing blanks removed.
    std::string progress_row(int y) const {
        std::string row = scr.row(y).substr(p.conv.saved_pos.x - 1);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }

    test_support::dialogue d;
    const fs::path& dir = d.root; // the working directory
    dos::screen& scr = d.scr;
    test_support::watching_keyboard& kbd = d.kbd;
    dos::drive& disk = d.disk;
    dos::fixed_clock& clk = d.clk;
    dos::recording_printer& prn = d.prn;
    tindral::program& p = d.prog;
};

// Runs body in a child process after prepare, and returns what the child reports: "status
// N" when the program ended, else "returned", then a line feed and the whole screen as
// text.
inline std::string in_child(tindral::program& p, const std::function<bool()>& prepare,
                            const std::function<void()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string out;
        if (!prepare()) {
            out = "could not prepare";
        } else {
            try {
                body();
                out = "returned";
            } catch (const dos::program_exit& e) {
                out = "status " + std::to_string(e.status);
            }
            out += "\n" + p.scr.text();
        }
        ssize_t ignored = write(fds[1], out.data(), out.size());
        (void)ignored;
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buf[4096];
    for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got;
}

} // namespace output_fixture
