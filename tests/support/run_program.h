#pragma once
// Runs a program as a child process and collects what it writes and how it ended: the one
// way the tests start a built program, a tool such as groff or tmux, with their options.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct run_options {
    std::string cwd;                  // the child's working folder; empty keeps the test's own
    std::optional<std::string> input; // the child's standard input; nothing is /dev/null
    // Called in the child just before the program starts (to bound its resources, to act
    // as another user, to leave a folder it made); false ends the child with status 126.
    std::function<bool()> in_child;
    bool search_path = false;  // argv[0] looked up on PATH, as a shell would
    bool merge_stderr = false; // standard error into out, as 2>&1 would
    // A run that outlasts the bound is killed; timed_out says so.
    std::chrono::milliseconds bound = std::chrono::seconds(120);
};

struct run_outcome {
    std::string out, err;
    int status = -1; // the exit status; -1 when the program did not exit
    int signal = 0;  // the signal that ended it, 0 when it exited
    bool timed_out = false;
    // The status as a shell gives it: the exit status, or 128 plus the signal.
    int shell_status() const { return signal ? 128 + signal : status; }
};

// Runs argv[0] with the arguments argv and waits for it; status 127 when it cannot start.
run_outcome run_program(const std::vector<std::string>& argv, const run_options& options = {});

} // namespace test_support
