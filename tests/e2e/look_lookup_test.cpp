// tindral in a real terminal: a rime lookup paged with the cursor keys, and random
// equivalent sets, from the menu to the farewell.
#include "support/temp_dir.h"
#include "support/tty.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::tty;
namespace key = test_support::key;

// A data folder of 130 words: rime "ing" has words 1 to 100, rime "ain" words 101 to 130.
// Word k is named "word<k>". The indexes are built by the system's own index builder.
class data_folder {
  public:
    data_folder() {
        dir_ = tmp_.path();
        std::ofstream out(dir_ / "KELVORA.DAT", std::ios::binary);
        for (int k = 1; k <= 130; ++k) {
            char line[40];
            // Each line is 25 columns and a CR LF: the word in 12, the assonance in 4, the rime in
            // 6, the suffix in 3. Word 101 gets "ai", "ain" and "n".
            std::snprintf(line, sizeof line, "%-12s%-4s%-6s%-3s\r\n",
                          ("word" + std::to_string(k)).c_str(), k <= 100 ? "i" : "ai",
                          k <= 100 ? "ing" : "ain", k <= 100 ? "ng" : "n");
            out << line;
        }
        // The file is closed before the index builder runs, so that no line is still in the
        // stream's buffer when the builder reads it.
        out.close();
        const std::string cmd =
            std::string(TEST_BIN_DIR "/tindral-index ") + dir_.string() + " > /dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("tindral-index failed");
    }
    std::string path() const { return dir_.string(); }

  private:
    test_support::temp_dir tmp_{"LK"};
    fs::path dir_;
};

// The word line of word k as the data folder has it.
std::string word_line(int k) {
    // The format must stay the same as in the data folder's constructor, without the CR LF. The
    // trailing blanks are kept, so the result is 25 characters long.
    char line[32];
    std::snprintf(line, sizeof line, "%-12s%-4s%-6s%-3s", ("word" + std::to_string(k)).c_str(),
                  k <= 100 ? "i" : "ai", k <= 100 ? "ing" : "ain", k <= 100 ? "ng" : "n");
    return line;
}

std::string trimmed(std::string s) {
    // For a string of blanks the search gives npos, and npos + 1 is 0, so the whole string is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The first entry number on row 4 of a page, or 0.
int first_entry(const tty& t) {
    const std::string r = t.row(4);
    const auto paren = r.find(')');
    return paren == std::string::npos ? 0 : std::stoi(r.substr(0, paren));
}

bool page_starts_with(const tty& t, int entry) {
    // The prompt is the same on each page, so the entry number is what tells the new page from the
    // one before. Waiting for both avoids reading a screen that is still changing.
    return t.wait_until([&] {
        return first_entry(t) == entry &&
               t.row(25).find("Last, Next, or [Q]uit?") != std::string::npos;
    });
}

test_support::tty_options in_folder(const data_folder& data) {
    test_support::tty_options o;
    // The program is started without arguments, so the working folder is what leads it to these
    // data.
    o.cwd = data.path();
    return o;
}

const std::string menu = "Assonances, Rimes, Suffixes, [Q]uit?";
const std::string blanks15(15, ' ');

TEST(LookEndToEnd, RimeLookupPagedByTheCursorKeys) {
    data_folder data;
    tty t({TEST_BIN_DIR "/tindral"}, in_folder(data));
    ASSERT_TRUE(t.wait_for(menu)) << t.text();
    t.send("r");
    ASSERT_TRUE(t.wait_for("Please enter rime to find (or <RET> to quit):")) << t.text();
    // The rime is typed in capitals but found and shown in small letters.
    t.send("ING" + key::enter);
    ASSERT_TRUE(t.wait_row(8, blanks15 + "The rime  ═ing═  occurs 100 times in the data."))
        << t.text();
    ASSERT_TRUE(t.wait_row(10, blanks15 + "Do you want to see the list? [Y]/N")) << t.text();
    t.send(key::enter);

    ASSERT_TRUE(page_starts_with(t, 1)) << t.text();
    // The 18 blanks in the middle stand where the page of a random set has its " * R A N D O M *
    // ".
    EXPECT_EQ(t.row(1), std::string(8 + 18 + 7, ' ') + " 100 Words");
    EXPECT_EQ(t.row(3), std::string(24, ' ') + "═ing═" + std::string(35, ' ') + "═ing═");
    // A column holds 20 entries, so entry 21 stands beside entry 1. The word lines begin after 9
    // and 49 characters; their rime fields, 16 further on, stand under the two "ing" of row 3.
    EXPECT_EQ(t.row(4), trimmed("    1)   " + word_line(1) + "         21)   " + word_line(21)));
    // Each run is a colour and a number of columns, 80 in all. The highlighted 26 are the 25 of a
    // word line and one blank before it.
    EXPECT_EQ(t.colour_runs(4), "13*8 31*26 13*14 31*26 13*6");
    EXPECT_EQ(t.colour_runs(1), "13*8 31*66 13*6");

    t.send(key::pgdn);
    ASSERT_TRUE(page_starts_with(t, 41)) << t.text();
    // At 40 entries a page, 100 words make pages from 1, 41 and 81. The last has only 20, so its
    // single column is set nearer the middle.
    t.send(key::end); // the last page: 81 to 100, one column
    ASSERT_TRUE(page_starts_with(t, 81)) << t.text();
    EXPECT_EQ(t.row(4), trimmed(std::string(21, ' ') + "81)   " + word_line(81)));
    EXPECT_EQ(t.row(3), std::string(42, ' ') + "═ing═");
    t.send(key::up);
    ASSERT_TRUE(page_starts_with(t, 41)) << t.text();
    t.send(key::left);
    ASSERT_TRUE(page_starts_with(t, 1)) << t.text();
    // Page Up on the first page changes nothing that could be waited for. The Down after it is the
    // check: entry 41 comes next only if the list was still on page one.
    t.send(key::pgup); // the first page again
    t.send(key::down);
    ASSERT_TRUE(page_starts_with(t, 41)) << t.text();
    t.send(key::home);
    ASSERT_TRUE(page_starts_with(t, 1)) << t.text();
    t.send(key::right);
    ASSERT_TRUE(page_starts_with(t, 41)) << t.text();
    t.send(key::pgdn);
    ASSERT_TRUE(page_starts_with(t, 81)) << t.text();
    t.send(key::pgdn); // past the last page: the output question
    ASSERT_TRUE(t.wait_row(25, std::string(16, ' ') + "----> Printout, FileSave, Both, or [Q]uit?"))
        << t.text();
    t.send("q");
    ASSERT_TRUE(t.wait_row(25, std::string(16, ' ') + "----> Random equivalent set of 100? Y/[N]"))
        << t.text();
    t.send("n");
    // The next prompt comes with the title block again.
    ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
    EXPECT_NE(t.row(1).find("Tindral Word DataBase  *  Version 8.0"), std::string::npos);
    t.send(key::enter);
    ASSERT_TRUE(t.wait_for(menu)) << t.text();
    t.send("q");
    ASSERT_TRUE(t.wait_for("Thank you.")) << t.text();
    EXPECT_EQ(t.wait_exit(), 0);
}

// The word names shown on a page of a random set, from both columns.
std::vector<std::string> shown_words(const tty& t) {
    std::vector<std::string> words;
    // The 20 rows of entries are read across, left word then right word. The right column may be
    // shorter, and the size test keeps compare from starting past the end of a row.
    for (int y = 4; y <= 23; ++y) {
        const std::string r = t.row(y);
        for (std::size_t at : {std::size_t{9}, std::size_t{49}})
            if (r.size() > at && r.compare(at, 4, "word") == 0)
                words.push_back(r.substr(at, r.find(' ', at) - at));
    }
    return words;
}

TEST(LookEndToEnd, RandomEquivalentSetsAreDrawnShownAndOfferedAgain) {
    data_folder data;
    tty t({TEST_BIN_DIR "/tindral"}, in_folder(data));
    ASSERT_TRUE(t.wait_for(menu)) << t.text();
    t.send("R");
    ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
    t.send("ain" + key::enter);
    ASSERT_TRUE(t.wait_for("Do you want to see the list? [Y]/N")) << t.text();
    t.send("n");
    // Declining the list leads straight to this question, on the row where the list was offered.
    ASSERT_TRUE(t.wait_row(10, blanks15 + "Random equivalent set of 30? Y/[N]")) << t.text();

    std::vector<std::vector<std::string>> sets;
    for (int round = 0; round < 2; ++round) {
        t.send("y");
        ASSERT_TRUE(t.wait_until([&] {
            return t.row(25).find("Last, Next, or [Q]uit?") != std::string::npos;
        })) << t.text();
        EXPECT_EQ(t.row(1), std::string(8, ' ') + " * R A N D O M *  " + std::string(7, ' ') +
                                "  30 Words       * E Q U I V A L E N T *");
        EXPECT_EQ(t.row(3), std::string(24, ' ') + "═ain═" + std::string(35, ' ') + "═ain═");
        const std::vector<std::string> words = shown_words(t);
        EXPECT_EQ(words.size(), 30u) << t.text();
        // A std::set drops duplicates, so equal sizes mean that no word was drawn twice.
        EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
        sets.push_back(words);
        // 30 words fit on one page, so Next leaves the list for the output question.
        t.send("n");
        ASSERT_TRUE(t.wait_for("Printout, FileSave, Both, or [Q]uit?")) << t.text();
        t.send("q");
        ASSERT_TRUE(t.wait_row(25, std::string(16, ' ') + "----> Another random set of 30? Y/[N]"))
            << t.text();
    }
    // The sets are compared in the order shown, so the same words in another order would also
    // count as different.
    EXPECT_NE(sets[0], sets[1]);
    t.send("n");
    ASSERT_TRUE(t.wait_for("Please enter rime to find")) << t.text();
    t.send(key::enter);
    ASSERT_TRUE(t.wait_for(menu)) << t.text();
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
}

} // namespace
