#pragma once
// Acting as another, unprivileged user, for the tests of files that cannot be read or
// written: root passes every permission check, so such a test runs its case as the user
// nobody. Only root can become another user; elsewhere the test skips and says why.
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test_support {

// Why this run cannot act as the other user ("" when it can): it must run as root, and the
// user nobody must exist.
std::string no_other_user();

// Gives up root for the other user for good, in a child process about to run the case or
// exec a program; false when it could not.
bool become_other_user();

// Runs body in a child process as the other user and returns what body returned; 100 when
// the child could not become the user, 101 when body threw or the child died.
int as_other_user(const std::function<int()>& body);

// A copy of the file at path (a built program, say) in a folder under /tmp that every user
// may enter, made on first use and removed when the test program ends: the build folder may
// lie under a home that only its owner may enter. The copy keeps the file's mode.
std::string reachable_copy(const std::string& path);

} // namespace test_support

// Ends the test as skipped, with the reason, unless it can act as the other user.
#define SKIP_UNLESS_OTHER_USER()                                                                   \
    do {                                                                                           \
        if (const std::string why_ = ::test_support::no_other_user(); !why_.empty())               \
            GTEST_SKIP() << why_;                                                                  \
    } while (0)
