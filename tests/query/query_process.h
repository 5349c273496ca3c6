#pragma once
// A built program of the set run in a folder, with what it said and how it ended: the
// process-level cases of tindral-query, and the index builds that make their data.
#include "support/run_program.h"

#include <string>
#include <utility>
#include <vector>

namespace query_test {

struct result {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};

inline result run_program(const std::string& name, const std::vector<std::string>& args,
                          const std::string& cwd) {
    std::vector<std::string> argv{std::string(TEST_BIN_DIR) + "/" + name};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::run_options how;
    how.cwd = cwd;
    test_support::run_outcome r = test_support::run_program(argv, how);
    return {r.shell_status(), std::move(r.out), std::move(r.err)};
}

} // namespace query_test
