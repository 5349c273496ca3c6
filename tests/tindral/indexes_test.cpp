// Loading the index files: the tables, the progress dots, and the files that do not fit.
#include "support/tindral/dialogue.h"

#include "tindral/data/location.h"
#include "tindral/format/index_files.h"
#include "tindral/lookup/indexes.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test_support::dialogue;
using test_support::highlighted;
using test_support::text_at;
using test_support::trimmed;
using tindral::index_kind;

// Starts up over the sample database of the root, lets change() alter the files, then
// reads them.
int load(
    dialogue& r, const std::function<void()>& change = [] {}) {
    test_support::write_database(r, "", test_support::sample_database());
    // Gives test_support::returned when reading came to its end. The tests below expect 0 after a
    // stop with a message and 1 after an I/O error.
    return r.run([&](tindral::program& p) {
        tindral::start_up(p);
        change();
        tindral::read_input_files(p);
    });
}

// This line stands in row 6 of the screen. The blank after the colon is part of it, so a row
// trimmed before any word count is written does not equal reading_line("").
std::string reading_line(std::string_view rest) {
    return std::string(17, ' ') + "Reading input files: " + std::string(rest);
}

// The screen when reading the files stopped with a message: the title block, the reading
// line as far as it came, the message, and the highlighted farewell in column 1 below it.
std::string stop_screen(const std::string& reading, const std::string& message) {
    // The five lines are rows 5 to 9, so the message is in row 8 and the farewell in row 9. The
    // farewell's closing blank is highlighted too but does not show in the text.
    return test_support::titled_screen_text(
        {"", reading, "", message, " Can't get here from there!"});
}

TEST(ReadInputFiles, WordsThenFiveDotsAndTheTables) {
    dialogue r;
    ASSERT_EQ(load(r), test_support::returned);
    // The first dot belongs to "Words."; the five after it stand for ASSON.NDX, RIME.NDI,
    // RIME.NDX, SUFFIX.NDI and SUFFIX.NDX, in the order of reading. The dots in the tests below
    // count from there.
    EXPECT_EQ(r.scr.text(), test_support::titled_screen_text(
                                {"", "                 Reading input files: 7 Words......"}));
    EXPECT_EQ(r.prog.words.word_count, 7);
    // word_table counts from 1 and pads words to 12 characters, while the numbers in index_words
    // count from 0: bone is word_table[5] but number 4.
    EXPECT_EQ(r.prog.words.word_table[5].word, "bone        ");

    // Entries count from 1 and keys are padded to six characters. ASSON.NDX holds no starts, so
    // they are the running total of the counts: 0, then 0 + 4 = 4.
    const auto& asson = r.prog.index_of(index_kind::asson);
    ASSERT_EQ(asson.index_count, 2);
    EXPECT_EQ(asson.index_key[1], "ai    ");
    EXPECT_EQ(asson.index_key[2], "o     ");
    EXPECT_EQ(asson.index_size[1], 4);
    EXPECT_EQ(asson.index_size[2], 3);
    EXPECT_EQ(asson.index_start[1], 0);
    EXPECT_EQ(asson.index_start[2], 4);

    // The words of an entry are index_words[start + 1] to index_words[start + size]. For "one",
    // with start 4 and size 2, these are elements 5 and 6.
    const auto& rime = r.prog.index_of(index_kind::rime);
    ASSERT_EQ(rime.index_count, 4);
    EXPECT_EQ(rime.index_key[3], "one   ");
    EXPECT_EQ(rime.index_size[3], 2);
    EXPECT_EQ(rime.index_start[3], 4);
    EXPECT_EQ(rime.index_words[5], 4); // bone, 0-based
    EXPECT_EQ(rime.index_words[6], 5);

    // The first entry has elements 1 to 3, so element 3 is its last word and the second entry
    // starts at 3.
    const auto& suffix = r.prog.index_of(index_kind::suffix);
    ASSERT_EQ(suffix.index_count, 2);
    EXPECT_EQ(suffix.index_key[1], "t     ");
    EXPECT_EQ(suffix.index_size[1], 3);
    EXPECT_EQ(suffix.index_words[3], 6); // note
    EXPECT_EQ(suffix.index_start[2], 3);
}

// The progress line is on the terminal while the files are read: the view is shown before
// the word data file and before each index file.
TEST(ReadInputFiles, ProgressLineIsShownWhileTheFilesAreRead) {
    // Records row 6 at each show(), which turns the order of drawing and reading into a list that
    // can be compared. It refers to the screen without owning it, so the dialogue has to outlive
    // it.
    struct rows_seen final : dos::screen_view {
        explicit rows_seen(const dos::screen& s) : scr(s) {}
        void show() override { row6.push_back(test_support::trimmed(scr, 6)); }
        const dos::screen& scr;
        std::vector<std::string> row6;
    };
    dialogue r;
    rows_seen view(r.scr);
    r.scr.set_view(&view);
    ASSERT_EQ(load(r), test_support::returned);
    // The view is destroyed before the dialogue, being declared after it, so the screen must let
    // go of its pointer first.
    r.scr.set_view(nullptr);
    // The rows without their trailing blanks.
    const std::vector<std::string> shown = {
        std::string(17, ' ') + "Reading input files:", reading_line("7 Words."),
        reading_line("7 Words.."), reading_line("7 Words....")};
    // After the word data the dots go from none to one to three: the two files of rime share one
    // view, and so do those of suffix. No view is shown after the last dots, so the finished line
    // is not in the list.
    EXPECT_EQ(view.row6, shown);
}

TEST(ReadInputFiles, ListFileForms) {
    struct form_case {
        const char* name;
        const char* file;
        const char* asson; // ASSON.NDX
        int count;
        const char* last_key;
        int last_size;
        bool whole; // the entries fit the words; else the set does not match once read
    };
    // A key is the first six characters, whatever they are, and the number follows. In "o  3 x 3"
    // the key is thus "o  3 x" and the count 3; the counts still add up to 7, but no word has that
    // key, so the set does not match. In "ai    \t  4 9 9" blanks and the tab are passed over, 4
    // is taken and the rest of the line is dropped.
    const form_case cases[] = {
        {"empty", "ASSON.NDX", "", 0, nullptr, 0, false},
        {"no line end at the end", "ASSON.NDX", "ai     4\r\no      3", 2, "o     ", 3, true},
        {"empty lines at the end", "ASSON.NDX", "ai     4\r\no      3\r\n\r\n\r\n", 2, "o     ", 3,
         true},
        {"count right behind the key", "ASSON.NDX", "ai    4\r\no     3\r\n", 2, "o     ", 3, true},
        {"numbers apart, rest ignored; keys take six characters", "ASSON.NDX",
         "ai    \t  4 9 9\r\no  3 x 3\r\n", 2, "o  3 x", 3, false},
        {"LF alone, Ctrl-Z", "ASSON.NDX", "ai    4\no     3\n\x1agarbage", 2, "o     ", 3, true},
        {"zero key", "ASSON.NDX", "       4\r\no      3\r\n", 2, "o     ", 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogue r;
        ASSERT_EQ(load(r, [&] { r.write_file(c.file, c.asson); }),
                  c.whole ? test_support::returned : 0);
        if (!c.whole) {
            EXPECT_EQ(
                trimmed(r.scr, 8),
                "         Index file (ASSON.NDX) does not match the data file.  Terminating.");
        }
        // The table is checked after a mismatch too, because its entries stay in place when the
        // program stops.
        const auto& t = r.prog.index_of(index_kind::asson);
        ASSERT_EQ(t.index_count, c.count);
        // A null last_key marks the case without entries, where there is no last one to compare.
        if (c.last_key) {
            EXPECT_EQ(t.index_key[c.count], c.last_key);
            EXPECT_EQ(t.index_size[c.count], c.last_size);
        }
        // All five dots are there even in the cases that stop: whether the entries fit the words
        // is judged only after the last index file has been read.
        EXPECT_EQ(trimmed(r.scr, 6), reading_line("7 Words......"));
    }
}

TEST(ReadInputFiles, AZeroKeyEntry) {
    dialogue r;
    auto db = test_support::sample_database();
    // The new word is the eighth, number 7 counted from 0. It adds a fifth rime entry, whose key
    // is six blanks.
    db.lines.push_back(test_support::word_line_of("hmm", "o", "", ""));
    test_support::write_database(r, "", db);
    // load() is not used here, as it would write the sample database without the added word.
    ASSERT_EQ(r.run([](tindral::program& p) {
        tindral::start_up(p);
        tindral::read_input_files(p);
    }),
              test_support::returned);
    const auto& rime = r.prog.index_of(index_kind::rime);
    ASSERT_EQ(rime.index_count, 5);
    EXPECT_EQ(rime.index_key[5], "      ");
    EXPECT_EQ(rime.index_size[5], 1);
    EXPECT_EQ(rime.index_words[rime.index_start[5] + 1], 7);
}

TEST(ReadInputFiles, FilesThatDoNotMatchTheData) {
    auto many = [](int n, const char* line) {
        std::string s;
        for (int i = 0; i < n; ++i) s += line;
        return s;
    };
    // One number more than the 32767 that a table takes. All are 0, a valid word number, so only
    // their count can cause the stop.
    std::vector<int> ints(32768, 0);
    struct mismatch_case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* named;
        std::string dots; // written before the stop
    };
    // The sample has 7 words, numbered 0 to 6, so the limits are passed by one: word number 7, a
    // count of 8, assonance counts of 4 + 4 = 8, and a last rime entry that needs 6 + 2 = 8
    // numbers.
    const mismatch_case cases[] = {
        {"more than 32767 entries", "ASSON.NDX", many(32768, "ai     0\r\n"), "ASSON.NDX", ""},
        {"32768 entries, an empty line after", "SUFFIX.NDX", many(32768, "t      0 0\r\n") + "\r\n",
         "SUFFIX.NDX", "...."},
        {"more than 32767 word numbers", "RIME.NDI", test_support::int16_file(ints), "RIME.NDI",
         "."},
        {"a word number past the words", "RIME.NDI",
         test_support::int16_file({0, 1, 2, 3, 4, 5, 7}), "RIME.NDI", "."},
        {"a negative word number", "SUFFIX.NDI", test_support::int16_file({-1, 1, 2, 3, 4, 5, 6}),
         "SUFFIX.NDI", "..."},
        {"start and count beyond the numbers", "RIME.NDX",
         "ait    2 0\r\nain    2 2\r\none    2 4\r\note    2 6\r\n", "RIME.NDX", ".."},
        {"a negative start", "RIME.NDX", "ait    2 -1\r\n", "RIME.NDX", ".."},
        {"a negative count", "SUFFIX.NDX", "t     -1 0\r\n", "SUFFIX.NDX", "...."},
        {"a count beyond word_count", "SUFFIX.NDX", "t      8 0\r\n", "SUFFIX.NDX", "...."},
        {"assonance counts beyond word_count", "ASSON.NDX", "ai     4\r\no      4\r\n", "ASSON.NDX",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogue r;
        EXPECT_EQ(load(r, [&] { r.write_file(c.file, c.bytes); }), 0);
        // The dots show that these stops come at the file named, before any later file is read.
        // The whole screen is compared, so nothing else may be written.
        EXPECT_EQ(r.scr.text(), stop_screen(reading_line("7 Words." + c.dots),
                                            std::string(9, ' ') + "Index file (" + c.named +
                                                ") does not match the data file.  Terminating."));
        // The farewell takes 28 cells, with its blank on either side, and the other 52 of the 80
        // keep the normal colours.
        EXPECT_EQ(r.scr.colour_runs(9), "31*28 13*52");
    }
}

// A file larger than any that 32767 entries or word numbers can fill (here 1 GB, sparse) is
// not read whole: the mismatch stop comes at once.
TEST(ReadInputFiles, AnOversizedIndexFileIsAMismatchAtOnce) {
    for (const char* file : {"ASSON.NDX", "RIME.NDI", "SUFFIX.NDX"}) {
        SCOPED_TRACE(file);
        dialogue r;
        // Growing a file keeps its old bytes and adds zeros, so the file still begins with valid
        // data and only its size is wrong.
        EXPECT_EQ(load(r, [&] { std::filesystem::resize_file(r.root / file, 1ull << 30); }), 0);
        EXPECT_NE(r.scr.text().find(std::string("Index file (") + file +
                                    ") does not match the data file.  Terminating."),
                  std::string::npos)
            << r.scr.text();
    }
}

// An assonance list of 6000 written entries of no words, 84 KB: three of the pieces in
// which a list file is read. Line k (0-based) is replaced by odd.
std::string long_asson(int k = -1, const std::string& odd = "") {
    // A line is 14 bytes: a key of six, five blanks, the 0 and the line end. The longest key,
    // "k5999", fits with one blank to spare, so the keys all differ.
    std::string s;
    for (int i = 0; i < 6000; ++i) {
        std::string key = std::to_string(i);
        key.insert(key.begin(), 'k');
        key.resize(6, ' ');
        s += i == k ? odd : key + "     0\r\n";
    }
    return s;
}

TEST(ReadInputFiles, AListFileReadInPiecesLoadsAsReadWhole) {
    // Line 2340 crosses the end of the first piece of 32 KB.
    for (int k : {2339, 2340, 2341}) {
        for (std::string odd : {"odd    0\n", "odd   \t    0\r\n", "od    0\r\n",
                                "odd        7\r\n", "odd\r\n     0\r\n"}) {
            SCOPED_TRACE(std::to_string(k) + " " + testing::PrintToString(odd));
            const std::string file = long_asson(k, odd);
            dialogue r;
            // Read whole, the entries of no words do not match the data; the tables hold
            // them all the same.
            ASSERT_EQ(load(r, [&] { r.write_file("ASSON.NDX", file); }), 0);
            const auto& t = r.prog.index_of(index_kind::asson);
            // The entries as the general reader gives them over the whole file.
            tindral::format::list_reader whole(file);
            int e = 0, total = 0;
            while (!whole.at_end()) {
                ++e;
                // Checked before the table is looked at, so that a table with too few entries
                // fails here and is not read past its end.
                ASSERT_LE(e, t.index_count);
                ASSERT_EQ(t.index_key[e], whole.key()) << e;
                // Key, number and rest of the line have to be taken in this order, as the reader
                // moves on with each call. value() relies on the odd lines all having a number.
                const int size = whole.number().value();
                ASSERT_EQ(t.index_size[e], size) << e;
                ASSERT_EQ(t.index_start[e], total) << e;
                total += size;
                whole.skip_line();
            }
            // The loop alone would not notice surplus entries in the table.
            EXPECT_EQ(t.index_count, e);
        }
    }
}

TEST(ReadInputFiles, AListFileReadInPiecesStopsAsReadWhole) {
    const std::string mismatch =
        "         Index file (ASSON.NDX) does not match the data file.  Terminating.";
    struct stop_case {
        const char* what;
        std::string file;
        std::size_t read_fails_after;
        bool oversized;
        int status;
        std::string message; // at row 8, else the report at row 7
    };
    // The largest size there is, which no file here reaches, so no read fails.
    const std::size_t never = static_cast<std::size_t>(-1);
    const stop_case cases[] = {
        {"a count beyond the words in the second piece", long_asson(2500, "odd        8\r\n"),
         never, false, 0, mismatch},
        {"that and a failed read in the third piece", long_asson(2500, "odd        8\r\n"), 70000,
         false, 1, "I/O error 1E, PC=0410"},
        {"a bad number early in an oversized file", long_asson(10, "odd        x\r\n"), never, true,
         0, mismatch},
        {"a bad number after a Ctrl-Z", long_asson(2400, "\x1a") + "odd        x\r\n", never, false,
         -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogue r;
        const int status = load(r, [&] {
            r.write_file("ASSON.NDX", c.file);
            // Has to follow write_file(), so that the bad line stays at the front of the enlarged
            // file.
            if (c.oversized) std::filesystem::resize_file(r.root / "ASSON.NDX", 1ull << 30);
            dos::fault_plan faults;
            faults.read_fails_after = c.read_fails_after;
            r.disk.set_faults(faults);
        });
        if (c.status < 0) { // read whole, then found not to match the data
            ASSERT_EQ(status, 0);
            EXPECT_EQ(r.prog.index_of(index_kind::asson).index_count, 2400);
            // Compares only as much of the row as the message is long, so blanks after it do not
            // matter.
            EXPECT_EQ(r.scr.row(8).substr(0, mismatch.size()), mismatch);
        } else if (c.status == 0) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(r.scr.row(8).substr(0, c.message.size()), c.message);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(trimmed(r.scr, 7), c.message);
        }
    }
}

TEST(ReadInputFiles, ACountOrStartThatIsNoNumber) {
    // None of these is a number that can be read: 40000 is beyond 32767, and "4x" is refused as a
    // whole, not taken as 4. A number that is read but does not fit, such as 8 or -1, leads to the
    // mismatch message instead.
    for (const char* asson :
         {"ai     x\r\n", "ai     4x\r\n", "ai     40000\r\n", "ai    \r\n", "ai     -\r\n"}) {
        SCOPED_TRACE(asson);
        dialogue r;
        EXPECT_EQ(load(r, [&] { r.write_file("ASSON.NDX", asson); }), 1);
        EXPECT_EQ(trimmed(r.scr, 7), "I/O error 6A, PC=0420");
        EXPECT_EQ(trimmed(r.scr, 8), "Program aborted");
    }
    dialogue r;
    // The start, the second number of a line in RIME.NDX, is held to the same rule as the count.
    EXPECT_EQ(load(r, [&] { r.write_file("RIME.NDX", "ait    2 zero\r\n"); }), 1);
    EXPECT_EQ(trimmed(r.scr, 7), "I/O error 6A, PC=0420");
}

TEST(ReadInputFiles, AFileThatCannotBeOpened) {
    struct gone_case {
        std::vector<const char*> removed;
        const char* named;
        std::string dots;
    };
    // With several files gone, the one named is the first in the order of reading. RIME.NDI is
    // named when both rime files are missing, so it is opened before RIME.NDX.
    const gone_case cases[] = {
        {{"ASSON.NDX", "RIME.NDI", "RIME.NDX"}, "ASSON.NDX", ""},
        {{"RIME.NDI"}, "RIME.NDI", "."},
        {{"RIME.NDX", "RIME.NDI"}, "RIME.NDI", "."},
        {{"RIME.NDX"}, "RIME.NDX", ".."},
        {{"SUFFIX.NDX"}, "SUFFIX.NDX", "...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named);
        dialogue r;
        EXPECT_EQ(load(r,
                       [&] {
                           for (const char* f : c.removed) std::filesystem::remove(r.host(f));
                       }),
                  0);
        EXPECT_EQ(r.scr.text(), stop_screen(reading_line("7 Words." + c.dots),
                                            std::string(9, ' ') + "Index file (" + c.named +
                                                ") not found.  Terminating."));
        EXPECT_EQ(r.scr.colour_runs(9), "31*28 13*52");
    }
}

TEST(GetIn, RandHasNoIndex) {
    dialogue r;
    r.blank_screen();
    // Column 5, row 12: the message begins at the cursor and fills 54 cells, and the farewell
    // follows in column 1 of the next row. No database is loaded, since get_in() stops before it
    // needs one.
    r.scr.go_to(5, 12);
    EXPECT_EQ(r.run([](tindral::program& p) { tindral::get_in(p, index_kind::rand); }), 0);
    EXPECT_EQ(text_at(r.scr, 5, 12, 54),
              "get_in() called with \"rand\" as argument.  Terminating.");
    EXPECT_EQ(text_at(r.scr, 1, 13, 28), " Can't get here from there! ");
    EXPECT_TRUE(highlighted(r.scr, 1, 13));
}

} // namespace
