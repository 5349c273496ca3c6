// The recursive walk in-process: the patterns of one folder walked together, and each
// folder read once, through its own handle.
#include "pakpeek/checker.h"
#include "support/pakpeek_text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using test_support::pakpeek_text::opening;
using test_support::pakpeek_text::summary;

class PakpeekWalk : public ::testing::Test {
  protected:
    void write(const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories((tmp_.path() / rel).parent_path());
        std::ofstream(tmp_.path() / rel, std::ios::binary) << bytes;
    }
    test_support::temp_dir tmp_{"pkwalk-"};
};

std::string line(const std::string& dir, const std::string& name, bool lz) {
    return dir + name + std::string(13 - name.size(), ' ') +
           (lz ? " Is an LZEXE file\r\n" : " Is a regular file\r\n");
}

// Names and patterns of one directory part share one walk: each folder is searched for all
// of them in their order before the walk goes on, and a name that no folder holds is said
// once the walk is done, in the order of the names.
TEST_F(PakpeekWalk, PatternsOfOneFolderShareTheWalk) {
    write("A.EXE", "MZ LZ");
    write("B.EXE", "MZ");
    write("SUB/A.EXE", "MZ");
    write("SUB/B.EXE", "MZ LZ");
    write("SUB/C1.EXE", "MZ");
    write("OTHER/A.EXE", "MZ");
    write("LIST", "\\A.EXE\r\n\\NONE.EXE\r\n\\C*.EXE\r\n");
    const dos::drive disk(tmp_.str());
    std::ostringstream out, err;
    EXPECT_EQ(pakpeek::run({"-r", "\\SUB\\A.EXE", "\\A.EXE", "\\NOPE.EXE", "\\B.EXE", "\\C*.EXE",
                            "\\LOST.EXE", "@\\LIST"},
                           disk, out, err),
              3);
    const std::string lines =
        // A pattern of another directory part walks alone.
        line("\\SUB\\", "A.EXE", false) +
        // The four patterns of "\" in each folder, then the next folder.
        line("\\", "A.EXE", true) + line("\\", "B.EXE", false) + line("\\OTHER\\", "A.EXE", false) +
        line("\\SUB\\", "A.EXE", false) + line("\\SUB\\", "B.EXE", true) +
        line("\\SUB\\", "C1.EXE", false) +
        // The response file's lines walk apart from the words before them.
        line("\\", "A.EXE", true) + line("\\OTHER\\", "A.EXE", false) +
        line("\\SUB\\", "A.EXE", false) + line("\\SUB\\", "C1.EXE", false);
    EXPECT_EQ(out.str(), opening() + lines + summary(3));
    EXPECT_EQ(err.str(), "pakpeek: \\NOPE.EXE: no such file\n"
                         "pakpeek: \\LOST.EXE: no such file\n"
                         "pakpeek: \\NONE.EXE: no such file\n");
}

// Many names over a tree: each looked up by hash in every folder, with the same answers as
// one name at a time, a name in another case included.
TEST_F(PakpeekWalk, ManyNamesFindWhatOneNameFinds) {
    std::vector<std::string> args{"-r"};
    for (int i = 0; i < 300; ++i) {
        const std::string name = std::string("F").append(std::to_string(i)).append(".EXE");
        write(name, "MZ");
        if (i % 100 == 0) write(std::string("SUB/").append(name), "MZ LZ");
        args.push_back(std::string("\\").append(name));
    }
    write("SUB/lower.exe", "MZ");
    args.emplace_back("\\LOWER.EXE");
    const dos::drive disk(tmp_.str());
    std::ostringstream all, err;
    pakpeek::run(args, disk, all, err);
    std::string expected;
    const auto name = [](int i) {
        return std::string("F").append(std::to_string(i)).append(".EXE");
    };
    for (int i = 0; i < 300; ++i) expected += line("\\", name(i), false);
    for (int i : {0, 100, 200}) expected += line("\\SUB\\", name(i), true);
    expected += line("\\SUB\\", "LOWER.EXE", false);
    EXPECT_EQ(all.str(), opening() + expected + summary(3));
    EXPECT_EQ(err.str(), "");
}

// The walk reads the pattern's own folder through its handle, once for its files and its
// folders: the drive keeps no listing of it beside the walk's.
TEST_F(PakpeekWalk, TheTopFolderIsListedOnce) {
    write("A.EXE", "MZ LZ");
    write("SUB/B.EXE", "MZ");
    const dos::drive disk(tmp_.str());
    std::ostringstream out, err;
    EXPECT_EQ(pakpeek::run({"-r", "\\*.EXE"}, disk, out, err), 1);
    EXPECT_EQ(out.str(),
              opening() + line("\\", "A.EXE", true) + line("\\SUB\\", "B.EXE", false) + summary(1));
    EXPECT_EQ(disk.listings_read(), 0U);
}

} // namespace
