#pragma once
// One run of tindral-query: the command line in, the answer, the notice and the exit status
// out (0 answered, 1 not found or data refused, 2 usage error).
#include <string>
#include <vector>

namespace query {

struct outcome {
    std::string out, err;
    int status = 0;
};

// Where the installed files are, as host paths: the database read when no other is found,
// the databases that --db names, and the table of every word's rime.
struct installed_files {
    std::string default_dir, spelling_dir, sound_dir, rhyme_table;
};

// args without the program's name.
outcome run(const std::vector<std::string>& args, const installed_files& installed);

} // namespace query
