// The bundled sample databases: their data files keep the documented form and key rules,
// and the build leaves them in build/sample and build/sound with fresh indexes.
#include "builder_run.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>

using namespace tools_test;

namespace {

using test_support::read_file;

std::vector<std::string> split_crlf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

const std::string sample = std::string(TEST_SRC_DIR) + "/data/sample/KELVORA.DAT";

struct database {
    const char* source; // under data/
    const char* built;  // under the build folder
    bool spelt;         // keyed by spelling: the rime is the end of the word
};
void PrintTo(const database& d, std::ostream* os) {
    *os << d.source;
}
const database databases[] = {{"sample/KELVORA.DAT", "sample", true},
                              {"sound/KELVORA.DAT", "sound", false}};

class bundled_database : public ::testing::TestWithParam<database> {};

} // namespace

TEST_P(bundled_database, data_file_has_fixed_columns_grouped_by_assonance) {
    std::vector<std::string> lines =
        split_crlf(read_file(std::string(TEST_SRC_DIR) + "/data/" + GetParam().source));
    ASSERT_GT(lines.size(), 5800u);
    ASSERT_LE(lines.size(), 32767u);
    std::set<std::string> words, closed_groups;
    std::string group = "\x01";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        ASSERT_EQ(l.size(), 25u) << "line " << i + 1 << ": " << l;
        std::string word = trimmed(l.substr(0, 12)), asson = l.substr(12, 4);
        ASSERT_EQ(l.find_first_not_of("abcdefghijklmnopqrstuvwxyz "), std::string::npos) << l;
        // The rime runs from the assonance to the end of the word, and ends in the suffix.
        const std::string rime = trimmed(l.substr(16, 6)), suffix = trimmed(l.substr(22, 3));
        // A word said in several ways has a line for each sound, but none twice.
        EXPECT_TRUE(words.insert(GetParam().spelt ? word : word + " " + rime).second)
            << "twice: " << l;
        if (GetParam().spelt)
            EXPECT_EQ(word.substr(word.size() - std::min(word.size(), rime.size())), rime) << l;
        else
            EXPECT_EQ(rime.substr(rime.size() - std::min(rime.size(), suffix.size())), suffix) << l;
        EXPECT_FALSE(trimmed(asson).empty()) << l;
        EXPECT_EQ(rime.rfind(trimmed(asson), 0), 0u) << l;
        if (asson != group) {
            EXPECT_TRUE(closed_groups.insert(asson).second) << "group split at " << l;
            group = asson;
        }
    }
}

// The examples that data/README.md gives of the key rules are lines of the sample.
TEST(sample_database, readme_examples_are_its_lines) {
    std::istringstream readme(read_file(std::string(TEST_SRC_DIR) + "/data/README.md"));
    std::set<std::string> lines;
    for (const std::string& l : split_crlf(read_file(sample))) lines.insert(l);
    int examples = 0;
    for (std::string row; std::getline(readme, row);) {
        // | word | assonance | rime | suffix | what it shows |
        std::vector<std::string> cells;
        std::istringstream cols(row);
        for (std::string cell; std::getline(cols, cell, '|');) cells.push_back(trimmed(cell));
        if (cells.size() != 6 || !cells[0].empty() || cells[1].empty() ||
            cells[1].find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos ||
            cells[1] == "word")
            continue;
        std::string want = cells[1], fields[] = {cells[2], cells[3], cells[4]};
        want.resize(12, ' ');
        const std::size_t width[] = {4, 6, 3};
        for (int k = 0; k < 3; ++k) {
            std::string f = fields[k] == "(zero)" ? "" : fields[k];
            f.resize(width[k], ' ');
            want += f;
        }
        EXPECT_TRUE(lines.count(want)) << "README example not in the data: [" << want << "]";
        ++examples;
    }
    EXPECT_GE(examples, 10);
}

// The lookup that README.md shows is the sample's: the count it reports and the lines of
// the list it pages through are the key's lines in the data file.
TEST(sample_database, readme_lookup_is_its_own) {
    const std::string readme = read_file(std::string(TEST_SRC_DIR) + "/README.md");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        readme, m, std::regex("The rime  \u2550([a-z]+)\u2550  occurs (\\d+) times")));
    const std::string key = m[1];
    const std::size_t count = std::stoul(m[2]);
    std::vector<std::string> of_key;
    for (const std::string& l : split_crlf(read_file(sample)))
        if (trimmed(l.substr(16, 6)) == key) of_key.push_back(l);
    EXPECT_EQ(of_key.size(), count);
    // "                      1)   blight      i   ight  ght", the entries of the list
    std::vector<std::string> shown;
    const std::regex entry("^ +\\d+\\)   (.{1,25})$");
    std::istringstream rows(readme.substr(static_cast<std::size_t>(m.position(0))));
    for (std::string row; std::getline(rows, row) && row.find("Last, Next") == std::string::npos;)
        if (std::regex_match(row, m, entry))
            shown.push_back(m[1].str() + std::string(25 - m[1].length(), ' '));
    EXPECT_EQ(shown, of_key);
}

TEST_P(bundled_database, build_folder_holds_it_with_fresh_indexes) {
    const std::string dir = std::string(TEST_BIN_DIR) + "/" + GetParam().built;
    EXPECT_EQ(read_file(dir + "/KELVORA.DAT"),
              read_file(std::string(TEST_SRC_DIR) + "/data/" + GetParam().source));
    std::int64_t data = mtime_ns(dir + "/KELVORA.DAT");
    for (const char* name : {"ASSON.NDX", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI", "SUFFIX.NDX"})
        EXPECT_GE(mtime_ns(dir + "/" + name), data) << name;
}

INSTANTIATE_TEST_SUITE_P(both, bundled_database, ::testing::ValuesIn(databases),
                         [](const auto& c) { return std::string(c.param.built); });
