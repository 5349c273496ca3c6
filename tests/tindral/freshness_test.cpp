// The freshness check of the index files against the data file, and its notice.
#include "support/tindral/dialogue.h"

#include "tindral/data/freshness.h"
#include "tindral/data/location.h"
#include "tindral/frame/conventions.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <set>

namespace {

using test_support::dialogue;
using test_support::local_time;
using test_support::text_at;
using test_support::trimmed;

// The names of the files opened in a folder while it is watched.
class open_watch {
  public:
    // Events are collected from here on, so the watch must be made after the test has prepared its
    // files and before the code under test runs.
    explicit open_watch(const std::filesystem::path& dir) {
        // Nonblocking, so that the read in opened() fails once the events run out instead of
        // waiting for more.
        fd_ = inotify_init1(IN_NONBLOCK);
        inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
    }
    ~open_watch() { close(fd_); }
    // Takes the events out of the queue, so a second call gives only the names opened since the
    // first. The set folds repeated opens into one.
    std::set<std::string> opened() {
        std::set<std::string> names;
        // Events are read in place through a cast pointer, so the buffer must have their
        // alignment.
        alignas(inotify_event) char buf[8192];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // len is 0 for an event on the watched folder itself, which carries no name.
                if (e->len) names.insert(e->name);
                // Events vary in length: the name follows the fixed part, and len counts its
                // padding too.
                p += sizeof(inotify_event) + e->len;
            }
        return names;
    }

  private:
    int fd_;
};

const char* const index_files[] = {"ASSON.NDX", "RIME.NDI", "RIME.NDX", "SUFFIX.NDI", "SUFFIX.NDX"};

// File times count in units of two seconds, and an index file is stale only when its stamp is
// earlier than the data file's. The turn of the year shows the order of the fields: 2023-12-31
// 23:59:58 is older than 2024-01-01 00:00:00 although its month, day and time are all greater.
TEST(Freshness, StampsCompareFieldByFieldFromTheYear) {
    struct stamp_case {
        std::int64_t data, index;
        bool stale;
    };
    const std::int64_t t = local_time(2024, 3, 10, 12, 0, 0);
    const stamp_case cases[] = {
        {t, t, false},
        {t, t + 1, false},                           // the same two-second unit
        {t + 1, t, false},                           // so is this
        {t, local_time(2031, 1, 1, 0, 0, 0), false}, // however much later
        {t + 2, t, true},                            // two seconds older
        {t, t - 60, true},
        {local_time(2024, 1, 1, 0, 0, 0), local_time(2023, 12, 31, 23, 59, 58), true},
        {local_time(2023, 12, 31, 23, 59, 58), local_time(2024, 1, 1, 0, 0, 0), false},
        {local_time(2024, 2, 1, 0, 0, 0), local_time(2024, 1, 31, 23, 0, 0), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.data << " against " << c.index);
        dialogue r;
        test_support::write_database(r, "", test_support::sample_database(), c.index);
        // Comes after the database is written, as writing the file again would replace its time.
        r.set_mtime("KELVORA.DAT", c.data);
        int status = r.run([](tindral::program& p) { tindral::start_up(p); });
        // A stale index ends the program with status 0; otherwise start_up comes back to its
        // caller.
        EXPECT_EQ(status, c.stale ? 0 : test_support::returned);
        EXPECT_EQ(trimmed(r.scr, 7) != "", c.stale);
    }
}

TEST(Freshness, TheNoticeAndWhereItStands) {
    dialogue r;
    test_support::write_database(r, "", test_support::sample_database());
    // Two seconds is the smallest step that always reaches another unit.
    r.set_mtime("RIME.NDX", test_support::base_time() - 2);
    open_watch watch(r.root);
    EXPECT_EQ(r.run([](tindral::program& p) { tindral::start_up(p); }), 0);

    EXPECT_EQ(r.scr.text(),
              test_support::titled_screen_text({
                  "",
                  "",
                  "    Index Files need updating.  You must run INDEX.COM to recreate them.",
                  "        Then you can run this program again with the updated indices.",
              }));
    // 2 + 72 + 6 = 80: both lines are highlighted from column 3 to 74, blanks included.
    for (int y : {7, 8}) EXPECT_EQ(r.scr.colour_runs(y), "13*2 31*72 13*6") << y;
    EXPECT_EQ(r.scr.where_x(), 1);
    // The notice ends in row 8, so one row stays empty above the cursor.
    EXPECT_EQ(r.scr.where_y(), 10);

    auto opened = watch.opened();
    // The check stops at the first stale file: RIME.NDX is opened, the suffix files behind it are
    // not.
    EXPECT_TRUE(opened.count("RIME.NDX"));
    EXPECT_FALSE(opened.count("SUFFIX.NDI"));
    EXPECT_FALSE(opened.count("SUFFIX.NDX"));
}

TEST(Freshness, AMissingIndexFileNeedsAnUpdate) {
    for (const char* missing : index_files) {
        SCOPED_TRACE(missing);
        dialogue r;
        test_support::write_database(r, "", test_support::sample_database());
        std::filesystem::remove(r.host(missing));
        open_watch watch(r.root);
        EXPECT_EQ(r.run([](tindral::program& p) { tindral::start_up(p); }), 0);
        // The highlight starts in column 3, so the 28 characters begin with two of the notice's
        // blanks.
        EXPECT_EQ(text_at(r.scr, 3, 7, 28), "  Index Files need updating.");
        if (std::string(missing) == "ASSON.NDX") {
            // Nothing after it is looked at.
            auto opened = watch.opened();
            // The missing file cannot appear either, as a failed open raises no event.
            for (const char* f : index_files) EXPECT_FALSE(opened.count(f)) << f;
        }
    }
}

// The name still exists here, so finding it is not enough: the check must tell a folder from a
// file.
TEST(Freshness, AFolderInPlaceOfAnIndexFileIsStale) {
    dialogue r;
    test_support::write_database(r, "", test_support::sample_database());
    std::filesystem::remove(r.host("SUFFIX.NDX"));
    std::filesystem::create_directory(r.host("SUFFIX.NDX"));
    EXPECT_EQ(r.run([](tindral::program& p) { tindral::start_up(p); }), 0);
    EXPECT_EQ(text_at(r.scr, 3, 7, 28), "  Index Files need updating.");
}

} // namespace
