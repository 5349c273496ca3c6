/*
 * Starts the built program in a child process and hands back its output and status. The three
 * public runners differ only in the child's working directory and memory limit, and all end in one
 * shared function. The two header builders supply the file contents the tests write.
 */
#include "pakpeek_process.h"

#include "support/other_user.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <chrono>
#include <functional>
#include <sys/resource.h>

namespace pakpeek_test {

namespace {

outcome run(const std::vector<std::string>& args, const std::function<bool()>& enter,
            bool as_other_user, std::size_t memory_limit) {
    const std::string program = as_other_user
                                    ? test_support::reachable_copy(TEST_BIN_DIR "/pakpeek")
                                    : std::string(TEST_BIN_DIR "/pakpeek");
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::run_options how;
    how.bound = std::chrono::seconds(60);
    // Order matters here: LC_ALL is set before enter so that enter can override it.
    how.in_child = [&] {
        // The report's bytes do not depend on the locale of whoever runs the tests; a test
        // of the locale sets its own in enter.
        if (setenv("LC_ALL", "C", 1) != 0 || !enter()) return false;
        // Soft and hard limits are equal; a memory_limit of 0 leaves the inherited limit alone.
        const rlimit limit{memory_limit, memory_limit};
        if (memory_limit > 0 && setrlimit(RLIMIT_AS, &limit) != 0) return false;
        // The user switch comes last, so enter still runs with the rights of the user running the
        // tests.
        return !as_other_user || test_support::become_other_user();
    };
    test_support::run_outcome r = test_support::run_program(argv, how);
    if (r.timed_out) ADD_FAILURE() << "pakpeek did not finish in time";
    return {std::move(r.out), std::move(r.err), r.status};
}

} // namespace

outcome run_pakpeek(const std::vector<std::string>& args, const std::string& cwd,
                    bool as_other_user) {
    return run(
        args, [&] { return chdir(cwd.c_str()) == 0; }, as_other_user, 0);
}

outcome run_pakpeek_limited(const std::vector<std::string>& args, const std::string& cwd,
                            std::size_t memory_limit) {
    return run(
        args, [&] { return chdir(cwd.c_str()) == 0; }, false, memory_limit);
}

outcome run_pakpeek_entered(const std::vector<std::string>& args,
                            const std::function<bool()>& enter) {
    return run(args, enter, false, 0);
}

std::string compressed_header() {
    std::string h = regular_header();
    // Swaps four zero bytes for four letters, so the size stays 64.
    h.replace(28, 4, "LZ91");
    return h;
}

std::string regular_header() {
    std::string h(64, '\0');
    h[0] = 'M';
    h[1] = 'Z';
    h[2] = '\x90';
    // Header size in 16-byte paragraphs: 2 * 16 = 32, so bytes 28 to 31 still lie inside the
    // header.
    h[8] = 0x02;
    return h;
}

} // namespace pakpeek_test
