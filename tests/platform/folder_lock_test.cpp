// The shared hold on a folder that the readers of a set take: beside other readers at once,
// after a writer within the wait, and not at all past it.
#include "platform/files/folder_lock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace std::chrono_literals;

TEST(FolderLock, SharedBesideReadersButNotPastAWriter) {
    test_support::temp_dir d;
    dos::folder_lock first, second;
    ASSERT_TRUE(first.hold_shared(d.str(), 0ms));
    EXPECT_TRUE(second.hold_shared(d.str(), 0ms));
    first.release();
    second.release();
    EXPECT_FALSE(first.held());

    const int writer = ::open(d.str().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    const auto from = std::chrono::steady_clock::now();
    EXPECT_FALSE(first.hold_shared(d.str(), 100ms));
    EXPECT_GE(std::chrono::steady_clock::now() - from, 100ms); // it waited its time
    EXPECT_FALSE(first.held());
    ::close(writer);
    EXPECT_TRUE(first.hold_shared(d.str(), 100ms));

    dos::folder_lock none;
    EXPECT_FALSE(none.hold_shared(d.file("no such folder"), 0ms));
}
