// pakpeek's options over a tree of folders: the recursive walk, the reports for other
// programs (read back by a real JSON reader), --help, --version, and where the options end.
#include "pakpeek_process.h"
#include "support/other_user.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace pakpeek_test;
namespace fs = std::filesystem;

std::string header_with(std::string_view tag) {
    std::string h = regular_header();
    h.replace(28, 4, tag);
    return h;
}

// Nested folders, a long folder name, a name that is no UTF-8, a link back up (a loop), a
// name starting with "-", and files of each version tag.
void fill(const temp_dir& d) {
    d.write("a.exe", header_with("LZ91"));
    d.write("-x.exe", regular_header());
    d.write("bad\xff.exe", regular_header());
    d.write("notes.txt", header_with("LZ91"));
    d.write("sub/B.EXE", header_with("LZ09"));
    d.write("sub/deep/c.exe", regular_header());
    d.write("Long Folder/weird name.exe", "MZ LZ"); // the mark, but no tag at 1Ch
    fs::create_directory_symlink("..", d / "sub/loop");
    d.write("list", "sub\\*.exe\r\n");
}

std::string text_report(const std::string& lines, int count) {
    return opening() + lines + summary(count);
}

TEST(PakpeekOptions, EachOptionAndFormatByteForByte) {
    temp_dir d;
    fill(d);
    const std::string p = d.str() + "/";
    struct row {
        std::vector<std::string> args;
        std::string out, err;
        int status;
    };
    const std::string all_text = "-X.EXE        Is a regular file\r\n"
                                 "A.EXE         Is an LZEXE file\r\n"
                                 "BAD~1.EXE     Is a regular file\r\n";
    const std::string tree_text = all_text + "LONGFO~1\\WEIRDN~1.EXE  Is an LZEXE file\r\n"
                                             "SUB\\B.EXE         Is an LZEXE file\r\n"
                                             "SUB\\DEEP\\C.EXE         Is a regular file\r\n";
    const auto unknown = [](const std::string& option) {
        return "pakpeek: unknown option '" + option +
               "'\npakpeek: put \"--\" before a pattern that starts with \"-\": pakpeek -- "
               "-x.exe\n";
    };
    const std::string json_tree =
        "{\"path\":\"" + p +
        "sub/B.EXE\",\"dos_name\":\"B.EXE\",\"verdict\":\"lzexe\",\"version\":\"0.90\"}\n"
        "{\"path\":\"" +
        p + "sub/deep/c.exe\",\"dos_name\":\"C.EXE\",\"verdict\":\"regular\",\"version\":null}\n";
    const row rows[] = {
        // Without options, today's report.
        {{"*.EXE"}, text_report(all_text, 1), "", 1},
        {{"-r", "*.EXE"}, text_report(tree_text, 3), "", 3},
        {{"--recursive", "*.exe"}, text_report(tree_text, 3), "", 3},
        {{"--format=tsv", "-r", "*.exe"},
         p + "-x.exe\t-X.EXE\tregular\t-\n" + p + "a.exe\tA.EXE\tlzexe\t0.91\n" + p +
             "bad\\xff.exe\tBAD~1.EXE\tregular\t-\n" + p +
             "Long Folder/weird name.exe\tWEIRDN~1.EXE\tlzexe\tunknown\n" + p +
             "sub/B.EXE\tB.EXE\tlzexe\t0.90\n" + p + "sub/deep/c.exe\tC.EXE\tregular\t-\n",
         "",
         3},
        {{"-r", "--format=jsonl", "sub\\*.EXE"},
         "{\"path\":\"" + p +
             "sub/B.EXE\",\"dos_name\":\"B.EXE\",\"verdict\":\"lzexe\",\"version\":\"0.90\"}\n"
             "{\"path\":\"" +
             p +
             "sub/deep/c.exe\",\"dos_name\":\"C.EXE\",\"verdict\":\"regular\",\"version\":"
             "null}\n",
         "",
         1},
        {{"--format=jsonl", "bad\xff.exe"},
         "{\"path\":\"" + p +
             "bad\\udcff.exe\",\"dos_name\":\"BAD~1.EXE\",\"verdict\":\"regular\",\"version\":"
             "null}\n",
         "",
         0},
        // The folders below are joined with the separator that the pattern uses.
        {{"-r", "sub/*.exe"},
         text_report("SUB/B.EXE         Is an LZEXE file\r\n"
                     "SUB/DEEP/C.EXE         Is a regular file\r\n",
                     1),
         "",
         1},
        // A response file's lines are walked too, and shown as written.
        {{"-r", "@list"},
         text_report("sub\\B.EXE         Is an LZEXE file\r\n"
                     "sub\\DEEP\\C.EXE         Is a regular file\r\n",
                     1),
         "",
         1},
        // A name without wildcards is looked for in every folder; the line on stderr comes
        // once, when no folder holds it.
        {{"-r", "c.exe"}, text_report("SUB\\DEEP\\C.EXE         Is a regular file\r\n", 0), "", 0},
        {{"-r", "nosuch.exe"}, text_report("", 0), "pakpeek: nosuch.exe: no such file\n", 0},
        // Where the options end: "--", the first pattern, and an argument that is no option.
        {{"--", "-x.exe"}, text_report("-X.EXE        Is a regular file\r\n", 0), "", 0},
        {{"a.exe", "-r"},
         text_report("A.EXE         Is an LZEXE file\r\n", 1),
         "pakpeek: -r: no such file\n",
         1},
        {{"--", "--", "a.exe"},
         text_report("A.EXE         Is an LZEXE file\r\n", 1),
         "pakpeek: --: no such file\n",
         1},
        // A value as the next argument, an abbreviation, and blanks that end nothing.
        {{"--format", "jsonl", "-r", "sub\\*.EXE"}, json_tree, "", 1},
        {{"--form", "jsonl", " ", "--recursive", "sub\\*.EXE"}, json_tree, "", 1},
        // Before the first pattern, an argument that starts with "-" is an option or refused,
        // with nothing on stdout.
        {{"-x.exe"}, "", unknown("-x"), 255},
        {{"-r", "-R", "a.exe"}, "", unknown("-R"), 255},
        {{"-rx", "a.exe"}, "", unknown("-x"), 255},
        {{"--frmat=json", "a.exe"}, "", unknown("--frmat"), 255},
        // An abbreviation of several options names them, a value given or not.
        {{"--archive", "a.exe"},
         "",
         "pakpeek: option '--archive' is ambiguous: --archives, --archive-budget\n",
         255},
        {{"--arch=2", "a.exe"},
         "",
         "pakpeek: option '--arch' is ambiguous: --archives, --archive-budget\n",
         255},
        {{"--format=csv", "a.exe"},
         "",
         "pakpeek: --format takes tsv, json or jsonl, not 'csv'\n",
         255},
        {{"--format", "a.exe"},
         "",
         "pakpeek: --format takes tsv, json or jsonl, not 'a.exe'\n",
         255},
        {{"-r", "--format"}, "", "pakpeek: --format needs a value: tsv, json or jsonl\n", 255},
        {{"--recursive=yes", "a.exe"}, "", "pakpeek: --recursive takes no value\n", 255},
        // --help after other options, and whatever patterns follow.
        {{"-r", "--help", "*.EXE"},
         opening() + test_support::pakpeek_text::help() +
             "Usage: pakpeek [OPTION]... PATTERN...\r\n"
             "Options, given before the first pattern:\r\n"
             "  -r, --recursive    check each pattern in its directory and in every one "
             "below\r\n"
             "      --format=tsv   one line a file: host path, DOS name, verdict, version\r\n"
             "      --format=json  one JSON array: an object a file with the same fields\r\n"
             "      --format=jsonl the same objects, one a line (JSON Lines)\r\n"
             "      --identify     name the packer of each file, or say it is none\r\n"
             "      --summary      end the report with the run's totals\r\n"
             "      --archives     search ZIP, LHA and RAR archives as if they were "
             "directories\r\n"
             "      --archive-budget=MIB  unpack at most MIB MiB from one archive (default "
             "64)\r\n"
             "  -j, --jobs=N       read files and archives on N threads (default: the "
             "processors)\r\n"
             "      --help         show this text and exit\r\n"
             "      --version      show the version and exit\r\n"
             "      --             end the options: every argument after it is a pattern\r\n"
             "The exit status is the number of compressed files found, at most 255.\r\n",
         "",
         0},
        // Options and no pattern: the help as without arguments.
        {{"--format=json"}, opening() + test_support::pakpeek_text::help(), "", 0},
    };
    for (const row& r : rows) {
        std::string name;
        for (const std::string& a : r.args) name += "[" + a + "]";
        SCOPED_TRACE(name);
        const outcome o = run_pakpeek(r.args, d.str());
        EXPECT_EQ(o.out, r.out);
        EXPECT_EQ(o.err, r.err);
        EXPECT_EQ(o.status, r.status);
    }
}

TEST(PakpeekOptions, VersionIsOneLine) {
    temp_dir d;
    const outcome o = run_pakpeek({"--version", "*.EXE"}, d.str());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out.rfind("pakpeek ", 0), 0u) << o.out;
    EXPECT_EQ(o.out.find('\n'), o.out.size() - 1) << o.out;
    EXPECT_EQ(o.out.find('\r'), std::string::npos);
}

// The JSON lines as python3's reader takes them: each line one object, the path given back
// byte for byte (a byte that is no UTF-8 included) by the file system's encoding.
TEST(PakpeekOptions, JsonLinesReadByAJsonReader) {
    if (std::system("python3 -c '' 2>/dev/null") != 0) GTEST_SKIP() << "no python3";
    temp_dir d;
    fill(d);
    d.write("ctl\x1b[2J\t\"q\\.exe", header_with("LZ91"));
    const outcome o = run_pakpeek({"--format=jsonl", "-r", "*.EXE"}, d.str());
    ASSERT_EQ(o.status, 4);
    d.write("out.json", o.out);
    const std::string script = d.file("read.py");
    d.write("read.py", "import json, os, sys\n"
                       "for line in open(sys.argv[1], encoding='utf-8'):\n"
                       "    o = json.loads(line)\n"
                       "    assert sorted(o) == ['dos_name', 'path', 'verdict', 'version']\n"
                       "    p = os.fsencode(o['path'])\n"
                       "    assert os.path.isfile(p), p\n"
                       "    print(p.hex(), o['dos_name'], o['verdict'], o['version'])\n");
    const std::string cmd = "cd '" + d.str() + "' && python3 read.py out.json > got 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << d.read("got");
    const auto hex = [&](const std::string& rel) {
        std::string h;
        for (unsigned char c : d.file(rel)) {
            static const char digits[] = "0123456789abcdef";
            h += digits[c >> 4];
            h += digits[c & 15];
        }
        return h;
    };
    EXPECT_EQ(d.read("got"),
              hex("-x.exe") + " -X.EXE regular None\n" + hex("a.exe") + " A.EXE lzexe 0.91\n" +
                  hex("bad\xff.exe") + " BAD~1.EXE regular None\n" + hex("ctl\x1b[2J\t\"q\\.exe") +
                  " CTL2JQ~1.EXE lzexe 0.91\n" + hex("Long Folder/weird name.exe") +
                  " WEIRDN~1.EXE lzexe unknown\n" + hex("sub/B.EXE") + " B.EXE lzexe 0.90\n" +
                  hex("sub/deep/c.exe") + " C.EXE regular None\n");
}

// --format json is one document: an array of the records as they come, the totals its last
// element, "[]" when nothing is found, whatever was said on stderr on the way; python3's
// reader takes every one of them.
TEST(PakpeekOptions, JsonIsOneArrayReadByAJsonReader) {
    temp_dir d;
    fill(d);
    const std::string p = d.str() + "/";
    const std::string b = "{\"path\":\"" + p +
                          "sub/B.EXE\",\"dos_name\":\"B.EXE\",\"verdict\":\"lzexe\","
                          "\"version\":\"0.90\"}";
    const std::string c = "{\"path\":\"" + p +
                          "sub/deep/c.exe\",\"dos_name\":\"C.EXE\",\"verdict\":\"regular\","
                          "\"version\":null}";
    const std::string totals = "{\"summary\":{\"files\":1,\"executables\":0,\"compressed\":1,"
                               "\"packed\":{\"lzexe\":0,\"pklite\":0,\"exepack\":0,\"diet\":0},"
                               "\"unreadable\":0,\"passed_over\":0}}";
    struct row {
        std::vector<std::string> args;
        std::string out, err;
    };
    const row rows[] = {
        {{"-r", "--format=json", "sub\\*.EXE"}, "[\n " + b + ",\n " + c + "\n]\n", ""},
        {{"--format=json", "--summary", "nosuch.exe", "sub\\B.EXE", "@missing"},
         "[\n " + b + ",\n " + totals + "\n]\n",
         "pakpeek: nosuch.exe: no such file\n"},
        {{"--format=json", "none*.exe"}, "[]\n", ""},
        {{"--format=json", "@missing"}, "[]\n", ""},
        {{"--format=jsonl", "none*.exe"}, "", ""},
    };
    const bool python = std::system("python3 -c '' 2>/dev/null") == 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.args.back());
        const outcome o = run_pakpeek(r.args, d.str());
        EXPECT_EQ(o.out, r.out);
        EXPECT_EQ(o.err, r.err);
        if (!python || r.args[0] == "--format=jsonl") continue;
        d.write("out.json", o.out);
        const std::string cmd = "python3 -m json.tool '" + d.file("out.json") + "' >/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    // The whole tree, a loop and a name that is no UTF-8 on the way.
    const outcome tree = run_pakpeek({"-r", "--format=json", "--identify", "*.EXE"}, d.str());
    EXPECT_EQ(tree.status, 3);
    d.write("out.json", tree.out);
    if (!python) GTEST_SKIP() << "no python3";
    const std::string cmd = "python3 -c 'import json,sys; a = json.load(open(sys.argv[1])); "
                            "assert len(a) == 6, a' '" +
                            d.file("out.json") + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << tree.out;
}

// As a user that cannot read them (the other user when run as root, else this one): a
// folder is passed over with a line on stderr, the walk goes on, and a file it cannot open
// is reported as not readable.
TEST(PakpeekOptions, UnreadableFolderAndFile) {
    const bool root = geteuid() == 0;
    if (root) SKIP_UNLESS_OTHER_USER();
    temp_dir d;
    fill(d);
    d.write("locked/z.exe", header_with("LZ91"));
    d.write("sub/shut.exe", header_with("LZ91"), 0);
    ASSERT_EQ(chmod(d.file("locked").c_str(), 0), 0);
    if (!root && access(d.file("locked").c_str(), R_OK) == 0) {
        chmod(d.file("locked").c_str(), 0755);
        GTEST_SKIP() << "this user reads folders without permission";
    }
    const outcome o = run_pakpeek({"-r", "--format=tsv", "*.EXE"}, d.str(), root);
    // The totals count the file as unreadable and the folder as passed over.
    const outcome totals = run_pakpeek({"-r", "--summary", "--format=tsv", "*.EXE"}, d.str(), root);
    chmod(d.file("locked").c_str(), 0755);
    const std::string p = d.str() + "/";
    EXPECT_EQ(o.err, "pakpeek: " + p + "locked: directory not readable, passed over\n");
    EXPECT_EQ(o.out, p + "-x.exe\t-X.EXE\tregular\t-\n" + p + "a.exe\tA.EXE\tlzexe\t0.91\n" + p +
                         "bad\\xff.exe\tBAD~1.EXE\tregular\t-\n" + p +
                         "Long Folder/weird name.exe\tWEIRDN~1.EXE\tlzexe\tunknown\n" + p +
                         "sub/B.EXE\tB.EXE\tlzexe\t0.90\n" + p +
                         "sub/shut.exe\tSHUT.EXE\tunreadable\t-\n" + p +
                         "sub/deep/c.exe\tC.EXE\tregular\t-\n");
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(totals.out, o.out + "summary\tfiles=7\texecutables=0\tcompressed=3\tlzexe=0"
                                  "\tpklite=0\texepack=0\tdiet=0\tunreadable=1\tpassed_over=1\n");
}

} // namespace
