/*
 * Checks the DOS view of a host folder: packed time stamps, lookup by DOS name, opening, reading
 * whole files and lines, and replacing files. The file tests build a temporary folder, root a
 * drive in it, and compare the error codes, bytes and names that come back with what the host
 * folder holds. Time zone, current folder and umask belong to the whole process, so the tests that
 * change them put them under a guard or restore them at their end. Faults are set on a drive
 * before the open or create that is to meet them.
 */
#include "platform/files/drive.h"
#include "platform/files/file_readers.h"
#include "platform/moving_clock.h"

#include "support/other_user.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::literals;
using test_support::cwd_guard;
using test_support::temp_dir;

// Sets the time zone for one test.
class tz_guard {
  public:
    explicit tz_guard(const char* tz) {
        // Both assignments hang on the if through the comma. The old value is copied because the
        // setenv below may reuse the storage that getenv points into.
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        // The reentrant local time calls need not look at TZ again by themselves, so each change
        // of it is followed by tzset.
        tzset();
    }
    ~tz_guard() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string old_;
    // Tells an unset TZ from an empty one: the C library takes the empty one for UTC, so restoring
    // "" where nothing was set would change the zone.
    bool had_ = false;
};

struct stamp_case {
    const char* tz;
    std::int64_t unix_seconds;
    dos::file_stamp want;
};

TEST(DosStamp, PacksLocalTimeRoundedToEvenSecondsWithinDosYears) {
    // DOS counts seconds in twos, so 13:45:59 comes back as 13:45:58. Times before 1980 are held
    // at its first moment and times after 2107 at its last even second, as far out as INT64_MAX.
    // In a POSIX zone string the sign runs backwards: "XYZ-2" lies two hours east of UTC.
    const stamp_case cases[] = {
        {"UTC0", 315532800, {1980, 1, 1, 0, 0, 0}},
        {"UTC0", 315532801, {1980, 1, 1, 0, 0, 0}},
        {"UTC0", 1709214359, {2024, 2, 29, 13, 45, 58}},
        {"UTC0", 1709214358, {2024, 2, 29, 13, 45, 58}},
        {"UTC0", 315532799, {1980, 1, 1, 0, 0, 0}}, // 1979 is before DOS's dates
        {"UTC0", 0, {1980, 1, 1, 0, 0, 0}},
        {"UTC0", -50'000'000'000, {1980, 1, 1, 0, 0, 0}},
        {"UTC0", 4354819199, {2107, 12, 31, 23, 59, 58}},
        {"UTC0", 4354819200, {2107, 12, 31, 23, 59, 58}},
        {"UTC0", INT64_MAX, {2107, 12, 31, 23, 59, 58}},
        // Local time: two hours east of UTC, 22:00 UTC on 1979-12-31 is already 1980.
        {"XYZ-2", 315525600, {1980, 1, 1, 0, 0, 0}},
        {"XYZ-2", 1709214359, {2024, 2, 29, 15, 45, 58}},
    };
    for (const stamp_case& c : cases) {
        // Made anew for each row, so that rows of different zones can stand next to each other.
        tz_guard tz(c.tz);
        EXPECT_EQ(dos::unpack_stamp(dos::pack_time(c.unix_seconds)), c.want)
            << c.tz << " " << c.unix_seconds;
    }
    tz_guard tz("UTC0");
    const dos::packed_stamp p = dos::pack_time(1709214359);
    // The rows above go through packing and unpacking, where one mistake made in both would cancel
    // out, so the bits are checked here directly. The date holds 2024 - 1980 = 44 years, month 2
    // and day 29; the time holds hour 13, minute 45 and 58 / 2 = 29 units of two seconds.
    EXPECT_EQ(p.date, (44 << 9) | (2 << 5) | 29);
    EXPECT_EQ(p.time, (13 << 11) | (45 << 5) | 29);
}

TEST(DosStamp, OpenFileGivesItsModificationTime) {
    tz_guard tz("UTC0");
    temp_dir t;
    const auto p = t.write("DATA.DAT", "x");
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {{1709214359, 0}, {1709214359, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
    dos::drive d(t.str());
    dos::input_file f;
    ASSERT_EQ(d.open_read("\\DATA.DAT", f), 0);
    dos::file_stamp s;
    ASSERT_EQ(f.stamp(s), 0);
    EXPECT_EQ(s, (dos::file_stamp{2024, 2, 29, 13, 45, 58}));
    EXPECT_EQ(f.close(), 0);
    // A closed file has no stamp left to give, although the same object answered a moment ago.
    EXPECT_EQ(f.stamp(s), dos::err::invalid_handle);
}

struct path_case {
    const char* cwd; // below the root
    // A view rather than a C string, so that a row can carry a NUL inside it: with
    // "...DAT\0junk"sv the drive gets all the bytes and must itself stop at the NUL.
    std::string_view dos_path;
    int error;
    const char* host; // below the root, when found
};

TEST(DosPath, ResolvesByExactNameDosNameAndCase) {
    temp_dir t;
    t.write("WORDS/KELVORA.DAT", "w");
    t.write("Mixed/Sub/file.txt");
    // These two names differ only in case, so just one can have README.EXE as its DOS name. The
    // exact host spelling wins first; any other case, such as Readme.Exe, goes to README.EXE, and
    // readme.exe is reached in other cases through README~1.EXE.
    t.write("README.EXE");
    t.write("readme.exe");
    t.write("my long file.txt");
    t.write("notes.txt");
    t.dir("my long dir");
    // Going up with ".." stops at the root however many there are. A missing last part gives
    // file_not_found; a missing folder before it, a file used as a folder, or a drive letter other
    // than C gives path_not_found.
    const path_case cases[] = {
        {"", "C:\\WORDS\\KELVORA.DAT", 0, "WORDS/KELVORA.DAT"},
        {"", "c:/words/kelvora.dat", 0, "WORDS/KELVORA.DAT"},
        {"", "\\Words/Kelvora.Dat", 0, "WORDS/KELVORA.DAT"},
        {"WORDS", "KELVORA.DAT", 0, "WORDS/KELVORA.DAT"},
        {"WORDS", "C:kelvora.dat", 0, "WORDS/KELVORA.DAT"},
        {"WORDS", "..\\README.EXE", 0, "README.EXE"},
        {"WORDS", "..\\..\\..\\readme.exe", 0, "readme.exe"},
        {"", "\\..\\WORDS\\.\\KELVORA.DAT", 0, "WORDS/KELVORA.DAT"},
        {"", "WORDS\\..\\NOTES.TXT", 0, "notes.txt"},
        {"", "Readme.Exe", 0, "README.EXE"},
        {"", "README~1.EXE", 0, "readme.exe"},
        {"", "readme~1.exe", 0, "readme.exe"},
        {"", "MYLONG~1.TXT", 0, "my long file.txt"},
        {"", "MY LONG FILE.TXT", 0, "my long file.txt"},
        {"", "MYLONG~1\\", 0, "my long dir"},
        {"", "mixed\\SUB\\File.Txt", 0, "Mixed/Sub/file.txt"},
        {"Mixed/Sub", "\\", 0, ""},
        {"", "C:\\WORDS\\KELVORA.DAT\0junk"sv, 0, "WORDS/KELVORA.DAT"},
        {"", "WORDS\\MISSING.DAT", dos::err::file_not_found, nullptr},
        {"", "NOPE\\KELVORA.DAT", dos::err::path_not_found, nullptr},
        {"", "NOTES.TXT\\X", dos::err::path_not_found, nullptr},
        {"", "D:\\WORDS\\KELVORA.DAT", dos::err::path_not_found, nullptr},
        {"", "a:KELVORA.DAT", dos::err::path_not_found, nullptr},
    };
    dos::drive d(t.str());
    for (const path_case& c : cases) {
        // Paths without a leading backslash start from the process's current folder, which is
        // therefore moved for each row.
        cwd_guard g(t / c.cwd);
        std::string host;
        EXPECT_EQ(d.resolve(c.dos_path, host), c.error) << c.cwd << " " << c.dos_path;
        if (c.host && c.error == 0) {
            std::string want = (t / c.host).string();
            // Joining an empty path leaves a slash at the end, while the drive gives its root
            // without one.
            if (want.back() == '/') want.pop_back();
            EXPECT_EQ(host, want) << c.cwd << " " << c.dos_path;
        }
    }
}

// The drive keeps the last listing it read; it must never give a name that the directory
// no longer has, nor miss one that it has gained.
TEST(DosPath, NamesFollowChangesOfTheDirectory) {
    temp_dir t;
    t.write("long name b.txt", "b");
    test_support::moving_clock clock;
    dos::drive d(t.str());
    d.set_listing_clock(clock);
    // Gives the host file name, or the error code as digits, so that one comparison covers both:
    // "2" below is file_not_found.
    auto found = [&](const char* dos_name) {
        std::string host;
        const int e = d.resolve(std::string("\\") + dos_name, host);
        return e ? std::to_string(e) : fs::path(host).filename().string();
    };
    // A listing read right after a change is not kept; moving the drive's clock on lets the
    // folder's stamps age so that the kept listing is what the lookups below meet.
    const auto settle = [&] { clock.let_stamps_settle(); };
    settle();
    EXPECT_EQ(found("LONGNA~1.TXT"), "long name b.txt");
    // The numbers follow the names, not their age: the new "a" file takes ~1 and pushes "b" to ~2.
    // A listing kept from before would still give "b" for ~1.
    t.write("long name a.txt", "a");
    clock.mark_changed(t.str());
    EXPECT_EQ(found("LONGNA~1.TXT"), "long name a.txt");
    EXPECT_EQ(found("longna~2.txt"), "long name b.txt");
    // Settling again lets the next lookup leave a kept listing behind, which the removal then
    // makes out of date.
    settle();
    EXPECT_EQ(found("LONGNA~2.TXT"), "long name b.txt");
    fs::remove(t / "long name a.txt");
    clock.mark_changed(t.str());
    EXPECT_EQ(found("LONGNA~2.TXT"), "2");
    EXPECT_EQ(found("LONGNA~1.TXT"), "long name b.txt");
    // Nothing has settled since the removal, so this covers a second change close upon the first.
    t.write("new.txt");
    clock.mark_changed(t.str());
    EXPECT_EQ(found("NEW.TXT"), "new.txt");
}

TEST(DosPath, CurrentDirIsGivenByDosNames) {
    temp_dir t;
    t.dir("WORDS");
    t.dir("Mixed/Sub");
    t.dir("my long dir");
    t.dir("outside");
    const std::pair<const char*, const char*> cases[] = {
        {"", "C:\\"},
        {"WORDS", "C:\\WORDS"},
        {"Mixed/Sub", "C:\\MIXED\\SUB"},
        {"my long dir", "C:\\MYLONG~1"},
        {"outside", "C:\\"}, // the drive's root below is another folder
    };
    for (const auto& [cwd, want] : cases) {
        cwd_guard g(t / cwd);
        // In the last row the drive is rooted in WORDS while the process stands in the folder
        // beside it. No DOS path leads there, so the answer falls back to the root.
        const dos::drive d(std::string(cwd) == "outside" ? (t / "WORDS").string() : t.str());
        EXPECT_EQ(d.current_dir(), want) << cwd;
    }
}

TEST(DosOpen, OnlyRegularFilesOpen) {
    temp_dir t;
    t.write("DATA.DAT", "abc");
    t.dir("SUB");
    // Opening a FIFO for reading normally waits for a writer, and there is none here: the open
    // must refuse it without hanging.
    ASSERT_EQ(mkfifo((t / "PIPE").c_str(), 0644), 0);
    fs::create_symlink("/dev/null", t / "NULL");
    // For reading, a link counts as what it points to: this one opens, the one to a device is
    // refused and the dangling one is not found. Creating a file treats links differently, as a
    // later test shows.
    fs::create_symlink(t / "DATA.DAT", t / "LINK.DAT");
    fs::create_symlink(t / "GONE.DAT", t / "DEAD.DAT");
    dos::drive d(t.str());
    const std::pair<const char*, int> cases[] = {
        {"DATA.DAT", 0},
        {"LINK.DAT", 0},
        {"SUB", dos::err::access_denied},
        {"\\", dos::err::access_denied},
        {"PIPE", dos::err::access_denied},
        {"NULL", dos::err::access_denied},
        {"DEAD.DAT", dos::err::file_not_found},
        {"NONE.DAT", dos::err::file_not_found},
    };
    for (const auto& [name, want] : cases) {
        dos::input_file f;
        EXPECT_EQ(d.open_read(std::string("\\") + name, f), want) << name;
        EXPECT_EQ(f.is_open(), want == 0) << name;
    }
    dos::input_file f;
    ASSERT_EQ(d.open_read("link.dat", f), 0);
    char buf[8];
    std::size_t got = 0;
    EXPECT_EQ(f.read(buf, sizeof buf, got), 0);
    EXPECT_EQ(std::string(buf, got), "abc");
    // The end of the file is no error: the read succeeds with a count of zero.
    EXPECT_EQ(f.read(buf, sizeof buf, got), 0);
    EXPECT_EQ(got, 0u);
}

TEST(DosOpen, ReadOnlyFileOpensForReadingWithoutPrivileges) {
    // Permission bits do not hold back the superuser, so the opens have to run as another user.
    SKIP_UNLESS_OTHER_USER();
    temp_dir t;
    // The other user needs search permission on the folder itself to reach the files in it.
    fs::permissions(t.path(), fs::perms::all);
    t.write("RO.DAT", "kept");
    t.write("SECRET.DAT", "no");
    fs::permissions(t / "RO.DAT",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(t / "SECRET.DAT", fs::perms::none);
    const dos::drive d(t.str());
    EXPECT_EQ(test_support::as_other_user([&] {
                  dos::input_file f;
                  if (int e = d.open_read("\\ro.dat", f)) return e;
                  char buf[8];
                  std::size_t got = 0;
                  // The outcome comes back only as a number, so 99 reports a failed read or wrong
                  // bytes.
                  if (f.read(buf, sizeof buf, got) || std::string(buf, got) != "kept") return 99;
                  return 0;
              }),
              0);
    EXPECT_EQ(test_support::as_other_user([&] {
                  dos::input_file f;
                  return d.open_read("\\SECRET.DAT", f);
              }),
              dos::err::access_denied);
}

// Reads bytes back as text through a real file. With keep given, each line is cut to that many
// bytes.
std::vector<std::string> lines_of(const std::string& bytes, std::size_t keep = std::string::npos) {
    temp_dir t;
    t.write("T.TXT", bytes);
    dos::drive d(t.str());
    dos::input_file f;
    if (d.open_read("\\T.TXT", f)) return {"<open failed>"};
    dos::text_reader r(f);
    std::vector<std::string> out;
    // The end is asked for before each line, so a line end that closes the text adds no empty line
    // after it.
    while (!r.at_end()) {
        std::string line;
        r.read_line(line, keep);
        out.push_back(line);
    }
    return out;
}

TEST(DosText, LinesEndAtCrLfOrLfAndTextAtCtrlZ) {
    using v = std::vector<std::string>;
    // Unlike the lines of a response file, a CR alone stays in its line here and a Ctrl-Z ends the
    // whole text: what follows it is not read, and one right after a line end adds no line.
    const std::pair<std::string, v> cases[] = {
        {"", v{}},
        {"\x1a", v{}},
        {"one\r\ntwo\r\n", v{"one", "two"}},
        {"one\ntwo\n", v{"one", "two"}},
        {"one\r\ntwo", v{"one", "two"}},
        {"one\r\n\r\nthree", v{"one", "", "three"}},
        {"a\rb\r\n", v{"a\rb"}},
        {"one\r\ntwo\x1a\r\nhidden\r\n", v{"one", "two"}},
        {"one\r\n\x1a", v{"one"}},
        {"x\r", v{"x\r"}},
    };
    for (const auto& [bytes, want] : cases) EXPECT_EQ(lines_of(bytes), want) << bytes;

    // A line end split across two fills of the buffer, and a cut line.
    const std::string long_line(65535, 'a');
    // After 65535 letters the CR is byte 65536 and the LF the one after it. The length is tied to
    // the reader's buffer size; with another size the pair would no longer be split.
    EXPECT_EQ(lines_of(long_line + "\r\nb"), (v{long_line, "b"}));
    // The part beyond the limit is dropped up to the line end and does not come back as the next
    // line.
    EXPECT_EQ(lines_of("abcdefgh\r\nxy\r\n", 3), (v{"abc", "xy"}));
}

TEST(DosText, ReadFailureEndsTheTextWithItsError) {
    temp_dir t;
    t.write("T.TXT", "one\r\ntwo\r\nthree\r\n");
    dos::drive d(t.str());
    // "one\r\n" takes five of the seven bytes, so the second line gets only "tw" before the
    // failure.
    d.set_faults({.read_fails_after = 7});
    dos::input_file f;
    ASSERT_EQ(d.open_read("T.TXT", f), 0);
    dos::text_reader r(f);
    std::string line;
    r.read_line(line);
    EXPECT_EQ(line, "one");
    r.read_line(line);
    EXPECT_EQ(line, "tw");
    // A failure looks like the end of the text to a loop over at_end; only error() tells the two
    // apart.
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.error(), dos::err::read_fault);
}

TEST(DosReadAll, ReadsTheRestUpToALimitAndTellsWhetherMoreFollows) {
    temp_dir t;
    std::string big;
    for (int i = 0; i < 300000; ++i) big += char('a' + i % 26); // crosses the reading blocks
    t.write("BIG.DAT", big);
    t.write("SMALL.DAT", "abc");
    t.write("EMPTY.DAT", "");
    dos::drive d(t.str());
    // The limit counts from the file's position, not its start: after one byte of "abc", a limit
    // of 2 gives "bc" with nothing more. When the limit equals what is left, more must be false,
    // so reaching the limit is not enough to claim that more follows.
    struct {
        const char* name;
        std::size_t limit;
        std::string want;
        bool more;
        std::size_t read_before = 0;
    } cases[] = {
        {"SMALL.DAT", 100, "abc", false},
        {"SMALL.DAT", 3, "abc", false},
        {"SMALL.DAT", 2, "ab", true},
        {"SMALL.DAT", 2, "bc", false, 1},
        {"EMPTY.DAT", 10, "", false},
        {"BIG.DAT", std::size_t(-1), big, false},
        {"BIG.DAT", 270000, big.substr(0, 270000), true},
        {"BIG.DAT", std::size_t(-1), big.substr(299000), false, 299000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.limit));
        dos::input_file f;
        ASSERT_EQ(d.open_read(c.name, f), 0);
        std::string skipped(c.read_before, '\0');
        std::size_t skipped_got = 0;
        ASSERT_EQ(f.read(skipped.data(), skipped.size(), skipped_got), 0);
        // Both results start out wrong, so a call that leaves either one untouched fails the row.
        std::string got = "stale";
        bool more = !c.more;
        EXPECT_EQ(dos::read_all(f, got, c.limit, more), 0);
        // Compared as a truth value, so that a mismatch prints the length and not 300000 bytes.
        EXPECT_TRUE(got == c.want) << got.size();
        EXPECT_EQ(more, c.more);
    }
    // A failed read returns its error with the bytes read before it.
    d.set_faults({.read_fails_after = 70000});
    dos::input_file f;
    ASSERT_EQ(d.open_read("BIG.DAT", f), 0);
    std::string got;
    bool more = false;
    EXPECT_EQ(dos::read_all(f, got, std::size_t(-1), more), dos::err::read_fault);
    // The count may stop short of 70000; it must not go beyond.
    EXPECT_LE(got.size(), 70000u);
}

// Directory order is unspecified, hence the sorting, which is by bytes: capitals come before small
// letters. Dot files are listed too, so a leftover working file would show up in the comparisons.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DosCreate, WritesNewFilesAndReplacesWhatTheNameResolvesTo) {
    temp_dir t;
    t.write("ain-r.txt", "old");
    t.write("SUB/KEEP.TXT", "keep");
    dos::drive d(t.str());
    cwd_guard g(t.path());
    const std::pair<const char*, const char*> cases[] = {
        {"Oin-R.TXT", "Oin-R.TXT"}, // new: the name as given
        {"AIN-R.TXT", "ain-r.txt"}, // existing in another case: replaced
        {"\\sub\\keep.txt", "SUB/KEEP.TXT"},
        {"caf\x82.txt", "caf\xc3\xa9.txt"}, // code page 437 names become UTF-8
    };
    for (const auto& [dos_name, host] : cases) {
        dos::output_file out;
        ASSERT_EQ(d.create(dos_name, out), 0) << dos_name;
        ASSERT_EQ(out.write("new "), 0);
        // Only the name is converted, not the contents: byte 0x82 is written as it stands, while
        // in the file name it becomes the two bytes of UTF-8.
        ASSERT_EQ(out.write(dos_name), 0);
        ASSERT_EQ(out.commit(), 0) << dos_name;
        EXPECT_EQ(t.read(host), std::string("new ") + dos_name) << dos_name;
    }
    EXPECT_EQ(names_in(t.path()),
              (std::vector<std::string>{"Oin-R.TXT", "SUB", "ain-r.txt", "caf\xc3\xa9.txt"}));

    dos::output_file out;
    EXPECT_EQ(d.create("\\NODIR\\X.TXT", out), dos::err::path_not_found);
    // A folder or another special file of the name is not replaced, and stays as it was.
    EXPECT_EQ(d.create("\\SUB", out), dos::err::access_denied);
    ASSERT_EQ(mkfifo((t / "PIPE.TXT").c_str(), 0644), 0);
    EXPECT_EQ(d.create("PIPE.TXT", out), dos::err::access_denied);
    EXPECT_TRUE(fs::is_fifo(t / "PIPE.TXT"));
    EXPECT_EQ(d.create("E:X.TXT", out), dos::err::path_not_found);
}

TEST(DosCreate, FailedOrAbandonedReplaceLeavesTheOldFile) {
    temp_dir t;
    t.write("LIST.TXT", "old contents");
    fs::permissions(t / "LIST.TXT",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    dos::drive d(t.str());

    // The first write brings the count to 7; the second would bring it to 13, past the 10 allowed.
    d.set_faults({.write_fails_after = 10, .write_error = dos::err::disk_full});
    {
        dos::output_file out;
        ASSERT_EQ(d.create("\\LIST.TXT", out), 0);
        EXPECT_EQ(out.write("0123456"), 0);
        EXPECT_EQ(out.write("789abc"), dos::err::disk_full);
        // The error stays with the file: later writes and the commit repeat it, so a file cut
        // short cannot take the old one's place.
        EXPECT_EQ(out.write("more"), dos::err::disk_full);
        EXPECT_EQ(out.commit(), dos::err::disk_full);
    }
    EXPECT_EQ(t.read("LIST.TXT"), "old contents");
    EXPECT_EQ(names_in(t.path()), std::vector<std::string>{"LIST.TXT"});

    d.set_faults({});
    {
        // Leaving this block without a commit is what abandons the new contents; the folder is
        // looked at only after that.
        dos::output_file out;
        ASSERT_EQ(d.create("\\LIST.TXT", out), 0);
        ASSERT_EQ(out.write("never committed"), 0);
    }
    EXPECT_EQ(t.read("LIST.TXT"), "old contents");
    EXPECT_EQ(names_in(t.path()), std::vector<std::string>{"LIST.TXT"});

    dos::output_file out;
    ASSERT_EQ(d.create("\\LIST.TXT", out), 0);
    ASSERT_EQ(out.write("new"), 0);
    ASSERT_EQ(out.commit(), 0);
    EXPECT_EQ(t.read("LIST.TXT"), "new");
    EXPECT_EQ(fs::status(t / "LIST.TXT").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A link of the name, wherever it points (a file elsewhere, a setuid file, nothing, a
// folder), is replaced by a new file of the directory; what it points to stays untouched
// and lends the new file nothing: its mode is 0666 less the umask.
TEST(DosCreate, ALinkOfTheNameIsReplacedNotWrittenThrough) {
    struct {
        const char* what;
        const char* target; // relative to the folder, under "elsewhere/"
        bool make_file, make_dir;
    } cases[] = {
        {"a file elsewhere", "elsewhere/clean.txt", true, false},
        {"a dangling link", "elsewhere/gone.txt", false, false},
        {"a folder", "elsewhere/folder", false, true},
    };
    // Fixed so that the expected mode does not depend on who runs the test: 0666 less 022 is 0644.
    // The call returns the old mask, which is put back at the end.
    const mode_t mask = umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir t;
        t.dir("elsewhere");
        if (c.make_file) {
            t.write(c.target, "victim", 0644);
            // Done after the writing, since a write by an ordinary user clears the setuid bit.
            chmod((t / c.target).c_str(), 04755); // setuid
        }
        if (c.make_dir) t.dir(c.target);
        fs::create_symlink(t / c.target, t / "LIST.TXT");
        dos::drive d(t.str());
        dos::output_file out;
        ASSERT_EQ(d.create("\\list.txt", out), 0);
        ASSERT_EQ(out.write("new"), 0);
        ASSERT_EQ(out.commit(), 0);
        EXPECT_FALSE(fs::is_symlink(t / "LIST.TXT"));
        EXPECT_EQ(t.read("LIST.TXT"), "new");
        struct stat st {};
        // lstat looks at the entry itself; stat would follow a link that was still there and
        // report its target.
        ASSERT_EQ(lstat((t / "LIST.TXT").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        if (c.make_file) {
            EXPECT_EQ(t.read(c.target), "victim");
            ASSERT_EQ(stat((t / c.target).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 04755u);
        }
        // For the dangling link this also checks that nothing was created at the place it points
        // to.
        EXPECT_EQ(fs::exists(t / c.target), c.make_file || c.make_dir);
        EXPECT_EQ(names_in(t.path()), (std::vector<std::string>{"LIST.TXT", "elsewhere"}));
    }
    umask(mask);
}

// The old regular file's permissions stay, less the setuid, setgid and sticky bits.
TEST(DosCreate, TheOldFilesPermissionsWithoutSpecialBits) {
    struct {
        mode_t old, now;
    } cases[] = {{0600, 0600},  {0640, 0640},  {04755, 0755},
                 {02775, 0775}, {01666, 0666}, {07777, 0777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.old);
        temp_dir t;
        t.write("LIST.TXT", "old");
        // chmod is not subject to the umask, so the old file has exactly the mode of the row.
        ASSERT_EQ(chmod((t / "LIST.TXT").c_str(), c.old), 0);
        dos::drive d(t.str());
        dos::output_file out;
        ASSERT_EQ(d.create("LIST.TXT", out), 0);
        ASSERT_EQ(out.write("new"), 0);
        ASSERT_EQ(out.commit(), 0);
        struct stat st {};
        ASSERT_EQ(stat((t / "LIST.TXT").c_str(), &st), 0);
        // The umask takes nothing away here, unlike for a new file: 01666 becomes 0666 even under
        // a mask of 022. The mask 07777 keeps the special bits in view, so one carried over would
        // fail.
        EXPECT_EQ(st.st_mode & 07777, c.now);
        EXPECT_EQ(t.read("LIST.TXT"), "new");
    }
}

} // namespace
