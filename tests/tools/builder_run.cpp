/*
 * Runs the index builder as a separate process, and loads the files of a folder through tindral's
 * own code inside the test process. The two share nothing but the folder on disk, so a builder run
 * has to end before the load that is to see its files. The time helpers read or shift a file's
 * modification time, on which the freshness check rests.
 */
#include "builder_run.h"

#include "support/other_user.h"
#include "support/run_program.h"

#include "platform/files/drive.h"
#include "platform/output/printer.h"
#include "platform/system/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"
#include "tindral/data/location.h"
#include "tindral/frame/program.h"
#include "tindral/lookup/indexes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tools_test {

run_result run_builder(const std::vector<std::string>& args, const std::string& cwd,
                       bool as_other_user, std::size_t file_size_limit) {
    std::string program = std::string(TEST_BIN_DIR) + "/tindral-index";
    if (as_other_user) program = test_support::reachable_copy(program);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::run_options how;
    how.cwd = cwd;
    // Runs in the child, so neither the change of user nor the size limit touches the test
    // process.
    how.in_child = [&] {
        if (as_other_user && !test_support::become_other_user()) return false;
        const rlimit limit{file_size_limit, file_size_limit};
        return file_size_limit == 0 || ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    test_support::run_outcome r = test_support::run_program(argv, how);
    return {r.shell_status(), std::move(r.out), std::move(r.err)};
}

// Gives -1 where stat fails; 2 s and 5 ns come out as 2000000005.
std::int64_t mtime_ns(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    return std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void set_mtime(const std::string& path, std::int64_t seconds_from_now) {
    struct timespec t[2];
    ::clock_gettime(CLOCK_REALTIME, &t[0]);
    // A negative offset puts the file in the past: -3600 makes it an hour old.
    t[0].tv_sec += seconds_from_now;
    t[1] = t[0];
    ::utimensat(AT_FDCWD, path.c_str(), t, 0);
}

loaded load_with_tindral(const std::string& dir) {
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    dos::screen scr;
    dos::scripted_keyboard kbd;
    dos::drive disk(dir);
    dos::fixed_clock clk;
    dos::recording_printer prn;
    tindral::program p(scr, kbd, disk, clk, prn);
    loaded out;
    try {
        tindral::start_up(p);
        tindral::read_input_files(p);
        // Stays -1 if start-up or loading ends the program first.
        out.word_count = p.words.word_count;
        for (tindral::index_kind k :
             {tindral::index_kind::rime, tindral::index_kind::asson, tindral::index_kind::suffix}) {
            const tindral::index_table& t = p.index_of(k);
            for (int e = 1; e <= t.index_count; ++e) {
                out.keys[int(k)].push_back(t.index_key[e].str());
                std::vector<int>& words = out.by_kind[int(k)][t.index_key[e].str()];
                // The lookup makes an empty list for a new key, so a filled one means an earlier
                // entry had the same key.
                EXPECT_TRUE(words.empty()) << "key twice: [" << t.index_key[e] << "]";
                // Assonance entries cover consecutive words: start 4 and size 3 give 5, 6, 7. The
                // other kinds go through index_words, whose numbers count from 0, hence the 1
                // added.
                for (int i = 1; i <= t.index_size[e]; ++i)
                    words.push_back(k == tindral::index_kind::asson
                                        ? t.index_start[e] + i
                                        : t.index_words[t.index_start[e] + i] + 1);
            }
        }
    } catch (const dos::program_exit& e) {
        ADD_FAILURE() << "tindral ended with status " << e.status;
    }
    // Read after the try block, so the row is there even when tindral ended early.
    out.row6 = scr.row(6);
    // The other user may not be able to go back to a folder under a private home.
    std::error_code ec;
    std::filesystem::current_path(cwd, ec);
    return out;
}

} // namespace tools_test
