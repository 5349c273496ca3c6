// pakpeek over Linux file names: names of any length, with blanks, several dots, non-ASCII
// characters and any case, given by the shell one by one, quoted, or as response-file lines;
// mistyped names; control bytes in names; response lines far longer than any path.
#include "pakpeek_process.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace pakpeek_test;
namespace fs = std::filesystem;

// A report line: the name, padded to the 13 columns of a DOS name's field, and the verdict.
std::string line(const std::string& name, bool compressed) {
    std::string l = name;
    const std::size_t cut = l.find_last_of("\\/:");
    const std::size_t name_size = cut == std::string::npos ? l.size() : l.size() - cut - 1;
    if (name_size < 13) l.append(13 - name_size, ' ');
    return l + (compressed ? " Is an LZEXE file\r\n" : " Is a regular file\r\n");
}

// The folder of the examples: long names, blanks, several dots, non-ASCII, mixed case, an
// 8.3 name in lower case and two files whose names differ only in case.
void fill(temp_dir& d) {
    d.write("data.backup.exe", compressed_header());
    d.write("installer.exe", compressed_header());
    d.write("setup.exe", compressed_header());
    d.write("longinstaller.exe", compressed_header());
    d.write("My Installer.exe", regular_header());
    d.write("\xc3\x9c"
            "berpr\xc3\xbc"
            "fung.exe",
            compressed_header()); // Überprüfung.exe
    d.write("readme.exe", compressed_header());
    d.write("README.EXE", regular_header());
    d.write("notes.txt", compressed_header());
    d.write("sub/Deep Name.exe", compressed_header());
}

TEST(PakpeekNames, HostNamesAreTestedCountedAndReported) {
    temp_dir dir;
    fill(dir);
    struct row {
        std::vector<std::string> args;
        std::string report; // between the opening and the summary
        int count;
        std::string err;
    };
    const row rows[] = {
        // The name as given where the host name is no DOS name, else the DOS name.
        {{"longinstaller.exe"}, line("longinstaller.exe", true), 1, ""},
        {{"LongInstaller.EXE"}, line("LongInstaller.EXE", true), 1, ""},
        {{"My Installer.exe"}, line("My Installer.exe", false), 0, ""},
        {{"  data.backup.exe\t"}, line("data.backup.exe", true), 1, ""},
        {{"\xc3\x9c"
          "berpr\xc3\xbc"
          "fung.exe"},
         line("\xc3\x9c"
              "berpr\xc3\xbc"
              "fung.exe",
              true),
         1,
         ""},
        {{"setup.exe", "SeTuP.eXe"}, line("SETUP.EXE", true) + line("SETUP.EXE", true), 2, ""},
        {{"sub/Deep Name.exe"}, line("sub/Deep Name.exe", true), 1, ""},
        // The exact host name wins over the DOS name of another file.
        {{"readme.exe", "README.EXE"}, line("readme.exe", true) + line("README.EXE", false), 1, ""},
        // A name given twice is tested twice, as two patterns that find it.
        {{"installer.exe", "installer.exe"},
         line("installer.exe", true) + line("installer.exe", true),
         2,
         ""},
        // Found, but no .EXE: passed over without a word.
        {{"notes.txt"}, "", 0, ""},
        // A mistyped name says so on stderr; a wildcard that matches nothing stays silent.
        {{"instaler.exe", "sub/nosuch.exe", "nodir/x.exe", "*.com", "nodir/*.exe"},
         "",
         0,
         "pakpeek: instaler.exe: no such file\n"
         "pakpeek: sub/nosuch.exe: no such file\n"
         "pakpeek: nodir/x.exe: no such file\n"},
    };
    for (const row& r : rows) {
        const outcome o = run_pakpeek(r.args, dir.path());
        EXPECT_EQ(o.out, opening() + r.report + summary(r.count)) << r.args[0];
        EXPECT_EQ(o.err, r.err) << r.args[0];
        EXPECT_EQ(o.status, r.count) << r.args[0];
    }
}

// The verdicts of a report, in order of the names: what stays the same however the files
// were named.
std::vector<std::string> verdicts(const std::string& out) {
    std::vector<std::string> v;
    for (std::size_t at = 0; (at = out.find(" Is ", at)) != std::string::npos; ++at)
        v.push_back(out.substr(at, out.find('\r', at) - at));
    std::sort(v.begin(), v.end());
    return v;
}

TEST(PakpeekNames, ShellExpandedQuotedAndListedFormsAgree) {
    temp_dir dir;
    fill(dir);
    // What `pakpeek *.exe` hands over, what `find . -iname '*.exe' > list` writes.
    std::vector<std::string> expanded;
    std::string list;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        std::string name = e.path().filename().string(), low = name;
        std::transform(low.begin(), low.end(), low.begin(), ::tolower);
        if (!e.is_regular_file() || !low.ends_with(".exe")) continue;
        expanded.push_back(name);
        list += "./" + name + "\n";
    }
    std::sort(expanded.begin(), expanded.end());
    dir.write("list", list);
    const outcome quoted = run_pakpeek({"*.exe"}, dir.path());
    ASSERT_EQ(quoted.status, 6);
    EXPECT_EQ(verdicts(quoted.out).size(), 8u);
    for (const outcome& o :
         {run_pakpeek(expanded, dir.path()), run_pakpeek({"@list"}, dir.path())}) {
        EXPECT_EQ(verdicts(o.out), verdicts(quoted.out)) << o.out;
        EXPECT_EQ(o.status, quoted.status);
        EXPECT_EQ(o.err, "");
    }
    const outcome o = run_pakpeek({"@list"}, dir.path());
    EXPECT_NE(o.out.find(line("./My Installer.exe", false)), std::string::npos) << o.out;
}

// Every byte that reaches the terminal, but for the line ends, is printable.
void expect_no_control_bytes(const std::string& text, const std::string& what) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n' && i > 0 && (text[i - 1] == '\r' || what == "stderr")) continue;
        EXPECT_TRUE(c >= 32 && c != 127) << what << " byte " << i << ": " << text;
    }
}

TEST(PakpeekNames, ControlBytesInNamesPrintAsQuestionMarks) {
    temp_dir dir;
    const std::string evil = "\x1b]0;PWNED\a\x1b[2J";
    dir.write(evil + "/A.EXE", compressed_header());
    dir.write(evil + "/long name\x7f.exe", compressed_header());
    dir.write("B.EXE", compressed_header());
    dir.write("list", evil + "\\..\\B.EXE\r\n\x1b[2J\\..\\*.EXE\r\n\x1b[2Jnosuch.exe\r\n");
    const outcome o =
        run_pakpeek({evil + "\\*.EXE", evil + "/long name\x7f.exe", "@list"}, dir.path());
    const std::string shown = "?]0;PWNED??[2J";
    EXPECT_EQ(o.out, opening() + line(shown + "\\A.EXE", true) +
                         line(shown + "\\LONGNA~1.EXE", true) +
                         line(shown + "/long name?.exe", true) + line(shown + "\\..\\B.EXE", true) +
                         line("?[2J\\..\\B.EXE", true) + summary(5));
    EXPECT_EQ(o.err, "pakpeek: ?[2Jnosuch.exe: no such file\n");
    expect_no_control_bytes(o.out, "stdout");
    expect_no_control_bytes(o.err, "stderr");
}

TEST(PakpeekNames, AResponseLineOfMegabytesIsReadInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer reserves more address space than the limit allows";
#else
    temp_dir dir;
    dir.write("A.EXE", compressed_header());
    constexpr std::size_t limit = 16 << 20;
    dir.write("list", std::string(24 << 20, 'A') + "\r\nA.EXE\r\n" + std::string(24 << 20, 'B'));
    const outcome o = run_pakpeek_limited({"@list"}, dir.path(), limit);
    EXPECT_EQ(o.out, opening() + line("A.EXE", true) + summary(1));
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, 1);
#endif
}

} // namespace

namespace {

TEST(PakpeekNames, RelativeNamesStartInAWorkingDirectoryThatCannotBeNamed) {
    temp_dir dir;
    dir.write("B.EXE", compressed_header());
    dir.dir("GONE");
    const std::string gone = dir.file("GONE");
    const std::vector<std::string> args = {"*.EXE", "..\\B.EXE", "../*.exe", "A.EXE"};
    const outcome deleted = run_pakpeek_entered(
        args, [&] { return chdir(gone.c_str()) == 0 && rmdir(gone.c_str()) == 0; });
    EXPECT_EQ(deleted.out,
              opening() + line("..\\B.EXE", true) + line("../B.EXE", true) + summary(2));
    EXPECT_EQ(deleted.err, "pakpeek: A.EXE: no such file\n");

    // Deeper than PATH_MAX: made, entered and filled by the child, taken down from inside.
    const std::string step(200, 'd'), header = compressed_header();
    const int depth = 4096 / 200 + 1;
    const outcome deep = run_pakpeek_entered(args, [&] {
        if (chdir(dir.path().c_str()) != 0) return false;
        for (int i = 0; i < depth; ++i)
            if (mkdir(step.c_str(), 0755) != 0 || chdir(step.c_str()) != 0) return false;
        const int fd = open("A.EXE", O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && write(fd, header.data(), header.size()) == ssize_t(header.size()) &&
               close(fd) == 0;
    });
    EXPECT_EQ(deep.out, opening() + line("A.EXE", true) + line("A.EXE", true) + summary(2));
    EXPECT_EQ(deep.err, "pakpeek: ..\\B.EXE: no such file\n");
    const int top = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    for (int i = 0; i < depth; ++i) ASSERT_EQ(chdir(step.c_str()), 0);
    unlink("A.EXE");
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(chdir(".."), 0);
        ASSERT_EQ(rmdir(step.c_str()), 0);
    }
    ASSERT_EQ(fchdir(top), 0);
    close(top);
}

} // namespace

namespace {

// A folder named as a pattern, with or without its trailing separator, stands for its .EXE
// files by DOS rules, and with -r for those of its tree; the lines show the paths as the
// same run with "*.EXE" written out would.
TEST(PakpeekNames, AFolderStandsForItsExeFiles) {
    temp_dir d;
    d.write("dos/GAME.EXE", compressed_header());
    d.write("dos/notes.txt", compressed_header());
    d.write("dos/sub/OLD.EXE", regular_header());
    d.write("list", "dos\r\n");
    const std::string abs = d.str() + "/dos";
    std::string abs_upper = abs;
    for (char& c : abs_upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct row {
        std::vector<std::string> args;
        std::string lines;
        int count;
    };
    const row rows[] = {
        {{"dos"}, line("DOS\\GAME.EXE", true), 1},
        {{"dos/"}, line("DOS/GAME.EXE", true), 1},
        {{"DOS\\"}, line("DOS\\GAME.EXE", true), 1},
        {{"-r", "dos"}, line("DOS\\GAME.EXE", true) + line("DOS\\SUB\\OLD.EXE", false), 1},
        {{"-r", "dos/"}, line("DOS/GAME.EXE", true) + line("DOS/SUB/OLD.EXE", false), 1},
        {{"-r", abs},
         line(abs_upper + "/GAME.EXE", true) + line(abs_upper + "/SUB/OLD.EXE", false),
         1},
        {{"@list"}, line("dos\\GAME.EXE", true), 1},
        {{"-r", "@list"}, line("dos\\GAME.EXE", true) + line("dos\\SUB\\OLD.EXE", false), 1},
    };
    for (const row& r : rows) {
        std::string name;
        for (const std::string& a : r.args) name += "[" + a + "]";
        SCOPED_TRACE(name);
        const outcome o = run_pakpeek(r.args, d.str());
        EXPECT_EQ(o.out, opening() + r.lines + summary(r.count));
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.status, r.count);
    }
}

// In a UTF-8 locale the text report's DOS names are UTF-8, as tindral's screen shows them;
// in C and POSIX they stay code page 437 bytes. What the user typed stays as typed, and the
// reports for other programs are UTF-8 in every locale.
TEST(PakpeekNames, NamesAreWrittenInTheLocalesCharacterSet) {
    temp_dir d;
    const std::string uuml = "\xc3\x9c", iuml = "\xc3\xaf"; // Ü and ï in UTF-8
    d.write(uuml + "n" + iuml + "code.exe", compressed_header());
    d.write("Utils Dir/" + uuml + "n" + iuml + "code.exe", regular_header());
    d.write(uuml + "ber/A.EXE", regular_header());
    const std::string cwd = d.str();
    const auto in_locale = [&](const char* name) {
        return [&cwd, name] { return setenv("LC_ALL", name, 1) == 0 && chdir(cwd.c_str()) == 0; };
    };
    // Ü is 9A and ï 8B in code page 437.
    const std::string cp437_lines = line("\x9aN\x8b"
                                         "CODE.EXE",
                                         true) +
                                    line("UTILSD~1\\\x9aN\x8b"
                                         "CODE.EXE",
                                         false) +
                                    line("\x9a"
                                         "BER\\A.EXE",
                                         false);
    // The same lines, each code page 437 character one UTF-8 character: the columns stay.
    std::string utf8_lines;
    for (char c : cp437_lines)
        utf8_lines += c == '\x9a' ? uuml : c == '\x8b' ? iuml : std::string(1, c);
    // The folder as typed: upper-cased as DOS does (ASCII letters only), its UTF-8 kept.
    const std::string typed = line(uuml + "BER\\A.EXE", false);
    for (const char* loc : {"C", "POSIX"}) {
        SCOPED_TRACE(loc);
        const outcome o = run_pakpeek_entered({"-r", "*.EXE"}, in_locale(loc));
        EXPECT_EQ(o.out, opening() + cp437_lines + summary(1));
        EXPECT_EQ(run_pakpeek_entered({uuml + "ber\\*.EXE"}, in_locale(loc)).out,
                  opening() + typed + summary(0));
    }
    const outcome o = run_pakpeek_entered({"-r", "*.EXE"}, in_locale("C.UTF-8"));
    if (o.out == opening() + cp437_lines + summary(1)) GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(o.out, opening() + utf8_lines + summary(1));
    EXPECT_EQ(run_pakpeek_entered({uuml + "ber\\*.EXE"}, in_locale("C.UTF-8")).out,
              opening() + typed + summary(0));
    EXPECT_EQ(run_pakpeek_entered({"--format=tsv", "*.EXE"}, in_locale("C.UTF-8")).out,
              run_pakpeek_entered({"--format=tsv", "*.EXE"}, in_locale("C")).out);
}

} // namespace

namespace {

// How many calls of a trace name path: strace's lines that hold it.
int calls_naming(const std::string& trace, const std::string& path) {
    int n = 0;
    for (std::size_t at = trace.find(path); at != std::string::npos; at = trace.find(path, at + 1))
        ++n;
    return n;
}

// A file named in full is looked up once, by one stat handed on to its open (a folder
// beside it still is a folder); many names of one folder are looked up in its listing,
// read once, not each by a stat.
TEST(PakpeekNames, ANameGivenInFullIsLookedUpOnce) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's leak check cannot trace a program that strace traces";
#endif
    test_support::run_options on_path;
    on_path.search_path = true;
    if (test_support::run_program({"strace", "-V"}, on_path).status != 0)
        GTEST_SKIP() << "strace is not installed";
    pakpeek_test::temp_dir d;
    d.write("A.EXE", pakpeek_test::compressed_header());
    d.write("SUB/B.EXE", pakpeek_test::regular_header());
    const std::string trace = d.str() + "/trace";
    const auto stats = [&](const std::vector<std::string>& names, int status) {
        std::vector<std::string> argv{"strace",
                                      "-f",
                                      "-e",
                                      "trace=stat,lstat,newfstatat,statx",
                                      "-o",
                                      trace,
                                      std::string(TEST_BIN_DIR) + "/pakpeek",
                                      "-j",
                                      "1"};
        argv.insert(argv.end(), names.begin(), names.end());
        test_support::run_options o;
        o.cwd = d.str();
        o.search_path = true;
        EXPECT_EQ(test_support::run_program(argv, o).status, status);
        std::ifstream in(trace);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string t = stats({"A.EXE", "SUB"}, 1);
    EXPECT_EQ(calls_naming(t, "A.EXE\""), 1) << t;
    std::vector<std::string> many(200, "A.EXE");
    t = stats(many, 200);
    EXPECT_LT(calls_naming(t, "A.EXE\""), 70) << t;
}

} // namespace
