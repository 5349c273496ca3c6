// --archives in whole runs, in-process: archives written here with libarchive's writer (or,
// where it writes no such archive, byte by byte) are searched as directories; damaged,
// encrypted, nested and lying archives are passed over or read only as far as needed.
#include "pakpeek/checker.h"
#include "support/pakpeek_text.h"
#include "support/raw_zip.h"
#include "support/temp_dir.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using test_support::put16;
using test_support::put32;
using test_support::raw_member;
using test_support::zip_declaring;

struct member {
    std::string name, bytes;
};

// A ZIP archive of the members, deflated; options and passphrase as libarchive takes them.
std::string zip_of(const std::vector<member>& members, const char* options = nullptr,
                   const char* passphrase = nullptr) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (options != nullptr) {
        EXPECT_EQ(archive_write_set_options(a, options), ARCHIVE_OK);
    }
    if (passphrase != nullptr) archive_write_set_passphrase(a, passphrase);
    std::vector<char> buf(std::size_t{4} << 20);
    std::size_t used = 0;
    archive_write_open_memory(a, buf.data(), buf.size(), &used);
    for (const member& m : members) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, m.name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
        EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << archive_error_string(a);
        archive_write_data(a, m.bytes.data(), m.bytes.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buf.data(), used);
}

// A deflate stream (one block of fixed codes) that unpacks to "MZ" and then zeros, about
// 258 bytes for each 13 bits: a gigabyte from some 6.5 MB.
std::string deflate_bomb(std::uint64_t size) {
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    const auto put_bits = [&](std::uint32_t value, int n) { // least significant first
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out += static_cast<char>(bits & 0xff);
            bits >>= 8;
            count -= 8;
        }
    };
    const auto put_code = [&](std::uint32_t code, int n) { // Huffman codes go first bit first
        for (int i = n - 1; i >= 0; --i) put_bits((code >> i) & 1, 1);
    };
    put_bits(1, 1); // the last block
    put_bits(1, 2); // fixed codes
    put_code(0x30 + 'M', 8);
    put_code(0x30 + 'Z', 8);
    put_code(0x30, 8); // one zero, then copies of it
    for (std::uint64_t have = 3; have + 258 <= size; have += 258) {
        put_code(0xc5, 8); // length 258
        put_code(0, 5);    // distance 1
    }
    put_code(0, 7); // end of block
    put_bits(0, 7);
    return out;
}

// An LHA archive with stored (-lh0-) members, their headers of one level (0, 1 or 2);
// libarchive reads LHA but writes none.
std::string lha_of(const std::vector<member>& members, int level = 0) {
    const auto crc16 = [](std::string_view b) {
        std::uint32_t c = 0;
        for (unsigned char x : b) {
            c ^= x;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xa001u & (0u - (c & 1)));
        }
        return c;
    };
    std::string out;
    for (const member& m : members) {
        const auto size = static_cast<std::uint32_t>(m.bytes.size());
        std::string h = "-lh0-";
        put32(h, size); // packed size (of the data alone: no extended header before it)
        put32(h, size);
        put32(h, 0x00210000); // DOS time and date: 1980-01-01, or a Unix time
        h += '\x20';          // attribute, reserved at level 2
        h += static_cast<char>(level);
        if (level < 2) {
            h += static_cast<char>(m.name.size());
            h += m.name;
            put16(h, crc16(m.bytes));
            if (level == 1) {
                h += 'M';    // MS-DOS
                put16(h, 0); // no extended header
            }
            unsigned sum = 0;
            for (unsigned char c : h) sum += c;
            out += static_cast<char>(h.size());
            out += static_cast<char>(sum & 0xff);
            out += h + m.bytes;
            continue;
        }
        // Level 2: the whole header's size first; the name and the header's CRC are
        // extended headers, each its size, its type, its data.
        put16(h, crc16(m.bytes));
        h += 'M';
        put16(h, 5);
        h += '\x00'; // header CRC, filled in below
        const std::size_t crc_at = h.size();
        put16(h, 0);
        put16(h, static_cast<std::uint32_t>(m.name.size() + 3));
        h += '\x01';
        h += m.name;
        put16(h, 0); // the last extended header
        std::string whole;
        put16(whole, static_cast<std::uint32_t>(h.size() + 2));
        whole += h;
        const std::uint32_t crc = crc16(whole);
        whole[crc_at + 2] = static_cast<char>(crc & 0xff);
        whole[crc_at + 3] = static_cast<char>(crc >> 8);
        out += whole + m.bytes;
    }
    return out + '\0';
}

// A sane executable of 1024 bytes, LZEXE's tag in its header when packed.
std::string executable(bool packed) {
    std::string b(1024, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    b[4] = 2;
    b[8] = 2;
    if (packed) {
        b[0x1c] = 'L';
        b[0x1d] = 'Z';
        b[0x1e] = '9';
        b[0x1f] = '1';
    }
    return b;
}

class ArchivesRun : public ::testing::Test {
  protected:
    void SetUp() override { root_ = tmp_.path(); }
    void write(const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    int run(const std::vector<std::string>& args, bool utf8_names = false) {
        dos::drive disk(root_.string());
        out_.str("");
        err_.str("");
        return pakpeek::run(args, disk, out_, err_, utf8_names);
    }
    std::string path(const std::string& rel) { return (root_ / rel).string(); }
    std::string text(const std::string& lines, int count) {
        return test_support::pakpeek_text::opening() + lines + "\r\nFound " +
               std::to_string(count) + "  Files compressed with LZEXE\r\n";
    }
    test_support::temp_dir tmp_{"pkarc-"};
    std::filesystem::path root_;
    std::ostringstream out_, err_;
};

TEST_F(ArchivesRun, AnArchiveIsSearchedAsADirectoryByTheSamePattern) {
    write("GAMES/DOOM.ZIP", zip_of({{"DOOM.EXE", executable(true)},
                                    {"readme.txt", "LZ"},
                                    {"setup.exe", executable(false)},
                                    {"BIN/TOOL.EXE", executable(true)}}));
    write("GAMES/OLD.LZH", lha_of({{"OLD.EXE", executable(true)}}));
    write("GAMES/PLAY.EXE", executable(false));

    EXPECT_EQ(run({"GAMES\\*.EXE"}), 0);
    EXPECT_EQ(out_.str(), text("GAMES\\PLAY.EXE      Is a regular file\r\n", 0));

    // Without -r, the names at the top of each archive.
    EXPECT_EQ(run({"--archives", "GAMES\\*.EXE"}), 2);
    EXPECT_EQ(out_.str(), text("GAMES\\PLAY.EXE      Is a regular file\r\n"
                               "GAMES\\DOOM.ZIP!DOOM.EXE      Is an LZEXE file\r\n"
                               "GAMES\\DOOM.ZIP!SETUP.EXE     Is a regular file\r\n"
                               "GAMES\\OLD.LZH!OLD.EXE       Is an LZEXE file\r\n",
                               2));
    EXPECT_EQ(err_.str(), "");

    // With -r, every directory of an archive; a name without wildcards is found there too.
    EXPECT_EQ(run({"--archives", "-r", "--format=tsv", "TOOL.EXE"}), 1);
    EXPECT_EQ(out_.str(), path("GAMES/DOOM.ZIP") + "!BIN/TOOL.EXE\tTOOL.EXE\tlzexe\t0.91\n");
    EXPECT_EQ(err_.str(), "");
    // A pattern may name a directory inside an archive.
    EXPECT_EQ(run({"--archives", "GAMES\\DOOM.ZIP\\BIN\\*.EXE", "games/doom.zip/*.exe"}), 2);
    EXPECT_EQ(out_.str(), text("GAMES\\DOOM.ZIP!BIN\\TOOL.EXE      Is an LZEXE file\r\n"
                               "GAMES/DOOM.ZIP!DOOM.EXE      Is an LZEXE file\r\n"
                               "GAMES/DOOM.ZIP!SETUP.EXE     Is a regular file\r\n",
                               2));
    EXPECT_EQ(run({"--archives", "NOSUCH.EXE"}), 0);
    EXPECT_EQ(err_.str(), "pakpeek: NOSUCH.EXE: no such file\n");
}

TEST_F(ArchivesRun, AnArchiveOrADirectoryInsideNamedInFullStandsForItsExeFiles) {
    write("GAMES.ZIP", zip_of({{"DOOM.EXE", executable(true)},
                               {"README.TXT", "LZ"},
                               {"BIN/TOOL.EXE", executable(true)},
                               {"BIN/DEEP/X.EXE", executable(false)},
                               {"DOCS/A.TXT", "LZ"},
                               {"Long Folder/Y.EXE", executable(true)}}));
    const std::string at = path("GAMES.ZIP") + "!";
    const std::string doom = at + "DOOM.EXE\tDOOM.EXE\tlzexe\t0.91\n",
                      tool = at + "BIN/TOOL.EXE\tTOOL.EXE\tlzexe\t0.91\n",
                      x = at + "BIN/DEEP/X.EXE\tX.EXE\tregular\t-\n",
                      y = at + "Long Folder/Y.EXE\tY.EXE\tlzexe\t0.91\n";
    const struct {
        std::vector<std::string> args;
        std::string out, err;
        int status;
    } cases[] = {
        {{"GAMES.ZIP"}, doom, "", 1},
        {{"games.zip\\"}, doom, "", 1},
        {{"-r", "GAMES.ZIP"}, doom + tool + x + y, "", 3},
        {{"GAMES.ZIP\\BIN"}, tool, "", 1},
        {{"games.zip/bin/"}, tool, "", 1},
        {{"-r", "GAMES.ZIP\\BIN"}, tool + x, "", 1},
        {{"GAMES.ZIP\\Long Folder"}, y, "", 1},
        {{"GAMES.ZIP\\LONGFO~1"}, y, "", 1},
        // A directory of no .EXE file is found all the same; a name of none is not.
        {{"GAMES.ZIP\\DOCS"}, "", "", 0},
        {{"GAMES.ZIP\\NOSUCH"}, "", "pakpeek: GAMES.ZIP\\NOSUCH: no such file\n", 0},
        {{"GAMES.ZIP\\NOSUCH\\"}, "", "pakpeek: GAMES.ZIP\\NOSUCH\\: no such file\n", 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--archives", "--format=tsv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(run(args), c.status) << c.args.back();
        EXPECT_EQ(out_.str(), c.out) << c.args.back();
        EXPECT_EQ(err_.str(), c.err) << c.args.back();
    }
}

TEST_F(ArchivesRun, NestedArchivesToABoundedDepth) {
    std::string inner = zip_of({{"DOOM.EXE", executable(true)}});
    write("CD.ZIP", zip_of({{"DOOM.ZIP", inner}}));
    // Five archives deep: the fifth is not opened.
    std::string deep = inner;
    for (char level : std::string_view("0123"))
        deep = zip_of({{std::string{'L', level} + ".ZIP", deep}});
    write("DEEP/D.ZIP", deep);

    EXPECT_EQ(run({"--archives", "*.EXE"}), 1);
    EXPECT_EQ(out_.str(), text("CD.ZIP!DOOM.ZIP!DOOM.EXE      Is an LZEXE file\r\n", 1));
    EXPECT_EQ(run({"--archives", "--summary", "--format=tsv", "DEEP/*.EXE"}), 0);
    EXPECT_EQ(out_.str(), "summary\tfiles=0\texecutables=0\tcompressed=0\tlzexe=0\tpklite=0"
                          "\texepack=0\tdiet=0\tunreadable=0\tpassed_over=1\n");
    EXPECT_EQ(err_.str(), "pakpeek: " + path("DEEP/D.ZIP") +
                              "!L3.ZIP!L2.ZIP!L1.ZIP!L0.ZIP: archive nested too deep, passed "
                              "over\n");
}

TEST_F(ArchivesRun, ADamagedArchiveIsPassedOverWholeAnEncryptedMemberAlone) {
    const std::string good = zip_of({{"A.EXE", executable(true)}, {"B.EXE", executable(true)}});
    write("1BAD.ZIP", "This is no archive at all, though its name says so.");
    write("2CUT.ZIP", good.substr(0, good.size() / 2));
    write("3ENC.ZIP", zip_of({{"S.EXE", executable(true)}, {"T.EXE", executable(true)}},
                             "zip:encryption=zipcrypt", "secret"));
    write("4GOOD.ZIP", good);
    write("5SHORT.ZIP", good.substr(0, 100));
    // A cut archive is read from its start, without its directory, and is found damaged
    // behind the members it could read: none of them is reported, nor counted.
    EXPECT_EQ(run({"--archives", "--summary", "--format=tsv", "*.EXE"}), 2);
    EXPECT_EQ(out_.str(), path("4GOOD.ZIP") + "!A.EXE\tA.EXE\tlzexe\t0.91\n" + path("4GOOD.ZIP") +
                              "!B.EXE\tB.EXE\tlzexe\t0.91\n"
                              "summary\tfiles=2\texecutables=2\tcompressed=2\tlzexe=2\tpklite=0"
                              "\texepack=0\tdiet=0\tunreadable=0\tpassed_over=5\n");
    EXPECT_EQ(err_.str(), "pakpeek: " + path("1BAD.ZIP") + ": damaged archive, passed over\n" +
                              "pakpeek: " + path("2CUT.ZIP") + ": damaged archive, passed over\n" +
                              "pakpeek: " + path("3ENC.ZIP") + "!S.EXE: encrypted, passed over\n" +
                              "pakpeek: " + path("3ENC.ZIP") + "!T.EXE: encrypted, passed over\n" +
                              "pakpeek: " + path("5SHORT.ZIP") +
                              ": damaged archive, passed over\n");
    // Inside another archive, the damaged one alone is passed over.
    write("OUTER.ZIP", zip_of({{"CUT.ZIP", good.substr(0, 100)}, {"C.EXE", executable(true)}}));
    EXPECT_EQ(run({"--archives", "OUTER.ZIP\\*.EXE"}), 1);
    EXPECT_EQ(out_.str(), text("OUTER.ZIP!C.EXE         Is an LZEXE file\r\n", 1));
    EXPECT_EQ(err_.str(),
              "pakpeek: " + path("OUTER.ZIP") + "!CUT.ZIP: damaged archive, passed over\n");
}

TEST_F(ArchivesRun, AnEmptyArchiveHoldsNothingAndIsNotDamaged) {
    // The end record alone, of no entries, as zip writers make for an empty archive; an LHA
    // archive's end mark alone.
    const std::string empty_zip = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    const std::string empty_lzh(1, '\0');
    write("EMPTY.ZIP", empty_zip);
    write("EMPTY.LZH", empty_lzh);
    write("OUTER.ZIP",
          zip_of({{"IN.ZIP", empty_zip}, {"IN.LZH", empty_lzh}, {"C.EXE", executable(true)}}));
    EXPECT_EQ(run({"--archives", "-r", "--summary", "--format=tsv", "*.EXE"}), 1);
    EXPECT_EQ(out_.str(), path("OUTER.ZIP") +
                              "!C.EXE\tC.EXE\tlzexe\t0.91\n"
                              "summary\tfiles=1\texecutables=1\tcompressed=1\tlzexe=1"
                              "\tpklite=0\texepack=0\tdiet=0\tunreadable=0\tpassed_over=0\n");
    EXPECT_EQ(err_.str(), "");
}

TEST_F(ArchivesRun, BytesBehindAnEmptyZipOrAZeroByteNotOfAnLhaAreDamage) {
    write("JUNK.ZIP", std::string("PK\x05\x06", 4) + std::string(18, '\0') + "junk");
    write("ZERO.ZIP", std::string(1, '\0'));
    write("TWO.LZH", std::string(2, '\0'));
    EXPECT_EQ(run({"--archives", "*.EXE"}), 0);
    EXPECT_EQ(err_.str(), "pakpeek: " + path("JUNK.ZIP") + ": damaged archive, passed over\n" +
                              "pakpeek: " + path("TWO.LZH") + ": damaged archive, passed over\n" +
                              "pakpeek: " + path("ZERO.ZIP") + ": damaged archive, passed over\n");
}

TEST_F(ArchivesRun, MembersHaveDosNamesAndTheExeRuleOfFilesOnDisk) {
    const std::vector<member> members = {
        {"x.exe.txt", "LZ, though no executable"}, // XEXE~1.TXT: not tested
        {"LongName1.exe", executable(true)},
        {"LongName2.exe", executable(true)},
        {"readme.exe", executable(false)}, // README~1.EXE: README.EXE is byte-smaller
        {"README.EXE", executable(true)},
        {"Program Files/setup.exe", executable(true)},
        {"TOOLS.EXE/notes.txt", "LZ"}, // its directory's name holds .EXE
    };
    for (const member& m : members) write("D/" + m.name, m.bytes);
    write("Z/D.ZIP", zip_of(members));
    EXPECT_EQ(run({"-r", "D\\*.*"}), 5);
    std::istringstream disk(out_.str());
    EXPECT_EQ(run({"--archives", "-r", "Z\\*.*"}), 5);
    std::istringstream inside(out_.str());
    std::vector<std::string> on_disk, in_archive;
    for (std::string line; std::getline(disk, line);)
        if (line.starts_with("D\\")) on_disk.push_back(line.substr(2));
    for (std::string line; std::getline(inside, line);)
        if (line.starts_with("Z\\D.ZIP!")) in_archive.push_back(line.substr(8));
    std::sort(on_disk.begin(), on_disk.end());
    std::sort(in_archive.begin(), in_archive.end());
    EXPECT_EQ(in_archive, on_disk);
    EXPECT_EQ(in_archive, (std::vector<std::string>{
                              "LONGNA~1.EXE  Is an LZEXE file\r",
                              "LONGNA~2.EXE  Is an LZEXE file\r",
                              "PROGRA~1\\SETUP.EXE     Is an LZEXE file\r",
                              "README.EXE    Is an LZEXE file\r",
                              "README~1.EXE  Is a regular file\r",
                              "TOOLS.EXE\\NOTES.TXT     Is an LZEXE file\r",
                          }));
    // A pattern names a member by its alias, and a directory inside by its alias too.
    std::filesystem::remove_all(root_ / "D");
    EXPECT_EQ(
        run({"--archives", "-r", "--format=tsv", "LONGNA~2.EXE", "Z\\D.ZIP\\PROGRA~1\\*.EXE"}), 2);
    EXPECT_EQ(out_.str(), path("Z/D.ZIP") + "!LongName2.exe\tLONGNA~2.EXE\tlzexe\t0.91\n" +
                              path("Z/D.ZIP") +
                              "!Program Files/setup.exe\tSETUP.EXE\tlzexe\t0.91\n");
}

TEST_F(ArchivesRun, AMemberIsNamedByItsOwnNameAsAFileOnDiskIs) {
    // A name without wildcards finds a member by the name the archive lists, in any case,
    // its directories too, as it finds a file on disk by its Linux name.
    write("Z/D.ZIP", zip_of({{"Program Files/Long Setup.exe", executable(true)},
                             {"longname1.exe", executable(false)}}));
    EXPECT_EQ(run({"--archives", "--format=tsv", "Z/D.ZIP/program files/LONG SETUP.EXE",
                   "z\\d.zip\\longname1.exe"}),
              1);
    EXPECT_EQ(out_.str(), path("Z/D.ZIP") +
                              "!Program Files/Long Setup.exe\tLONGSE~1.EXE\tlzexe\t0.91\n" +
                              path("Z/D.ZIP") + "!longname1.exe\tLONGNA~1.EXE\tregular\t-\n");
    EXPECT_EQ(err_.str(), "");
    EXPECT_EQ(run({"--archives", "-r", "--format=tsv", "Long Setup.exe"}), 1);
    EXPECT_EQ(out_.str(),
              path("Z/D.ZIP") + "!Program Files/Long Setup.exe\tLONGSE~1.EXE\tlzexe\t0.91\n");
    EXPECT_EQ(run({"--archives", "Z/D.ZIP/longname2.exe"}), 0);
    EXPECT_EQ(err_.str(), "pakpeek: Z/D.ZIP/longname2.exe: no such file\n");
}

TEST_F(ArchivesRun, MembersComeInTheOrderOfTheSameTreeOnDisk) {
    // Stored in no order: the report lists each directory of the archive as a directory on
    // disk is listed (its files by DOS name, then its archives, then its subdirectories).
    const std::string inner = zip_of({{"X.EXE", executable(true)}});
    const std::vector<member> members = {
        {"d.exe", executable(true)},     {"SUB/C.EXE", executable(true)},
        {"b.exe", executable(false)},    {"A.ZIP", inner},
        {"SUB/A.EXE", executable(true)}, {"AAA/Q.EXE", executable(true)},
    };
    for (const member& m : members) write("D/" + m.name, m.bytes);
    write("Z/D.ZIP", zip_of(members));
    EXPECT_EQ(run({"--archives", "-r", "D\\*.*"}), 5);
    std::string on_disk = out_.str();
    EXPECT_EQ(run({"--archives", "-r", "Z\\D.ZIP\\*.*"}), 5);
    std::string in_archive = out_.str();
    for (std::size_t at; (at = in_archive.find("Z\\D.ZIP!")) != std::string::npos;)
        in_archive.replace(at, 8, "D\\");
    EXPECT_EQ(in_archive, on_disk);
    EXPECT_EQ(on_disk, text("D\\B.EXE         Is a regular file\r\n"
                            "D\\D.EXE         Is an LZEXE file\r\n"
                            "D\\A.ZIP!X.EXE         Is an LZEXE file\r\n"
                            "D\\AAA\\Q.EXE         Is an LZEXE file\r\n"
                            "D\\SUB\\A.EXE         Is an LZEXE file\r\n"
                            "D\\SUB\\C.EXE         Is an LZEXE file\r\n",
                            5));
}

TEST_F(ArchivesRun, ABudgetOfUnpackedBytesEndsAnArchiveAndItsNestedOnes) {
    // Archives inside of 401 KiB each, stored, in an archive of a few kilobytes.
    const std::string inner =
        zip_of({{"X.EXE", executable(true)}, {"PAD.BIN", std::string(400 * 1024, '\0')}},
               "zip:compression=store");
    write("1OUTER.ZIP", zip_of({{"I1.ZIP", inner}, {"I2.ZIP", inner}, {"I3.ZIP", inner}}));
    write("2NEXT.ZIP", zip_of({{"Y.EXE", executable(true)}}));
    EXPECT_EQ(run({"--archives", "--archive-budget=1", "--summary", "--format=tsv", "*.EXE"}), 3);
    EXPECT_EQ(out_.str(), path("1OUTER.ZIP") + "!I1.ZIP!X.EXE\tX.EXE\tlzexe\t0.91\n" +
                              path("1OUTER.ZIP") + "!I2.ZIP!X.EXE\tX.EXE\tlzexe\t0.91\n" +
                              path("2NEXT.ZIP") +
                              "!Y.EXE\tY.EXE\tlzexe\t0.91\n"
                              "summary\tfiles=3\texecutables=3\tcompressed=3\tlzexe=3\tpklite=0"
                              "\texepack=0\tdiet=0\tunreadable=0\tpassed_over=1\n");
    EXPECT_EQ(err_.str(), "pakpeek: " + path("1OUTER.ZIP") +
                              ": more than 1 MiB unpacked, the rest of the archive passed over\n");
    // By default all three are read.
    EXPECT_EQ(run({"--archives", "*.EXE"}), 4);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(ArchivesRun, ASizeThatTheArchiveClaimsIsNeverReadOrKept) {
    // Members declaring 1 GB in a file of a few kilobytes: an executable, read as far as its
    // test needs, and an archive, read by the bytes that arrive, which end short.
    const std::uint32_t gigabyte = 1u << 30;
    write("BIG.ZIP", zip_declaring({{"BIG.EXE", executable(true), gigabyte},
                                    {"NEXT.EXE", executable(false), 1024}}));
    write("BOMB.ZIP", zip_declaring({{"INNER.ZIP", zip_of({{"X.EXE", "LZ"}}), gigabyte}}));
    EXPECT_EQ(run({"--archives", "--identify", "--format=tsv", "*.EXE"}), 1);
    EXPECT_EQ(out_.str(), path("BIG.ZIP") + "!BIG.EXE\tBIG.EXE\tlzexe\t0.91\tlzexe\t0.91\t-\n" +
                              path("BIG.ZIP") + "!NEXT.EXE\tNEXT.EXE\tregular\t-\tnone\t-\t-\n");
    // The archive inside ends before the size it claims: the outer one is cut short.
    EXPECT_EQ(err_.str(), "pakpeek: " + path("BOMB.ZIP") + ": damaged archive, passed over\n");
}

TEST_F(ArchivesRun, AZipBombIsReadOnlyAsFarAsTheTestNeeds) {
    // A gigabyte of zeros behind "MZ", packed into a few megabytes: as an executable its
    // head is read; as an archive inside an archive, no more than the bound.
    const std::uint32_t gigabyte = 1u << 30;
    const std::string bomb = deflate_bomb(gigabyte);
    write("BOMB.ZIP", zip_declaring({{"BOMB.EXE", bomb, gigabyte, true},
                                     {"BOMB2.ZIP", bomb, gigabyte, true},
                                     {"AFTER.EXE", executable(true), 1024}}));
    EXPECT_EQ(run({"--archives", "--identify", "--format=tsv", "*.EXE"}), 1);
    EXPECT_EQ(out_.str(),
              path("BOMB.ZIP") + "!AFTER.EXE\tAFTER.EXE\tlzexe\t0.91\tlzexe\t0.91\t-\n" +
                  path("BOMB.ZIP") + "!BOMB.EXE\tBOMB.EXE\tregular\t-\tnot-executable\t-\t-\n");
    EXPECT_EQ(err_.str(), "pakpeek: " + path("BOMB.ZIP") +
                              "!BOMB2.ZIP: archive too large to search inside another, passed "
                              "over\n");
}

TEST_F(ArchivesRun, NoMemberIsLostForItsNameInAnyLocale) {
    // The tests run in the C locale, where libarchive gives no name for a UTF-8 one unless
    // it reads in UTF-8. An unflagged name is bytes of code page 437.
    write("C.ZIP", zip_declaring({{"caf\xc3\xa9.exe", executable(true), 1024, false, 0x800},
                                  {"cafe.exe", executable(true), 1024},
                                  {"\x82T\x82.EXE", executable(true), 1024},
                                  {"./.", executable(true), 1024}}));
    EXPECT_EQ(run({"--archives", "--summary", "--format=tsv", "*.EXE"}), 3);
    EXPECT_EQ(out_.str(), path("C.ZIP") + "!cafe.exe\tCAFE.EXE\tlzexe\t0.91\n" + path("C.ZIP") +
                              "!caf\xc3\xa9.exe\tCAF\xc3\xa9.EXE\tlzexe\t0.91\n" + path("C.ZIP") +
                              "!\xc3\xa9T\xc3\xa9.EXE\t\xc3\xa9T\xc3\xa9.EXE\tlzexe\t0.91\n"
                              "summary\tfiles=3\texecutables=3\tcompressed=3\tlzexe=3\tpklite=0"
                              "\texepack=0\tdiet=0\tunreadable=0\tpassed_over=1\n");
    // Nor is a member whose path holds no name passed over without a word.
    EXPECT_EQ(err_.str(), "pakpeek: " + path("C.ZIP") + ": member without a name, passed over\n");
}

TEST_F(ArchivesRun, LhaNamesInCodePage437AreReadAtEveryHeaderLevel) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        write("UP.LZH", lha_of({{"PLAIN.EXE", executable(false)},
                                {"\x9aN\x8b.exe", executable(true)},
                                {"AFTER.EXE", executable(true)}},
                               level));
        EXPECT_EQ(run({"--archives", "*.EXE"}), 2);
        EXPECT_EQ(out_.str(), text("UP.LZH!AFTER.EXE     Is an LZEXE file\r\n"
                                   "UP.LZH!PLAIN.EXE     Is a regular file\r\n"
                                   "UP.LZH!\x9aN\x8b.EXE       Is an LZEXE file\r\n",
                                   2));
        EXPECT_EQ(err_.str(), "");
        EXPECT_EQ(run({"--archives", "*.EXE"}, true), 2);
        EXPECT_NE(out_.str().find("UP.LZH!\xc3\x9cN\xc3\xaf.EXE       Is an LZEXE"),
                  std::string::npos)
            << out_.str();
        // The directory as typed is shown as typed, in the locale's characters.
        write("D\xc3\xa9/UP.LZH", lha_of({{"\x9aN\x8b.exe", executable(true)}}, level));
        EXPECT_EQ(run({"--archives", "d\xc3\xa9/*.EXE"}, true), 1);
        EXPECT_NE(out_.str().find("D\xc3\xa9/UP.LZH!\xc3\x9cN\xc3\xaf.EXE       Is an LZEXE"),
                  std::string::npos)
            << out_.str();
        std::filesystem::remove_all(root_ / "D\xc3\xa9");
        EXPECT_EQ(run({"--archives", "--format=tsv", "\x9aN*.EXE"}), 1);
        EXPECT_EQ(out_.str(),
                  path("UP.LZH") + "!\xc3\x9cN\xc3\xaf.exe\t\xc3\x9cN\xc3\xaf.EXE\tlzexe\t0.91\n");
    }
}

TEST_F(ArchivesRun, ABangInANameIsWrittenTwice) {
    write("hi!.zip", zip_of({{"a!.exe", executable(true)}}));
    write("b!.exe", executable(false));
    EXPECT_EQ(run({"--archives", "--format=tsv", "*.EXE"}), 1);
    EXPECT_EQ(out_.str(), path("b!!.exe") + "\tB!.EXE\tregular\t-\n" + path("hi!!.zip") +
                              "!a!!.exe\tA!.EXE\tlzexe\t0.91\n");
    EXPECT_EQ(run({"--archives", "*.EXE"}), 1);
    EXPECT_EQ(out_.str(), text("B!.EXE        Is a regular file\r\n"
                               "HI!!.ZIP!A!!.EXE       Is an LZEXE file\r\n",
                               1));
}

} // namespace
