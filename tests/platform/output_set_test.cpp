// A set of files replaced as one: a failed rename puts back the ones already renamed, and a
// signal that comes during the renames waits until the set is complete.
#include "platform/files/drive.h"
#include "platform/files/output_set.h"

#include "support/temp_dir.h"

#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using test_support::temp_dir;

const char* const names[] = {"A.NDX", "B.NDI", "C.NDX", "D.NDI", "E.NDX"};

// What the signal handler saw of the five files: how many held their new bytes.
std::string seen_dir;
volatile std::sig_atomic_t new_when_signalled = -1;

extern "C" void count_new_files(int) {
    int n = 0;
    for (const char* name : names) {
        char path[4096];
        std::snprintf(path, sizeof path, "%s/%s", seen_dir.c_str(), name);
        const int fd = ::open(path, O_RDONLY);
        char buf[8] = {};
        if (fd >= 0 && ::read(fd, buf, sizeof buf) == 3 && buf[0] == 'n') ++n;
        if (fd >= 0) ::close(fd);
    }
    new_when_signalled = n;
}

void raise_signal() {
    std::raise(SIGUSR1);
}

// Writes "new" to each of the five files of t through d and commits them as a set.
int replace_all(const temp_dir& t, const dos::drive& d) {
    std::vector<std::unique_ptr<dos::output_file>> files;
    std::vector<dos::output_file*> set;
    for (const char* name : names) {
        files.push_back(std::make_unique<dos::output_file>());
        EXPECT_EQ(d.create(std::string("\\") + name, *files.back()), 0);
        EXPECT_EQ(files.back()->write("new"), 0);
        set.push_back(files.back().get());
    }
    (void)t;
    return dos::commit_all(set.data(), set.size());
}

} // namespace

TEST(OutputSet, AFailedRenamePutsBackTheFilesAlreadyReplaced) {
    for (const char* failing : {"A.NDX", "D.NDI", "E.NDX"}) {
        SCOPED_TRACE(failing);
        temp_dir t;
        for (const char* name : names)
            if (std::string(name) != "B.NDI") t.write(name, "old"); // B.NDI is new
        dos::drive d(t.str());
        d.set_faults({.rename_fails_for = failing, .rename_error = dos::err::access_denied});
        EXPECT_EQ(replace_all(t, d), dos::err::access_denied);
        EXPECT_EQ(t.names(), (std::vector<std::string>{"A.NDX", "C.NDX", "D.NDI", "E.NDX"}));
        for (const char* name : {"A.NDX", "C.NDX", "D.NDI", "E.NDX"})
            EXPECT_EQ(t.read(name), "old");
    }
}

TEST(OutputSet, ASignalDuringTheRenamesWaitsForTheWholeSet) {
    temp_dir t;
    for (const char* name : names) t.write(name, "old");
    seen_dir = t.str();
    new_when_signalled = -1;
    struct sigaction act {
    }, old{};
    act.sa_handler = count_new_files;
    sigemptyset(&act.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &act, &old), 0);
    dos::drive d(t.str());
    d.set_faults({.between_renames = raise_signal});
    EXPECT_EQ(replace_all(t, d), 0);
    sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(new_when_signalled, 5);
    EXPECT_EQ(t.names(), (std::vector<std::string>{names, names + 5}));
    for (const char* name : names) EXPECT_EQ(t.read(name), "new");
}
