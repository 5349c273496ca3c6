// What tindral-index refuses in a data file, what --check reports, what --from-words makes
// of a plain list, and that the five files are replaced together or not at all.
#include "builder_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace tools_test;

namespace {

const std::vector<std::string> index_names = {"ASSON.NDX", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI",
                                              "SUFFIX.NDX"};

std::string line(std::string w, std::string a, std::string r, const std::string& s) {
    w.resize(12, ' ');
    a.resize(4, ' ');
    r.resize(6, ' ');
    return w + a + r + s;
}

const std::string good = line("cat", "a", "at", "t") + "\r\n";

// A folder with the old index files and the data file.
void fill(const temp_dir& d, const std::string& data) {
    for (const std::string& name : index_names) d.write(name, "old " + name);
    d.write("KELVORA.DAT", data);
}

void expect_unchanged(const temp_dir& d, const std::vector<std::string>& before) {
    EXPECT_EQ(d.names(), before); // no temporary file is left behind
    for (const std::string& name : index_names) EXPECT_EQ(d.read(name), "old " + name) << name;
}

} // namespace

TEST(builder_refusals, every_line_tindral_would_misread_is_named_and_nothing_written) {
    struct case_ {
        const char* name;
        std::string bad; // line 2 of the file
        const char* reason;
    } cases[] = {
        {"fields separated by blanks", "cat a at t", "a blank before or inside the word"},
        {"fields separated by tabs", "cat\ta\tat\tt",
         "a tab: the columns are fixed: word 1-12, "
         "assonance 13-16, rime 17-22, suffix 23-25"},
        {"a CR inside a key", "brain       ai  a\rn   n  ", "a CR inside the line"},
        {"another control character", line("b\x01t", "a", "at", "t"),
         "a control character (code 1)"},
        {"a blank line", "", "a blank line"},
        {"a line of blanks", "     ", "a blank line"},
        {"a 13-letter word, its columns after it", "abcdefghijklma   at    t",
         "a blank at the start or inside the rime"},
        {"columns shifted right by one", std::string(" ").append(line("cat", "a", "at", "t")),
         "a blank before or inside the word"},
        {"text beyond column 25", line("cat", "a", "at", "t") + "  x", "text beyond column 25"},
        {"a blank inside the rime", line("cat", "a", "a t", "t"),
         "inside the rime (columns 17-22)"},
        {"a suffix starting with a blank", line("cat", "a", "at", " t"), "inside the suffix"},
        {"no letter in the word", line("42", "a", "at", "t"), "no letter in the word"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        temp_dir d;
        fill(d, good + c.bad + "\r\n" + good);
        const auto before = d.names();
        for (bool check : {true, false}) {
            run_result r = run_builder(
                check ? std::vector<std::string>{"--check"} : std::vector<std::string>{}, d.str());
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.rfind("tindral-index: KELVORA.DAT:2: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            expect_unchanged(d, before);
        }
    }

    temp_dir d;
    fill(d, std::string("\r\n").append(good).append("a\tb\r\n").append(good).append("  \r\n"));
    run_result r = run_builder({}, d.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.find("KELVORA.DAT:1: a blank line"), 15u) << r.err;
    EXPECT_NE(r.err.find("\ntindral-index: KELVORA.DAT:3: a tab"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("\ntindral-index: KELVORA.DAT:5: a blank line"), std::string::npos);
}

TEST(builder_check, says_what_it_would_write_and_changes_nothing) {
    temp_dir d;
    fill(d, good + line("bat", "a", "at", "t") + "\r\n" + line("be", "e", "e", "") + "\r\n");
    const auto before = d.names();
    // The index files there are no set of this data file (nor of any), and it says so.
    const std::string not_theirs = "tindral-index: ASSON.NDX: has a count or start that is not "
                                   "a number after the key \"old AS\"; the index files do not "
                                   "belong to KELVORA.DAT (tindral-index builds them anew)\n";
    run_result r = run_builder({"--check"}, d.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, not_theirs);
    EXPECT_EQ(r.out, "KELVORA.DAT: would write the indexes: 3 words, 2 assonance keys, 2 rime "
                     "keys, 2 suffix keys\n");
    expect_unchanged(d, before);

    d.write("KELVORA.DAT", good + line("be", "e", "e", "") + "\r\n" + good);
    r = run_builder({"--check", "--regroup"}, d.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, not_theirs);
    EXPECT_NE(r.out.find("would write the data regrouped by assonance"), std::string::npos);
    expect_unchanged(d, before);

    d.write("words", "rain\nbe\n");
    const auto with_list = d.names();
    r = run_builder({"--check", "--from-words", "words"}, d.str());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "KELVORA.DAT: would write the data file (the old one kept as KELVORA.BAK), "
                     "and the indexes: 2 words, 2 assonance keys, 2 rime keys, 2 suffix keys\n");
    EXPECT_EQ(d.names(), with_list);
    EXPECT_EQ(d.read("KELVORA.DAT"), good + line("be", "e", "e", "") + "\r\n" + good);
}

// The set of five is replaced whole or not at all: one file that cannot be replaced keeps
// the other four old too.
TEST(builder_replace, one_file_that_cannot_be_replaced_keeps_the_whole_old_set) {
    temp_dir d;
    fill(d, good);
    std::filesystem::remove(d / "RIME.NDX");
    d.dir("RIME.NDX");
    run_result r = run_builder({}, d.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("RIME.NDX: cannot write"), std::string::npos) << r.err;
    for (const char* name : {"ASSON.NDX", "RIME.NDI", "SUFFIX.NDI", "SUFFIX.NDX"})
        EXPECT_EQ(d.read(name), std::string("old ") + name);
    EXPECT_EQ(d.names(), (std::vector<std::string>{"ASSON.NDX", "KELVORA.DAT", "RIME.NDI",
                                                   "RIME.NDX", "SUFFIX.NDI", "SUFFIX.NDX"}));
}

// A data file made from a word list that passes the file size limit is refused like a
// full disk: nothing is replaced, no unfinished file stays, and the program is not killed.
TEST(builder_replace, a_file_size_limit_keeps_the_old_files) {
    temp_dir d;
    std::string list;
    for (char a = 'b'; a <= 'z'; ++a)
        for (char b = 'b'; b <= 'z'; ++b) list += std::string(1, a) + "a" + b + "\n";
    d.write("words", list);
    fill(d, good);
    const auto before = d.names();
    // The data file is 27 bytes a word, 16,875 bytes; each index file is smaller.
    run_result r = run_builder({"--from-words", "words"}, d.str(), false, 8192);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tindral-index: KELVORA.DAT: cannot write: No space left on device\n");
    EXPECT_EQ(d.names(), before);
    EXPECT_EQ(d.read("KELVORA.DAT"), good);
    for (const char* name : {"ASSON.NDX", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI", "SUFFIX.NDX"})
        EXPECT_EQ(d.read(name), std::string("old ") + name);
}

namespace {

// The examples table of data/README.md: word -> its data line.
std::map<std::string, std::string> readme_examples() {
    std::ifstream in(std::string(TEST_SRC_DIR) + "/data/README.md");
    std::map<std::string, std::string> out;
    std::string l;
    bool in_table = false;
    while (std::getline(in, l)) {
        if (l.rfind("| word | assonance", 0) == 0)
            in_table = true;
        else if (in_table && l.rfind("|---", 0) == 0)
            continue;
        else if (in_table && l.rfind("| ", 0) == 0) {
            std::vector<std::string> cells;
            std::stringstream s(l.substr(1));
            for (std::string cell; std::getline(s, cell, '|');) {
                cell.erase(0, cell.find_first_not_of(' '));
                cell.erase(cell.find_last_not_of(' ') + 1);
                cells.push_back(cell == "(zero)" ? "" : cell);
            }
            out[cells[0]] = line(cells[0], cells[1], cells[2], cells[3]);
            out[cells[0]].resize(25, ' ');
        } else if (in_table)
            break;
    }
    return out;
}

} // namespace

TEST(builder_from_words, keys_a_plain_list_by_the_spelling_rules) {
    const auto examples = readme_examples();
    ASSERT_GE(examples.size(), 10u);
    std::string list;
    for (const auto& [word, _] : examples) list += word + "\n";
    // A byte-order mark, blank lines, repeats, other cases, blanks around a word and CR LF
    // are all the same list.
    list = std::string("\xEF\xBB\xBF").append(list).append("\nRAIN\r\n  make \n\t\nrain\n");
    temp_dir d;
    d.write("words.txt", list);
    d.dir("db");
    run_result r = run_builder({"--from-words", "words.txt", "db"}, d.str());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("db/KELVORA.DAT: " + std::to_string(examples.size()) + " words, ", 0), 0u)
        << r.out;
    const std::string data = d.read("db/KELVORA.DAT");
    for (const auto& [word, want] : examples)
        EXPECT_NE(data.find(want + "\r\n"), std::string::npos) << word;
    // Grouped by assonance: tindral loads it, and every key yields its words.
    loaded got = load_with_tindral((d / "db").string());
    EXPECT_EQ(got.word_count, int(examples.size()));
    EXPECT_EQ(got.by_kind[1]["ee    "].size(), 2u); // tree, queen
}

// The data file lists each assonance's words in the order of their letters, words that
// share their first letters too, whatever the order of the list.
TEST(builder_from_words, orders_the_words_of_an_assonance_by_all_their_letters) {
    temp_dir d;
    d.write("words", "schleppes\nschlepped\nbat\nschlepp\nschleppest\nschlep\nab\n");
    run_result r = run_builder({"--from-words", "words"}, d.str());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want;
    for (const std::string& l :
         {line("ab", "a", "ab", "b  "), line("bat", "a", "at", "t  "),
          line("schlep", "e", "ep", "p  "), line("schlepp", "e", "epp", "pp "),
          line("schlepped", "e", "epped", "d  "), line("schleppes", "e", "eppes", "s  "),
          line("schleppest", "e", "eppest", "st ")})
        want += l + "\r\n";
    EXPECT_EQ(d.read("KELVORA.DAT"), want);
}

TEST(builder_from_words, the_bundled_sample_comes_out_byte_for_byte) {
    std::ifstream in(std::string(TEST_SRC_DIR) + "/data/sample/KELVORA.DAT", std::ios::binary);
    std::stringstream sample;
    sample << in.rdbuf();
    std::string list;
    std::istringstream lines(sample.str());
    for (std::string l; std::getline(lines, l);) list += l.substr(0, l.find(' ')) + "\n";
    temp_dir d;
    d.write("words", list);
    run_result r = run_builder({"--from-words", "words"}, d.str());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(d.read("KELVORA.DAT") == sample.str());
}

TEST(builder_from_words, refuses_what_cannot_be_keyed_with_line_numbers) {
    temp_dir d;
    d.write(
        "words",
        "cat\nnth\nabcdefghijklm\neighths\n\xe6\x97\xa5\n\xff\nice cream\ncat\nca\xe2\x8c\x82t\n");
    d.write("KELVORA.DAT", "old");
    const auto before = d.names();
    run_result r = run_builder({"--from-words", "words"}, d.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    const char* const want[] = {
        "tindral-index: words:2: no vowel letter",
        "tindral-index: words:3: the word \"abcdefghijklm\" is longer than the 12 columns",
        "tindral-index: words:4: its rime \"eighths\" is longer than the 6 columns",
        "tindral-index: words:5: a character outside code page 437 (U+65E5)",
        "tindral-index: words:6: not UTF-8 text",
        "tindral-index: words:7: a blank inside the word",
        "tindral-index: words:9: a character outside code page 437 (U+2302)",
    };
    std::istringstream err(r.err);
    std::string l;
    for (const char* w : want) {
        ASSERT_TRUE(std::getline(err, l)) << r.err;
        EXPECT_EQ(l.rfind(w, 0), 0u) << l;
    }
    EXPECT_FALSE(std::getline(err, l)) << l;
    EXPECT_EQ(d.names(), before);
    EXPECT_EQ(d.read("KELVORA.DAT"), "old");
}

// A data file made by hand is not lost to a word list: it is kept, with its time, as
// KELVORA.BAK, and the run says so. Without an old file there is nothing to keep.
TEST(builder_from_words, keeps_the_old_data_file_as_the_backup) {
    temp_dir d;
    d.write("words", "rain\nbe\n");
    d.dir("db");
    ASSERT_EQ(run_builder({"--from-words", "words", "db"}, d.str()).status, 0);
    EXPECT_FALSE(d.exists("db/KELVORA.BAK"));

    const std::string by_hand = good + line("hat", "a", "at", "t") + "\r\n";
    d.write("db/KELVORA.DAT", by_hand);
    set_mtime(d.file("db/KELVORA.DAT"), -3600);
    const std::int64_t then = mtime_ns(d.file("db/KELVORA.DAT"));
    run_result r = run_builder({"--from-words", "words", "db"}, d.str());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "db/KELVORA.DAT: made from words; the old file is db/KELVORA.BAK\n"
                     "db/KELVORA.DAT: 2 words, 2 assonance keys, 2 rime keys, 2 suffix keys\n");
    EXPECT_EQ(d.read("db/KELVORA.BAK"), by_hand);
    EXPECT_EQ(mtime_ns(d.file("db/KELVORA.BAK")), then);
    EXPECT_EQ(d.read("db/KELVORA.DAT"),
              line("rain", "ai", "ain", "n  ") + "\r\n" + line("be", "e", "e", "   ") + "\r\n");
}

// A list of no word would leave a database of nothing: it is refused, in a check too, and
// the database stays. One of no word that was there (emptied by hand) is no backup worth
// keeping: the KELVORA.BAK of the database before it stays.
TEST(builder_from_words, an_empty_list_or_an_empty_database_replaces_nothing) {
    temp_dir d;
    d.write("words", "rain\nbe\n");
    d.dir("db");
    ASSERT_EQ(run_builder({"--from-words", "words", "db"}, d.str()).status, 0);
    const std::string data = d.read("db/KELVORA.DAT");
    const std::vector<std::string> names = d.names();
    for (const char* empty : {"", "\n\n", " \r\n\t\n"}) {
        d.write("empty", empty);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--from-words", "empty", "db"},
              std::vector<std::string>{"--check", "--from-words", "empty", "db"}}) {
            const run_result r = run_builder(args, d.str());
            EXPECT_EQ(r.status, 1) << args[0];
            EXPECT_EQ(r.err, "tindral-index: empty: holds no word; nothing was written\n");
            EXPECT_EQ(d.read("db/KELVORA.DAT"), data);
            EXPECT_FALSE(d.exists("db/KELVORA.BAK"));
        }
    }

    ASSERT_EQ(run_builder({"--from-words", "words", "db"}, d.str()).status, 0);
    ASSERT_EQ(d.read("db/KELVORA.BAK"), data);
    for (const char* emptied : {"", "\x1a"}) {
        d.write("db/KELVORA.DAT", emptied);
        const run_result r = run_builder({"--from-words", "words", "db"}, d.str());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "db/KELVORA.DAT: 2 words, 2 assonance keys, 2 rime keys, 2 suffix keys\n");
        EXPECT_EQ(d.read("db/KELVORA.BAK"), data);
        EXPECT_EQ(d.read("db/KELVORA.DAT"), data);
    }
}

// --skip-bad writes what can be written and names each word left out with its line and
// reason; a list of which nothing is left is still refused.
TEST(builder_from_words, skip_bad_leaves_out_what_cannot_be_keyed) {
    temp_dir d;
    d.write("words", "computer\ncat\nnth\nelephant\nice cream\n\xff\nhat\neighths\nnth\n");
    run_result r = run_builder({"--from-words", "words", "--skip-bad"}, d.str());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.err,
        "tindral-index: words:1: \"computer\": its rime \"omputer\" is longer than the 6 "
        "columns of its field; left out\n"
        "tindral-index: words:3: \"nth\": no vowel letter (a, e, i, o, u, or y after the first); "
        "left out\n"
        "tindral-index: words:4: \"elephant\": its rime \"elephant\" is longer than the 6 "
        "columns of its field; left out\n"
        "tindral-index: words:5: a blank inside the word: one word a line; left out\n"
        "tindral-index: words:6: not UTF-8 text: save the list as UTF-8 or ASCII; left "
        "out\n"
        "tindral-index: words:8: \"eighths\": its rime \"eighths\" is longer than the 6 "
        "columns of its field; left out\n");
    EXPECT_EQ(r.out, "KELVORA.DAT: 2 words, 1 assonance key, 1 rime key, 1 suffix key\n");
    EXPECT_EQ(d.read("KELVORA.DAT"),
              line("cat", "a", "at", "t  ") + "\r\n" + line("hat", "a", "at", "t  ") + "\r\n");

    temp_dir none;
    none.write("words", "nth\ncwm\n");
    r = run_builder({"--from-words", "words", "--skip-bad"}, none.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("tindral-index: words: every word was left out; nothing was written\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(none.names(), std::vector<std::string>{"words"});

    r = run_builder({"--skip-bad"}, none.str());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--skip-bad leaves out words of a list"), std::string::npos) << r.err;
}
