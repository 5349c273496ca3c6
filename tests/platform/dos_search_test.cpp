/*
 * Checks the DOS file search from pattern to filled record. A pattern is turned into an
 * eleven-character template, find_first lists the folder and returns the first match, and
 * find_next steps through the rest until no_more_files. The fixture builds one folder of regular
 * files, links, directories and special files that most tests share, and its search helper runs a
 * whole search into a list of names. Patterns without a full path depend on the working directory,
 * so searches run with it set to the test's folder.
 */
#include "platform/files/dos_search.h"

#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

namespace fs = std::filesystem;
using namespace std::literals;
using names = std::vector<std::string>;

// The dot is not stored: eight characters of stem and three of extension are padded with blanks. A
// star fills the rest of its part with question marks and whatever follows it there is dropped, so
// A*B.EXE gives A, seven question marks and EXE. Parts that are too long are cut, but a second
// dot, a blank or a character not allowed in DOS names makes the pattern fail.
TEST(DosTemplate, PatternsBecomeElevenCharacterTemplates) {
    const std::pair<const char*, const char*> cases[] = {
        {"*.EXE", "????????EXE"},        {"*", "????????   "},
        {"*.", "????????   "},           {"*.*", "???????????"},
        {"a?.exe", "A?      EXE"},       {"A*B.EXE", "A???????EXE"},
        {"*.E*", "????????E??"},         {"???.EXE", "???     EXE"},
        {"README", "README     "},       {"ABCDEFGHIJ.EXEC", "ABCDEFGHEXE"},
        {"CAF\x82.*", "CAF\x82    ???"},
    };
    for (const auto& [pattern, want] : cases) {
        std::array<char, 11> t;
        ASSERT_TRUE(dos::name_template(pattern, t)) << pattern;
        // The array has no terminating zero, so the length has to be given.
        EXPECT_EQ(std::string(t.data(), 11), want) << pattern;
    }
    for (const char* bad : {"", ".", "A.B.EXE", "*.*.*", "A B.EXE", "A+.EXE", "[A].*"}) {
        std::array<char, 11> t;
        EXPECT_FALSE(dos::name_template(bad, t)) << bad;
    }
}

// Member order matters: the drive is built from the folder's path, so the folder must be declared
// before it.
class DosSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each file's content is its own name, so its size is the length of that name. The entry
        // with a slash makes TOOLS.EXE a directory whose name matches *.EXE.
        for (const char* f :
             {"A.EXE", "AB.EXE", "ABC.EXE", "ABCD.EXE", "B.EXE", "prog.exe", "PROG.EX", "Z.ELF",
              "NOEXT", "readme", "long program name.exe", ".hidden.exe", "RO.EXE", "cafz.exe",
              "caf\xc3\xa9.exe", "TOOLS.EXE/X.COM"})
            t.write(f, f);
        fs::permissions(t / "RO.EXE", fs::perms::owner_read);
        // The FIFO, the dangling link and the socket all have names that match *.EXE but lead to
        // no regular file, so they must stay out of every result. The link to A.EXE does lead to
        // one and is found.
        EXPECT_EQ(mkfifo((t / "PIPE.EXE").c_str(), 0644), 0);
        fs::create_symlink(t / "A.EXE", t / "LINK.EXE");
        fs::create_symlink(t / "GONE", t / "DEAD.EXE");
        fs::create_directory_symlink(t / "TOOLS.EXE", t / "DLINK.EXE");
        const int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const std::string sock = (t / "SOCK.EXE").string();
        // The address was zeroed and one byte is held back, so the path stays terminated. bind
        // creates the socket's file, which remains after the descriptor is closed.
        sock.copy(addr.sun_path, sizeof addr.sun_path - 1);
        EXPECT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        close(s);
    }

    names search(std::string_view pattern, std::uint8_t attributes = 0x27, int* first = nullptr) {
        test_support::cwd_guard g(t.path());
        dos::dir_search s(d);
        dos::find_record rec;
        names out;
        int e = s.find_first(pattern, attributes, rec);
        // Stored before the loop, so the caller sees the result of find_first and not the
        // no_more_files that ends every successful search.
        if (first) *first = e;
        for (; e == 0; e = s.find_next(rec))
            out.emplace_back(reinterpret_cast<const char*>(rec.name_field()));
        return out;
    }

    test_support::temp_dir t;
    dos::drive d{t.str()};
};

TEST_F(DosSearch, FindsRegularFilesByTemplateInByteOrderOfDosNames) {
    const names exe = {"A.EXE",    "AB.EXE",       "ABC.EXE",     "ABCD.EXE",
                       "B.EXE",    "CAFZ.EXE",     "CAF\x82.EXE", "HIDDEN~1.EXE",
                       "LINK.EXE", "LONGPR~1.EXE", "PROG.EXE",    "RO.EXE"};
    const std::pair<std::string_view, names> cases[] = {
        {"*.EXE", exe},
        {"*.exe\0junk"sv, exe},
        {"C:\\*.EXE", exe},
        {"*", {"NOEXT", "README"}},
        {"*.", {"NOEXT", "README"}},
        {"A?.EXE", {"A.EXE", "AB.EXE"}},
        {"???.EXE", {"A.EXE", "AB.EXE", "ABC.EXE", "B.EXE", "RO.EXE"}},
        {"A*B.EXE", {"A.EXE", "AB.EXE", "ABC.EXE", "ABCD.EXE"}},
        {"c:a*.exe", {"A.EXE", "AB.EXE", "ABC.EXE", "ABCD.EXE"}},
        {"*.EX", {"PROG.EX"}},
        {"*.E*",
         {"A.EXE", "AB.EXE", "ABC.EXE", "ABCD.EXE", "B.EXE", "CAFZ.EXE", "CAF\x82.EXE",
          "HIDDEN~1.EXE", "LINK.EXE", "LONGPR~1.EXE", "PROG.EX", "PROG.EXE", "RO.EXE", "Z.ELF"}},
        {"long*.*", {"LONGPR~1.EXE"}},
        {"\\TOOLS.EXE\\*.*", {"X.COM"}},
        {"C:/tools.exe/*.*", {"X.COM"}},
        {"A.B.EXE", {}},
        {"C:\\", {}},
        {"NOPE\\*.EXE", {}},
        {"D:*.EXE", {}},
    };
    for (const auto& [pattern, want] : cases) EXPECT_EQ(search(pattern), want) << pattern;

    names all = search("*.*");
    EXPECT_EQ(all.size(), exe.size() + 4); // with NOEXT, PROG.EX, README, Z.ELF
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));

    // An empty list does not tell why nothing was found, so the code is checked too: a folder that
    // does not exist gives path_not_found, one without a match no_more_files.
    int e = 0;
    search("NOPE\\*.EXE", 0x27, &e);
    EXPECT_EQ(e, dos::err::path_not_found);
    search("*.COM", 0x27, &e);
    EXPECT_EQ(e, dos::err::no_more_files);
}

// Names that agree in their first 8 bytes, and one that ends within them: the order is
// still the byte order of the whole DOS names.
TEST(DosSearchOrder, NamesAlikeInTheirFirstEightBytesStayInByteOrder) {
    test_support::temp_dir t;
    for (const char* f : {"abcdefgh.exe", "ABCDEFGH.BAT", "abcdefgh", "ABCDEFGH.COM", "ABCDEFG.EXE",
                          "abcdefgh.ex", "ABCDEFGHIJ.EXE"})
        t.write(f, f);
    test_support::cwd_guard g(t.path());
    dos::drive d{t.str()};
    dos::dir_search s(d);
    dos::find_record rec;
    names found;
    for (int e = s.find_first("*.*", 0x27, rec); e == 0; e = s.find_next(rec))
        found.emplace_back(reinterpret_cast<const char*>(rec.name_field()));
    // ABCDEFG.EXE leads because its eighth byte is a dot, which is smaller than H. ABCDEFGH
    // precedes the longer names that begin with it, and the alias comes last because ~ is larger
    // than G.
    EXPECT_EQ(found, (names{"ABCDEFG.EXE", "ABCDEFGH", "ABCDEFGH.BAT", "ABCDEFGH.COM",
                            "ABCDEFGH.EX", "ABCDEFGH.EXE", "ABCDEF~1.EXE"}));
}

// Mask 0x21 drops only the dot file from the *.EXE list, and 0x37, which is 0x27 with 0x10 added,
// lets directories in, including one reached through a link. Bit 0x08 finds nothing alone and
// changes nothing when added to 0x27.
TEST_F(DosSearch, AttributeMaskChoosesHiddenFilesAndDirectories) {
    EXPECT_EQ(search("*.EXE", 0x21),
              (names{"A.EXE", "AB.EXE", "ABC.EXE", "ABCD.EXE", "B.EXE", "CAFZ.EXE", "CAF\x82.EXE",
                     "LINK.EXE", "LONGPR~1.EXE", "PROG.EXE", "RO.EXE"}));
    const names with_dirs = search("*.EXE", 0x37);
    EXPECT_NE(std::find(with_dirs.begin(), with_dirs.end(), "TOOLS.EXE"), with_dirs.end());
    EXPECT_NE(std::find(with_dirs.begin(), with_dirs.end(), "DLINK.EXE"), with_dirs.end());
    // No volume label, ever.
    EXPECT_EQ(search("*.*", 0x08), names{});
    EXPECT_EQ(search("*.*", 0x2f), search("*.*", 0x27));
}

TEST_F(DosSearch, RecordHoldsAttributeStampSizeAndNameLikeDos) {
    const timespec times[2] = {{1709214359, 0}, {1709214359, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (t / "A.EXE").c_str(), times, 0), 0);
    test_support::cwd_guard g(t.path());
    dos::dir_search s(d);
    dos::find_record rec;
    // The filler shows how much of the field is written: five letters and a zero for A.EXE, with
    // the other seven bytes left untouched.
    std::fill_n(rec.name_field(), 13, 'x');
    ASSERT_EQ(s.find_first("A*.EXE", 0x27, rec), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.name_field()), 13), "A.EXE\0xxxxxxx"s);
    EXPECT_EQ(rec.bytes[21], dos::attr_archive);
    const dos::packed_stamp p = dos::pack_time(1709214359);
    // Time, date and size are stored low byte first. The expected stamp comes from pack_time
    // itself, so these lines check where the values are placed, not how they are packed.
    EXPECT_EQ(rec.bytes[22] | rec.bytes[23] << 8, p.time);
    EXPECT_EQ(rec.bytes[24] | rec.bytes[25] << 8, p.date);
    EXPECT_EQ(rec.bytes[26], 5); // "A.EXE" holds its own name
    EXPECT_EQ(rec.bytes[27] | rec.bytes[28] | rec.bytes[29], 0);

    std::fill_n(rec.name_field(), 13, ' ');
    ASSERT_EQ(s.find_next(rec), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.name_field()), 13), "AB.EXE\0      "s);

    // The listing was read once: files made or removed since are not seen.
    t.write("AA.EXE");
    // Four names matched at find_first. After ABC.EXE only ABCD.EXE is left, and as it is gone the
    // search ends; asking once more gives the same answer.
    fs::remove(t / "ABCD.EXE");
    ASSERT_EQ(s.find_next(rec), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(rec.name_field()), "ABC.EXE");
    EXPECT_EQ(s.find_next(rec), dos::err::no_more_files);
    EXPECT_EQ(s.find_next(rec), dos::err::no_more_files);

    ASSERT_EQ(s.find_first("RO.EXE", 0x27, rec), 0);
    EXPECT_EQ(rec.bytes[21], dos::attr_archive | dos::attr_read_only);
    ASSERT_EQ(s.find_first("HIDDEN~1.EXE", 0x27, rec), 0);
    EXPECT_EQ(rec.bytes[21], dos::attr_archive | dos::attr_hidden);
}

} // namespace
