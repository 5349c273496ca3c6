// tindral-index as a user runs it: the bytes of the five files, the refusals, --regroup,
// the file times and names.
#include "builder_run.h"
#include "project_version.h"
#include "support/other_user.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace tools_test;

namespace {

// Each test fills a temporary folder with a small KELVORA.DAT or word list, runs the builder as a
// separate program, and checks its exit status, its output and the files it leaves. Two helpers
// spell out the fixed-width data lines and the binary index contents, so that expected bytes can
// be compared exactly. This list of index names serves the refusal cases, which plant old copies
// under them and expect those copies untouched, and the check of file times. Refusals sit in one
// table that two tests share, split by whether a case needs another user.
const std::vector<std::string> index_names = {"ASSON.NDX", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI",
                                              "SUFFIX.NDX"};

// Two bytes a number, low byte first, with no header or separator: 5 becomes 05 00 and 258 would
// become 02 01. Numbers must lie in 0 to 65535 to fit.
std::string ndi(std::initializer_list<int> words) {
    std::string out;
    for (int w : words) {
        out += char(w & 0xff);
        out += char(w >> 8);
    }
    return out;
}

// One data line: word, assonance, rime and suffix at columns 1, 13, 17 and 23.
std::string line(std::string w, std::string a, std::string r, const std::string& s) {
    // resize pads a short field with blanks but also cuts a long one, so a word over 12 letters
    // would lose its end silently. The suffix is not padded: line("be", "e", "e", "") is 22
    // characters long and ends in the blanks of the rime.
    w.resize(12, ' ');
    a.resize(4, ' ');
    r.resize(6, ' ');
    return w + a + r + s;
}

} // namespace

TEST(index_builder, writes_the_five_files_in_the_format_tindral_reads) {
    temp_dir d;
    // Six records, numbered 0 to 5: cat, HAT, be, x, nth, bait. The text after the Ctrl-Z must not
    // count as a seventh. That byte stands in a literal of its own because "\x1aaf..." would be
    // read as one longer hex escape.
    d.write("KELVORA.DAT", line("cat", "a", "at", "t") + "  \r\n" + line("HAT", "A", "AT", "T") +
                               "   \r\n" + line("be", "e", "e", "") + "\n" + // LF alone
                               "x\r\n" +   // a word alone: zero keys
                               "nth\r\n" + // short: zero keys
                               line("bait", "ai", "ait", "t") + "\x1a" + "after the end\r\n");
    run_result r = run_builder({}, d.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "KELVORA.DAT: 6 words, 4 assonance keys, 4 rime keys, 2 suffix keys\n");

    // Keys come in order of first appearance, with case folded, so cat and HAT share "a". This
    // file holds only counts, so a group's start is the sum of the counts before it: a at 0, e at
    // 2, the zero key at 3, ai at 5. That works only while equal assonances stand together in the
    // data.
    EXPECT_EQ(d.read("ASSON.NDX"), "a          2\r\n"
                                   "e          1\r\n"
                                   "           2\r\n"
                                   "ai         1\r\n");
    // Here the second number is where the key's entries start in RIME.NDI, counted in entries and
    // not bytes: the zero key has 2 entries from 3 on, the records x and nth.
    EXPECT_EQ(d.read("RIME.NDX"), "at         2     0\r\n"
                                  "e          1     2\r\n"
                                  "           2     3\r\n"
                                  "ait        1     5\r\n");
    EXPECT_EQ(d.read("RIME.NDI"), ndi({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(d.read("SUFFIX.NDX"), "t          3     0\r\n"
                                    "           3     3\r\n");
    // Records gathered by suffix: 0, 1 and 5 end in t, then 2, 3 and 4 have none. bait is moved
    // ahead of be, which shows that suffixes, unlike assonances, need not be adjacent in the data.
    EXPECT_EQ(d.read("SUFFIX.NDI"), ndi({0, 1, 5, 2, 3, 4}));
}

TEST(index_builder, help_version_and_usage_errors) {
    temp_dir d;
    run_result help = run_builder({"--help"}, d.path());
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 matches only at the very start of the text; the same idiom serves as a
    // starts-with test below.
    EXPECT_EQ(help.out.rfind("Usage: tindral-index [--check] [--regroup] [DIR]\n", 0), 0u)
        << help.out;
    run_result version = run_builder({"--version"}, d.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tindral-index " TINDRAL_VERSION "\n");

    // An unknown long option, an unknown short one, and a second folder. Status 2 marks a usage
    // error, whereas refused data gives 1.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--frobnicate"}, {"-x"}, {"one", "two"}}) {
        run_result r = run_builder(args, d.path());
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("Usage: tindral-index"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // None of the runs above may have created a file.
    EXPECT_EQ(d.names(), std::vector<std::string>{});
}

// A value after "=" or as the next word; options before or after the folder; "--" ends
// the options, so that a folder whose name starts with "-" can be named.
TEST(index_builder, options_take_their_value_either_way_and_end_at_a_double_dash) {
    temp_dir d;
    d.write("words", "cat\nhat\n");
    const std::vector<std::vector<std::string>> forms = {
        {"--from-words=words", "one"},
        {"--from-words", "words", "two"},
        {"three", "--from-words", "words"},
        {"--from-words", "words", "--", "-four"},
    };
    for (const auto& args : forms) {
        // The folder is the last argument except in the form that ends with the option's value,
        // where it is the first.
        const std::string dir = args.back() == "words" ? args[0] : args.back();
        SCOPED_TRACE(dir);
        d.dir(dir);
        run_result r = run_builder(args, d.str());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.rfind(dir + "/KELVORA.DAT: 2 words, ", 0), 0u) << r.out;
        EXPECT_TRUE(d.exists(dir + "/RIME.NDX"));
    }
    run_result last = run_builder({"--from-words"}, d.str());
    EXPECT_EQ(last.status, 2);
    EXPECT_EQ(last.err.rfind("tindral-index: --from-words needs one FILE\nUsage:", 0), 0u)
        << last.err;
    // Without "--" the name is read as a group of short options, so the message names only -f.
    run_result dash = run_builder({"-four"}, d.str());
    EXPECT_EQ(dash.status, 2);
    EXPECT_EQ(dash.err.rfind("tindral-index: unknown option -f\n", 0), 0u) << dash.err;
}

namespace {

struct refusal {
    const char* name;
    // A std::function and not a plain function pointer, since some cases capture the data they
    // write.
    std::function<void(const temp_dir&)> setup;
    std::vector<std::string> args;
    bool as_other_user;               // whether the case needs a user whom the file modes stop
    std::vector<std::string> message; // parts that the message on stderr must hold
};

std::vector<refusal> refusals() {
    std::string ungrouped = line("at", "a", "at", "t") + "\r\n" + line("bat", "a", "at", "t") +
                            "\r\n" + line("be", "e", "e", "") + "\r\n" +
                            line("cat", "A", "at", "t") + "\r\n";
    std::string too_many;
    for (int i = 0; i < 32768; ++i) too_many += line("w", "a", "a", "") + "\r\n";
    return {
        {"no data file",
         [](const temp_dir&) {},
         {},
         false,
         {"KELVORA.DAT: cannot open: No such file or directory"}},
        {"missing directory",
         [](const temp_dir&) {},
         {"no/such/dir"},
         false,
         {"tindral-index: no/such/dir: No such file or directory\n"}},
        {"directory that is a file",
         [](const temp_dir& d) { d.write("small.txt", "cat\n"); },
         {"--from-words", "small.txt", "small.txt"},
         false,
         {"tindral-index: small.txt: Not a directory\n"}},
        {"unreadable data file",
         [](const temp_dir& d) {
             // The content hardly matters: mode 0600, set next, shuts out everyone but the owner,
             // and the builder runs as someone else.
             d.write("KELVORA.DAT", "x\r\n");
             ::chmod(d.file("KELVORA.DAT").c_str(), 0600);
         },
         {},
         true,
         {"KELVORA.DAT: not readable\n"}},
        {"data file is a directory",
         [](const temp_dir& d) { ::mkdir(d.file("KELVORA.DAT").c_str(), 0755); },
         {},
         false,
         {"KELVORA.DAT: not a regular file (a directory)\n"}},
        {"more than 32767 words",
         [too_many](const temp_dir& d) { d.write("KELVORA.DAT", too_many); },
         {},
         false,
         {"KELVORA.DAT:32768: more than 32767 words"}},
        {"assonance run broken",
         [ungrouped](const temp_dir& d) { d.write("KELVORA.DAT", ungrouped); },
         {},
         false,
         {"KELVORA.DAT:4: assonance \"a\" again after its run of lines 1-2", "--regroup"}},
        {"zero assonance run broken",
         [](const temp_dir& d) { d.write("KELVORA.DAT", "w\r\nx           a\r\ny\r\n"); },
         {},
         false,
         {"KELVORA.DAT:3: the zero assonance again after its run of lines 1-1"}},
        {"folder not writable",
         [](const temp_dir& d) { d.write("KELVORA.DAT", line("at", "a", "at", "t")); },
         {},
         true,
         {"ASSON.NDX: cannot write: Permission denied"}},
    };
}

// Runs the refusals that do or do not need the other user.
void check_refusals(bool as_other_user) {
    for (const refusal& c : refusals()) {
        if (c.as_other_user != as_other_user) continue;
        SCOPED_TRACE(c.name);
        temp_dir d;
        // Planted before setup, so that the comparison at the end can tell an index left alone
        // from one rewritten.
        for (const std::string& name : index_names) d.write(name, "old " + name);
        c.setup(d);
        // Taken after setup, so that the files the case itself adds are not mistaken for leftovers
        // of the builder.
        std::vector<std::string> before = d.names();
        run_result r = run_builder(c.args, d.path(), c.as_other_user);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("tindral-index: ", 0), 0u) << r.err;
        // Exactly one line end: a refusal is a single message, without the usage text that a wrong
        // option brings.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        for (const std::string& part : c.message)
            EXPECT_NE(r.err.find(part), std::string::npos) << r.err;
        EXPECT_EQ(d.names(), before); // no temporary file is left behind
        for (const std::string& name : index_names) EXPECT_EQ(d.read(name), "old " + name);
    }
}

} // namespace

TEST(index_builder, refuses_with_file_line_and_reason_and_replaces_nothing) {
    check_refusals(false);
}

// File modes do not stop root, so these cases can only be shown by running the builder as an
// unprivileged user.
TEST(index_builder, refuses_files_it_may_not_read_or_write_and_replaces_nothing) {
    SKIP_UNLESS_OTHER_USER();
    check_refusals(true);
}

// Groups follow the first appearance of their assonance and keep the line order within: w1 a, w2
// e, w3 A, w4 e, w5 o becomes w1, w3, w2, w4, w5. A last line without an end gets the kind the
// file uses, CR LF or LF, since it may no longer be last. The Ctrl-Z and what follows it stay at
// the end, unchanged.
TEST(index_builder, regroup_rewrites_the_data_file_grouped_and_keeps_the_old_one) {
    struct case_ {
        const char* name;
        std::string data, grouped;
    } cases[] = {
        {"CR LF, with a last line without line end and text after a Ctrl-Z",
         "w1          a\r\nw2          e\r\nw3          A\r\nw4          e\r\nw5          o\x1a "
         "junk",
         "w1          a\r\nw3          A\r\nw2          e\r\nw4          e\r\nw5          "
         "o\r\n\x1a junk"},
        {"LF alone, a last line without line end, trailing blanks kept",
         "w1          a   a     ab   \nw2\nw3          a",
         "w1          a   a     ab   \nw3          a\nw2\n"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir d;
        d.write("KELVORA.DAT", c.data);
        ::chmod(d.file("KELVORA.DAT").c_str(), 0640);
        run_result r = run_builder({"--regroup"}, d.path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("KELVORA.DAT: regrouped by assonance; the old file is KELVORA.BAK"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(d.read("KELVORA.BAK"), c.data);
        EXPECT_EQ(d.read("KELVORA.DAT"), c.grouped);
        struct stat st;
        ASSERT_EQ(::stat(d.file("KELVORA.DAT").c_str(), &st), 0);
        // The rewritten file must keep the mode set above, not take one from the umask.
        EXPECT_EQ(st.st_mode & 0777, 0640u);
        // The indexes describe the new file.
        loaded got = load_with_tindral(d.path());
        EXPECT_EQ(got.by_kind[1]["a     "], (std::vector<int>{1, 2}));
        EXPECT_GE(mtime_ns(d.file("ASSON.NDX")), mtime_ns(d.file("KELVORA.DAT")));
    }

    // Data already grouped stays as it is, and no backup appears, as there is no old version to
    // keep.
    temp_dir grouped;
    std::string data = "w1          a\r\nw2          e\r\n";
    grouped.write("KELVORA.DAT", data);
    run_result r = run_builder({"--regroup"}, grouped.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(grouped.read("KELVORA.DAT"), data);
    EXPECT_FALSE(grouped.exists("KELVORA.BAK"));
}

TEST(index_builder, index_files_are_never_older_than_the_data_file) {
    temp_dir d;
    d.write("KELVORA.DAT", line("at", "a", "at", "t") + "\r\n");
    // With the data file an hour ahead, indexes stamped with the present time would count as
    // older, so the builder has to give them a time that is at least the data file's.
    set_mtime(d.file("KELVORA.DAT"), 3600); // a data file from a clock ahead of ours
    run_result r = run_builder({}, d.path());
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& name : index_names)
        EXPECT_GE(mtime_ns(d.file(name)), mtime_ns(d.file("KELVORA.DAT"))) << name;
}

TEST(index_builder, finds_and_replaces_files_whatever_their_case) {
    temp_dir d;
    d.write("kelvora.dat", line("at", "a", "at", "t") + "\r\n");
    d.write("rime.ndx", "old");
    // Started from the root folder with the path as argument, so the files must be looked for in
    // the folder named and not in the current one.
    run_result r = run_builder({d.path()}, "/");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(d.str() + "/kelvora.dat: 1 word, 1 assonance key,", 0), 0u) << r.out;
    // An existing file is replaced under the name it has, so no RIME.NDX appears beside rime.ndx;
    // files that were missing get upper-case names. The expected list is in byte order, upper case
    // before lower.
    EXPECT_EQ(d.names(), (std::vector<std::string>{"ASSON.NDX", "RIME.NDI", "SUFFIX.NDI",
                                                   "SUFFIX.NDX", "kelvora.dat", "rime.ndx"}));
    EXPECT_EQ(d.read("rime.ndx"), "at         1     0\r\n");
}
