// Saving a result list: the file's name, its exact bytes, the progress line, and a save
// that fails without harming an earlier file.
#include "output_fixture.h"
#include "support/other_user.h"
#include "tindral/present/save_print.h"
#include "tindral/words/uniform.h"

#include <sys/resource.h>

namespace {

using namespace output_fixture;
using tindral::index_kind;

// Pins down what a save puts on disk and on the screen. Two tables first call list_file_name and
// save_header alone, with no program state. The SaveList tests then run save_list on the fixture's
// program p and compare the folder's listing, the file's bytes and screen row 10, with save_header
// used to work out sizes. A save that fails ends the program with status 1, so the two tests of
// failure run it through in_child and read back a report of the status and the screen.
TEST(SaveFileName, ByKindKeyAndNumber) {
    // Two of the keys are split into two literals because a hex escape takes in every hex digit
    // after it: "\x01b" would be the one character 0x1b, not 0x01 and then "b".
    struct {
        std::string key;
        index_kind kind;
        // Shown only in the names of random lists, padded with zeros to three digits, so 7 gives
        // ".007". The cases of the other kinds pass 0.
        int number;
        std::string name;
    } cases[] = {
        {"ain", index_kind::rime, 0, "AIN-R.TXT"},
        {"ai", index_kind::asson, 0, "AI-A.TXT"},
        {"nt", index_kind::suffix, 0, "NT-S.TXT"},
        {"ain", index_kind::rand, 42, "AIN.042"},
        {"ain", index_kind::rand, 7, "AIN.007"},
        {"ain", index_kind::rand, 0, "AIN.000"},
        {"ain", index_kind::rand, 999, "AIN.999"},
        {"ee2Q", index_kind::rime, 0, "EE2Q-R.TXT"},
        // Every all-blank key is the zero key.
        {"    ", index_kind::asson, 0, "ZERO-A.TXT"},
        {" ", index_kind::rime, 0, "ZERO-R.TXT"},
        {"   ", index_kind::suffix, 0, "ZERO-S.TXT"},
        {"    ", index_kind::rand, 42, "ZERO.042"},
        {"", index_kind::rime, 0, "ZERO-R.TXT"},
        // Blanks at the end are dropped, others become "_".
        {"ai  ", index_kind::asson, 0, "AI-A.TXT"},
        {" ai", index_kind::asson, 0, "_AI-A.TXT"},
        {"a i", index_kind::rand, 5, "A_I.005"},
        // Nothing in a key leads out of the current folder or names a device.
        {"a\\b", index_kind::rime, 0, "A_B-R.TXT"},
        {"a/b", index_kind::rime, 0, "A_B-R.TXT"},
        {"../etc", index_kind::rand, 1, ".._ETC.001"},
        {"c:x", index_kind::rime, 0, "C_X-R.TXT"},
        {"a*b", index_kind::rime, 0, "A_B-R.TXT"},
        {"a?b", index_kind::rime, 0, "A_B-R.TXT"},
        {"a\"b", index_kind::rime, 0, "A_B-R.TXT"},
        {"a<b", index_kind::rime, 0, "A_B-R.TXT"},
        {"a>b", index_kind::rime, 0, "A_B-R.TXT"},
        {"a|b", index_kind::rime, 0, "A_B-R.TXT"},
        {"a\x01"
         "b",
         index_kind::rime, 0, "A_B-R.TXT"},
        {"a\tb", index_kind::rime, 0, "A_B-R.TXT"},
        {"a\x7f"
         "b",
         index_kind::rime, 0, "A_B-R.TXT"},
        // Characters of the code page beyond ASCII stay, and are not upper-cased.
        {"\x82t", index_kind::rime, 0, "\x82T-R.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(tindral::list_file_name(c.key, c.kind, c.number), c.name);
    }
}

// The hyphen stands before the key for a rime or a suffix and after it for an assonance. The noun
// stays "words" for a count of 1. A key of four blanks keeps them all, which makes five blanks
// before the hyphen.
TEST(SaveHeader, ByKindAndCount) {
    struct {
        std::string key;
        index_kind kind;
        int n;
        std::string line;
    } cases[] = {
        {"ain", index_kind::rime, 57, "List of 57 tindral words containing the rime -ain."},
        {"ain", index_kind::suffix, 57, "List of 57 tindral words containing the suffix -ain."},
        {"ain", index_kind::asson, 57, "List of 57 tindral words containing the assonance ain-."},
        {"ain", index_kind::rand, 57,
         "List of 57 tindral words selected at random for comparison with list of \"ain\" "
         "words."},
        {"ain", index_kind::rime, 1, "List of 1 tindral words containing the rime -ain."},
        {"    ", index_kind::asson, 1, "List of 1 tindral words containing the assonance     -."},
        {"   ", index_kind::rand, 1234,
         "List of 1234 tindral words selected at random for comparison with list of \"   \" "
         "words."},
        // The header keeps the key as typed, whatever the file name makes of it.
        {"a/b", index_kind::rime, 2, "List of 2 tindral words containing the rime -a/b."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(tindral::save_header(c.key, c.kind, c.n), c.line);
    }
}

using SaveList = output_test;

// A word line is 25 characters, blanks at its end included, and CR LF: 27 bytes. The fixture's
// list runs down from word 400, so a save of 3 takes words 400, 399 and 398.
TEST_F(SaveList, WritesHeaderEmptyLineAndWordLinesInCrLf) {
    tindral::save_list(p, 3);
    EXPECT_EQ(files(), std::vector<std::string>{"AIN-R.TXT"});
    EXPECT_EQ(read_file("AIN-R.TXT"), "List of 3 tindral words containing the rime -ain.\r\n"
                                      "\r\n"
                                      "w400        ai  ain   n  \r\n"
                                      "w399        ai  ain   n  \r\n"
                                      "w398        ai  ain   n  \r\n");

    set_list("    ", index_kind::asson);
    tindral::save_list(p, 1);
    EXPECT_EQ(read_file("ZERO-A.TXT"), "List of 1 tindral words containing the assonance     -."
                                       "\r\n\r\nw400        ai  ain   n  \r\n");
}

TEST_F(SaveList, KeyWithSlashStaysInTheCurrentFolder) {
    set_list("../x", index_kind::suffix);
    tindral::save_list(p, 1);
    EXPECT_EQ(files(), std::vector<std::string>{".._X-S.TXT"});
    // The header line is 52 characters long without its CR LF, so this compares all of it and
    // nothing of the word line.
    EXPECT_EQ(read_file(".._X-S.TXT").substr(0, 52),
              "List of 1 tindral words containing the suffix -../x.");
}

TEST_F(SaveList, ProgressLineGainsADotEveryTenWords) {
    struct {
        int n;
        std::string progress;
    } cases[] = {
        {1, " (Writing file AIN-R.TXT)"},
        {9, " (Writing file AIN-R.TXT)"},
        {10, " (Writing file AIN-R.TXT.)"},
        {57, " (Writing file AIN-R.TXT.....)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        scr.go_to(1, 10);
        scr.write(std::string(79, 'x')); // the output question that was there
        tindral::save_list(p, c.n);
        // The 22 columns on the left keep the old question's text: the progress line starts in
        // column 23 and must not clear the row from its beginning.
        EXPECT_EQ(scr.row(10).substr(0, 22), std::string(22, 'x'));
        EXPECT_EQ(progress_row(10), c.progress);
        EXPECT_EQ(scr.where_y(), 10);
        const std::string bytes = read_file("AIN-R.TXT");
        // The 4 bytes are the header's CR LF and that of the empty line. For 57 words the sum is
        // 50 + 4 + 27 * 57 = 1593 bytes.
        EXPECT_EQ(bytes.size(),
                  tindral::save_header("ain", index_kind::rime, c.n).size() + 4 + 27u * c.n);
        // The list counts down from word 400, so the last of n words is number 401 - n: 344 for 57
        // words.
        EXPECT_EQ(bytes.substr(bytes.size() - 27), line_of(word_count + 1 - c.n) + "\r\n");
    }
}

// The writes and the sync may take long: the progress line is on the terminal, dots and
// all, before the last of them, even right after a step of progress was shown (the clock
// stands still).
TEST_F(SaveList, ProgressLineIsShownWhileTheFileIsWritten) {
    shown_rows view(scr, &clk);
    scr.show_progress();
    tindral::save_list(p, 57);
    EXPECT_EQ(view.row(10), std::string(22, ' ') + " (Writing file AIN-R.TXT.....)");
}

// A list of 6000 words, about 160 KB, is written whole. That it goes out in a few large
// writes, not one a line, is a speed goal: bench/save_writes.sh counts them.
TEST_F(SaveList, LongListIsWrittenWhole) {
    // Entries are filled from 1, not 0. The remainder keeps each value a word number from 1 to
    // 400: e = 399 gives 400, and e = 400 starts again at 1.
    for (int e = 1; e <= 6000; ++e)
        p.look.result_list[e] = static_cast<std::int16_t>(1 + e % word_count);
    tindral::save_list(p, 6000);
    EXPECT_EQ(read_file("AIN-R.TXT").size(),
              tindral::save_header("ain", index_kind::rime, 6000).size() + 4 + 27u * 6000);
}

TEST_F(SaveList, RandomSetIsNamedByTheProgramsGenerator) {
    set_list("ain", index_kind::rand);
    p.look.rng.seed(20261222);
    auto copy = p.look.rng;
    std::vector<std::string> expected;
    for (int k = 0; k < 2; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "AIN.%03d", tindral::uniform_in(copy, 0, 999));
        expected.push_back(name);
        tindral::save_list(p, 2);
        EXPECT_EQ(progress_row(10), " (Writing file " + expected.back() + ")");
        EXPECT_EQ(read_file(expected.back()),
                  "List of 2 tindral words selected at random for comparison with list of "
                  "\"ain\" words.\r\n\r\n" +
                      line_of(400) + "\r\n" + line_of(399) + "\r\n");
    }
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(files(), expected);
}

TEST_F(SaveList, ReplacesAnEarlierFile) {
    // Longer than either list, so bytes left over from the old file would show up in the
    // comparison. The second save is also shorter than the first, by 27 bytes.
    write_file("AIN-R.TXT", std::string(5000, 'o'));
    tindral::save_list(p, 2);
    tindral::save_list(p, 1);
    EXPECT_EQ(files(), std::vector<std::string>{"AIN-R.TXT"});
    EXPECT_EQ(read_file("AIN-R.TXT"),
              "List of 1 tindral words containing the rime -ain.\r\n\r\n" + line_of(400) + "\r\n");
}

TEST_F(SaveList, UnwritableFolderStopsTheProgramAndKeepsTheOldFile) {
    SKIP_UNLESS_OTHER_USER();
    const std::string old = "the earlier list\r\n";
    write_file("AIN-R.TXT", old);
    // With the file open to all, only the folder can refuse. A save that wrote straight into the
    // old file would succeed here and lose the earlier list.
    fs::permissions("AIN-R.TXT", fs::perms::all); // the file itself could be written
    const std::string report =
        in_child(p, test_support::become_other_user, [&] { tindral::save_list(p, 57); });
    std::vector<std::string> rows(9);
    // The nine empty rows put this line in row 10. A full save of 57 words shows five dots; none
    // here means that the failure comes before ten words are done.
    rows.push_back("                       (Writing file AIN-R.TXT)");
    rows.push_back("I/O error 05, PC=0510");
    rows.push_back("Program aborted");
    EXPECT_EQ(report, "status 1\n" + test_support::screen_text(rows));
    EXPECT_EQ(files(), std::vector<std::string>{"AIN-R.TXT"});
    EXPECT_EQ(read_file("AIN-R.TXT"), old);
}

TEST_F(SaveList, FailedWriteLeavesNoPartialFile) {
    const std::string old = "the earlier list\r\n";
    write_file("AIN-R.TXT", old);
    // No file of this process may grow past 1000 bytes: the list's 2000 bytes cannot be
    // written.
    auto small_files = [] {
        rlimit limit{1000, 1000};
        // By default SIGXFSZ kills a process that writes past the limit. Ignored, it lets the
        // write fail with EFBIG, error 27 on Linux, so the program lives on to report it.
        return signal(SIGXFSZ, SIG_IGN) != SIG_ERR && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    // The 72 words make 54 + 27 * 72 = 1998 bytes, about twice the limit, so a part of the list
    // may reach the disk before the error comes.
    const std::string report = in_child(p, small_files, [&] { tindral::save_list(p, 72); });
    EXPECT_EQ(report.substr(0, 9), "status 1\n");
    EXPECT_NE(report.find("I/O error 27, PC=05"), std::string::npos) << report;
    EXPECT_NE(report.find("\nProgram aborted"), std::string::npos) << report;
    // A single name in the folder also rules out a half-written file left under some other name.
    EXPECT_EQ(files(), std::vector<std::string>{"AIN-R.TXT"});
    EXPECT_EQ(read_file("AIN-R.TXT"), old);
}

} // namespace
