#pragma once
// Runs the built tindral-index in a scratch folder of its own, and reads back what it left.
#include "support/temp_dir.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools_test {

struct run_result {
    int status = -1; // exit status, or 128 + signal
    std::string out, err;
};

using test_support::temp_dir;

// Runs tindral-index with args in the folder cwd; as_other_user runs a copy of it as the
// unprivileged user (see support/other_user.h), whom file permissions stop. A file size
// limit other than 0 is set for it in bytes, as ulimit -f would.
run_result run_builder(const std::vector<std::string>& args, const std::string& cwd,
                       bool as_other_user = false, std::size_t file_size_limit = 0);

// The modification time in nanoseconds since the epoch.
std::int64_t mtime_ns(const std::string& path);
void set_mtime(const std::string& path, std::int64_t seconds_from_now);

// What tindral makes of the data in dir: its own start-up (settings, freshness check) and
// loading, run with dir as the current directory and the root of drive C:, and no key to
// answer a question with. For each kind (rime, asson, suffix, as index_kind numbers them)
// key -> the 1-based numbers of its words, in index order.
using key_words = std::map<std::string, std::vector<int>>;
struct loaded {
    int word_count = -1;
    key_words by_kind[3];
    std::vector<std::string> keys[3]; // in entry order
    std::string row6;                 // the start-up line of the screen
};
loaded load_with_tindral(const std::string& dir);

} // namespace tools_test
