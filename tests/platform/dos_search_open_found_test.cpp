// Reading the files a search finds, straight from the search.
#include "platform/dos_search.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::string found_name(const dos::find_record& rec) {
    return reinterpret_cast<const char*>(rec.name_field());
}

std::string read_all(dos::input_file& f) {
    char buf[64];
    std::size_t got = 0;
    EXPECT_EQ(f.read(buf, sizeof buf, got), 0);
    return std::string(buf, got);
}

TEST(DosSearchOpenFound, OpensEachFoundFileWithOrWithoutItsStat) {
    test::temp_tree t;
    t.write("a.exe", "first");
    t.write("LONG NAME.EXE", "second");
    t.dir("D.EXE");
    dos::drive d(t.str());
    for (bool names_only : {false, true}) {
        dos::dir_search s(d);
        s.set_names_only(names_only);
        dos::find_record rec;
        rec.bytes.fill(0x77);
        dos::input_file f;
        EXPECT_EQ(s.open_found(f), dos::err::invalid_handle);

        ASSERT_EQ(s.find_first("\\*.EXE", 0x27, rec), 0);
        EXPECT_EQ(found_name(rec), "A.EXE");
        // Only the name field changes when the caller asked for names alone.
        EXPECT_EQ(rec.bytes[21] == 0x77, names_only);
        EXPECT_EQ(rec.bytes[29] == 0x77, names_only);
        EXPECT_EQ(rec.name_field()[6], 0x77);
        ASSERT_EQ(s.open_found(f), 0);
        EXPECT_EQ(read_all(f), "first");

        ASSERT_EQ(s.find_next(rec), 0);
        EXPECT_EQ(found_name(rec), "LONGNA~1.EXE");
        ASSERT_EQ(s.open_found(f), 0);
        EXPECT_EQ(read_all(f), "second");

        EXPECT_EQ(s.find_next(rec), dos::err::no_more_files);
        EXPECT_EQ(s.open_found(f), dos::err::invalid_handle);
        EXPECT_FALSE(f.is_open());
    }
}

TEST(DosSearchOpenFound, RefusesWhatIsNoLongerARegularFile) {
    test::temp_tree t;
    t.write("A.EXE", "x");
    t.write("B.EXE", "y");
    dos::drive d(t.str());
    dos::dir_search s(d);
    s.set_names_only(true);
    dos::find_record rec;
    ASSERT_EQ(s.find_first("\\*.EXE", 0x27, rec), 0);
    // Put a FIFO where the file was found: the open neither blocks nor reads it.
    std::filesystem::remove(t / "A.EXE");
    ASSERT_EQ(mkfifo((t / "A.EXE").c_str(), 0666), 0);
    dos::input_file f;
    EXPECT_EQ(s.open_found(f), dos::err::access_denied);
    ASSERT_EQ(s.find_next(rec), 0);
    std::filesystem::remove(t / "B.EXE");
    EXPECT_EQ(s.open_found(f), dos::err::file_not_found);
}

} // namespace
