// The built pakpeek run as a process over fixture directories: stdout bytes and exit status.
#include "pakpeek_process.h"
#include "support/other_user.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace pakpeek_test;
namespace pakpeek_text = test_support::pakpeek_text;
using namespace std::string_literals;

std::string line(const std::string& dir, const std::string& name, const std::string& verdict) {
    return dir + name + std::string(13 - name.size(), ' ') + verdict + "\r\n";
}
std::string lz(const std::string& dir, const std::string& name) {
    return line(dir, name, " Is an LZEXE file");
}
std::string reg(const std::string& dir, const std::string& name) {
    return line(dir, name, " Is a regular file");
}

TEST(PakpeekProcess, WithoutWordsShowsTheHelp) {
    temp_dir dir;
    dir.write("A.EXE", compressed_header());
    const std::vector<std::vector<std::string>> cases = {{}, {""}, {"   "}, {" \t ", "\t"}};
    for (const auto& args : cases) {
        const outcome r = run_pakpeek(args, dir.path());
        EXPECT_EQ(r.out, opening() + pakpeek_text::help()) << args.size();
        EXPECT_EQ(r.status, 0);
    }
}

TEST(PakpeekProcess, TellsCompressedFromRegularFiles) {
    temp_dir dir;
    dir.write("A.EXE", compressed_header());
    dir.write("B.EXE", regular_header());
    dir.write("C.EXE", "0123LZ6789");
    dir.write("D.EXE", "");
    dir.write("E.EXE", "MZ" + std::string(26, '\0') + "lz91");
    dir.write("a long compressed name.exe", compressed_header());
    dir.write("NOTES.TXT", compressed_header());
    // Neither a directory nor a FIFO is a file to test, and the FIFO must not block.
    dir.dir("X.EXE");
    dir.make_fifo("Y.EXE");
    const outcome r = run_pakpeek({"*.EXE"}, dir.path());
    EXPECT_EQ(r.out, opening() + lz("", "A.EXE") + lz("", "ALONGC~1.EXE") + reg("", "B.EXE") +
                         lz("", "C.EXE") + reg("", "D.EXE") + reg("", "E.EXE") + summary(3));
    EXPECT_EQ(r.status, 3);
}

TEST(PakpeekProcess, ReadOnlyFilesAreTestedAndUnreadableOnesSaidSo) {
    SKIP_UNLESS_OTHER_USER();
    temp_dir dir;
    dir.write("R.EXE", compressed_header(), 0444);
    dir.write("U.EXE", compressed_header(), 0000);
    dir.write("W.EXE", regular_header(), 0644);
    const outcome r = run_pakpeek({"*.EXE"}, dir.path(), true);
    EXPECT_EQ(r.out, opening() + lz("", "R.EXE") + line("", "U.EXE", " Is not readable") +
                         reg("", "W.EXE") + summary(1));
    EXPECT_EQ(r.status, 1);
}

TEST(PakpeekProcess, WordsCaseAndDirectoryParts) {
    temp_dir dir;
    dir.write("A.EXE", compressed_header());
    dir.write("B.EXE", regular_header());
    dir.write("SUB/A1.EXE", compressed_header());
    dir.write("SUB/B1.EXE", regular_header());
    dir.write("SUB/C1.COM", compressed_header());
    dir.write("TOOLS.EXE/P.COM", compressed_header());
    dir.write("TOOLS.EXE/README.TXT", regular_header());
    const std::string abs = dir.dos_path();
    const std::string host_abs = "/TMP/" + abs.substr(5) + "/";
    struct row {
        std::vector<std::string> args;
        std::string report;
        int status;
    };
    const row rows[] = {
        {{"A.EXE", "", "B.EXE"}, lz("", "A.EXE") + reg("", "B.EXE") + summary(1), 1},
        // One argument is one pattern, blanks and tabs inside it included.
        {{"A.EXE    B.EXE"}, summary(0), 0},
        {{"A.EXE\tB.EXE"}, summary(0), 0},
        {{"a*.exe"}, lz("", "A.EXE") + summary(1), 1},
        {{"sub\\a*.exe"}, lz("SUB\\", "A1.EXE") + summary(1), 1},
        {{"C:SUB\\*.*"}, lz("C:SUB\\", "A1.EXE") + reg("C:SUB\\", "B1.EXE") + summary(1), 1},
        {{"sub/*.exe"}, lz("SUB/", "A1.EXE") + reg("SUB/", "B1.EXE") + summary(1), 1},
        {{"c:" + abs + "\\sub\\a*.exe"}, lz("C:" + abs + "\\SUB\\", "A1.EXE") + summary(1), 1},
        {{host_abs + "sub/b1.exe"}, reg(host_abs + "SUB/", "B1.EXE") + summary(0), 0},
        // A directory whose name holds .EXE lets every file in it through.
        {{"TOOLS.EXE\\*.*"},
         lz("TOOLS.EXE\\", "P.COM") + reg("TOOLS.EXE\\", "README.TXT") + summary(1),
         1},
        {{"*.COM", "NODIR\\*.EXE", "B:*.EXE", "SUB\\*"}, summary(0), 0},
        {{"@"}, "No matching files\r\n", 0},
        {{"@MISSING", "@"}, "No matching files\r\n", 0},
        {{"@", "B.EXE"}, reg("", "B.EXE") + summary(0), 0},
    };
    for (const row& r : rows) {
        const outcome o = run_pakpeek(r.args, dir.path());
        EXPECT_EQ(o.out, opening() + r.report) << r.args[0];
        EXPECT_EQ(o.status, r.status) << r.args[0];
    }
}

TEST(PakpeekProcess, ResponseFiles) {
    temp_dir dir;
    dir.write("A.EXE", compressed_header());
    dir.write("B.EXE", regular_header());
    dir.write("SUB/A1.EXE", compressed_header());
    dir.write("INNER", "B.EXE\r\n");
    dir.make_fifo("PIPE");
    dir.dir("FOLDER");
    struct row {
        std::string bytes;
        std::string report;
        int status;
    };
    const row rows[] = {
        // Lines keep their case, directory part included; files come in line order.
        {"B.EXE\r\nsub\\a1.exe\r\nA.EXE\r\n",
         reg("", "B.EXE") + lz("sub\\", "A1.EXE") + lz("", "A.EXE") + summary(2), 2},
        {"B.EXE\nA.EXE\n", reg("", "B.EXE") + lz("", "A.EXE") + summary(1), 1},
        {"B.EXE\r\n\x1a", reg("", "B.EXE") + summary(0), 0},
        {"B.EXE\r\n\r\n", reg("", "B.EXE") + summary(0), 0},
        {"B.EXE", reg("", "B.EXE") + summary(0), 0},
        // An empty line is a pattern that finds nothing, an empty file holds none; a lone
        // CR ends a line, and a byte-order mark at the start is no part of the first.
        {"\r\n", summary(0), 0},
        {"\x1a", summary(0), 0},
        {"\r\n\r\r\n", summary(0), 0},
        {"", "No matching files\r\n", 0},
        {"\xef\xbb\xbf"
         "A.EXE\rB.EXE\r\r\nA.EXE",
         lz("", "A.EXE") + reg("", "B.EXE") + lz("", "A.EXE") + summary(2), 2},
        // Response files do not nest: @INNER is a name that finds nothing.
        {"@INNER\r\nA.EXE\r\n", lz("", "A.EXE") + summary(1), 1},
    };
    for (const row& r : rows) {
        dir.write("LIST", r.bytes);
        const outcome o = run_pakpeek({"@list"}, dir.path());
        EXPECT_EQ(o.out, opening() + r.report) << r.bytes;
        EXPECT_EQ(o.status, r.status) << r.bytes;
        // Only @INNER, a name that finds no file, is said on standard error.
        if (r.bytes.find('@') == std::string::npos) {
            EXPECT_EQ(o.err, "") << r.bytes;
        }
    }
    // A folder or a device is refused with a line, a missing file in silence.
    const outcome o = run_pakpeek({"@FOLDER", "@INNER", "@NOSUCH", "@/dev/null"}, dir.path());
    EXPECT_EQ(o.out, opening() + reg("", "B.EXE") + summary(0));
    EXPECT_EQ(o.err, "pakpeek: FOLDER: is a directory, not a response file\n"
                     "pakpeek: /dev/null: is a device, not a response file\n");
    EXPECT_EQ(o.status, 0);
}

// Pipes are read as regular files are: standard input, a pipe by its /dev/fd name (what
// the shell's <(...) gives), and a FIFO whose writer comes along later.
TEST(PakpeekProcess, ResponseFilesFromPipes) {
    temp_dir dir;
    dir.write("GAME.EXE", compressed_header());
    dir.write("OLD.EXE", regular_header());
    dir.make_fifo("FIFO");
    const std::string cwd = dir.str(), list = "GAME.EXE\nOLD.EXE\n";
    const std::string report = opening() + lz("", "GAME.EXE") + reg("", "OLD.EXE") + summary(1);
    // Fills a pipe (it holds a few lines without a reader) and gives its read end fd.
    const auto piped_to = [&](int fd) {
        return [&, fd] {
            int p[2];
            if (chdir(cwd.c_str()) != 0 || pipe(p) != 0) return false;
            const bool written = write(p[1], list.data(), list.size()) == ssize_t(list.size());
            return written && close(p[1]) == 0 && dup2(p[0], fd) == fd;
        };
    };
    for (const auto& [arg, fd] :
         {std::pair<std::string, int>{"@/dev/stdin", 0}, {"@/dev/fd/5", 5}}) {
        SCOPED_TRACE(arg);
        const outcome o = run_pakpeek_entered({arg}, piped_to(fd));
        EXPECT_EQ(o.out, report);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.status, 1);
    }
    // The writer opens the FIFO once pakpeek waits on it; until then its open finds no reader.
    std::thread writer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
            fd = open(dir.file("FIFO").c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0) return;
        (void)!write(fd, list.data(), list.size());
        close(fd);
    });
    const outcome o = run_pakpeek({"@FIFO"}, cwd);
    writer.join();
    EXPECT_EQ(o.out, report);
    EXPECT_EQ(o.status, 1);
}

TEST(PakpeekProcess, MoreThan255CompressedFilesEndWith255) {
    temp_dir dir;
    std::string expected = opening();
    for (int i = 0; i < 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.EXE", i);
        dir.write(name, compressed_header());
        expected += lz("", name);
    }
    const outcome r = run_pakpeek({"*.EXE"}, dir.path());
    EXPECT_EQ(r.out, expected + summary(300));
    EXPECT_EQ(r.status, 255);
}

} // namespace
