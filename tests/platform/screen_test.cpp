#include "platform/screen.h"

#include <gtest/gtest.h>

namespace {

TEST(Screen, StartsBlankWithCursorHome) {
    dos::screen s;
    EXPECT_EQ(s.where_x(), 1);
    EXPECT_EQ(s.where_y(), 1);
    EXPECT_EQ(s.row(1), std::string(80, ' '));
}

} // namespace
