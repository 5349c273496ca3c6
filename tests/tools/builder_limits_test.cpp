// tindral-index at the edges of what it is given: lines too long to hold, and too little
// memory, too few files or too small a file size allowed.
#include "builder_run.h"
#include "support/other_user.h"
#include "support/run_program.h"

#include "index/text_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>

using namespace tools_test;
using tindral_index::line_bound;
using tindral_index::text_code;

namespace {

struct bound_case {
    const char* name;
    std::vector<std::string> pieces; // the text as it comes
    std::size_t refused_line;        // 0: none is refused
};

} // namespace

// Lines of up to the bound pass, a CR of their line end not counted, however the pieces
// cut them; a longer one is refused with its number, as soon as it is longer; the bytes
// after a Ctrl-Z are no lines.
TEST(line_bound, refuses_the_first_line_longer_than_the_bound) {
    const std::string eight = "abcdefgh", nine = "abcdefghi";
    const bound_case cases[] = {
        {"lines of the bound with either line end", {eight + "\n" + eight + "\r\n" + eight}, 0},
        {"a line of one more", {eight + "\n" + nine + "\n" + eight + "\n"}, 2},
        {"a last line of one more, without line end", {eight + "\n" + nine}, 2},
        {"a last line of the bound and a CR", {eight + "\r"}, 0},
        {"a line cut over pieces", {"abcd", "efgh", "\r", "\nab"}, 0},
        {"a line too long cut over pieces", {"\n\nabcd", "efgh", "ij"}, 3},
        {"a CR LF cut over pieces", {eight + "\r", "\n" + nine + "\n"}, 2},
        {"a long tail after a Ctrl-Z", {eight + "\n\x1a" + nine + nine, nine}, 0},
        {"a long line ended by a Ctrl-Z", {eight + "\n" + nine + "\x1a"}, 2},
    };
    for (const bound_case& c : cases) {
        SCOPED_TRACE(c.name);
        line_bound b(8);
        bool ok = true;
        for (const std::string& p : c.pieces) ok = ok && b.take(p);
        ok = ok && b.finish();
        EXPECT_EQ(ok, c.refused_line == 0);
        if (c.refused_line) {
            EXPECT_EQ(b.line(), c.refused_line);
        }
    }
}

// The message shows 40 characters of the line, whatever its bytes: UTF-8 or code page 437
// as the file is; in UTF-8 a control character or a byte that is no character as "?".
TEST(line_bound, shows_the_first_40_characters_of_the_line) {
    const std::string long_line = "\xc3\xa9t\xc3\xa9\x1b[2J\xff" + std::string(9000, 'x');
    line_bound utf8, cp437;
    EXPECT_FALSE(utf8.take(long_line));
    EXPECT_FALSE(cp437.take("\x82t\x82\x07" + std::string(9000, 'x')));
    EXPECT_EQ(utf8.why(text_code::utf8), "a line longer than 4096 bytes: \"\xc3\xa9t\xc3\xa9?[2J?" +
                                             std::string(32, 'x') + "...\"");
    // Code page 437 draws its control codes as the screen does (7 is a bullet).
    EXPECT_EQ(cp437.why(text_code::cp437),
              "a line longer than 4096 bytes: \"\xc3\xa9t\xc3\xa9\xe2\x80\xa2" +
                  std::string(36, 'x') + "...\"");
}

namespace {

// tindral-index run with one resource of the system bounded, as ulimit bounds it in a
// subshell.
test_support::run_outcome run_bounded(const std::vector<std::string>& args, const temp_dir& cwd,
                                      int resource, rlim_t limit) {
    std::vector<std::string> argv{std::string(TEST_BIN_DIR) + "/tindral-index"};
    argv.insert(argv.end(), args.begin(), args.end());
    test_support::run_options o;
    o.cwd = cwd.str();
    o.in_child = [resource, limit] {
        const rlimit r{limit, limit};
        return ::setrlimit(resource, &r) == 0;
    };
    return test_support::run_program(argv, o);
}

// A list of n distinct words that the spelling rules key.
std::string word_list(int n) {
    std::string out;
    const std::string consonants = "bcdfghjklmnprstvwz";
    for (int i = 0; i < n; ++i) {
        out += consonants[i % 18];
        out += "aeiou"[i / 18 % 5];
        out += consonants[i / 90 % 18];
        out += consonants[i / 1620 % 18];
        out += '\n';
    }
    return out;
}

// A sanitizer reserves far more address space than a bound on it allows, and its run-time
// needs descriptors of its own (to load, and to look at the memory it checks), so the cases
// of RLIMIT_AS and RLIMIT_NOFILE cannot run in such a build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

} // namespace

// A line of 64 MB is refused where it starts, with its number, in a process that may not
// hold it: it is never read whole. Its message is one short line.
TEST(builder_limits, a_huge_line_is_refused_without_reading_it_whole) {
    if (sanitized) GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
    const std::string huge(64 << 20, 'x');
    const std::string shown = "a line longer than 4096 bytes: \"" + std::string(40, 'x') + "...\"";
    temp_dir d;
    d.write("words", "cat\nhat\n" + huge + "\nbat\n");
    test_support::run_outcome r =
        run_bounded({"--from-words", "words"}, d, RLIMIT_AS, rlim_t(48) << 20);
    EXPECT_EQ(r.shell_status(), 1);
    EXPECT_EQ(r.err, "tindral-index: words:3: " + shown + "\n");

    temp_dir data;
    data.write("KELVORA.DAT", "cat         a   at    t\r\n" + huge);
    r = run_bounded({}, data, RLIMIT_AS, rlim_t(48) << 20);
    EXPECT_EQ(r.shell_status(), 1);
    EXPECT_EQ(r.err, "tindral-index: KELVORA.DAT:2: " + shown + "\n");
    EXPECT_EQ(data.names(), std::vector<std::string>{"KELVORA.DAT"});
}

// However little memory, how few open files or how small a file size it is allowed, a run
// ends with its status and a message (a thread that cannot start is done without), never
// by a signal; what it could not finish leaves the old set and no temporary file.
TEST(builder_limits, too_few_resources_end_the_run_with_a_message) {
    temp_dir d;
    d.write("words", word_list(6000));
    d.write("db/KELVORA.DAT", "old");
    const struct {
        const char* name;
        int resource;
        std::vector<rlim_t> limits;
    } cases[] = {
        {"memory", RLIMIT_AS, {2 << 20, 3 << 20, 4 << 20, 6 << 20, 8 << 20, 12 << 20, 16 << 20}},
        {"open files", RLIMIT_NOFILE, {4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"file size", RLIMIT_FSIZE, {1, 1 << 10, 1 << 16, 1 << 17}},
    };
    bool some_succeeded = false;
    for (const auto& c : cases) {
        if (sanitized && c.resource != RLIMIT_FSIZE) continue;
        for (rlim_t limit : c.limits) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(limit));
            test_support::run_outcome r =
                run_bounded({"--from-words", "words", "db"}, d, c.resource, limit);
            // Linked to the shared C library (as the Debian package links it), the program
            // may not even start under the smallest bounds: the loader's refusal comes before
            // any code of its own.
            if (r.status == 127 &&
                r.err.find("error while loading shared libraries") != std::string::npos)
                continue;
            EXPECT_EQ(r.signal, 0);
            EXPECT_EQ(r.err.find("terminate"), std::string::npos) << r.err;
            if (r.status == 0) {
                some_succeeded = true;
                d.write("db/KELVORA.DAT", "old");
                continue;
            }
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err.rfind("tindral-index: ", 0), 0u) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_EQ(r.err.find("DOS error"), std::string::npos) << r.err;
            EXPECT_EQ(d.read("db/KELVORA.DAT"), "old");
            for (const auto& e : std::filesystem::directory_iterator(d / "db"))
                EXPECT_FALSE(e.path().filename().string().starts_with(".")) << e.path();
        }
    }
    // The largest memory and descriptor bounds are enough for the run; no file size is.
    if (!sanitized) {
        EXPECT_TRUE(some_succeeded);
    }
}

// A user who may start no more processes (ulimit -u) can start no thread either: the run
// does its work on the one it has. Root passes that limit, so the case runs as another user.
TEST(builder_limits, a_run_that_may_start_no_thread_does_its_work_on_one) {
    SKIP_UNLESS_OTHER_USER();
    temp_dir d;
    d.write("words", word_list(3000));
    d.dir("db");
    std::filesystem::permissions(d / "db", std::filesystem::perms::all);
    test_support::run_options o;
    o.cwd = d.str();
    o.in_child = [] {
        if (!test_support::become_other_user()) return false;
        // The leak check of a sanitizer build runs on a thread of its own at exit, which the
        // limit forbids as it forbids the program's.
        if (sanitized && ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1) != 0) return false;
        const rlimit r{1, 1};
        return ::setrlimit(RLIMIT_NPROC, &r) == 0;
    };
    test_support::run_outcome r = test_support::run_program(
        {test_support::reachable_copy(std::string(TEST_BIN_DIR) + "/tindral-index"), "--from-words",
         "words", "db"},
        o);
    EXPECT_EQ(r.shell_status(), 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("db/KELVORA.DAT: 3000 words, ", 0), 0u) << r.out;
}
