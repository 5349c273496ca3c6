// Reading the files a search finds, straight from the search.
#include "platform/files/dos_search.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// The field is read up to its zero byte, so call this only after a successful find has written a
// name.
std::string found_name(const dos::find_record& rec) {
    return reinterpret_cast<const char*>(rec.name_field());
}

// Folds failure and success into one string, so a refused open can be compared in the same way as
// contents. A single read of at most 64 bytes is enough for the few letters these files hold.
std::string read_found(dos::dir_search& s) {
    dos::input_file f;
    if (int e = s.open_found(f)) return "error " + std::to_string(e);
    char buf[64];
    std::size_t got = 0;
    EXPECT_EQ(f.read(buf, sizeof buf, got), 0);
    return std::string(buf, got);
}

// Each found name with what open_found reads from it, and the records, for both ways of
// searching; change runs after find_first.
struct walk {
    std::vector<std::string> names, contents;
    std::vector<dos::find_record> records;
};
walk search_all(const dos::drive& d, bool open_files, const std::function<void()>& change) {
    walk w;
    dos::dir_search s(d);
    s.set_open_files(open_files);
    dos::find_record rec;
    // Both runs start from the same fill, so bytes that the search leaves alone compare equal
    // later, while a byte written in only one run shows up unless it happens to be 0x77.
    rec.bytes.fill(0x77);
    dos::input_file f;
    // open_found needs a current find: before the first one, and again once the search has run
    // out, it answers invalid_handle.
    EXPECT_EQ(s.open_found(f), dos::err::invalid_handle);
    for (int e = s.find_first("\\*.EXE", 0x27, rec); e == 0; e = s.find_next(rec)) {
        // The list is empty only on the first pass, so change runs once, after the first file is
        // found but before it is read. If nothing is found, it does not run.
        if (w.names.empty()) change();
        w.names.push_back(found_name(rec));
        w.contents.push_back(read_found(s));
        w.records.push_back(rec);
    }
    EXPECT_EQ(s.open_found(f), dos::err::invalid_handle);
    return w;
}

// The directory D.EXE matches the pattern but not the attribute mask, so it is missing from both
// runs. LINK.EXE is found under its own name and read through to TARGET.
TEST(DosSearchOpenFound, OpeningWhileSearchingFindsAndFillsTheSame) {
    test_support::temp_dir t;
    t.write("a.exe", "first");
    t.write("LONG NAME.EXE", "second");
    t.write("TARGET", "linked");
    std::filesystem::create_symlink("TARGET", t / "LINK.EXE");
    t.dir("D.EXE");
    dos::drive d(t.str());
    const walk plain = search_all(d, false, [] {});
    const walk opening = search_all(d, true, [] {});
    EXPECT_EQ(plain.names, (std::vector<std::string>{"A.EXE", "LINK.EXE", "LONGNA~1.EXE"}));
    EXPECT_EQ(plain.contents, (std::vector<std::string>{"first", "linked", "second"}));
    EXPECT_EQ(opening.names, plain.names);
    EXPECT_EQ(opening.contents, plain.contents);
    for (std::size_t i = 0; i < plain.records.size(); ++i)
        EXPECT_EQ(opening.records[i].bytes, plain.records[i].bytes) << i;
}

// A.EXE is already found when the lambda runs, so the changes concern only names still to come.
// They are in the listing, yet each is judged by what stands there when the search reaches it,
// with open_files on or off.
TEST(DosSearchOpenFound, WhatChangedSinceTheListingIsLookedAtAgain) {
    for (bool open_files : {false, true}) {
        test_support::temp_dir t;
        t.write("A.EXE", "a");
        t.write("B.EXE", "b");
        t.write("C.EXE", "c");
        t.write("D.EXE", "d");
        t.write("OTHER", "other");
        dos::drive d(t.str());
        const walk w = search_all(d, open_files, [&] {
            std::filesystem::remove(t / "B.EXE");
            std::filesystem::remove(t / "C.EXE");
            ASSERT_EQ(mkfifo((t / "C.EXE").c_str(), 0666), 0);
            std::filesystem::remove(t / "D.EXE");
            std::filesystem::create_symlink("OTHER", t / "D.EXE");
        });
        // Gone and FIFO are not found; the link is followed to its regular file.
        EXPECT_EQ(w.names, (std::vector<std::string>{"A.EXE", "D.EXE"})) << open_files;
        EXPECT_EQ(w.contents, (std::vector<std::string>{"a", "other"})) << open_files;
    }
}

// No find_next comes between the steps, so both reads refer to the same found entry, and
// open_found looks at the path afresh each time: first a FIFO stands there, then nothing.
TEST(DosSearchOpenFound, AFileReplacedAfterItWasFoundIsRefused) {
    test_support::temp_dir t;
    t.write("A.EXE", "x");
    dos::drive d(t.str());
    dos::dir_search s(d);
    dos::find_record rec;
    ASSERT_EQ(s.find_first("\\*.EXE", 0x27, rec), 0);
    std::filesystem::remove(t / "A.EXE");
    ASSERT_EQ(mkfifo((t / "A.EXE").c_str(), 0666), 0);
    EXPECT_EQ(read_found(s), "error " + std::to_string(dos::err::access_denied));
    std::filesystem::remove(t / "A.EXE");
    EXPECT_EQ(read_found(s), "error " + std::to_string(dos::err::file_not_found));
}

} // namespace
