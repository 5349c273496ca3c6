// The word data file: its lines as words, the progress count and total, and its stops.
#include "support/tindral/dialogue.h"

#include "tindral/data/words.h"
#include "tindral/frame/conventions.h"
#include "tindral/words/load.h"

#include <gtest/gtest.h>

namespace {

using test_support::dialogue;
using test_support::text_at;
using test_support::trimmed;

// Loads KELVORA.DAT of the root with the progress count at column 39 of row 6.
int load(dialogue& r) {
    return r.run([](tindral::program& p) {
        p.scr.go_to(39, 6);
        tindral::save_pos(p);
        p.words.data_file = "KELVORA.DAT";
        tindral::load_words(p);
    });
}

// A line as the index builder writes a data line: 25 characters, CR LF.
constexpr const char* written = "written     wrtnrittenn  ";

std::string lines(int n, std::string_view each = "word") {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(each) + "\r\n";
    return s;
}

TEST(SplitLine, FieldsAreExactlyTheirWidth) {
    tindral::word_rec w;
    tindral::split_line("abcdefghijklMNOPqrstuvWXYz", w);
    EXPECT_EQ(w.word, "abcdefghijkl");
    EXPECT_EQ(w.asson, "MNOP");
    EXPECT_EQ(w.rime, "qrstuv");
    EXPECT_EQ(w.suffix, "WXY");
    tindral::split_line("abcde", w);
    EXPECT_EQ(w.word, "abcde       ");
    EXPECT_EQ(w.asson, "    ");
    EXPECT_EQ(w.rime, "      ");
    EXPECT_EQ(w.suffix, "   ");
}

TEST(LoadWords, LinesAreWords) {
    struct load_case {
        const char* name;
        std::string file;
        int count;
        int word;         // a word to look at, 0 for none
        std::string text; // its four fields joined
    };
    const std::string thirty = "bait        ai  ait   t  #####";
    const load_case cases[] = {
        {"empty", "", 0, 0, ""},
        {"Ctrl-Z first", "\x1a" + lines(3), 0, 0, ""},
        {"Ctrl-Z inside", "one\r\ntwo\x1a\r\nthree\r\n", 2, 2, "two"},
        {"blank line", "one\r\n\r\nthree\r\n", 3, 2, ""},
        {"30 characters", thirty + "\r\n", 1, 1, thirty.substr(0, 25)},
        {"25 characters", thirty.substr(0, 25) + "\r\n", 1, 1, thirty.substr(0, 25)},
        {"24 characters", thirty.substr(0, 24) + "\r\n", 1, 1, thirty.substr(0, 24)},
        {"5 characters", "abcde\r\n", 1, 1, "abcde"},
        {"no final line break", "one\r\ntwo", 2, 2, "two"},
        {"one line", "one\r\n", 1, 1, "one"},
        {"LF alone", "one\ntwo\n", 2, 2, "two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogue r;
        r.write_file("KELVORA.DAT", c.file);
        ASSERT_EQ(load(r), test_support::returned);
        EXPECT_EQ(r.prog.words.word_count, c.count);
        EXPECT_EQ(text_at(r.scr, 39, 6, 42),
                  (std::to_string(c.count) + " Words.").append(42 - 8 - (c.count > 9), ' '));
        if (c.word) {
            const auto& w = r.prog.words.word_table.at(c.word);
            std::string padded = c.text;
            padded.resize(25, ' ');
            EXPECT_EQ(w.word + w.asson + w.rime + w.suffix, padded);
        }
    }
}

TEST(LoadWords, ProgressEveryNinetySeventhWord) {
    // The read fails inside the line after the short ones, so the screen shows the
    // progress as it stood then.
    for (auto [shown, each] : {std::pair{96, "word"},
                               {97, "word"},
                               {194, "word"},
                               {96, written},
                               {97, written},
                               {194, written}}) {
        SCOPED_TRACE(std::to_string(shown) + " " + each);
        dialogue r;
        r.write_file("KELVORA.DAT", lines(shown, each) + std::string(70000, 'x') + "\r\n");
        dos::fault_plan faults;
        faults.read_fails_after = 65536 + 10;
        r.disk.set_faults(faults);
        EXPECT_EQ(load(r), 1);
        std::string progress =
            shown >= 97 ? std::string(38, ' ') + "Word #" + std::to_string(shown / 97 * 97) : "";
        EXPECT_EQ(r.scr.text(),
                  test_support::screen_text(
                      {"", "", "", "", "", progress, "I/O error 1E, PC=0310", "Program aborted"}));
    }
}

// Line i of a large file: "w", the number, filled to 25 characters with a letter.
std::string numbered_line(int i) {
    std::string line(25, char('a' + i % 26));
    const std::string n = std::to_string(i);
    line[0] = 'w';
    line.replace(1, n.size(), n);
    return line;
}

TEST(LoadWords, LinesAcrossTheReadingPiecesAreWhole) {
    // A first line of every length puts each byte of a line, the CR and the LF too, at
    // the ends of the pieces in which a large file is read.
    for (const char* end : {"\r\n", "\n"}) {
        for (std::size_t first = 0; first < 27; ++first) {
            SCOPED_TRACE(std::to_string(first) + (end[0] == '\r' ? " CR LF" : " LF"));
            std::string file = std::string(first, 'f') + end;
            for (int i = 0; i < 2500; ++i) file += numbered_line(i) + end;
            dialogue r;
            r.write_file("KELVORA.DAT", file);
            ASSERT_EQ(load(r), test_support::returned);
            ASSERT_EQ(r.prog.words.word_count, 2501);
            const auto& t = r.prog.words.word_table;
            EXPECT_EQ(t[1].word + t[1].asson + t[1].rime + t[1].suffix,
                      (std::string(first, 'f') + std::string(25, ' ')).substr(0, 25));
            for (int i = 0; i < 2500; ++i) {
                const auto& w = t[static_cast<std::size_t>(i) + 2];
                ASSERT_EQ(w.word + w.asson + w.rime + w.suffix, numbered_line(i)) << i;
            }
        }
    }
}

TEST(LoadWords, ALineLongerThanAPieceIsOneWordInBoundedRoom) {
    // A line that no piece holds is one word, its record taken from its first columns; the
    // rest of it is passed over to its line end, so the buffer never grows past a piece and
    // its own, however long the line. Every way such a line can end.
    const std::string head = numbered_line(7);
    const struct {
        const char* name;
        std::size_t length; // of the line after its first 25 characters
        std::string after;  // what follows those
        int words;          // loaded in all
    } cases[] = {
        {"CR LF, then lines", 70000, "\r\n", 3001},
        {"LF, then lines", 3 << 20, "\n", 3001},
        {"a CR LF split by the end of a piece", 2 * 32768 - 26, "\r\n", 3001},
        {"the end of the file", 100000, "", 1},
        {"a Ctrl-Z", 100000, "\x1a", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = head + std::string(c.length, 'x') + c.after;
        if (c.words > 1)
            for (int i = 0; i < 3000; ++i) file += numbered_line(i) + "\r\n";
        dialogue r;
        r.write_file("KELVORA.DAT", file);
        ASSERT_EQ(load(r), test_support::returned);
        ASSERT_EQ(r.prog.words.word_count, c.words);
        EXPECT_LE(r.prog.file_room.size(), 2 * dos::read_room::piece);
        const auto& t = r.prog.words.word_table;
        EXPECT_EQ(t[1].word + t[1].asson + t[1].rime + t[1].suffix, head);
        for (int i = 0; i + 1 < c.words; ++i) {
            const auto& w = t[static_cast<std::size_t>(i) + 2];
            ASSERT_EQ(w.word + w.asson + w.rime + w.suffix, numbered_line(i)) << i;
        }
    }
}

TEST(LoadWords, AReadErrorAfterTheCtrlZIsReported) {
    dialogue r;
    r.write_file("KELVORA.DAT", "one\r\n\x1atwo\r\n" + std::string(70000, 'x'));
    dos::fault_plan faults;
    faults.read_fails_after = 65536 + 10;
    r.disk.set_faults(faults);
    EXPECT_EQ(load(r), 1);
    EXPECT_EQ(r.prog.words.word_count, 1);
    EXPECT_EQ(r.scr.text(),
              test_support::screen_text(
                  {"", "", "", "", "", "", "I/O error 1E, PC=0310", "Program aborted"}));
}

TEST(LoadWords, TheTotalReplacesTheProgress) {
    dialogue r;
    r.write_file("KELVORA.DAT", lines(1000));
    ASSERT_EQ(load(r), test_support::returned);
    EXPECT_EQ(trimmed(r.scr, 6), std::string(38, ' ') + "1000 Words.");
    EXPECT_EQ(r.scr.where_x(), 39 + 11);
}

TEST(LoadWords, AtMost32767Words) {
    for (const char* each : {"word", written}) {
        SCOPED_TRACE(each);
        dialogue r;
        r.write_file("KELVORA.DAT", lines(32767, each));
        ASSERT_EQ(load(r), test_support::returned);
        EXPECT_EQ(r.prog.words.word_count, 32767);

        dialogue over;
        over.blank_screen();
        over.write_file("KELVORA.DAT", lines(32768, each));
        EXPECT_EQ(load(over), 0);
        EXPECT_EQ(over.prog.words.word_count, 32767);
        EXPECT_EQ(over.prog.words.word_table.size(), 32768u);
        EXPECT_EQ(over.scr.text(),
                  test_support::screen_text({
                      "",
                      "",
                      "",
                      "",
                      "",
                      "                                      Word #32689",
                      "",
                      "         Data file (KELVORA.DAT) holds more than 32767 words.  Terminating.",
                      "          Can't get here from there!",
                  }));
        EXPECT_EQ(over.scr.colour_runs(9), "13*9 31*28 13*43");
        EXPECT_EQ(over.scr.where_x(), 38);
        EXPECT_EQ(over.scr.where_y(), 9);
    }
}

TEST(LoadWords, AMissingDataFileIsAFatalStop) {
    dialogue r;
    r.blank_screen();
    r.scr.go_to(1, 8);
    r.scr.write("old text on row 8");
    EXPECT_EQ(load(r), 0);
    EXPECT_EQ(r.scr.text(), test_support::screen_text({
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "",
                                "old text Data file (KELVORA.DAT) not found.  Terminating.",
                                "          Can't get here from there!",
                            }));
    EXPECT_EQ(r.scr.colour_runs(9), "13*9 31*28 13*43");
}

} // namespace
