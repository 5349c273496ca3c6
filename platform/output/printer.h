#pragma once
// The printer device: one print job is one stream of bytes handed over whole.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class printer {
  public:
    virtual ~printer() = default;
    // Prints one job. Returns an empty text on success, else the message to show.
    virtual std::string print(std::string_view job) = 0;
};

// Keeps every job, for tests; fails with a given message when one is set.
class recording_printer final : public printer {
  public:
    std::string print(std::string_view job) override {
        if (!fail_with.empty()) return fail_with;
        jobs.emplace_back(job);
        return {};
    }
    std::vector<std::string> jobs;
    std::string fail_with;
};

} // namespace dos
