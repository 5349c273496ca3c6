// A program that ends from a signal handler runs no destructor: the files it was writing are
// removed by remove_unfinished_files, and the files it had finished stay.
#include "platform/files/drive.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(RobustFiles, UnfinishedFilesAreRemovedAndFinishedOnesStay) {
    test_support::temp_dir t;
    t.write("OLD.TXT", "earlier");
    const dos::drive d(t.str());
    dos::output_file done, open1, open2;
    ASSERT_EQ(d.create("\\DONE.TXT", done), 0);
    ASSERT_EQ(done.write("finished"), 0);
    ASSERT_EQ(done.commit(), 0);
    ASSERT_EQ(d.create("\\OLD.TXT", open1), 0);
    ASSERT_EQ(open1.write("half"), 0);
    ASSERT_EQ(d.create("\\NEW.TXT", open2), 0);

    dos::remove_unfinished_files();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(t.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"DONE.TXT", "OLD.TXT"}));
    EXPECT_EQ(t.read("OLD.TXT"), "earlier");
    EXPECT_EQ(t.read("DONE.TXT"), "finished");
}

} // namespace
