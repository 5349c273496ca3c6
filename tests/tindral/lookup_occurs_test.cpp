// The question of the occurrence report and the not-found notice.
#include "support/tindral/dialogue.h"

#include "tindral/lookup/find.h"
#include "tindral/lookup/occurs.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

using test_support::dialogue;

// Answer and echo are checked apart because they differ: n is returned as N but stays n on the
// screen.
struct answer_case {
    const char* name;
    std::string keys;
    char answer;
    unsigned char echo; // the cell behind "? [Y]/N"
    int cursor_x;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// answer_case; without it a failure would print the struct as raw bytes.
void PrintTo(const answer_case& c, std::ostream* os) {
    *os << c.name;
}

class OccursAnswer : public testing::TestWithParam<answer_case> {};

TEST_P(OccursAnswer, EchoesTheKeyAsPressedAndReturnsItUpperCased) {
    const auto& c = GetParam();
    dialogue r;
    r.scr.go_to(30, 8);
    r.type(c.keys);
    const char answer = tindral::occurs_report(r.prog, 2);
    EXPECT_EQ(answer, c.answer);
    // "Do you want to see the list? [Y]/N" stands in columns 16 to 49.
    EXPECT_EQ(r.scr.at(50, 10).ch, c.echo);
    // An echoed character in column 50 leaves the cursor in 51. Enter leaves no mark there and
    // takes the cursor to column 1 of the same row.
    EXPECT_EQ(r.scr.where_x(), c.cursor_x);
    EXPECT_EQ(r.scr.where_y(), 10);
    EXPECT_EQ(r.prog.conv.saved_pos.x, 16);
    EXPECT_EQ(r.prog.conv.saved_pos.y, 10);
}

// Enter comes back as a carriage return and not as the default Y, so acting on the default is left
// to the caller. In the extended case the hex escape ends before H, which is no hex digit, so the
// string holds two characters.
INSTANTIATE_TEST_SUITE_P(Keys, OccursAnswer,
                         testing::Values(answer_case{"n", "n", 'N', 'n', 51},
                                         answer_case{"N", "N", 'N', 'N', 51},
                                         answer_case{"y", "y", 'Y', 'y', 51},
                                         answer_case{"blank", " ", ' ', ' ', 51},
                                         answer_case{"enter", "\r", '\r', ' ', 1},
                                         answer_case{"extended", "\x1bH", 27, 27, 51}),
                         test_support::named_by(&answer_case::name));

TEST(OccursAnswer, AnExtendedKeyLeavesItsScanCodeForTheNextRead) {
    dialogue r;
    r.scr.go_to(30, 8);
    r.extended(dos::scan::down);
    EXPECT_EQ(tindral::occurs_report(r.prog, 5), 27);
    EXPECT_EQ(r.kbd.keys.pending(), 1u);
}

TEST(NotFoundNotice, SaysSoWaitsForAKeyAndClearsItsRowsAndTheHeading) {
    dialogue r;
    r.scr.go_to(1, 8);
    r.scr.write("               The rime  x ");
    r.scr.go_to(1, 9);
    r.scr.write("old row 9");
    r.scr.go_to(1, 10);
    r.scr.write("old row 10");
    // The heading fills 27 columns, so column 28 is where the notice goes on. Its own leading
    // blank makes the second blank after x.
    r.scr.go_to(28, 8);
    r.type("q");
    tindral::not_found_notice(r.prog);

    // The notice is gone once the call returns, so the screen is checked as the keyboard kept it
    // at the key wait.
    const dos::screen& waiting = r.kbd.shots.at(0);
    EXPECT_EQ(waiting.text(), test_support::screen_text({
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "               The rime  x  does not occur in the data.",
                                  "",
                                  "               -----> Press any key to continue",
                              }));
    // The prompt's text ends in column 47; the cursor in 49 leaves one blank column between them.
    EXPECT_EQ(waiting.where_x(), 49);

    EXPECT_EQ(r.scr.text(), test_support::screen_text({}));
    EXPECT_EQ(r.scr.where_x(), 1);
    EXPECT_EQ(r.scr.where_y(), 8);
    EXPECT_EQ(r.prog.conv.saved_pos.x, 1);
    EXPECT_EQ(r.prog.conv.saved_pos.y, 8);
    EXPECT_EQ(r.prog.key_char, 'q');
}

TEST(NotFoundNotice, AnExtendedKeyEndsTheWaitWithItsFirstCharacter) {
    dialogue r;
    r.scr.go_to(28, 8);
    r.extended(dos::scan::f1);
    tindral::not_found_notice(r.prog);
    EXPECT_EQ(r.prog.key_char, 27);
    EXPECT_EQ(r.kbd.keys.pending(), 1u);
}

TEST(NotFoundNotice, TheNextPromptFollowsOnACleanScreen) {
    dialogue r;
    // The index holds only s, so the lookup of zz has to end in the notice.
    r.set_index(tindral::index_kind::suffix, {{"s", 1, 0}});
    r.type("zz\r"
           "k"
           "\r");
    tindral::find_suffix(r.prog);
    // Shots count key reads from 0: z, z and Enter are 0 to 2, the k that ends the notice is 3,
    // and the last Enter is read at the fresh prompt as 4.
    const dos::screen& prompt = r.kbd.shots.at(4);
    EXPECT_EQ(prompt.text(), test_support::screen_text({
                                 "",
                                 "",
                                 "",
                                 "",
                                 "",
                                 "               Please enter suffix to find (or <RET> to quit):",
                                 "",
                                 "               (Enter <SPACE><RETURN> for Zero suffix)",
                             }));
}

} // namespace
