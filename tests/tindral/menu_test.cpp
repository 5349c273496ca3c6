// The menu loop and the farewell, over the whole program on a small database.
#include "support/tindral/dialogue.h"

#include "tindral/frame/conventions.h"

#include <gtest/gtest.h>

namespace {

using test_support::dialogue;
using test_support::normal;
using test_support::text_at;

const std::string menu_row = std::string(17, ' ') + "Assonances, Rimes, Suffixes, [Q]uit?";

void with_database(dialogue& r) {
    test_support::write_database(r, "", test_support::sample_database());
}

const std::string menu_screen = test_support::titled_screen_text({"", menu_row});

void expect_farewell(const dialogue& r) {
    EXPECT_EQ(r.scr.text(),
              test_support::titled_screen_text({"", std::string(30, ' ') + "Thank you."}));
    EXPECT_TRUE(normal(r.scr, 31, 6));
    EXPECT_EQ(r.scr.where_x(), 1);
    EXPECT_EQ(r.scr.where_y(), 7);
}

// The quit returns its status to main, which restores the terminal, rather than throwing.
TEST(Menu, QuitOrEnterSaysFarewell) {
    // The keys are typed before the program starts: the first is the first menu answer.
    for (const char* key : {"q", "Q", "\r"}) {
        SCOPED_TRACE(int(key[0]));
        dialogue r(key);
        with_database(r);
        EXPECT_EQ(r.run_program(), 0);
        EXPECT_FALSE(r.thrown);
        ASSERT_EQ(r.kbd.shots.size(), 1u);
        const dos::screen& menu = r.shot(0);
        EXPECT_EQ(menu.text(), menu_screen);
        EXPECT_EQ(text_at(menu, 18, 6, 37), "Assonances, Rimes, Suffixes, [Q]uit? ");
        EXPECT_EQ(menu.colour_runs(6), "13*80");
        EXPECT_EQ(menu.where_x(), 55);
        EXPECT_EQ(menu.where_y(), 6);
        expect_farewell(r);
    }
}

TEST(Menu, AKeyOutsideTheTableLeavesNoTrace) {
    dialogue r("x7\x1bq");
    with_database(r);
    EXPECT_EQ(r.run_program(), 0);
    ASSERT_EQ(r.kbd.shots.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.shot(i).text(), menu_screen);
        EXPECT_TRUE(normal(r.shot(i), 55, 6));
        EXPECT_EQ(r.shot(i).where_x(), 55);
    }
    expect_farewell(r);
}

TEST(Menu, LettersStartTheirLookups) {
    struct menu_case {
        const char* name;
        std::function<void(test_support::watching_keyboard&)> keys;
        const char* prompt; // row 6 of the lookup's first prompt, from column 16
    };
    const menu_case cases[] = {
        {"r", [](auto& k) { k.type("r"); }, "Please enter rime to find"},
        {"R", [](auto& k) { k.type("R"); }, "Please enter rime to find"},
        {"a", [](auto& k) { k.type("a"); }, "Please enter assonance to find"},
        {"S", [](auto& k) { k.type("S"); }, "Please enter suffix to find"},
        // An extended key is two answers: Esc does nothing, its scan code is a letter.
        {"Insert", [](auto& k) { k.extended(dos::scan::insert); }, "Please enter rime to find"},
        {"Delete", [](auto& k) { k.extended(dos::scan::del); }, "Please enter suffix to find"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogue r;
        with_database(r);
        c.keys(r.kbd);
        r.kbd.type("\rq"); // an empty key ends the lookup; then quit
        EXPECT_EQ(r.run_program(), 0);
        const auto& shots = r.kbd.shots;
        ASSERT_GE(shots.size(), 3u);
        const dos::screen& prompt = shots[shots.size() - 2];
        EXPECT_EQ(text_at(prompt, 16, 6, std::string(c.prompt).size()), c.prompt);
        EXPECT_EQ(shots.back().text(), menu_screen);
        expect_farewell(r);
    }
}

} // namespace
