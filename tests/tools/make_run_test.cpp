// What make run does, in a real terminal: tindral started in build/sample (make run) or
// build/sound (make run DB=sound) reaches its menu without a question, and Q ends it.
#include "support/tty.h"

#include <gtest/gtest.h>

#include <string>

class make_run : public ::testing::TestWithParam<const char*> {};

TEST_P(make_run, reaches_the_menu_without_a_question) {
    // As make run starts it: from the database's folder, by a relative path.
    test_support::tty t({"../tindral"}, test_support::tty_options().at(std::string(TEST_BIN_DIR) +
                                                                       "/" + GetParam()));
    ASSERT_TRUE(t.wait_for("Assonances, Rimes, Suffixes, [Q]uit?")) << t.text();
    EXPECT_EQ(t.text().find("What drive"), std::string::npos) << t.text();
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0) << t.text();
}

INSTANTIATE_TEST_SUITE_P(databases, make_run, ::testing::Values("sample", "sound"));
