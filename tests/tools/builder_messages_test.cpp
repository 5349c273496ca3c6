// What tindral-index says of a file it cannot use: the fault itself (a read-only file
// system, a line too long in the pronunciation table, the bytes of a table line as they
// are), in one whole line, at the cost of no more memory than the line's bound.
#include "builder_run.h"
#include "support/run_program.h"

#include "index/index_run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tools_test;

namespace {

// Makes dir read-only for this process alone: a mount namespace of its own (in a user
// namespace of its own where it is not root), the folder bound over itself read-only.
// False where the system allows neither.
bool read_only_here(const std::string& dir) {
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::getuid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        const std::string map = "0 " + std::to_string(uid) + " 1\n";
        const int f = ::open("/proc/self/uid_map", O_WRONLY);
        if (f < 0 || ::write(f, map.data(), map.size()) != static_cast<ssize_t>(map.size()))
            return false;
        ::close(f);
    }
    // Nothing of this namespace goes back to the system's.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// A run of the builder in a child process: its status, its standard error and the most
// memory it held.
struct child_run {
    int status = -1;
    std::string err;
    long peak_kib = 0;
};
child_run run_in_child(const tindral_index::run_options& o, const temp_dir& scratch) {
    const std::string err_path = scratch.file("err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int null = ::open("/dev/null", O_WRONLY);
        if (err < 0 || null < 0) ::_exit(126);
        ::dup2(null, 1);
        ::dup2(err, 2);
        ::_exit(tindral_index::run(o));
    }
    child_run r;
    int ws = 0;
    rusage used{};
    while (::wait4(pid, &ws, 0, &used) < 0 && errno == EINTR) {}
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    r.err = scratch.read("err");
    r.peak_kib = used.ru_maxrss;
    return r;
}

} // namespace

TEST(builder_messages, a_read_only_file_system_is_said_as_such) {
    temp_dir d;
    d.write("db/KELVORA.DAT", "cat         a   at    t  \r\n");
    test_support::run_options o;
    o.cwd = d.str();
    const std::string db = d.file("db");
    o.in_child = [db] { return read_only_here(db); };
    const test_support::run_outcome r =
        test_support::run_program({TEST_BIN_DIR "/tindral-index", "db"}, o);
    if (r.status == 126) GTEST_SKIP() << "no mount namespace of its own to be had here";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tindral-index: db/ASSON.NDX: cannot write: Read-only file system\n");
}

// The pronunciation table is read as a text of lines: a NUL in a line is shown, not the
// end of the message, and a line longer than any of a table is refused where it is met,
// not held whole.
TEST(builder_messages, the_pronunciation_table_is_read_a_bounded_line_at_a_time) {
    temp_dir d;
    d.write("words", "rain\n");
    tindral_index::run_options o;
    o.from_words = o.by_sound = true;
    o.words = d.file("words");
    o.dir = d.file("db");
    o.program_dir = d.file("bin");
    d.dir("db");
    const std::string table = d.file("bin/PRONOUNCE.TXT");

    d.write("bin/PRONOUNCE.TXT", std::string("ain ai n r\0ain\n", 15));
    child_run r = run_in_child(o, d);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tindral-index: " + table + ":1: \"r?ain\" is not a word of the letters a to z\n");

    d.write("bin/PRONOUNCE.TXT", "ain ai n rain\n");
    const child_run small = run_in_child(o, d);
    ASSERT_EQ(small.status, 0) << small.err;

    // 100 MB of one line, a file with no blocks of its own to read.
    d.write("bin/PRONOUNCE.TXT", "ain ai n ");
    ASSERT_EQ(::truncate(table.c_str(), 100 << 20), 0);
    r = run_in_child(o, d);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("tindral-index: " + table + ":1: a line longer than 65536 bytes: ", 0),
              0u)
        << r.err;
    // No more than the small run, give or take the pieces it reads.
    EXPECT_LT(r.peak_kib, small.peak_kib + (16 << 10)) << small.peak_kib;
}
