// tindral-index and the folder of a set: one writer at a time, the leftovers of a killed run
// removed by the next, and a set that always belongs to its data file.
#include "builder_run.h"
#include "support/run_program.h"

#include "index/index_run.h"
#include "index/set_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tools_test;

namespace {

const std::vector<std::string> set_names = {"ASSON.NDX", "KELVORA.DAT", "RIME.NDI",
                                            "RIME.NDX",  "SUFFIX.NDI",  "SUFFIX.NDX"};
// The same with the old data file that a run from a word list keeps.
const std::vector<std::string> set_and_backup = {
    "ASSON.NDX", "KELVORA.BAK", "KELVORA.DAT", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI", "SUFFIX.NDX"};

// A list of n words of one syllable made of letters, each keyed apart from the others.
std::string word_list(int n, char vowel) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += char('b' + i % 20);
        out += vowel;
        out += char('b' + i / 20 % 20);
        out += char('b' + i / 400 % 20);
        out += '\n';
    }
    return out;
}

namespace fs = std::filesystem;
using test_support::read_file;

std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

// Whether the five index files of dir are those that its data file makes.
void expect_set_of_its_data(const fs::path& dir) {
    temp_dir fresh;
    fresh.write("KELVORA.DAT", read_file(dir / "KELVORA.DAT"));
    ASSERT_EQ(run_builder({}, fresh.str()).status, 0);
    for (const std::string& name : set_names)
        EXPECT_TRUE(read_file(dir / name) == fresh.read(name)) << name;
}

// tindral-index started in the background, its standard error going to a file.
struct background_run {
    pid_t pid = -1;
    std::string err_path;

    background_run(const std::vector<std::string>& args, const temp_dir& cwd,
                   const std::string& err_file) {
        err_path = err_file;
        std::string program = std::string(TEST_BIN_DIR) + "/tindral-index";
        std::vector<std::string> copies = args;
        std::vector<char*> argv{program.data()};
        for (auto& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid = ::fork();
        if (pid == 0) {
            const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int null = ::open("/dev/null", O_WRONLY);
            if (err < 0 || null < 0 || ::chdir(cwd.str().c_str()) != 0) ::_exit(126);
            ::dup2(null, 1);
            ::dup2(err, 2);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
    }
    int wait() {
        int ws = 0;
        while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {}
        return WIFEXITED(ws) ? WEXITSTATUS(ws) : 128 + WTERMSIG(ws);
    }
};

} // namespace

// A run waits while another holds the folder, and says so; it writes nothing meanwhile and
// goes on once the folder is free.
TEST(builder_set, a_second_writer_waits_for_the_first) {
    temp_dir d;
    d.write("words", word_list(30, 'a'));
    d.dir("db");
    const int held = ::open(d.file("db").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // as a run of tindral-index holds it
    background_run second({"--from-words", "words", "db"}, d, d.file("err"));
    const std::string waiting =
        "tindral-index: db: another run of tindral-index is at work here; waiting for it to end\n";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (d.read("err") != waiting && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(d.read("err"), waiting);
    EXPECT_EQ(d.names(), (std::vector<std::string>{"db", "err", "words"}));
    EXPECT_TRUE(fs::is_empty(d / "db"));
    ::close(held);
    EXPECT_EQ(second.wait(), 0);
    EXPECT_EQ(d.read("err"), waiting);
    EXPECT_EQ(names_in(d / "db"), set_names);
    expect_set_of_its_data(d / "db");
}

// Writers of different lists started together: each set left is whole, and of its data.
TEST(builder_set, writers_at_once_leave_a_set_of_one_run) {
    temp_dir d;
    d.write("small", word_list(300, 'a'));
    d.write("large", word_list(3000, 'o'));
    d.dir("db");
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        std::vector<background_run> runs;
        for (int i = 0; i < 4; ++i)
            runs.emplace_back(
                std::vector<std::string>{"--from-words", i % 2 ? "large" : "small", "db"}, d,
                d.file("err" + std::to_string(i)));
        for (auto& r : runs) EXPECT_EQ(r.wait(), 0);
        EXPECT_EQ(names_in(d / "db"), set_and_backup);
        expect_set_of_its_data(d / "db");
    }
}

// A run killed between the renames of its set leaves hidden temporary files (and a set
// that may be mixed: here a new data file beside older index files, which --check and the
// readers refuse alike); the next run removes them and writes a whole set.
TEST(builder_set, the_next_run_removes_what_a_killed_run_left) {
    temp_dir d;
    d.write("old", word_list(40, 'e'));
    d.write("new", word_list(400, 'i'));
    d.dir("db");
    ASSERT_EQ(run_builder({"--from-words", "old", "db"}, d.str()).status, 0);
    // Written some time before, so that the new data file is newer by any clock's grain.
    for (const std::string& name : set_names) set_mtime(d.file("db/" + name), -3600);
    tindral_index::run_options killed;
    killed.from_words = true;
    killed.words = d.file("new");
    killed.dir = d.file("db");
    // Killed after the old data file is kept and the new one is in its place.
    killed.faults.between_renames = [] {
        static int renamed = 0;
        if (++renamed == 2) std::raise(SIGKILL);
    };
    EXPECT_EXIT(tindral_index::run(killed), testing::KilledBySignal(SIGKILL), "");
    const std::vector<std::string> left = names_in(d / "db");
    EXPECT_GT(left.size(), set_names.size());
    EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                            [](const std::string& n) { return n.ends_with(".tmp"); }));
    EXPECT_TRUE(std::any_of(left.begin(), left.end(),
                            [](const std::string& n) { return n.ends_with(".tmp.old"); }));
    run_result r = run_builder({"--check", "db"}, d.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tindral-index: db/ASSON.NDX: older than the data file; the index files do "
                     "not belong to db/KELVORA.DAT (tindral-index builds them anew)\n");
    test_support::run_options in_d;
    in_d.cwd = d.str();
    const test_support::run_outcome q =
        test_support::run_program({TEST_BIN_DIR "/tindral-query", "--data", "db", "--count"}, in_d);
    EXPECT_EQ(q.status, 1);
    EXPECT_EQ(q.err, "tindral-query: db/ASSON.NDX: is older than the data file; run tindral-index "
                     "db to rebuild its indexes\n");

    r = run_builder({"db"}, d.str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(names_in(d / "db"), set_and_backup);
    expect_set_of_its_data(d / "db");
    r = run_builder({"--check", "db"}, d.str());
    EXPECT_EQ(r.status, 0) << r.err;
}

// Only the hidden names that the set's own files are written under count as leftovers; a
// user's file of a like name stays.
TEST(builder_set, leftovers_are_the_temporary_names_of_the_set_alone) {
    const std::pair<const char*, bool> cases[] = {
        {".KELVORA.DAT.4242-0.tmp", true},
        {".rime.ndx.7-12.tmp.old", true},
        {".KELVORA.BAK.1-0.tmp", true},
        {".SUFFIX.NDI.99-1.tmp", true},
        {"KELVORA.DAT", false},
        {".KELVORA.DAT", false},
        {".words.txt.4242-0.tmp", false},
        {".KELVORA.DAT.42x-0.tmp", false},
        {".KELVORA.DAT.4242-.tmp", false},
        {".KELVORA.DAT.4242-0.tmp.bak", false},
        {".KELVORA.DAT.4242-0.old", false},
        {".RIME.NDX.tmp", false},
    };
    for (const auto& [name, leftover] : cases)
        EXPECT_EQ(tindral_index::is_leftover_name(name), leftover) << name;
}

// --check says whether the index files there belong to the data file, as the readers check
// it: a whole set passes; index files of another run, or a set short of one, are named.
TEST(builder_set, check_names_index_files_that_do_not_belong_to_the_data) {
    temp_dir d;
    d.write("fewer", word_list(300, 'a'));
    d.write("more", word_list(600, 'a'));
    d.dir("db");
    ASSERT_EQ(run_builder({"--from-words", "fewer", "db"}, d.str()).status, 0);
    std::map<std::string, std::string> fewer;
    for (const std::string& name : set_names) fewer[name] = d.read("db/" + name);
    ASSERT_EQ(run_builder({"--from-words", "more", "db"}, d.str()).status, 0);
    std::map<std::string, std::string> more;
    for (const std::string& name : set_names) more[name] = d.read("db/" + name);

    run_result r = run_builder({"--check", "db"}, d.str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("\ndb/KELVORA.DAT: the index files there belong to it\n")) << r.out;

    const struct {
        const char* name;
        std::vector<std::string> of_fewer; // the files of the other run
        const char* missing;
        const char* named;
    } cases[] = {
        {"all five of the other run",
         {"ASSON.NDX", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI", "SUFFIX.NDX"},
         nullptr,
         "ASSON.NDX"},
        {"the word numbers of its rimes", {"RIME.NDI"}, nullptr, "RIME.NDI"},
        {"the suffix list of the other run", {"SUFFIX.NDX"}, nullptr, "SUFFIX.NDX"},
        {"one missing", {}, "SUFFIX.NDX", "SUFFIX.NDX"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& name : set_names) d.write("db/" + name, more[name]);
        for (const std::string& name : c.of_fewer) d.write("db/" + name, fewer[name]);
        if (c.missing) std::filesystem::remove(d / "db" / c.missing);
        r = run_builder({"--check", "db"}, d.str());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind(std::string("tindral-index: db/") + c.named + ": ", 0), 0u) << r.err;
        EXPECT_TRUE(r.err.ends_with(
            "; the index files do not belong to db/KELVORA.DAT (tindral-index builds them "
            "anew)\n"))
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    }
}

// Where the file system gives a file no second name, the old data file is kept by a copy,
// as whole and with its time.
TEST(builder_set, the_old_data_file_is_copied_where_it_cannot_be_linked) {
    temp_dir d;
    d.write("words", word_list(50, 'e'));
    const std::string by_hand = std::string(30000, 'x') + "\r\n";
    d.write("db/KELVORA.DAT", by_hand);
    set_mtime(d.file("db/KELVORA.DAT"), -7200);
    const std::int64_t then = mtime_ns(d.file("db/KELVORA.DAT"));
    tindral_index::run_options o;
    o.from_words = true;
    o.words = d.file("words");
    o.dir = d.file("db");
    o.faults.links_fail = true;
    testing::internal::CaptureStdout();
    EXPECT_EQ(tindral_index::run(o), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(d.read("db/KELVORA.BAK") == by_hand);
    EXPECT_EQ(mtime_ns(d.file("db/KELVORA.BAK")), then);
    EXPECT_EQ(names_in(d / "db"), set_and_backup);
}
