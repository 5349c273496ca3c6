#pragma once
// One run of tindral-query: the command line in, the answer, the notice and the exit status
// out (0 answered, 1 not found or data refused, 2 usage error).
#include "query/outcome.h"

#include <string>
#include <vector>

namespace query {

// args without the program's name.
outcome run(const std::vector<std::string>& args, const installed_files& installed);

} // namespace query
