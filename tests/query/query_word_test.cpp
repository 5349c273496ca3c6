// tindral-query --word: the rhymes of a word held in the data, held twice, or keyed as the
// data are keyed (by spelling, or by the table of every word's rime), near rhymes in their
// ranks, and the sets drawn for experiments; on small databases that each test writes.
#include "query/key_notice.h"
#include "query_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

#include "tindral/format/data_file.h"
#include "tindral/rhymes/pronunciations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::temp_dir;

using query_test::result;
using query_test::run_program;

using line = std::vector<const char*>; // word, assonance, rime, suffix

// Keyed by sound, grouped by assonance: read is held twice (eed and ed), boss shares sauce's
// vowel, and lime is alone in its rime.
const std::vector<line> sound_words = {
    {"boss", "aw", "aws", "s"},  {"laws", "aw", "awz", "z"}, {"pause", "aw", "awz", "z"},
    {"sauce", "aw", "aws", "s"}, {"read", "e", "ed", "d"},   {"red", "e", "ed", "d"},
    {"need", "ee", "eed", "d"},  {"peas", "ee", "eez", "z"}, {"read", "ee", "eed", "d"},
    {"bike", "ie", "iek", "k"},  {"bite", "ie", "iet", "t"}, {"kite", "ie", "iet", "t"},
    {"light", "ie", "iet", "t"}, {"lime", "ie", "iem", "m"}, {"ride", "ie", "ied", "d"},
    {"go", "oh", "oh", ""},      {"low", "oh", "oh", ""},    {"pose", "oh", "ohz", "z"},
};

// Keyed by spelling.
const std::vector<line> spelling_words = {
    {"cause", "au", "ause", "s"},  {"pause", "au", "ause", "s"}, {"bright", "i", "ight", "ght"},
    {"fight", "i", "ight", "ght"}, {"kite", "i", "ite", "t"},    {"light", "i", "ight", "ght"},
};

// Every word's rime from its last stressed vowel on, in byte order of the words.
const char* const rhyme_table = "angsts angksts\n"
                                "applause awz\n"
                                "below oh\n"
                                "delight iet\n"
                                "happy *\n"
                                "misread ed eed\n"
                                "tomorrow *\n";

// Fills a directory with a database for the tests to query: the lines go to a data file, then
// tindral-index is run on that directory. The ASSERT needs a void function, and on failure it
// leaves only this helper, so SetUp still goes on to its next step; googletest then skips the body
// of the test because SetUp had a fatal failure.
void write_database(const temp_dir& dir, const std::vector<line>& words) {
    std::string data;
    // The order word, assonance, rime, suffix is that of the tables above. Each entry makes one
    // line, so a word entered twice, as read is, stands on two lines of the data.
    for (const line& w : words) data += tindral::format::data_line(w[0], w[1], w[2], w[3]) + "\r\n";
    dir.write("KELVORA.DAT", data);
    const result built = run_program("tindral-index", {dir.str()}, dir.str());
    // The builder's own error text goes into the failure message, since every answer in the test
    // depends on this step.
    ASSERT_EQ(built.status, 0) << built.err;
}

// googletest makes a new fixture object for each test, so each test has its own directories and
// builds both databases afresh; nothing one test writes reaches another.
class query_word : public testing::Test {
  protected:
    void SetUp() override {
        write_database(sound, sound_words);
        write_database(spelling, spelling_words);
        elsewhere.write("RIMES.TXT", rhyme_table);
    }

    // Puts the options shared by the tests in front of the case's own, so {"--word", "light"} runs
    // as --data DIR --pronunciations TABLE --word light. The table is always named, which keeps
    // these answers independent of a bundled one. args is taken by value because it is changed
    // here; the caller's case stays as it was.
    result query(const temp_dir& db, std::vector<std::string> args) const {
        args.insert(args.begin(),
                    {"--data", db.str(), "--pronunciations", (elsewhere / "RIMES.TXT").string()});
        return run_program("tindral-query", args, elsewhere.str());
    }

    // Both databases are written under the same file name, so each needs its own directory. The
    // rhyme table stands in a third, and so belongs to neither database.
    temp_dir sound{"tqw"}, spelling{"tqw"}, elsewhere{"tqw"};
};

struct word_case {
    // Becomes the test's name through named_by, which turns each run of other characters into one
    // underscore: "its suffix" gives its_suffix. Two cases of one suite must not come out the
    // same, as googletest refuses duplicate names.
    const char* what;
    // This picks only the directory. No keying option is passed along with it, so the program has
    // to tell from the database itself whether to answer by sound or by spelling.
    bool by_sound; // the database asked
    std::vector<std::string> args;
    // Compared with the whole of standard output, so headings, blank lines and the order of the
    // words all count.
    const char* out;
};

// googletest finds this by the type of its argument, so it has to stay in the namespace of
// word_case; without it a failing case would be shown as raw bytes.
void PrintTo(const word_case& c, std::ostream* os) {
    *os << c.what;
}

// Joins the databases of query_word to GetParam(), which TEST_P needs.
class query_word_answers : public query_word, public testing::WithParamInterface<word_case> {};

TEST_P(query_word_answers, print_the_words_that_share_its_key) {
    const word_case& c = GetParam();
    const result r = query(c.by_sound ? sound : spelling, c.args);
    EXPECT_EQ(r.out, c.out);
    // The heading about words spelt alike is part of the answer on standard output, so even those
    // cases leave standard error empty.
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// The answers follow from the tables above. light has the rime iet, which bite and kite share, so
// its count is 2; its assonance ie adds bike, lime and ride. A word is left out of its own answer:
// read gives red under ed and need under eed. misread is not in the data, so nothing is left out
// and read appears under both rimes, and twice among the words with the suffix d. On the spelling
// database delight is keyed ight from its letters, not iet from the table.
INSTANTIATE_TEST_SUITE_P(
    held_twice_and_absent, query_word_answers,
    testing::Values(
        word_case{"held once, its rime, itself left out",
                  true,
                  {"--word", "light"},
                  "1 syllable:\nbite\nkite\n"},
        word_case{"rhyme names the rime",
                  true,
                  {"--word", "light", "rhyme"},
                  "1 syllable:\nbite\nkite\n"},
        word_case{"typed in capitals", true, {"--word", "LIGHT"}, "1 syllable:\nbite\nkite\n"},
        word_case{"its assonance",
                  true,
                  {"--word", "light", "assonance"},
                  "bike\nbite\nkite\nlime\nride\n"},
        word_case{"its suffix", true, {"--word=light", "s"}, "bite\nkite\n"},
        word_case{"the number of its rhymes", true, {"--count", "--word", "light"}, "2\n"},
        word_case{"held twice: each key under its name",
                  true,
                  {"--word", "read"},
                  "ed:\n1 syllable:\nred\n\need:\n1 syllable:\nneed\n"},
        word_case{"held twice, as tsv: one table",
                  true,
                  {"--word", "read", "--format", "tsv"},
                  "word\tassonance\trime\tsuffix\tsyllables\tfreq\ttier\thomophone\tkeyed\n"
                  "red\te\ted\td\t1\t0.00\tperfect\tfalse\tsound\n"
                  "need\tee\teed\td\t1\t0.00\tperfect\tfalse\tsound\n"},
        word_case{"absent, keyed from its last stressed vowel",
                  true,
                  {"--word", "delight"},
                  "1 syllable:\nbite\nkite\nlight\n"},
        word_case{"absent, said two ways: each rime under its name",
                  true,
                  {"--word", "misread"},
                  "ed:\n1 syllable:\nread\nred\n\need:\n1 syllable:\nneed\nread\n"},
        word_case{"absent, said two ways that share the suffix asked for",
                  true,
                  {"--word", "misread", "suffix"},
                  "read\nred\nneed\nread\nride\n"},
        word_case{"absent, a rime of two sounds",
                  true,
                  {"--word", "applause"},
                  "1 syllable:\nlaws\npause\n"},
        word_case{"absent, its assonance from the rime's vowel",
                  true,
                  {"--word", "applause", "assonance"},
                  "boss\nlaws\npause\nsauce\n"},
        word_case{"absent, a rime that ends in its vowel",
                  true,
                  {"--word", "below"},
                  "1 syllable:\ngo\nlow\n"},
        word_case{"absent, keyed by its last syllable's spelling",
                  false,
                  {"--word", "delight"},
                  "words spelt alike, not rhymes by sound:\n1 syllable:\nbright\nfight\nlight\n"},
        word_case{"absent, a silent e passed over",
                  false,
                  {"--word", "applause"},
                  "words spelt alike, not rhymes by sound:\n1 syllable:\ncause\npause\n"}),
    test_support::named_by(&word_case::what));

// The rank decides first: perfect, then assonance, then consonance. Within a rank the lower score
// comes first, and equal scores go by the alphabet, as bike and ride do at 1 before lime at 2.
TEST_F(query_word, near_rhymes_come_after_the_perfect_ones_in_their_ranks) {
    // light ~ ride differs in voicing, light ~ bike in place: both before lime, whose m
    // differs in more; pose and peas share only the suffix of pause.
    EXPECT_EQ(query(sound, {"--word", "light", "--near", "--format", "tsv"}).out,
              "word\tassonance\trime\tsuffix\tsyllables\tfreq\ttier\thomophone\tkeyed\tnear\t"
              "score\n"
              "bite\tie\tiet\tt\t1\t0.00\tperfect\tfalse\tsound\tperfect\t0\n"
              "kite\tie\tiet\tt\t1\t0.00\tperfect\tfalse\tsound\tperfect\t0\n"
              "bike\tie\tiek\tk\t1\t0.00\tnear\tfalse\tsound\tassonance\t1\n"
              "ride\tie\tied\td\t1\t0.00\tnear\tfalse\tsound\tassonance\t1\n"
              "lime\tie\tiem\tm\t1\t0.00\tnear\tfalse\tsound\tassonance\t2\n");
    // Scores are not compared across ranks: peas and pose score 0 because their suffix z is that
    // of pause, yet they follow boss and sauce, which score 1 for s against z but share the vowel.
    EXPECT_EQ(query(sound, {"--word", "pause", "--near", "--format", "csv"}).out,
              "word,assonance,rime,suffix,syllables,freq,tier,homophone,keyed,near,score\n"
              "laws,aw,awz,z,1,0.00,perfect,false,sound,perfect,0\n"
              "boss,aw,aws,s,1,0.00,near,false,sound,assonance,1\n"
              "sauce,aw,aws,s,1,0.00,near,false,sound,assonance,1\n"
              "peas,ee,eez,z,1,0.00,near,false,sound,consonance,0\n"
              "pose,oh,ohz,z,1,0.00,near,false,sound,consonance,0\n");
    // The text form keeps the same order but shows neither rank nor score; one near: heading
    // covers both kinds of near rhyme, with no division by syllables.
    EXPECT_EQ(query(sound, {"--word", "pause", "--near"}).out,
              "1 syllable:\nlaws\nnear:\nboss\nsauce\npeas\npose\n");
    // A word the data do not hold ranks the same.
    EXPECT_EQ(query(sound, {"--word", "applause", "--near"}).out,
              "1 syllable:\nlaws\npause\nnear:\nboss\nsauce\npeas\npose\n");
    // On spelt keys the letters after the vowel are compared: ight ~ ite is two letters
    // more (4); nothing else shares the suffix ght.
    EXPECT_EQ(
        query(spelling, {"--word", "light", "--near", "--format", "json"}).out,
        "[\n {\"word\": \"bright\", \"assonance\": \"i\", \"rime\": \"ight\", \"suffix\": "
        "\"ght\", \"syllables\": 1, \"freq\": 0.00, \"tier\": \"perfect\", \"homophone\": "
        "false, \"keyed\": \"spelling\", \"near\": \"perfect\", \"score\": 0},\n {\"word\": "
        "\"fight\", \"assonance\": \"i\", \"rime\": \"ight\", \"suffix\": \"ght\", "
        "\"syllables\": 1, \"freq\": 0.00, \"tier\": \"perfect\", \"homophone\": false, "
        "\"keyed\": \"spelling\", \"near\": \"perfect\", \"score\": 0},\n {\"word\": "
        "\"kite\", \"assonance\": \"i\", \"rime\": \"ite\", \"suffix\": \"t\", \"syllables\": "
        "1, \"freq\": 0.00, \"tier\": \"near\", \"homophone\": false, \"keyed\": "
        "\"spelling\", \"near\": \"assonance\", \"score\": 4}\n]\n");
}

// The counterpart of word_case for questions that have no answer; what and by_sound work in the
// same way.
struct fault_case {
    const char* what;
    bool by_sound;
    std::vector<std::string> args;
    // The whole of standard error, with the program's name in front and the line end included, so
    // a second line of output would fail the case.
    const char* err;
};

void PrintTo(const fault_case& c, std::ostream* os) {
    *os << c.what;
}

class query_word_faults : public query_word, public testing::WithParamInterface<fault_case> {};

// Status 1 means the question was understood but has no rhymes to give. A draw of more words than
// there are ends with 2 instead, as the refusals further down check. Standard output must stay
// empty, so that a script reading it never takes the message for a word.
TEST_P(query_word_faults, are_one_line_with_status_1) {
    const fault_case& c = GetParam();
    const result r = query(c.by_sound ? sound : spelling, c.args);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
}

// Each case stops at a different point. zzyzx is found in neither source; tomorrow and happy are
// in the table, but with * for a rime; lime has the rime iem, which only lime itself holds. The
// options --by-spelling and --by-sound override the database's own keying: delight becomes ight
// among sound keys, and applause becomes awz among spelt ones, where no line has that rime.
INSTANTIATE_TEST_SUITE_P(
    words_without_rhymes, query_word_faults,
    testing::Values(
        fault_case{"known nowhere",
                   true,
                   {"--word", "zzyzx"},
                   "tindral-query: zzyzx: not in the data or the pronunciation table\n"},
        fault_case{"more than one syllable from its stressed vowel",
                   true,
                   {"--word", "tomorrow"},
                   "tindral-query: tomorrow: no one-syllable rhyme\n"},
        fault_case{"happy likewise",
                   true,
                   {"--word", "happy"},
                   "tindral-query: happy: no one-syllable rhyme\n"},
        fault_case{"alone in its rime",
                   true,
                   {"--word", "lime"},
                   "tindral-query: lime: no other word has its rime iem\n"},
        fault_case{"keyed by spelling, no word shares it",
                   true,
                   {"--by-spelling", "--word", "delight"},
                   "tindral-query: delight: no other word has its rime ight\n"},
        fault_case{"keyed by sound on a spelling database when told",
                   false,
                   {"--by-sound", "--word", "applause"},
                   "tindral-query: applause: no other word has its rime awz\n"},
        fault_case{"no vowel letter to spell a key from",
                   false,
                   {"--word", "hmm"},
                   "tindral-query: hmm: has no vowel letter to key it by\n"}),
    test_support::named_by(&fault_case::what));

TEST_F(query_word, a_missing_table_is_named) {
    // Calls run_program directly because query() would add its own --pronunciations. The word has
    // to be one the data do not hold, such as delight, so that its rime must come from the table.
    const result r =
        run_program("tindral-query",
                    {"--data", sound.str(), "--pronunciations", "none.txt", "--word", "delight"},
                    elsewhere.str());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tindral-query: none.txt: cannot be read (give --pronunciations FILE)\n");
}

// A key that does not occur but is a word of the data or of the table names the command
// for that word's rhymes, or its other keys, on the data asked; a key that is no word, or
// one that occurs, says nothing.
TEST_F(query_word, a_key_that_is_a_word_names_the_command_for_the_word) {
    // The start of the command the message should offer, with the same two paths that query()
    // passes. They stand here without quotes, so the texts below fit only while the temporary
    // paths hold nothing that shell_word would quote.
    const std::string asked = "tindral-query --data " + sound.str() + " --pronunciations " +
                              (elsewhere / "RIMES.TXT").string() + " --word ";
    // The key is the last argument of each case, and the loop uses it to label failures. Delight
    // is matched with the table's delight but keeps its capital in the message. zzyzx is no word,
    // so it gets no message, though the status is still 1.
    struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"rhyme", "light"},
         "tindral-query: no rime \"light\"; for the rhymes of the word light: " + asked +
             "light\n"},
        {{"--count", "a", "Delight"}, // the table's, as typed
         "tindral-query: no assonance \"Delight\"; for the words of the assonance of the word "
         "Delight: " +
             asked + "Delight assonance\n"},
        {{"suffix", "kite"},
         "tindral-query: no suffix \"kite\"; for the words of the suffix of the word kite: " +
             asked + "kite suffix\n"},
        {{"rime", "zzyzx"}, ""},
    };
    for (const auto& c : cases) {
        const result r = query(sound, c.args);
        EXPECT_EQ(r.out, "") << c.args.back();
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, 1) << c.args.back();
    }
    // The other silent case: iet occurs as a rime, so there is nothing to suggest.
    EXPECT_EQ(query(sound, {"rime", "iet"}).err, "");
    // The command is one to paste: a word or a path with a quote or a blank is quoted.
    EXPECT_EQ(query::shell_word("o'er"), "'o'\\''er'");
    // A blank needs only the outer quotes, while the quote in o'er has to close them, stand
    // escaped and open them again. shell_word is called directly because no word of the test data
    // holds either character.
    EXPECT_EQ(query::shell_word("my words"), "'my words'");
}

// No keying option is given to the query, so the plain heading without the words about spelling
// shows that the database was recognised as keyed by sound. delight gets iet from the fixture's
// table, while the list is keyed by the bundled one, so both must write this rime the same way.
TEST_F(query_word, a_database_made_from_words_by_sound_is_known_as_such) {
    // The built index builder keys the list by the bundled one-syllable table.
    temp_dir own{"tqw"};
    // bite, height and light spell one rime in three ways, so only keys by sound bring them
    // together. like and lime share just the vowel and must stay out of the answer.
    own.write("words.txt", "bite\nfight\nheight\nkite\nlight\nlike\nlime\n");
    const result built = run_program(
        "tindral-index", {"--from-words", (own / "words.txt").string(), "--by-sound", own.str()},
        own.str());
    ASSERT_EQ(built.status, 0) << built.err;
    EXPECT_EQ(query(own, {"--word", "delight"}).out,
              "1 syllable:\nbite\nfight\nheight\nkite\nlight\n");
}

// Blank lines are kept as empty strings, which the tests of sets count on, and the last line end
// adds no extra entry: "a\n\nb\n" gives a, an empty string and b. Empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Outside the rime iet there are 14 words: the 17 spellings less bite, kite and light. Four sets
// of three use 12 of them, so a draw that could repeat a word would soon show it over 40 seeds.
TEST_F(query_word, sets_share_no_word_and_outside_sets_none_of_the_key) {
    for (int seed = 0; seed < 40; ++seed) {
        // Adds the seed to each failure message inside the loop, so that the draw can be repeated.
        SCOPED_TRACE(seed);
        const std::string s = std::to_string(seed);
        const result r = query(sound, {"--random", "3", "--sets", "4", "--outside", "--seed", s,
                                       "--format", "tsv", "rime", "iet"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> rows = lines_of(r.out);
        // One heading and 12 rows. This has to be an ASSERT, because rows[0] is read next.
        ASSERT_EQ(rows.size(), 13u);
        EXPECT_EQ(rows[0],
                  "set\tword\tassonance\trime\tsuffix\tfreq\tzipf\tletters\tphonemes\tsyllables");
        std::map<std::string, int> per_set;
        std::set<std::string> words;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            // Reading by >> skips blanks, so an empty field would shift those after it. go and low
            // have an empty suffix, but that column comes after the rime, and the four fields read
            // here are never empty in these data.
            std::istringstream fields(rows[i]);
            std::string set, word, asson, rime;
            fields >> set >> word >> asson >> rime;
            ++per_set[set];
            words.insert(word);
            EXPECT_NE(rime, "iet") << rows[i];
        }
        // Sets are numbered from 1, and each one is full.
        EXPECT_EQ(per_set, (std::map<std::string, int>{{"1", 3}, {"2", 3}, {"3", 3}, {"4", 3}}));
        // read stands on two lines, and is drawn once at most.
        EXPECT_EQ(words.size(), 12u);
    }
    // As text, a blank line between the sets.
    const std::vector<std::string> text =
        lines_of(query(sound, {"--random", "2", "--sets", "3", "--seed", "5"}).out);
    // Three sets of two words and the two blank lines between them make 8 lines, with the blanks
    // at 2 and 5; none follows the last set.
    ASSERT_EQ(text.size(), 8u);
    EXPECT_EQ(text[2], "");
    EXPECT_EQ(text[5], "");
    // Every word once: the 17 spellings of the 18 lines.
    const std::vector<std::string> every =
        lines_of(query(sound, {"--random", "17", "--sets", "1", "--seed", "2"}).out);
    // The set drops repeats, so if both lines of read could be drawn, some other word would be
    // missing and fewer than 17 would remain.
    EXPECT_EQ(std::set<std::string>(every.begin(), every.end()).size(), 17u);
}

// The number asked for is the set size times the number of sets, or one set when --sets is not
// given. It is held against distinct words, not lines. Outside the rime ed there are 15, since
// read and red both go: read is left out even though it also stands under eed.
TEST_F(query_word, sets_larger_than_the_words_to_draw_from_are_refused) {
    struct refusal {
        std::vector<std::string> args;
        const char* err;
    } const refusals[] = {
        {{"--random", "5", "--sets", "4"},
         "tindral-query: --random 5 --sets 4 is 20 words, more than the 17 of the data\n"},
        {{"--random", "15", "--outside", "rime", "iet"},
         "tindral-query: --random 15 is 15 words, more than the 14 outside the rime iet\n"},
        {{"--random", "16", "--outside", "rime", "ed"},
         "tindral-query: --random 16 is 16 words, more than the 15 outside the rime ed\n"},
    };
    for (const refusal& c : refusals) {
        const result r = query(sound, c.args);
        // Too large a draw is refused as a whole, with no shorter set printed.
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    // The limit itself is allowed: all 14 words outside iet can be drawn.
    EXPECT_EQ(query(sound, {"--random", "14", "--outside", "rime", "iet"}).status, 0);
    // The data have 18 lines but 17 words, so 18 is already one too many.
    EXPECT_EQ(query(sound, {"--random", "18", "--sets", "1"}).status, 2);
}

// Uses the databases in the build's directory in place of the fixture's, and gives no
// --pronunciations, so the program has to find its table by itself.
TEST(query_db, names_the_databases_of_the_build) {
    const std::string bin = TEST_BIN_DIR;
    // The name spelling must give the same answer as the path to sample; the comparison below
    // checks this without listing the words.
    const result spelt = run_program("tindral-query", {"--db", "spelling", "rime", "ight"}, bin);
    EXPECT_EQ(spelt.status, 0);
    EXPECT_EQ(spelt.out,
              run_program("tindral-query", {"--data", bin + "/sample", "rime", "ight"}, bin).out);
    const result sound = run_program("tindral-query", {"--db=sound", "--word", "light"}, bin);
    EXPECT_EQ(sound.status, 0) << sound.err;
    // The line ends on both sides make the search match a whole line. Without them the check that
    // light is left out would fail on delight, which this same answer is expected to hold.
    EXPECT_NE(sound.out.find("\nbright\n"), std::string::npos) << sound.out;
    EXPECT_EQ(sound.out.find("\nlight\n"), std::string::npos) << sound.out;
    EXPECT_NE(sound.out, spelt.out);
    // Each bundled database is known for how it is keyed: delight rhymes with light by
    // sound, and by its spelling (ight) in the other, which says so.
    const result delight =
        run_program("tindral-query", {"--db", "sound", "--word", "delight"}, bin);
    EXPECT_NE(delight.out.find("\nlight\n"), std::string::npos) << delight.out << delight.err;
    EXPECT_EQ(delight.out.find("\ndelight\n"), std::string::npos) << delight.out;
    EXPECT_NE(sound.out.find("\ndelight\n"), std::string::npos) << sound.out;
    std::vector<std::string> spelt_alike =
        lines_of(run_program("tindral-query", {"--db", "spelling", "--word", "delight"}, bin).out);
    // Guards the two indexes and the erase below, which need at least the two headings.
    ASSERT_GT(spelt_alike.size(), 2u);
    EXPECT_EQ(spelt_alike[0], "words spelt alike, not rhymes by sound:");
    EXPECT_EQ(spelt_alike[1], "1 syllable:");
    spelt_alike.erase(spelt_alike.begin(), spelt_alike.begin() + 2);
    // The words are sorted so that only their presence matters, not the order --word gives them.
    // The output of rime ight is not sorted here, so it must already come in byte order and
    // without headings.
    std::sort(spelt_alike.begin(), spelt_alike.end());
    EXPECT_EQ(spelt_alike, lines_of(spelt.out));
}

// The table must be in byte order for the lookup. The numbers all have six digits, from w100000 to
// w120993, so counting upwards keeps that order.
TEST(rhyme_table, finds_every_word_of_a_large_table_and_no_other) {
    // Enough lines that the lookup halves the file many times before it reads a block.
    temp_dir dir{"tqw"};
    std::string text;
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        // Steps of 7 leave gaps between neighbours, which gives absent words such as w100001 a
        // place to fall inside the table.
        std::string w = std::to_string(100000 + i * 7);
        w.insert(w.begin(), 'w');
        words.push_back(w);
        text += w + (i % 5 ? " iet\n" : " *\n");
        // Adds w108638x straight after w108638, so that one word is the beginning of the next;
        // each must be found with its own keys.
        if (i == 1234) text += w + "x ed eed\n";
    }
    dir.write("t.txt", text);
    const std::string path = (dir / "t.txt").string();
    // The stride varies from 1 to 13, visiting 0, 1, 3, 7, 15, 18 and so on, so the words looked
    // up lie at uneven places in the file without trying all 3000.
    for (std::size_t i = 0; i < words.size(); i += 1 + i % 13) {
        const rhymes::rhyme_lookup found = rhymes::look_up_rhyme(path, words[i]);
        // ASSERT, because the next line reads through keys, which is empty when the word is not
        // found.
        ASSERT_TRUE(found.keys) << words[i];
        // The lookup returns the * as a key like any other; giving it a meaning is left to the
        // caller.
        EXPECT_EQ(*found.keys, (std::vector<std::string>{i % 5 ? "iet" : "*"})) << words[i];
    }
    // The stride may step over the last word, so the end of the file is tried separately.
    EXPECT_TRUE(rhymes::look_up_rhyme(path, words.back()).keys);
    // These miss in different ways: a and w1000 sort before the first word, w99 and zzz after the
    // last, since bytes are compared and not numbers. w100001 falls between two words, and
    // w100007x is a held word with a letter more.
    for (const char* absent : {"a", "w100001", "w1000", "w99", "zzz", "w100007x"})
        EXPECT_FALSE(rhymes::look_up_rhyme(path, absent).keys) << absent;
    // Two rimes on one line come back as two keys, in the order written.
    EXPECT_EQ(*rhymes::look_up_rhyme(path, words[1234] + "x").keys,
              (std::vector<std::string>{"ed", "eed"}));
    // A line longer than any of the table is none of it; its neighbours are still found, and
    // a last line without its line end is one.
    dir.write("long.txt", "a ay\nb " + std::string(20000, 'x') + "\nc *\nd oh");
    const std::string long_path = (dir / "long.txt").string();
    EXPECT_FALSE(rhymes::look_up_rhyme(long_path, "b").keys);
    // c has only * as its key and still counts as found; finding it and d means that the lookup
    // gets past the long line.
    for (const char* w : {"a", "c", "d"})
        EXPECT_TRUE(rhymes::look_up_rhyme(long_path, w).keys) << w;
    // A word that is missing and a file that cannot be opened both give no keys, so readable is
    // what tells them apart: here a is simply not in the table.
    EXPECT_TRUE(rhymes::look_up_rhyme(path, "a").readable);
    EXPECT_FALSE(rhymes::look_up_rhyme(path + ".none", "a").readable);
}

} // namespace
