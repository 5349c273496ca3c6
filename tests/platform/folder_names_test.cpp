// The folders of DOS paths: the working directory as current_dir names it leads back to
// itself, whatever spellings and aliases its folders take, and the files of one folder
// opened one after the other read each folder's listing once.
#include "platform/files/drive.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using test_support::temp_dir;

struct folder_case {
    const char* what;
    std::vector<std::string> siblings; // made beside the working directory's folder
    std::string folder;                // the working directory, in the test's folder
    std::string dos;                   // its DOS name
    // Crowded: 4,000 more entries beside it, where a short name is looked up in its other
    // spellings rather than named from the listing, which is read only where another
    // spelling claims the name (listings: how many were read).
    bool crowded = false;
    int listings = -1;
};
void PrintTo(const folder_case& c, std::ostream* os) {
    *os << c.what;
}

const folder_case folder_cases[] = {
    {"lower_case", {}, "data", "DATA"},
    {"upper_case", {}, "DATA", "DATA"},
    {"a_smaller_spelling_owns_the_name", {"DATA"}, "data", "DATA~1"},
    {"the_smallest_spelling_keeps_it", {"data"}, "Data", "DATA"},
    {"a_long_name", {}, "word lists", "WORDLI~1"},
    {"an_alias_that_is_another_folder", {"WORDLI~1"}, "word lists", "WORDLI~2"},
    {"crowded_lower_case", {}, "data", "DATA", true, 0},
    {"crowded_a_smaller_spelling_owns_the_name", {"DATA"}, "data", "DATA~1", true, 1},
    {"crowded_a_spelling_smaller_in_the_middle", {"dAta"}, "data", "DATA~1", true, 1},
    {"crowded_a_spelling_smaller_at_the_end", {"datA"}, "data", "DATA~1", true, 1},
    {"crowded_a_larger_spelling_claims_nothing", {"data", "dATA"}, "Data", "DATA", true, 0},
    {"crowded_a_long_name", {}, "word lists", "WORDLI~1", true, 1},
};

class folder_names : public ::testing::TestWithParam<folder_case> {};

TEST_P(folder_names, the_working_directory_leads_back_to_itself) {
    const folder_case& c = GetParam();
    temp_dir t;
    for (const std::string& s : c.siblings) t.write(s + "/OTHER.TXT", "other");
    t.write(c.folder + "/WORDS.TXT", "mine");
    if (c.crowded)
        for (int i = 0; i < 4000; ++i) t.write("download-" + std::to_string(i) + ".bin", "");
    test_support::cwd_guard g(t / c.folder);
    const dos::drive d(t.str());
    EXPECT_EQ(d.current_dir(), "C:\\" + c.dos);
    // The folder by its DOS path, as a data directory is named again to be locked: found
    // without another listing.
    std::string host;
    ASSERT_EQ(d.resolve("C:\\" + c.dos + "\\", host), 0);
    EXPECT_EQ(host, (t / c.folder).string());
    if (c.listings >= 0) {
        EXPECT_EQ(d.listings_read(), static_cast<std::size_t>(c.listings));
    }
    // Asked again, and then its files by that path: each time this folder, not a sibling.
    EXPECT_EQ(d.current_dir(), "C:\\" + c.dos);
    for (int i = 0; i < 3; ++i) {
        dos::input_file f;
        ASSERT_EQ(d.open_read("C:\\" + c.dos + "\\WORDS.TXT", f), 0) << i;
        std::string text(8, '\0');
        std::size_t got = 0;
        ASSERT_EQ(f.read(text.data(), text.size(), got), 0);
        EXPECT_EQ(text.substr(0, got), "mine");
    }
}

INSTANTIATE_TEST_SUITE_P(cases, folder_names, ::testing::ValuesIn(folder_cases),
                         test_support::named_by(&folder_case::what));

// A data directory's path in DOS spelling, as a settings file gives it: its folders are
// found once, by their listings, and then every file of it is opened without reading a
// folder again.
TEST(folder_names, the_files_of_a_folder_read_each_listing_once) {
    temp_dir t;
    const std::vector<std::string> files = {"KELVORA.DAT", "ASSON.NDX",  "RIME.NDI",
                                            "RIME.NDX",    "SUFFIX.NDI", "SUFFIX.NDX"};
    for (const std::string& f : files) t.write("words/data/" + f, f);
    const dos::drive d(t.str());
    for (int round = 0; round < 2; ++round)
        for (const std::string& f : files) {
            dos::input_file in;
            EXPECT_EQ(d.open_read("C:\\WORDS\\DATA\\" + f, in), 0) << f;
        }
    EXPECT_EQ(d.listings_read(), 2u);
}

} // namespace
