#pragma once
// Runs the built pakpeek as a process and collects its stdout bytes and exit status.
#include "support/pakpeek_text.h"
#include "support/temp_dir.h"

#include <functional>
#include <string>
#include <vector>

namespace pakpeek_test {

struct outcome {
    std::string out;
    std::string err;
    int status = -1; // the exit status, or -1 when the program did not exit normally
};

// Runs pakpeek with args in the host directory cwd, stdin from /dev/null and LC_ALL=C, and
// collects its stdout and stderr. as_other_user
// runs a copy of it as the unprivileged user (see support/other_user.h). A run that outlasts the
// bound is killed and fails the test.
outcome run_pakpeek(const std::vector<std::string>& args, const std::string& cwd,
                    bool as_other_user = false);
// The same with the child's address space bounded to memory_limit bytes.
outcome run_pakpeek_limited(const std::vector<std::string>& args, const std::string& cwd,
                            std::size_t memory_limit);
// The same in the working directory that enter, called in the child, makes (it may remove
// the directory after entering it); enter returns false when it fails.
outcome run_pakpeek_entered(const std::vector<std::string>& args,
                            const std::function<bool()>& enter);

using test_support::pakpeek_text::opening;
using test_support::pakpeek_text::summary;

// The tests' folders (with 8.3 names, so that patterns can name them).
using test_support::temp_dir;

// An MZ header with "LZ91" at offset 28, as the compressor leaves it.
std::string compressed_header();
// An MZ header without the mark.
std::string regular_header();

} // namespace pakpeek_test
