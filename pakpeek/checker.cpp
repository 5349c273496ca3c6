#include "pakpeek/checker.h"

namespace pakpeek {

// Placeholder until the checker is built.
int run(const std::vector<std::string>&) { return 0; }

} // namespace pakpeek
