// tindral-query --word by sound over the rhyme list: rhymes of every length grouped by their
// syllables, the most common first, homophones on a line of their own, the rhymes of a
// secondary stress, near rhymes whose ties go to the commoner word, the filters and the
// formats; on a small database keyed by sound with a rhyme list of its own beside it.
#include "query_process.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

#include "query/run.h"
#include "tindral/format/data_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using query_test::result;
using query_test::run_program;
using test_support::temp_dir;

using line = std::vector<const char*>; // word, assonance, rime, suffix

// Grouped by assonance: read is held twice, soul, free and mine have near rhymes only or a
// secondary one. height has no line in the rhyme list, and the list has mine under iet: the
// data's keys win.
const std::vector<line> words = {
    {"read", "e", "ed", "d"},     {"red", "e", "ed", "d"},     {"beach", "ee", "eech", "ch"},
    {"bead", "ee", "eed", "d"},   {"free", "ee", "ee", ""},    {"need", "ee", "eed", "d"},
    {"please", "ee", "eez", "z"}, {"read", "ee", "eed", "d"},  {"these", "ee", "eez", "z"},
    {"bite", "ie", "iet", "t"},   {"fine", "ie", "ien", "n"},  {"height", "ie", "iet", "t"},
    {"kite", "ie", "iet", "t"},   {"light", "ie", "iet", "t"}, {"mine", "ie", "ien", "n"},
    {"night", "ie", "iet", "t"},  {"right", "ie", "iet", "t"}, {"write", "ie", "iet", "t"},
    {"ball", "o", "ol", "l"},     {"beau", "oh", "oh", ""},    {"bloat", "oh", "oht", "t"},
    {"own", "oh", "ohn", "n"},    {"phone", "oh", "ohn", "n"}, {"soul", "oh", "ohl", "l"},
    {"those", "oh", "ohz", "z"},
};

// One word a line, then its rimes: orange has two, and a plus sign marks a rime of secondary
// stress, so sunshine has unshien for its main stress and ien for its secondary one. Delight,
// orange, sunshine, together and weather are not among the words of the data, so their keys can
// come from this table.
const char* const rhyme_table = "delight iet\n"
                                "orange orunj orinj\n"
                                "sunshine unshien +ien\n"
                                "together edher\n"
                                "weather edher\n";

// KEY TIER WORD SYLLABLES COUNT SCOPE ONSET, in byte order of the keys: lite is no word of
// the word lists, rite, write and right are said alike, as weather and whether.
const char* const rhyme_list = "ed p read 1 5000 1 r\n"
                               "ed p red 1 6000 1 r\n"
                               "edher p feather 2 800 1 f\n"
                               "edher p together 3 9000 1 tug\n"
                               "edher p weather 2 1200 1 w\n"
                               "edher p whether 2 3000 1 w\n"
                               "ee p free 1 4000 1 fr\n"
                               "eech p beach 1 900 1 b\n"
                               "eed p bead 1 100 1 b\n"
                               "eed p need 1 20000 1 n\n"
                               "eed p read 1 5000 1 r\n"
                               "eez p please 1 15000 1 pl\n"
                               "eez p these 1 8000 1 dh\n"
                               "ien p fine 1 7000 1 f\n"
                               "ien p mine 1 9000 1 m\n"
                               "ien s sunshine 2 600 1 -\n"
                               "iet p bite 1 700 1 b\n"
                               "iet p delight 2 500 1 dil\n"
                               "iet p kite 1 300 1 k\n"
                               "iet p light 1 8000 1 l\n"
                               "iet p lite 1 50 0 l\n"
                               "iet p mine 1 9000 1 m\n"
                               "iet p night 1 40000 1 n\n"
                               "iet p overnight 3 800 1 ohvern\n"
                               "iet p right 1 200000 1 r\n"
                               "iet p rite 1 40 1 r\n"
                               "iet p tonight 2 20000 1 tun\n"
                               "iet p write 1 6000 1 r\n"
                               "oh p beau 1 80 1 b\n"
                               "ohl p soul 1 3000 1 s\n"
                               "ohn p own 1 8000 1 -\n"
                               "ohn p phone 1 7000 1 f\n"
                               "oht p bloat 1 60 1 bl\n"
                               "ohz p those 1 9000 1 dh\n"
                               "ol p ball 1 9500 1 b\n"
                               "orinj p orange 2 2000 1 -\n"
                               "orunj p orange 2 2000 1 -\n"
                               "unshien p sunshine 2 600 1 s\n";

// Holds two folders: db with the data file and its indexes, tables with the two lists of sounds.
// Google Test makes a new object for each test and each parameter, so every case starts from
// folders and indexes of its own.
class query_rhymes : public testing::Test {
  protected:
    // The data file must be written before tindral-index runs, since the indexes are made from it.
    // A failed build ends SetUp at once with what the indexer wrote to stderr, and Google Test
    // then leaves out the body of the test.
    void SetUp() override {
        std::string data;
        // data_line lays out the four keys of a word but not the line end, so CR LF is added here
        // to each record.
        for (const line& w : words)
            data += tindral::format::data_line(w[0], w[1], w[2], w[3]) + "\r\n";
        db.write("KELVORA.DAT", data);
        const result built = run_program("tindral-index", {db.str()}, db.str());
        ASSERT_EQ(built.status, 0) << built.err;
        tables.write("RIMES.TXT", rhyme_table);
        // No option names this file. The program gets the path of RIMES.TXT and finds RHYMES.TXT
        // in the same folder, so the two must be written side by side.
        tables.write("RHYMES.TXT", rhyme_list);
    }

    // Takes the arguments by value: the options are put into a copy, and a caller can still print
    // its own list after a failure.
    result query(std::vector<std::string> args) const {
        // The fixed options go in front, so each case states just what it asks and its own
        // arguments keep their order.
        args.insert(args.begin(),
                    {"--data", db.str(), "--pronunciations", (tables / "RIMES.TXT").string()});
        return run_program("tindral-query", args, tables.str());
    }

    temp_dir db{"tqr"}, tables{"tqr"};
};

// One question and its whole expected answer. The what text also gives the case its name, through
// named_by, so it should differ from case to case.
struct rhyme_case {
    const char* what;
    std::vector<std::string> args;
    // Compared with all of stdout, so headings, blanks and the last newline count.
    const char* out;
};

// Google Test finds this by the namespace of its argument, so it must stay beside rhyme_case. A
// failing parameter is then shown by its what text and not as raw bytes.
void PrintTo(const rhyme_case& c, std::ostream* os) {
    *os << c.what;
}

// Joins the fixture with a parameter, so that SetUp has built the database before GetParam is
// asked for a case.
class query_rhyme_answers : public query_rhymes, public testing::WithParamInterface<rhyme_case> {};

// A found answer has three parts: the expected text, an empty stderr and status 0. A notice on
// stderr fails the case even when the rhymes are right.
TEST_P(query_rhyme_answers, print_the_rhymes) {
    const rhyme_case& c = GetParam();
    const result r = query(c.args);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// For right, write (6000) and rite (40) share its onset r and come first; night (40000) to kite
// (300) follow by count, and height, with no count, is last. That makes 2 homophones, 5, 2 and 1
// rhymes, the 10 of the counted case. The freq column is the count over 51: 3000 gives 58.82. Near
// rhymes of soul go from those (9000) to bloat (60), and ball (9500) still comes last, as it
// shares just the final l. For free, bead (100) goes before beach (900), because d is a nearer
// addition than ch.
INSTANTIATE_TEST_SUITE_P(
    by_sound, query_rhyme_answers,
    testing::Values(
        rhyme_case{"every length by syllables, common first, homophones first",
                   {"--word", "right"},
                   "same sound: write, rite\n"
                   "1 syllable:\nnight\nlight\nbite\nkite\nheight\n"
                   "2 syllables:\ntonight\ndelight\n"
                   "3 syllables:\novernight\n"},
        rhyme_case{"alphabetical when asked",
                   {"--word", "right", "--order", "alpha"},
                   "same sound: rite, write\n"
                   "1 syllable:\nbite\nheight\nkite\nlight\nnight\n"
                   "2 syllables:\ndelight\ntonight\n"
                   "3 syllables:\novernight\n"},
        rhyme_case{"a range of syllables",
                   {"--word", "right", "--syllables", "2-3"},
                   "2 syllables:\ntonight\ndelight\n3 syllables:\novernight\n"},
        rhyme_case{"one number of syllables",
                   {"--word", "right", "--syllables=2"},
                   "2 syllables:\ntonight\ndelight\n"},
        rhyme_case{
            "every word of the dictionary",
            {"--word", "right", "--every-word", "--syllables", "1"},
            "same sound: write, rite\n1 syllable:\nnight\nlight\nbite\nkite\nlite\nheight\n"},
        rhyme_case{"a word the data do not hold, of no one-syllable rhyme",
                   {"--word", "together"},
                   "2 syllables:\nwhether\nweather\nfeather\n"},
        rhyme_case{"homophones of a longer word",
                   {"--word", "weather"},
                   "same sound: whether\n2 syllables:\nfeather\n3 syllables:\ntogether\n"},
        rhyme_case{"the columns of tsv",
                   {"--word", "together", "--format", "tsv", "--syllables", "2"},
                   "word\tassonance\trime\tsuffix\tsyllables\tfreq\ttier\thomophone\tkeyed\n"
                   "whether\te\tedher\t\t2\t58.82\tperfect\tfalse\tsound\n"
                   "weather\te\tedher\t\t2\t23.53\tperfect\tfalse\tsound\n"
                   "feather\te\tedher\t\t2\t15.69\tperfect\tfalse\tsound\n"},
        rhyme_case{"homophones marked in json",
                   {"--word", "light", "--format", "json", "--syllables", "1", "--every-word"},
                   "[\n {\"word\": \"lite\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 0.98, \"tier\": \"perfect\", \"homophone\": "
                   "true, \"keyed\": \"sound\"},\n"
                   " {\"word\": \"right\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 3921.57, \"tier\": \"perfect\", "
                   "\"homophone\": false, \"keyed\": \"sound\"},\n"
                   " {\"word\": \"night\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 784.31, \"tier\": \"perfect\", "
                   "\"homophone\": false, \"keyed\": \"sound\"},\n"
                   " {\"word\": \"write\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 117.65, \"tier\": \"perfect\", "
                   "\"homophone\": false, \"keyed\": \"sound\"},\n"
                   " {\"word\": \"bite\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 13.73, \"tier\": \"perfect\", "
                   "\"homophone\": false, \"keyed\": \"sound\"},\n"
                   " {\"word\": \"kite\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 5.88, \"tier\": \"perfect\", "
                   "\"homophone\": false, \"keyed\": \"sound\"},\n"
                   " {\"word\": \"rite\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 0.78, \"tier\": \"perfect\", "
                   "\"homophone\": false, \"keyed\": \"sound\"},\n"
                   " {\"word\": \"height\", \"assonance\": \"ie\", \"rime\": \"iet\", \"suffix\": "
                   "\"t\", \"syllables\": 1, \"freq\": 0.00, \"tier\": \"perfect\", "
                   "\"homophone\": false, \"keyed\": \"sound\"}\n]\n"},
        rhyme_case{"rhymes of a secondary stress of the word",
                   {"--word", "sunshine", "--secondary"},
                   "secondary:\nmine\nfine\n"},
        rhyme_case{"words whose secondary stress rhymes with it",
                   {"--word", "mine", "--secondary", "--format", "csv"},
                   "word,assonance,rime,suffix,syllables,freq,tier,homophone,keyed\n"
                   "fine,ie,ien,n,1,137.25,perfect,false,sound\n"
                   "sunshine,ie,ien,n,2,11.76,secondary,false,sound\n"},
        rhyme_case{"near rhymes of a score: the commoner first, then consonance",
                   {"--word", "soul", "--near"},
                   "near:\nthose\nown\nphone\nbeau\nbloat\nball\n"},
        rhyme_case{"an added d, s, t or z is nearer than another consonant",
                   {"--word", "free", "--near"},
                   "near:\nneed\nplease\nthese\nread\nbead\nbeach\n"},
        rhyme_case{"a word's other sound gives no near rhymes again; red is said as read",
                   {"--word", "read", "--near"},
                   "ed:\nsame sound: red\n\need:\n1 syllable:\nneed\nbead\n"
                   "near:\nfree\nplease\nthese\nbeach\n"},
        rhyme_case{"counted", {"--word", "right", "--count"}, "10\n"}),
    test_support::named_by(&rhyme_case::what));

// Both words stand in the rhyme list, but under their main rimes they are alone there, and a word
// is not its own rhyme. Sunshine does rhyme with mine and fine by its secondary stress; without
// --secondary that does not count, so the answer is still status 1.
TEST_F(query_rhymes, a_word_without_a_rhyme_says_so_on_stderr) {
    for (const char* w : {"orange", "sunshine"}) {
        SCOPED_TRACE(w);
        const result r = query({"--word", w});
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.status, 1);
        // The message names one rime: for orange, which has two, the first of its line in the
        // table. The first letter of the word is enough to choose between the two expected texts.
        EXPECT_EQ(r.err, "tindral-query: " + std::string(w) + ": no other word has its rime " +
                             (w[0] == 'o' ? "orunj" : "unshien") + "\n");
    }
}

// Status 2 marks a question that is wrong in itself, unlike status 1 for a good question without
// an answer. Covered are --every-word with a key in place of a word, a syllable count of 0, a
// range that runs backwards, an unknown order, and --secondary asked of an assonance.
TEST_F(query_rhymes, options_of_the_rhymes_need_them) {
    // The first list spells out its type because the loop takes the element type from it; the bare
    // braces after it have none of their own. A new case is best added below the first.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--every-word", "rime", "iet"},
          {"--word", "right", "--syllables", "0"},
          {"--word", "right", "--syllables", "3-2"},
          {"--word", "right", "--order", "sound"},
          {"--word", "right", "--secondary", "assonance"}}) {
        const result r = query(args);
        EXPECT_EQ(r.status, 2) << args.front();
        EXPECT_EQ(r.out, "");
    }
}

// Calls query::run inside the test process, where the installed folders can be given as a struct.
// Two databases with different keys for the same kind of word show which one answered: the
// spelling data have ight, the sound data iet.
TEST_F(query_rhymes, without_data_named_the_word_is_answered_from_the_sound_database) {
    temp_dir here{"tqr"}, spelt{"tqr"};
    spelt.write("KELVORA.DAT", tindral::format::data_line("bright", "i", "ight", "ght") + "\r\n" +
                                   tindral::format::data_line("fight", "i", "ight", "ght") +
                                   "\r\n");
    // The spelling database needs its indexes too, as the last question here looks up a key in it.
    ASSERT_EQ(run_program("tindral-index", {spelt.str()}, spelt.str()).status, 0);
    query::installed_files installed;
    // The default folder and the spelling folder are the same one, and the sound folders are both
    // db, so a word and a key are sent to different data.
    installed.default_dir = installed.spelling_dir = spelt.str();
    installed.default_sound_dir = installed.sound_dir = db.str();
    installed.rhyme_table = (tables / "RIMES.TXT").string();
    // Nothing is written to this folder, so no data file or settings file of the current directory
    // can answer before the installed ones.
    const test_support::cwd_guard in(here.str());
    // The homophone lite is outside the word lists and --every-word is not given, so no line of
    // the same sound is printed. Rite is in the answer although the data lack it: it comes from
    // RHYMES.TXT, found beside the table named above.
    const query::outcome light = query::run({"--word", "light", "--syllables", "1"}, installed);
    EXPECT_EQ(light.out, "1 syllable:\nright\nnight\nwrite\nbite\nkite\nrite\nheight\n");
    EXPECT_EQ(light.status, 0) << light.err;
    // Keys still come from the default database.
    EXPECT_EQ(query::run({"rime", "ight"}, installed).out, "bright\nfight\n");
}

} // namespace
