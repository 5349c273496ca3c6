/*
 * Checks how host file names become DOS 8.3 names and that those names lead back to the files. The
 * naming tests feed host names through dos_names, which runs assign_dos_names over a made-up
 * listing and returns a map, so two results compare equal whatever order the entries came in. The
 * last test goes through a real folder instead: read_listing names its files, and a drive then
 * opens each one by that name.
 */
#include "platform/files/dos_names.h"
#include "platform/files/drive.h"
#include "platform/text/text_case.h"

#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

// Lower case passes, and so does a byte above 0x7F. A dot needs a stem before it and an extension
// after it, so ".PROFILE" and "README." both fail.
TEST(DosNames, ShortNamesAreEightDotThree) {
    const std::pair<const char*, bool> cases[] = {
        {"README.TXT", true}, {"readme.txt", true}, {"A", true},           {"ABCDEFGH.IJK", true},
        {"X.Y", true},        {"$$A~1.(!)", true},  {"CAF\x82.TXT", true}, {"ABCDEFGHI", false},
        {"A.BCDE", false},    {".PROFILE", false},  {"A.B.C", false},      {"README.", false},
        {"", false},          {"MY FILE", false},   {"A+B.C", false},      {"A,B", false},
        {"A[1]", false},      {"?.TXT", false},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(dos::is_short_name(name), want) << name;
}

using name_map = std::map<std::string, std::string>; // host name -> DOS name

// Host names must be distinct, as a repeated one would overwrite its entry in the map. Both names
// are read from the same entry afterwards, so it makes no difference here whether assign_dos_names
// reorders the vector.
name_map dos_names(const std::vector<std::string>& hosts) {
    std::vector<dos::dir_entry> entries;
    for (const auto& h : hosts) entries.push_back({h, {}, dos::entry_type::regular});
    dos::assign_dos_names(entries);
    name_map out;
    for (const auto& e : entries) out[e.host] = e.dos;
    return out;
}

// Upper-case letters have smaller byte values than lower-case ones, so Readme.exe comes before
// readme.exe and takes README.EXE, leaving README~1.EXE to the other. In the last case the
// accented letter becomes the single byte 0x82, while the two Japanese characters drop out and
// leave an alias with no stem.
TEST(DosNames, AliasesAreMadeAndNumberedInByteOrder) {
    const std::pair<std::vector<std::string>, name_map> cases[] = {
        {{"readme.txt", "KELVORA.DAT"},
         {{"readme.txt", "README.TXT"}, {"KELVORA.DAT", "KELVORA.DAT"}}},
        {{"readme.exe", "README.EXE"},
         {{"README.EXE", "README.EXE"}, {"readme.exe", "README~1.EXE"}}},
        {{"readme.exe", "Readme.exe"},
         {{"Readme.exe", "README.EXE"}, {"readme.exe", "README~1.EXE"}}},
        {{"my long file.txt"}, {{"my long file.txt", "MYLONG~1.TXT"}}},
        {{".bashrc", ".profile"}, {{".bashrc", "BASHRC~1"}, {".profile", "PROFIL~1"}}},
        {{"archive.tar.gz", "Program Files", "a+b.c"},
         {{"archive.tar.gz", "ARCHIV~1.GZ"}, {"Program Files", "PROGRA~1"}, {"a+b.c", "AB~1.C"}}},
        {{"index.html", "index.htm"}, {{"index.html", "INDEX~1.HTM"}, {"index.htm", "INDEX.HTM"}}},
        // A short name that looks like an alias keeps its name; the alias takes the next.
        {{"readme file.txt", "README~1.TXT"},
         {{"README~1.TXT", "README~1.TXT"}, {"readme file.txt", "README~2.TXT"}}},
        {{"caf\xc3\xa9.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"},
         {{"caf\xc3\xa9.txt", "CAF\x82.TXT"}, {"\xe6\x97\xa5\xe6\x9c\xac.txt", "~1.TXT"}}},
    };
    for (const auto& [hosts, want] : cases) EXPECT_EQ(dos_names(hosts), want) << hosts[0];

    // More than nine aliases of one stem: the stem gives way to the number.
    std::vector<std::string> hosts;
    // Counting down lists the names in the opposite order to their numbering. Adding 100 keeps the
    // numbers three digits long, so byte order is also numeric order and 101 gets ~1. The tenth
    // alias needs two digits, and LONGNA shrinks to LONGN so that LONGN~10 still has eight
    // characters.
    for (int i = 12; i >= 1; --i) hosts.push_back("long name " + std::to_string(100 + i) + ".txt");
    const name_map got = dos_names(hosts);
    EXPECT_EQ(got.at("long name 101.txt"), "LONGNA~1.TXT");
    EXPECT_EQ(got.at("long name 109.txt"), "LONGNA~9.TXT");
    EXPECT_EQ(got.at("long name 110.txt"), "LONGN~10.TXT");
    EXPECT_EQ(got.at("long name 112.txt"), "LONGN~12.TXT");

    // The order of the listing does not matter.
    std::shuffle(hosts.begin(), hosts.end(), std::mt19937(7));
    EXPECT_EQ(dos_names(hosts), got);
}

// The names of a listing of several hundred entries, whose case variants lie far apart:
// the same whichever comes first.
TEST(DosNames, FarApartCaseVariantsOfALargeListingNameAlike) {
    std::vector<std::string> hosts;
    for (int i = 0; i < 300; ++i) {
        std::string name = std::to_string(10000 + i);
        name.insert(0, 1, 'F');
        name += ".EXE";
        hosts.push_back(name);
    }
    // Later insertions shift earlier ones, so readme.exe, Readme.exe and README.EXE end up at
    // indexes 3, 70 and 251. That is the reverse of their byte order, so numbering by position
    // would fail the checks below.
    hosts.insert(hosts.begin() + 3, "readme.exe");
    hosts.insert(hosts.begin() + 250, "README.EXE");
    hosts.insert(hosts.begin() + 70, "Readme.exe");
    const name_map got = dos_names(hosts);
    EXPECT_EQ(got.at("README.EXE"), "README.EXE");
    EXPECT_EQ(got.at("Readme.exe"), "README~1.EXE");
    EXPECT_EQ(got.at("readme.exe"), "README~2.EXE");
    EXPECT_EQ(got.at("F10123.EXE"), "F10123.EXE");
    std::reverse(hosts.begin(), hosts.end());
    EXPECT_EQ(dos_names(hosts), got);
    std::shuffle(hosts.begin(), hosts.end(), std::mt19937(11));
    EXPECT_EQ(dos_names(hosts), got);
}

// Each file holds its own host name, so what is read back tells which file was opened. Two names
// differ only in case, so the folder must be on a case-sensitive file system or the size check
// fails.
TEST(DosNames, EveryDosNameOpensItsHostFileInEitherCase) {
    test_support::temp_dir t;
    const std::vector<std::string> hosts = {"README.EXE", "Readme.Exe", "my long file.txt",
                                            ".hidden",    "a.b.c.d",    "caf\xc3\xa9.txt"};
    for (const auto& h : hosts) t.write(h, h);
    std::vector<dos::dir_entry> listing;
    ASSERT_EQ(dos::read_listing(t.str(), listing), 0);
    ASSERT_EQ(listing.size(), hosts.size());
    dos::drive d(t.str());
    for (const auto& e : listing) {
        for (const std::string& name : {e.dos.str(), dos::upper_case(e.dos), [&] {
                                            std::string low = e.dos.str();
                                            // Only ASCII letters are lowered; a byte such as 0x82
                                            // stays as it is.
                                            for (char& c : low)
                                                if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
                                            return low;
                                        }()}) {
            dos::input_file f;
            ASSERT_EQ(d.open_read("\\" + name, f), 0) << name;
            char buf[64];
            std::size_t got = 0;
            ASSERT_EQ(f.read(buf, sizeof buf, got), 0);
            EXPECT_EQ(std::string(buf, got), e.host) << name;
        }
    }
}

} // namespace
