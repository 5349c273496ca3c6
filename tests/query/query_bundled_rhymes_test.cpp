// tindral-query --word on the bundled sound database and rhyme tables of the build: what a
// songwriter asks for comes back, what does not rhyme does not, the commonest first.
#include "query_process.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using query_test::result;
using query_test::run_program;

// The database options go in front of the test's own, and the program runs in the folder of the
// built binaries. The list is taken by value, so the caller's copy stays as it was.
result ask(std::vector<std::string> args) {
    args.insert(args.begin(), {"--db", "sound"});
    return run_program("tindral-query", args, TEST_BIN_DIR);
}

// The words of a text answer in its order, the homophones' first, headings aside.
std::vector<std::string> words_of(const std::string& out) {
    std::vector<std::string> words;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        // This check has to come before the one for a colon: the homophones' line has a colon too
        // and would be dropped as a heading. Its prefix is 12 characters long, hence substr(12).
        if (l.rfind("same sound: ", 0) == 0) {
            std::istringstream same(l.substr(12));
            // std::ws drops the blank after a comma, so "lite, lyte" gives "lite" and "lyte". At
            // the end of the line the read fails and the loop stops.
            for (std::string w; std::getline(same >> std::ws, w, ',');) words.push_back(w);
        } else if (l.find(':') == std::string::npos) {
            words.push_back(l);
        }
    }
    return words;
}

struct bundled_case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> in, out; // words that must, and must not, come back
};

// GoogleTest finds this through the type of its argument, so it has to stay in the namespace of
// bundled_case. A failure then shows the case's name, not the bytes of the struct.
void PrintTo(const bundled_case& c, std::ostream* os) {
    *os << c.what;
}

class bundled_rhymes : public testing::TestWithParam<bundled_case> {};

TEST_P(bundled_rhymes, hold_what_rhymes_and_nothing_that_does_not) {
    const bundled_case& c = GetParam();
    const result r = ask(c.args);
    // Status 0 already means that something rhymes, since a word without a rhyme ends with 1. For
    // skier, whose in list is empty, this is the only demand that an answer comes back.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = words_of(r.out);
    for (const std::string& w : c.in)
        EXPECT_NE(std::find(got.begin(), got.end(), w), got.end()) << w << " missing";
    for (const std::string& w : c.out)
        EXPECT_EQ(std::find(got.begin(), got.end(), w), got.end()) << w << " given";
}

// The two football cases belong together: football finds ball when --secondary is given, while
// ball without it must leave football out and still give baseball.
INSTANTIATE_TEST_SUITE_P(
    songwriter, bundled_rhymes,
    testing::Values(
        bundled_case{"together, of no one-syllable rhyme",
                     {"--word", "together"},
                     {"weather", "feather", "leather", "whether", "heather"},
                     {"together"}},
        bundled_case{
            "forever", {"--word", "forever"}, {"never", "clever", "whatever", "however"}, {}},
        bundled_case{"love by sound, not by its letters",
                     {"--word", "love"},
                     {"glove", "above", "of", "dove"},
                     {"move", "drove", "grove", "prove"}},
        bundled_case{"the fire family rhymes in every length",
                     {"--word", "desire"},
                     {"fire", "hire", "wire", "higher", "liar", "admire"},
                     {"skier"}},
        bundled_case{"hour", {"--word", "hour"}, {"our", "sour", "power", "flower", "tower"}, {}},
        bundled_case{"a squeezed form rhymes not", {"--word", "skier"}, {}, {"fire", "hire"}},
        bundled_case{"trying in two syllables", {"--word", "trying"}, {"dying", "lying"}, {}},
        bundled_case{
            "sunshine's last stress", {"--word", "sunshine", "--secondary"}, {"mine", "fine"}, {}},
        bundled_case{"weekend's", {"--word", "weekend", "--secondary"}, {"friend"}, {}},
        bundled_case{"bathroom's", {"--word", "bathroom", "--secondary"}, {"room"}, {}},
        bundled_case{"football's", {"--word", "football", "--secondary"}, {"ball"}, {}},
        bundled_case{"ball takes football with --secondary only",
                     {"--word", "ball"},
                     {"call", "baseball"},
                     {"football"}}),
    test_support::named_by(&bundled_case::what));

TEST(bundled_rhymes_order, the_commonest_come_first) {
    const struct {
        const char* word;
        std::vector<std::string> first;
    } cases[] = {
        {"light",
         {"lite", "right", "night", "might", "quite", "fight", "white", "write", "flight", "tight",
          "sight"}}, // lite said as light, then the commonest
        {"together", {"whether", "weather", "leather", "heather", "feather", "tether", "nether"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> got = words_of(ask({"--word", c.word}).out);
        // Guards the range below, where begin() plus the expected size must not pass the end: 11
        // words for light, 7 for together. An empty answer stops here too.
        ASSERT_GE(got.size(), c.first.size()) << c.word;
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + c.first.size()), c.first)
            << c.word;
    }
    // light's rare rhymes come late: blight and kite after the first ten.
    const std::vector<std::string> light = words_of(ask({"--word", "light"}).out);
    // Positions count from 0, so the earliest one that passes is 11, the first place after the
    // eleven words compared above.
    for (const char* rare : {"blight", "kite"})
        EXPECT_GT(std::find(light.begin(), light.end(), rare) - light.begin(), 10) << rare;
}

TEST(bundled_rhymes_order, a_word_without_a_rhyme_is_one_line_on_stderr) {
    for (const char* w : {"orange", "month"}) {
        const result r = ask({"--word", w});
        EXPECT_EQ(r.status, 1) << w;
        EXPECT_EQ(r.out, "") << w;
        // One newline means one complete line: a second line of help or a message left unended
        // would both fail.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

} // namespace
