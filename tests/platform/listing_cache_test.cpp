// The drive's listings: kept for several directories, read again only when a directory's
// stamps change, and lookups of short names that need no listing at all, all giving the
// names that the DOS naming of the whole directory gives.
#include "platform/files/dos_search.h"
#include "platform/files/drive.h"
#include "platform/moving_clock.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using test_support::moving_clock;
using test_support::temp_dir;

// A directory changed within the last tick of its clock may change again unseen, so the
// drive keeps only listings of directories whose stamps are older than that: the tests
// move the drive's clock on past them.

int count_found(const dos::drive& d, const std::string& pattern) {
    dos::dir_search s(d);
    dos::find_record rec;
    int n = 0;
    for (int rc = s.find_first(pattern, 0x27, rec); rc == 0; rc = s.find_next(rec)) ++n;
    return n;
}

TEST(ListingCache, PatternsOverOneFolderReadItOnceUntilItChanges) {
    temp_dir t;
    for (int i = 0; i < 30; ++i) t.write("SUB/F" + std::to_string(i) + ".EXE");
    t.write("SUB/long name.exe");
    moving_clock clock;
    dos::drive d(t.str());
    d.set_listing_clock(clock);
    clock.let_stamps_settle();
    int found = 0;
    for (int i = 0; i < 100; ++i) found += count_found(d, i % 2 ? "\\SUB\\F1*.EXE" : "\\SUB\\*.*");
    EXPECT_EQ(found, 50 * 11 + 50 * 31);
    EXPECT_EQ(d.listings_read(), 1u);

    t.write("SUB/F99.EXE");
    clock.mark_changed((t / "SUB").string());
    EXPECT_EQ(count_found(d, "\\SUB\\F9*.EXE"), 2);
    EXPECT_EQ(d.listings_read(), 2u);
}

TEST(ListingCache, SeveralDirectoriesAreKeptAtOnce) {
    temp_dir t;
    for (const char* dir : {"ALPHA", "BETA", "GAMMA"}) {
        t.write(std::string(dir) + "/long file name.txt", dir);
        t.write(std::string(dir) + "/other long name.txt");
    }
    moving_clock clock;
    dos::drive d(t.str());
    d.set_listing_clock(clock);
    clock.let_stamps_settle();
    for (int round = 0; round < 10; ++round)
        for (const std::string dir : {"ALPHA", "BETA", "GAMMA"}) {
            std::string host;
            ASSERT_EQ(d.resolve("\\" + dir + "\\LONGFI~1.TXT", host), 0) << dir;
            EXPECT_EQ(host, t.str() + "/" + dir + "/long file name.txt");
        }
    EXPECT_EQ(d.listings_read(), 3u);
}

// The lookups that try a short name's case variants instead of reading the directory give
// what the DOS names of the whole directory say: each host name's DOS name, and each DOS
// name's host name (where no host name is that DOS name exactly).
TEST(ListingCache, ShortNameLookupsAgreeWithTheDirectorysDosNames) {
    const std::vector<std::vector<std::string>> sets = {
        {"data"},
        {"data", "Data"},
        {"dATA", "Data", "data"},
        {"DATA", "data"},
        {"readme.txt", "README.TXT", "ReadMe.txt"},
        {"file~1.txt", "file one.txt", "FILE~1.TXT"},
        {"a", "A.", "b.c", "B.C"},
        {"longername.txt", "longer.txt", "LONGER.TXT"},
    };
    for (const auto& names : sets) {
        temp_dir t;
        std::vector<dos::dir_entry> oracle;
        for (const std::string& n : names) {
            t.write(n);
            oracle.push_back(dos::dir_entry{n, {}, dos::entry_type::regular});
        }
        dos::assign_dos_names(oracle);
        for (const dos::dir_entry& e : oracle) {
            const dos::drive d(t.str());
            std::string dos_name, host;
            EXPECT_EQ(d.dos_name_of(t.str(), e.host, dos_name), 0) << e.host;
            EXPECT_EQ(dos_name, e.dos) << e.host;
            const bool exact = std::find(names.begin(), names.end(), e.dos) != names.end();
            ASSERT_EQ(d.resolve(e.dos, host), 0) << e.dos;
            EXPECT_EQ(host, t.str() + "/" + (exact ? e.dos.str() : e.host)) << e.dos;
        }
    }
}

} // namespace
