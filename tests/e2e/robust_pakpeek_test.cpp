// pakpeek over bad input: response files that are devices or folders or are huge, names that
// no DOS name can hold, link loops, unreadable folders, and files that change while the run
// goes on. Each run ends with its report and summary and never blocks.
#include "pakpeek_process.h"
#include "support/other_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace pakpeek_test;
namespace fs = std::filesystem;

std::string line(const std::string& dir, const std::string& name, const std::string& verdict) {
    return dir + name + std::string(13 - name.size(), ' ') + verdict + "\r\n";
}

struct bad_case {
    const char* what;
    std::function<void(temp_dir&)> make;
    std::vector<std::string> args;
    std::string report; // the lines between the opening and the end
    bool examined;      // whether the summary (else "No matching files") ends the run
    int status;
    bool as_other_user = false; // whether the case needs a user whom the file modes stop
};

std::vector<bad_case> bad_cases() {
    return {
        {"a response file that is a directory",
         [](temp_dir& d) { d.dir("LIST"); },
         {"@LIST"},
         "",
         false,
         0},
        {"a response file that is a device that never ends",
         [](temp_dir&) {},
         {"@/dev/zero"},
         "",
         false,
         0},
        {"a response file that is the terminal's device",
         [](temp_dir&) {},
         {"@/dev/tty"},
         "",
         false,
         0},
        {"a pattern that is a FIFO or a device finds nothing",
         [](temp_dir& d) { d.make_fifo("P.EXE"); },
         {"P.EXE", "/DEV/ZERO", "/DEV/*.*"},
         "",
         true,
         0},
        {"a symbolic-link loop inside a pattern",
         [](temp_dir& d) {
             fs::create_symlink("LOOP", d.str() + "/LOOP");
             fs::create_symlink("B", d.str() + "/A");
             fs::create_symlink("A", d.str() + "/B");
             d.write("X.EXE", compressed_header());
         },
         {"LOOP\\*.EXE", "A\\X.EXE", "LOOP", "A\\B\\*.*"},
         "",
         true,
         0},
        {"a single line of 1 MB is one pattern that finds nothing",
         [](temp_dir& d) {
             d.write("A.EXE", compressed_header());
             d.write("LIST", std::string(1 << 20, 'A') + "\r\n");
         },
         {"@LIST"},
         "",
         true,
         0},
        {"a line of 1 MB of path components",
         [](temp_dir& d) {
             std::string pattern;
             while (pattern.size() < (1 << 20)) pattern += "..\\";
             d.write("LIST", pattern + "*.EXE");
         },
         {"@LIST"},
         "",
         true,
         0},
        {"an unreadable directory, as a user who may not read it",
         [](temp_dir& d) {
             d.write("SECRET/X.EXE", compressed_header());
             chmod((d.str() + "/SECRET").c_str(), 0);
         },
         {"SECRET\\*.EXE", "SECRET\\X.EXE"},
         "",
         true,
         0,
         true},
        // A wildcard needs the folder's listing; the exact name of a file does not.
        {"a directory that may be entered but not listed",
         [](temp_dir& d) {
             d.write("HIDE/X.EXE", compressed_header());
             chmod((d.str() + "/HIDE").c_str(), 0711);
         },
         {"HIDE\\X.EXE", "HIDE\\*.EXE"},
         line("HIDE\\", "X.EXE", " Is an LZEXE file"),
         true,
         1,
         true},
    };
}

// Runs the cases that do or do not need the other user.
void check_bad_cases(bool as_other_user) {
    for (const auto& c : bad_cases()) {
        if (c.as_other_user != as_other_user) continue;
        temp_dir dir;
        c.make(dir);
        const outcome r = run_pakpeek(c.args, dir.path(), c.as_other_user);
        const std::string end =
            c.examined ? summary(c.status) : std::string("No matching files\r\n");
        EXPECT_EQ(r.out, opening() + c.report + end) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
    }
}

TEST(RobustPakpeek, BadResponseFilesAndPatterns) {
    check_bad_cases(false);
}

TEST(RobustPakpeek, FoldersTheUserMayNotReadFindNothing) {
    SKIP_UNLESS_OTHER_USER();
    check_bad_cases(true);
}

TEST(RobustPakpeek, ResponseFileOfAHundredThousandLines) {
    temp_dir dir;
    dir.write("A.EXE", compressed_header());
    std::string list;
    for (int i = 0; i < 100000; ++i) list += i % 2 ? "A.EXE\n" : "NONE\\*.EXE\r\n";
    dir.write("LIST", list);
    const outcome r = run_pakpeek({"@LIST"}, dir.path());
    std::string expected = opening();
    for (int i = 0; i < 50000; ++i) expected += line("", "A.EXE", " Is an LZEXE file");
    EXPECT_TRUE(r.out == expected + summary(50000)) << r.out.substr(0, 300);
    EXPECT_EQ(r.status, 255);
}

// Names that no 8.3 name holds, control characters and bytes that are no UTF-8 among them,
// are reported by their aliases: plain 8.3 names, nothing that a terminal would take as a
// control sequence.
TEST(RobustPakpeek, NamesWithControlCharactersAndInvalidUtf8) {
    temp_dir dir;
    const std::vector<std::string> names = {std::string("a\x01") + "b.exe",
                                            "\xff\xfe.exe",
                                            "esc\x1b[2J.exe",
                                            "new\nline.exe",
                                            "tab\there.EXE",
                                            "\xc3\x28.exe",
                                            "bell\a.exe"};
    for (const auto& n : names) dir.write(n, compressed_header());
    const outcome r = run_pakpeek({"*.EXE"}, dir.path());
    ASSERT_EQ(r.status, static_cast<int>(names.size()));
    const std::string body = r.out.substr(opening().size());
    std::size_t lines = 0;
    for (std::size_t at = 0; at < body.size();) {
        const std::size_t end = body.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string l = body.substr(at, end - at);
        at = end + 2;
        if (l.empty()) break;
        ASSERT_EQ(l.size(), 13 + std::string(" Is an LZEXE file").size()) << l;
        for (unsigned char c : l) EXPECT_TRUE(c >= 32 && c < 127) << l;
        EXPECT_NE(l.find('~'), std::string::npos) << l;
        ++lines;
    }
    EXPECT_EQ(lines, names.size());
    EXPECT_EQ(body.substr(body.size() - summary(7).size()), summary(7));
}

// Files that shrink or vanish while the run goes on: the program is held up writing its
// report into a pipe that nobody reads, the later files are changed, and then the rest is
// read. A vanished file is not reported, a shrunk one is tested as it is now.
TEST(RobustPakpeek, FilesThatShrinkOrVanishDuringTheRun) {
    temp_dir dir;
    constexpr int files = 4000, shrink_from = 3800, vanish_from = 3900;
    auto name = [](int i) {
        std::string n = std::to_string(10000 + i);
        n.insert(0, 1, 'F');
        return n.append(".EXE");
    };
    for (int i = 0; i < files; ++i) dir.write(name(i), compressed_header());

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        // On one thread: with more, the files of a window of work ahead are read before
        // their lines go out.
        execl(TEST_BIN_DIR "/pakpeek", "pakpeek", "-j", "1", "*.EXE", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // The pipe holds a page at most. Full, it has the program wait in a write, with no more
    // files tested than the lines of the pipe and of the program's own output buffer, far
    // fewer than those changed below; in a pipe of the usual size (as much again as that
    // buffer), the program could still be testing them while they were changed.
    ASSERT_GT(fcntl(fds[0], F_SETPIPE_SZ, 4096), 0);
    // Wait until the pipe is full: the program then waits in a write.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int queued = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(ioctl(fds[0], FIONREAD, &queued), 0);
        if (queued >= fcntl(fds[0], F_GETPIPE_SZ)) break;
        pollfd p{fds[0], POLLIN, 0};
        poll(&p, 1, 10);
    }
    ASSERT_GE(queued, fcntl(fds[0], F_GETPIPE_SZ));
    for (int i = shrink_from; i < vanish_from; ++i)
        ASSERT_EQ(truncate((dir.str() + "/" + name(i)).c_str(), 0), 0);
    for (int i = vanish_from; i < files; ++i) fs::remove(dir.str() + "/" + name(i));

    std::string out;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        ASSERT_GT(n, 0);
        out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus));

    std::string expected = opening();
    for (int i = 0; i < vanish_from; ++i)
        expected += line("", name(i), i < shrink_from ? " Is an LZEXE file" : " Is a regular file");
    EXPECT_TRUE(out == expected + summary(shrink_from)) << out.substr(out.size() - 200);
    EXPECT_EQ(WEXITSTATUS(wstatus), 255);
}

} // namespace

// A report that does not reach its file is a failed run: one line on stderr that says why,
// and the status 255, whether the write fails at once or only at the end of the run.
TEST(RobustPakpeek, AReportThatCannotBeWrittenIsAFailure) {
    temp_dir dir;
    dir.write("A.EXE", compressed_header());
    dir.write("SUB/B.EXE", compressed_header());
    const auto to = [](const char* path) {
        return [path] {
            const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return fd >= 0 && dup2(fd, 1) == 1 && close(fd) == 0;
        };
    };
    const auto closed = [] { return close(1) == 0; };
    const std::string file = dir.file("report");
    const auto limited = [&] {
        const rlimit none{0, 0};
        return setrlimit(RLIMIT_FSIZE, &none) == 0 && to(file.c_str())();
    };
    struct row {
        const char* what;
        std::function<bool()> out;
        std::vector<std::string> args;
        std::string err;
    };
    const std::string full = "pakpeek: standard output: No space left on device\n";
    const std::string bad = "pakpeek: standard output: Bad file descriptor\n";
    const row rows[] = {
        {"a full disk", to("/dev/full"), {"*.EXE"}, full},
        {"a full disk, tree and TSV", to("/dev/full"), {"-r", "--format=tsv", "*.EXE"}, full},
        {"a full disk, the help", to("/dev/full"), {}, full},
        {"a full disk, the version", to("/dev/full"), {"--version"}, full},
        {"a closed output", closed, {"*.EXE"}, bad},
        {"a closed output, JSON", closed, {"--format", "json", "*.EXE"}, bad},
        {"a file size limit of 0",
         limited,
         {"*.EXE"},
         "pakpeek: standard output: File too large\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string cwd = dir.str();
        const outcome o =
            run_pakpeek_entered(r.args, [&] { return chdir(cwd.c_str()) == 0 && r.out(); });
        EXPECT_EQ(o.err, r.err);
        EXPECT_EQ(o.status, 255);
    }
    EXPECT_EQ(dir.read("report"), "");
}

// A name given in full that is there but is no file says what it is, not "no such file".
TEST(RobustPakpeek, NamesOfWhatIsNoFileSayWhatTheyAre) {
    temp_dir dir;
    dir.make_fifo("P.EXE");
    fs::create_symlink("GONE.EXE", dir.file("DANGLE.EXE"));
    fs::create_symlink("P.EXE", dir.file("TOFIFO.EXE"));
    const outcome o =
        run_pakpeek({"P.EXE", "dangle.exe", "TOFIFO.EXE", "/dev/null", "NOSUCH.EXE"}, dir.path());
    EXPECT_EQ(o.out, opening() + summary(0));
    EXPECT_EQ(o.err, "pakpeek: P.EXE: is a FIFO, not a file\n"
                     "pakpeek: dangle.exe: is a symbolic link to nothing, not a file\n"
                     "pakpeek: TOFIFO.EXE: is a FIFO, not a file\n"
                     "pakpeek: /dev/null: is a device, not a file\n"
                     "pakpeek: NOSUCH.EXE: no such file\n");
    EXPECT_EQ(o.status, 0);
}

// Under any bound on memory the run ends by itself: with its whole report, or with "out of
// memory" (for the run, or for a folder passed over) and the failure status, never with a
// folder called unreadable, a short count or an abort. The smallest bounds do not let the
// program load at all (the loader's own status, 127).
TEST(RobustPakpeek, TooLittleMemoryIsSaidAsSuch) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limits allow";
#else
    temp_dir dir;
    for (int i = 0; i < 2000; ++i)
        dir.write("SUB/" + std::string(200, 'n') + std::to_string(i) + ".exe", regular_header());
    dir.write("A.EXE", compressed_header());
    const std::string whole = run_pakpeek({"-r", "*.EXE"}, dir.path()).out;
    ASSERT_EQ(whole.substr(0, opening().size()), opening());
    bool whole_seen = false;
    for (std::size_t mb = 4; mb <= 24; ++mb) {
        SCOPED_TRACE(std::to_string(mb) + " MB");
        const outcome o = run_pakpeek_limited({"-r", "*.EXE"}, dir.path(), mb << 20);
        EXPECT_EQ(o.err.find("not readable"), std::string::npos) << o.err;
        if (o.status == 127) continue;
        if (o.status == 1 && o.out == whole) {
            whole_seen = true;
            continue;
        }
        EXPECT_EQ(o.status, 255);
        EXPECT_NE(o.err.find("out of memory"), std::string::npos) << o.err;
    }
    EXPECT_TRUE(whole_seen);
#endif
}

// A walk deeper than the handles it keeps open goes back up through folders whose handles
// it let go, and still visits what follows them in order.
TEST(RobustPakpeek, AWalkDeeperThanItsHandlesComesBackInOrder) {
    temp_dir dir;
    const auto ds = [](int k, const char* sep) {
        std::string s;
        for (int i = 0; i < k; ++i) s += std::string("D") + sep;
        return s;
    };
    for (int k : {50, 100, 150}) {
        dir.write(ds(k, "/") + "A.EXE", compressed_header());
        dir.write(ds(k, "/") + "Z/B.EXE", regular_header());
    }
    dir.write(ds(75, "/") + "E/C.EXE", regular_header());
    dir.write("E/C.EXE", compressed_header());
    // Depth first, the files of a folder before its folders, D before E before Z.
    const std::string expected = line(ds(50, "\\"), "A.EXE", " Is an LZEXE file") +
                                 line(ds(100, "\\"), "A.EXE", " Is an LZEXE file") +
                                 line(ds(150, "\\"), "A.EXE", " Is an LZEXE file") +
                                 line(ds(150, "\\") + "Z\\", "B.EXE", " Is a regular file") +
                                 line(ds(100, "\\") + "Z\\", "B.EXE", " Is a regular file") +
                                 line(ds(75, "\\") + "E\\", "C.EXE", " Is a regular file") +
                                 line(ds(50, "\\") + "Z\\", "B.EXE", " Is a regular file") +
                                 line("E\\", "C.EXE", " Is an LZEXE file");
    const outcome o = run_pakpeek({"-r", "*.EXE"}, dir.path());
    EXPECT_EQ(o.out, opening() + expected + summary(4));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 4);
}
