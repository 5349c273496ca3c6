// tindral-query as a process: its answers, formats and refusals on a small database that
// each test writes and indexes with the built tindral-index.
#include "project_version.h"
#include "query_process.h"
#include "support/case_name.h"
#include "support/other_user.h"
#include "support/temp_dir.h"

#include "tindral/format/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using test_support::temp_dir;

using query_test::result;
using query_test::run_program;

// Ten words, grouped by assonance: a zero suffix (ai), a zero rime (the word with a comma
// and a quote), a zero assonance (hmm), a letter of code page 437 (e grave, 0x8A) and a
// rime of the whole 6 characters (strengths).
const char* const words[][4] = {
    {"bright", "i", "ight", "ght"},   {"fight", "i", "ight", "ght"},
    {"sigh", "i", "igh", "gh"},       {"ai", "ai", "ai", ""},
    {"rain", "ai", "ain", "n"},       {"main", "ai", "ain", "n"},
    {"cr\x8Ame", "e", "\x8Ame", "m"}, {"strengths", "e", "engths", "ths"},
    {"a,b\"c", "a", "", "c"},         {"hmm", "", "mm", "mm"},
};
// Must equal the number of rows above: the test of too many random words asks for this number and
// for one more. Other tests write the 10 out, so a new row changes them as well.
constexpr int word_total = 10;

// Each test has a database of its own in db and a second folder, elsewhere, to run in. Tests may
// therefore damage the indexes or leave settings files behind without touching one another.
class query_run : public testing::Test {
  protected:
    // Also called by hand from the test of refused sets, so it has to work on a folder that is
    // already filled: it writes the data file anew and has the indexes built again.
    void SetUp() override {
        std::string data;
        // The words go into the file as their code page 437 bytes; the answers are expected in
        // UTF-8, so the byte 8A of the data is printed as C3 A8.
        for (const auto& w : words)
            data += tindral::format::data_line(w[0], w[1], w[2], w[3]) + "\r\n";
        db.write("KELVORA.DAT", data);
        const result built = run_program("tindral-index", {db.str()}, db.str());
        ASSERT_EQ(built.status, 0) << built.err;
    }

    // Puts --data in front, since some cases hold a -- that ends the options: behind it, --data
    // would be read as a kind or a key. The arguments are a copy, so the caller's list stays as it
    // was.
    result query(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--data", db.str()});
        return run_program("tindral-query", args, elsewhere.str());
    }

    temp_dir db{"tq"};
    // The current directory of the queries. It has no data file, so an answer shows that --data
    // was followed.
    temp_dir elsewhere{"tq"};
};

// The arguments without --data, which query adds, and the exact stdout they should give.
struct answer_case {
    const char* what;
    std::vector<std::string> args;
    const char* out;
};

// Takes SetUp and query from the fixture and one case from the table below, so each case builds
// its own indexed database.
class query_answers : public query_run, public testing::WithParamInterface<answer_case> {};

// The text is compared first, as its difference tells most when a case fails; an answer also needs
// an empty stderr and status 0.
TEST_P(query_answers, print_the_known_answer) {
    const answer_case& c = GetParam();
    const result r = query(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// Words come in the order of the data, so rain stands before main. The key engthsxyz is cut to
// engths and finds strengths. The counts agree with one another: the assonances 3, 3, 2, 1 and 1
// add up to the 10 words, and there are 8 different rimes. A zero key is 0 in plain text but empty
// in csv and json. Words without known phonemes have an empty field in csv and null in json. The
// freq and zipf numbers are not in the data file, so they change with the tables that the program
// takes them from.
INSTANTIATE_TEST_SUITE_P(
    kinds_keys_and_formats, query_answers,
    testing::Values(
        answer_case{"rime in index order", {"rime", "ight"}, "bright\nfight\n"},
        answer_case{"kind by first letter, key case folded", {"r", "IGHT"}, "bright\nfight\n"},
        answer_case{"trailing blanks of a key ignored", {"rime", "ain   "}, "rain\nmain\n"},
        answer_case{"key cut to its first 6 characters", {"rime", "engthsxyz"}, "strengths\n"},
        answer_case{"assonance", {"assonance", "ai"}, "ai\nrain\nmain\n"},
        answer_case{"suffix", {"s", "n"}, "rain\nmain\n"},
        answer_case{"zero suffix as a blank", {"suffix", " "}, "ai\n"},
        answer_case{"zero suffix as 0", {"suffix", "0"}, "ai\n"},
        answer_case{"zero rime", {"rime", "0"}, "a,b\"c\n"},
        answer_case{"zero assonance", {"a", " "}, "hmm\n"},
        answer_case{"key and word in UTF-8", {"rime", "\xC3\xA8me"}, "cr\xC3\xA8me\n"},
        answer_case{"count of a key", {"--count", "assonance", "ai"}, "3\n"},
        answer_case{"count of the database", {"--count"}, "10\n"},
        answer_case{"tsv with header",
                    {"--format", "tsv", "suffix", "0"},
                    "word\tassonance\trime\tsuffix\tfreq\tzipf\tletters\tphonemes\tsyllables\n"
                    "ai\tai\tai\t\t3.804\t3.582\t2\t1\t1\n"},
        answer_case{"csv quotes a comma and a quote",
                    {"--format=csv", "rime", "0"},
                    "word,assonance,rime,suffix,freq,zipf,letters,phonemes,syllables\n"
                    "\"a,b\"\"c\",a,,c,0.000,1.292,5,,\n"},
        answer_case{"csv in UTF-8",
                    {"--format", "csv", "rime", "\xC3\xA8me"},
                    "word,assonance,rime,suffix,freq,zipf,letters,phonemes,syllables\n"
                    "cr\xC3\xA8me,e,\xC3\xA8me,m,0.000,1.292,5,,\n"},
        answer_case{"json escapes a quote",
                    {"--format", "json", "r", "0"},
                    "[\n {\"word\": \"a,b\\\"c\", \"assonance\": \"a\", \"rime\": \"\", "
                    "\"suffix\": \"c\", \"freq\": 0.000, \"zipf\": 1.292, \"letters\": 5, "
                    "\"phonemes\": null, \"syllables\": null}\n]\n"},
        answer_case{"json of two words",
                    {"--format", "json", "rime", "ain"},
                    "[\n {\"word\": \"rain\", \"assonance\": \"ai\", \"rime\": \"ain\", "
                    "\"suffix\": \"n\", \"freq\": 48.902, \"zipf\": 4.689, \"letters\": 4, "
                    "\"phonemes\": 3, \"syllables\": 1},\n {\"word\": \"main\", "
                    "\"assonance\": \"ai\", \"rime\": \"ain\", \"suffix\": \"n\", "
                    "\"freq\": 42.725, \"zipf\": 4.630, \"letters\": 4, \"phonemes\": 3, "
                    "\"syllables\": 1}\n]\n"},
        answer_case{"keys with counts, zero key as 0",
                    {"--keys", "assonance"},
                    "i      3\nai     3\ne      2\na      1\n0      1\n"},
        answer_case{"keys as csv, zero key empty as in word lists",
                    {"--keys", "s", "--format", "csv"},
                    "key,count\nght,2\ngh,1\n,1\nn,2\nm,1\nths,1\nc,1\nmm,1\n"},
        answer_case{"number of keys", {"--keys", "rime", "--count"}, "8\n"},
        answer_case{"an option after the key", {"rime", "ight", "--count"}, "2\n"},
        answer_case{"-- ends the options", {"--count", "--", "rime", "ight"}, "2\n"},
        answer_case{"rhyme names the rime", {"rhyme", "ain"}, "rain\nmain\n"},
        answer_case{"every word with its keys, zero keys as 0",
                    {"--all"},
                    "bright       i    ight   ght\n"
                    "fight        i    ight   ght\n"
                    "sigh         i    igh    gh\n"
                    "ai           ai   ai     0\n"
                    "rain         ai   ain    n\n"
                    "main         ai   ain    n\n"
                    "cr\xC3\xA8me        e    \xC3\xA8me    m\n"
                    "strengths    e    engths ths\n"
                    "a,b\"c        a    0      c\n"
                    "hmm          0    mm     mm\n"},
        answer_case{"every word as csv",
                    {"--all", "--format", "csv"},
                    "word,assonance,rime,suffix,freq,zipf,letters,phonemes,syllables\n"
                    "bright,i,ight,ght,44.412,4.647,6,4,1\nfight,i,ight,ght,201.078,5.303,5,3,1\n"
                    "sigh,i,igh,gh,3.392,3.532,4,2,1\nai,ai,ai,,3.804,3.582,2,1,1\n"
                    "rain,ai,ain,n,48.902,4.689,4,3,1\nmain,ai,ain,n,42.725,4.630,4,3,1\n"
                    "cr\xC3\xA8me,e,\xC3\xA8me,m,0.000,1.292,5,,\n"
                    "strengths,e,engths,ths,1.118,3.055,9,8,1\n\"a,b\"\"c\",a,,c,0.000,1.292,5,,\n"
                    "hmm,,mm,mm,103.745,5.015,3,2,0\n"}),
    test_support::named_by(&answer_case::what));

// A key that is not there is no error of usage: status 1, with nothing on either stream. Ightx has
// 5 characters, so it is not cut and does not become ight. The blank of "gh " is dropped, but gh
// is a suffix of sigh and not its rime, which is igh.
TEST_F(query_run, key_not_found_prints_nothing_and_fails) {
    // The last two have a character that code page 437 lacks, where "?" would be a key.
    for (const char* key : {"zzz", "ightx", "gh ", "\xE2\x82\xAC", "a\xE2\x82\xAC"}) {
        const result r = query({"rime", key});
        EXPECT_EQ(r.out, "") << key;
        EXPECT_EQ(r.err, "") << key;
        EXPECT_EQ(r.status, 1) << key;
    }
    // A count of a missing key prints no 0; a script has to look at the status.
    const result counted = query({"--count", "rime", "zzz"});
    EXPECT_EQ(counted.out, "");
    EXPECT_EQ(counted.status, 1);
}

// Splits an answer into lines without their newlines. The newline at the end adds no empty line,
// so the size is the number of words: two for the answer to ight.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// --format json is one document, an array of the records, [] when there are none; jsonl is
// one object a line. python3's reader takes every answer so.
TEST_F(query_run, json_is_one_document_and_jsonl_one_object_a_line) {
    // The document stays valid when there is nothing to put in it, and the status still tells that
    // the key was not found.
    const result none = query({"--format", "json", "rime", "zzz"});
    EXPECT_EQ(none.out, "[]\n");
    EXPECT_EQ(none.status, 1);
    // With no records there are no lines, so the empty jsonl answer has no brackets either.
    EXPECT_EQ(query({"--format", "jsonl", "rime", "zzz"}).out, "");
    EXPECT_EQ(
        query({"--format", "jsonl", "rime", "ain"}).out,
        "{\"word\": \"rain\", \"assonance\": \"ai\", \"rime\": \"ain\", \"suffix\": \"n\", "
        "\"freq\": 48.902, \"zipf\": 4.689, \"letters\": 4, \"phonemes\": 3, \"syllables\": 1}\n"
        "{\"word\": \"main\", \"assonance\": \"ai\", \"rime\": \"ain\", \"suffix\": \"n\", "
        "\"freq\": 42.725, \"zipf\": 4.630, \"letters\": 4, \"phonemes\": 3, \"syllables\": 1}\n");
    // The zero key is an empty string in the keys' table, as in the word lists.
    EXPECT_NE(
        query({"--format", "json", "--keys", "suffix"}).out.find("{\"key\": \"\", \"count\": 1}"),
        std::string::npos);
    // The checks above need no other program and have already run. From here python3 reads the
    // answers, and a machine without it reports the test as skipped.
    if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
    // One question for each shape of answer: none, a word with a comma and a quote, a table of
    // keys, the whole database, several random sets, a matched random word, and a bare count.
    const std::vector<std::vector<std::string>> asked = {
        {"rime", "zzz"},
        {"rime", "0"},
        {"--keys", "assonance"},
        {"--all"},
        {"--random", "4", "--sets", "2", "--seed", "3"},
        {"--random", "1", "--match", "letters", "--seed", "1", "rime", "ain"},
        {"--count"}};
    // The element type is written as std::string so that the comparison with "json" below compares
    // text and not pointers.
    for (const std::string format : {"json", "jsonl"}) {
        // A copy for each round: the format is added to it, and the list of questions has to be
        // the same for the second format.
        for (std::vector<std::string> args : asked) {
            args.insert(args.begin(), {"--format", format});
            const std::string got = query(args).out;
            // The format option now fills places 0 and 1, so args[2] is the first argument of the
            // question itself.
            SCOPED_TRACE(format + " " + args[2] + " " + got);
            // Each answer replaces the one before it in the same file. The reader opens the file
            // by its path, so the quotes in the JSON never pass through the shell.
            elsewhere.write("out.json", got);
            // json.load takes the whole file as a single value and fails on anything after it; the
            // jsonl reader parses every line by itself, and an empty file gives an empty list.
            const std::string reader = format == "json"
                                           ? "json.load(open(sys.argv[1]))"
                                           : "[json.loads(l) for l in open(sys.argv[1])]";
            // The script stands in single quotes for the shell, so neither reader may contain one.
            // Errors of python3 are sent to stdout, where they appear in the log of the test.
            const std::string cmd = "python3 -c 'import json, sys; " + reader + "' '" +
                                    elsewhere.file("out.json") + "' 2>&1";
            // A parse error ends python3 with a status other than 0, which is all that is checked;
            // the values in the answers are checked elsewhere.
            EXPECT_EQ(std::system(cmd.c_str()), 0);
        }
    }
}

// All ten words are asked for, so two draws hold the same words and differ in their order alone.
// The same seed must repeat that order exactly.
TEST_F(query_run, a_seed_gives_the_same_set_and_another_seed_another) {
    const result first = query({"--random", "10", "--seed", "7"});
    const result again = query({"--random", "10", "--seed", "7"});
    // The seed is given before --random here and after it above, so both orders of the two options
    // are used.
    const result other = query({"--seed", "8", "--random", "10"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, again.out);
    // Ten words have 3628800 orders, so two seeds are very unlikely to agree by chance. The seeds
    // are fixed, and the outcome is the same on every run of the same program.
    EXPECT_NE(first.out, other.out);
    // Without a seed, from the clock: two runs draw two orders.
    EXPECT_NE(query({"--random", "10"}).out, query({"--random", "10"}).out);
    // Each word at most once: all ten, in some order.
    std::vector<std::string> drawn = lines_of(first.out);
    // The set drops repeated words: a word drawn twice would leave it smaller than the ten lines
    // drawn.
    std::set<std::string> distinct(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn.size(), 10u);
    EXPECT_EQ(distinct.size(), 10u);
    // An equivalent set after a found key: as many words as asked, from the whole table.
    const result equivalent = query({"--random", "5", "--seed", "7", "rime", "ight"});
    // The rime ight has two words, so five lines cannot come from that key alone.
    EXPECT_EQ(equivalent.status, 0);
    EXPECT_EQ(lines_of(equivalent.out).size(), 5u);
    // The key must exist even though the words are drawn from the whole table; otherwise nothing
    // is drawn and the status is 1.
    EXPECT_EQ(query({"--random", "2", "rime", "zzz"}).status, 1);
}

// Tries both sides of the limit: 10 of the 10 words are given, 11 are refused with status 2 and
// nothing on stdout. A shorter set is not printed in place of the one asked for.
TEST_F(query_run, more_random_words_than_the_data_hold_are_refused) {
    EXPECT_EQ(query({"--random", std::to_string(word_total)}).status, 0);
    const result r = query({"--random", std::to_string(word_total + 1), "--seed", "1"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("--random 11"), std::string::npos) << r.err;
}

// The whole set of files is checked before any answer, so damage to one index stops questions that
// do not use it. Each entry spoils a fresh database in one way and gives the file and the reason
// that stderr should name.
TEST_F(query_run, a_set_that_tindral_refuses_is_refused_whatever_is_asked) {
    struct refusal {
        const char* what;
        // A plain function pointer, which a lambda converts to only if it captures nothing; the
        // folder to spoil is therefore passed as an argument.
        void (*spoil)(const temp_dir&);
        const char* file;
        // DIR in the text stands for the folder of the database, known only when the test runs.
        // Every reason must contain it, as the loop below looks it up and replaces it.
        const char* reason;
    } const refusals[] = {
        {"an index older than the data",
         [](const temp_dir& d) {
             // Sets the access and the change time to 1000000 seconds after the start of 1970, far
             // older than the data file just written. The content of the index stays right, so its
             // age alone is the cause.
             struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
             ::utimensat(AT_FDCWD, d.file("SUFFIX.NDI").c_str(), old, 0);
         },
         "SUFFIX.NDI", "is older than the data file; run tindral-index DIR to rebuild its indexes"},
        {"an index count beyond the words",
         [](const temp_dir& d) { d.write("RIME.NDX", "ight       99     0\r\n"); }, "RIME.NDX",
         "line 1: does not match the data file; run tindral-index DIR to rebuild its indexes"},
        {"a missing index", [](const temp_dir& d) { std::filesystem::remove(d / "RIME.NDI"); },
         "RIME.NDI", "not found; run tindral-index DIR to rebuild its indexes"},
        {"a damaged index of another kind than the one asked",
         [](const temp_dir& d) {
             // The first key of the file is ght, the suffix of bright. Changing one letter makes
             // it qht and keeps the length, so the layout is still good and the fault shows only
             // when the key is compared with that of the word.
             std::string ndx = d.read("SUFFIX.NDX");
             ndx[0] = 'q';
             d.write("SUFFIX.NDX", ndx);
         },
         "SUFFIX.NDX",
         "does not match the data file: it has the word \"bright      \" under the key "
         "\"qht   \", not its own; run tindral-index DIR to rebuild its indexes"},
        {"word numbers of another data file",
         [](const temp_dir& d) {
             // Writing the numbers twice makes 20 of them for 10 words. Each one is still a number
             // of a real word, so the total is what gives it away.
             std::string ndi = d.read("RIME.NDI");
             d.write("RIME.NDI", ndi + ndi);
         },
         "RIME.NDI",
         "does not match the data file: it holds 20 word numbers for the 10 words of the data "
         "file; run tindral-index DIR to rebuild its indexes"},
    };
    for (const refusal& c : refusals) {
        // Writes the data and builds the indexes again, so the damage of one entry does not reach
        // the next, not even a removed file.
        SetUp();
        c.spoil(db);
        // The stamps as the spoiling left them, bar the stale case: fresh.
        std::string reason = c.reason;
        // Replaces the three letters of DIR by the real path, as the message tells the user the
        // exact command to run.
        reason.replace(reason.find("DIR"), 3, db.str());
        const std::string line = "tindral-query: " + db.file(c.file) + ": " + reason + "\n";
        // A key, a random set, a total and a table of keys: four ways into the data, all of which
        // must meet the same check. None of them asks for a suffix, though two of the spoiled
        // files are indexes of suffixes.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"rime", "ight"}, {"--random", "3"}, {"--count"}, {"--keys", "assonance"}}) {
            const result r = query(args);
            EXPECT_EQ(r.status, 1) << c.what << " " << args[0];
            EXPECT_EQ(r.out, "") << c.what << " " << args[0];
            // All of stderr must be this one line, so the usage text does not follow and a second
            // complaint would fail the test.
            EXPECT_EQ(r.err, line) << c.what << " " << args[0];
        }
    }
}

// Calls run_program and not query, because query would add a --data of its own and hide the
// search. The relative folder is the bare name of db, asked from its parent directory.
TEST_F(query_run, data_are_found_as_tindral_finds_them) {
    // In the current directory.
    EXPECT_EQ(run_program("tindral-query", {"rime", "ain"}, db.str()).out, "rain\nmain\n");
    // Where the settings file of the current directory says.
    elsewhere.write("KELVORA.INI", "C:" + db.dos_path() + "\r\n");
    // This folder has no data file, so the words show that the path in KELVORA.INI was followed.
    EXPECT_EQ(run_program("tindral-query", {"rime", "ain"}, elsewhere.str()).out, "rain\nmain\n");
    // A relative --data directory.
    EXPECT_EQ(run_program("tindral-query", {"--data", db.path().filename().string(), "r", "ain"},
                          db.path().parent_path().string())
                  .out,
              "rain\nmain\n");
    // A --data directory without the data file.
    const result none =
        run_program("tindral-query", {"--data", elsewhere.str(), "r", "ain"}, elsewhere.str());
    // KELVORA.INI still lies in this folder and names good data, yet the query fails: a folder
    // given with --data is taken as it is, and the settings file does not stand in for it.
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "tindral-query: " + elsewhere.file("KELVORA.DAT") +
                            ": not found; give the database's folder with --data DIR or an "
                            "installed one with --db NAME (from a source tree: --data "
                            "build/sample)\n");
}

// No --data is given, as it would be taken before the settings file. The failure must be told and
// not covered by an answer from another database.
TEST_F(query_run, a_settings_file_that_names_no_data_is_said) {
    // A settings file naming a folder without the data, or a drive that is not there: the
    // installed database is not asked in their place.
    for (const char* named : {"C:\\NOWHERE\\AT\\ALL", "D:\\WORDS"}) {
        // Replaces the file of the round before, so each name is tried alone.
        elsewhere.write("KELVORA.INI", std::string(named) + "\r\n");
        const result r = run_program("tindral-query", {"--count"}, elsewhere.str());
        EXPECT_EQ(r.status, 1) << named;
        EXPECT_EQ(r.out, "") << named;
        // Looks for a part of the message, since the path before it and the advice after it are
        // not the matter here.
        EXPECT_NE(r.err.find("KELVORA.DAT: not found, in the folder that KELVORA.INI names"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(query_run, a_data_file_here_that_may_not_be_read_is_said) {
    // The mode of a file does not stop root, so the query has to run as another user; where that
    // cannot be done the test is skipped.
    SKIP_UNLESS_OTHER_USER();
    // The other user must be able to start the program, so a copy is run and not the one in the
    // build folder.
    const std::string program = test_support::reachable_copy(TEST_BIN_DIR "/tindral-query");
    temp_dir here{"tq"};
    // The folder is open to all, which leaves the mode of the data file as the one thing in the
    // way.
    std::filesystem::permissions(here.path(), std::filesystem::perms::all);
    // Written by hand in the fixed columns of a data line: 12 characters for the word, then 4, 6
    // and 3 for its keys. No indexes are built, since the query should stop at the data file.
    here.write("KELVORA.DAT", "cat         a   at    t  \r\n");
    // Must follow the write. The owner keeps the right to read and everybody else has none.
    std::filesystem::permissions(here / "KELVORA.DAT", std::filesystem::perms::owner_read);
    test_support::run_options how;
    how.cwd = here.str();
    // Handed over as a step for the child process, so the test itself keeps its own user and can
    // still clean up its folders.
    how.in_child = [] { return test_support::become_other_user(); };
    const test_support::run_outcome r = test_support::run_program({program, "--count"}, how);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // A file that is there but closed must be told apart from one that is missing, which is said
    // as not found. The text starts at the slash, so any form of the folder before it will do.
    EXPECT_NE(r.err.find("/KELVORA.DAT: not readable;"), std::string::npos) << r.err;
}

// An abbreviation of several options is named as such, with what it may mean.
TEST_F(query_run, an_ambiguous_option_names_its_candidates) {
    // The letters --by begin both --by-sound and --by-spelling, so neither may be picked. The word
    // after it is a good question, which leaves the option as the cause of the refusal.
    const result r = query({"--by", "--word", "light"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err.rfind("tindral-query: option '--by' is ambiguous: --by-sound, --by-spelling\n", 0),
        0u)
        << r.err;
}

// Has no expected text: the refusals share one outcome, and the test looks just for the usage.
struct usage_case {
    const char* what;
    std::vector<std::string> args;
};

class query_usage : public query_run, public testing::WithParamInterface<usage_case> {};

// Status 2 with an empty stdout, so that a script reading the answers does not take the usage for
// words. It is searched for anywhere in stderr, as a line about the mistake may stand before it.
TEST_P(query_usage, is_refused_with_the_usage) {
    const result r = query(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: tindral-query"), std::string::npos) << r.err;
}

// Since query adds --data, the first case holds that option and nothing more, and --db alone is
// enough for the case of db and data together. After --, the text --count is no option but an
// argument, read as a kind that does not exist. Several cases are good options without their
// partner: a seed or sets without --random, --near without --word, --outside without a key.
INSTANTIATE_TEST_SUITE_P(
    errors, query_usage,
    testing::Values(usage_case{"nothing asked", {}}, usage_case{"unknown kind", {"vowel", "a"}},
                    usage_case{"kind without key", {"rime"}},
                    usage_case{"too many arguments", {"rime", "a", "b"}},
                    usage_case{"empty key", {"rime", ""}},
                    usage_case{"unknown option", {"--colour", "rime", "a"}},
                    usage_case{"unknown format", {"--format", "xml", "rime", "a"}},
                    usage_case{"random of no words", {"--random", "0"}},
                    usage_case{"random not a number", {"--random", "many"}},
                    usage_case{"seed without random", {"--seed", "3", "rime", "a"}},
                    usage_case{"keys with a key", {"--keys", "rime", "rime", "a"}},
                    usage_case{"keys of an unknown kind", {"--keys", "vowel"}},
                    usage_case{"option without its value", {"rime", "a", "--format"}},
                    usage_case{"value given to an option of none", {"--count=3"}},
                    usage_case{"an option after -- is a kind", {"--", "--count", "ight"}},
                    usage_case{"word with a key", {"--word", "light", "rime", "ight"}},
                    usage_case{"word of an unknown kind", {"--word", "light", "vowel"}},
                    usage_case{"near without a word", {"--near", "rime", "ight"}},
                    usage_case{"near of an assonance", {"--near", "--word", "light", "a"}},
                    usage_case{"outside without a key", {"--random", "2", "--outside"}},
                    usage_case{"sets without random", {"--sets", "2", "rime", "ight"}},
                    usage_case{"sets of none", {"--random", "2", "--sets", "0"}},
                    usage_case{"all with a key", {"--all", "rime", "ight"}},
                    usage_case{"db and data", {"--db", "sound", "--count"}},
                    usage_case{"db of an unknown name", {"--db", "french"}},
                    usage_case{"by sound and by spelling",
                               {"--by-sound", "--by-spelling", "--word", "light"}}),
    test_support::named_by(&usage_case::what));

// A count out of range names the range, whatever its size or sign; what is no number says so.
TEST_F(query_run, a_count_out_of_range_names_its_range) {
    // 4294967295 is the largest number of 32 bits and 99999999999 is beyond them, so a value cut
    // to fit would show here; 32768 is one past the limit. The number -1 is read and found out of
    // range, while +5 is not taken as a number at all and gets the other wording.
    const struct {
        std::vector<std::string> args;
        const char* said;
    } cases[] = {
        {{"--random", "4294967295"},
         "--random takes a number of words from 1 to 32767: '4294967295'"},
        {{"--random", "32768"}, "--random takes a number of words from 1 to 32767: '32768'"},
        {{"--random", "-1"}, "--random takes a number of words from 1 to 32767: '-1'"},
        {{"--random", "0"}, "--random takes a number of words from 1 to 32767: '0'"},
        {{"--random", "+5"}, "--random needs a number of words: '+5'"},
        {{"--random", "2", "--sets", "99999999999"},
         "--sets takes a number of sets from 1 to 32767: '99999999999'"},
    };
    for (const auto& c : cases) {
        const result r = query(c.args);
        EXPECT_EQ(r.status, 2);
        // Compares the first line of stderr alone, so text after it does not matter; without a
        // newline the whole of stderr is compared.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), std::string("tindral-query: ") + c.said);
    }
}

// Help that was asked for is an answer: it goes to stdout with status 0, where the same usage
// after a mistake goes to stderr with status 2.
TEST_F(query_run, help_and_version_go_to_stdout) {
    const result help = query({"--help"});
    EXPECT_EQ(help.status, 0);
    // Searching backwards from place 0 can match only at the very start, so nothing may be printed
    // before the usage.
    EXPECT_EQ(help.out.rfind("Usage: tindral-query", 0), 0u);
    const result version = query({"--version"});
    EXPECT_EQ(version.status, 0);
    // TINDRAL_VERSION has to be a string literal, as it is joined to its neighbours when the test
    // is compiled. The test and the program must be built for the same version.
    EXPECT_EQ(version.out, "tindral-query " TINDRAL_VERSION "\n");
}

} // namespace
