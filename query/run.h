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

// args without the program's name; installed_dir is the host directory of the installed
// database.
outcome run(const std::vector<std::string>& args, const std::string& installed_dir);

} // namespace query
