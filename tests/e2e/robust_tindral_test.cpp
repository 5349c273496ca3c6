// tindral over bad data files, index files and settings files, each case a run of the
// built program in a real terminal: it ends the way its case defines (the menu, the prompts,
// a fatal stop, the general error report) with its exit status, without hanging: each wait
// is bounded, and how fast the start is belongs to the benchmarks.
#include "pakpeek_process.h"
#include "support/tty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using pakpeek_test::temp_dir;

const std::string tindral = TEST_BIN_DIR "/tindral";
const std::string menu = "Assonances, Rimes, Suffixes, [Q]uit?";
const std::string drive_prompt = "What drive is KELVORA.DAT on?";
const std::string cant_get_here = " Can't get here from there!"; // rows lose trailing blanks

// Stores each value as two bytes, low byte first, the form in which the cases fill the .NDI files:
// 258 becomes 02 01 and -1 becomes FF FF. Bits above the sixteenth are dropped, so a value must
// fit 16 bits to arrive unchanged.
std::string int16s(const std::vector<int>& values) {
    std::string out;
    for (int v : values) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>((v >> 8) & 0xff);
    }
    return out;
}

// Three words over two assonances, rimes and suffixes, and the five index files that fit.
std::map<std::string, std::string> good_files() {
    // A data line is four padded fields of 12, 4, 6 and 3 characters. "at     2 0" in RIME.NDX
    // means two words, their numbers starting at entry 0 of RIME.NDI, and "og     1 2" one word at
    // entry 2. ASSON.NDX has counts alone, which add up to the three words. A change to the words
    // must be carried through all five index files.
    return {
        {"KELVORA.DAT", "cat         a   at    t  \r\n"
                        "hat         a   at    t  \r\n"
                        "dog         o   og    g  \r\n"},
        {"ASSON.NDX", "a      2\r\no      1\r\n"},
        {"RIME.NDX", "at     2 0\r\nog     1 2\r\n"},
        {"RIME.NDI", int16s({0, 1, 2})},
        {"SUFFIX.NDX", "t      2 0\r\ng      1 2\r\n"},
        {"SUFFIX.NDI", int16s({0, 1, 2})},
    };
}

// Writes the files, all with one modification time so that the indexes are fresh.
void write_all(temp_dir& d, const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) d.write(name, bytes);
    // The times are set after the last write and from one reading of the clock; a time per file
    // could leave an index older than the data. Names that are not in the map, such as a FIFO made
    // by a case, are left alone.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& [name, bytes] : files) fs::last_write_time(d.str() + "/" + name, when);
}

// The first two kinds are runs that wait for a key: they get a q and must exit with 0. The other
// two end by themselves, stop with status 0 and report with status 1.
enum class end_kind { menu_shown, prompts, stop, report };

struct start_case {
    const char* what;
    // Edits the map for plain files, and uses the directory for what a map of bytes cannot
    // express: a folder, a FIFO, a link.
    std::function<void(temp_dir&, std::map<std::string, std::string>&)> change;
    end_kind end;
    std::string text; // the stop's message, or the report's error line
};

std::string mismatch(const std::string& name) {
    return "Index file (" + name + ") does not match the data file.  Terminating.";
}

std::string lines(int n, const std::string& line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

TEST(RobustTindral, StartUpOverBadFiles) {
    using files = std::map<std::string, std::string>;
    // Each case changes a fitting set, so what it breaks is what the run trips over. Start 2 plus
    // count 2 needs entries 2 and 3 where RIME.NDI ends at entry 2; assonance counts of 2 and 2
    // make four words out of three. The size cases use 32768, one more than a signed 16-bit
    // integer can hold.
    const std::vector<start_case> cases = {
        {"a count that is not a number",
         [](temp_dir&, files& f) { f["RIME.NDX"] = "at     x 0\r\nog     1 2\r\n"; },
         end_kind::report, "I/O error 6A, PC=0420"},
        {"a missing start", [](temp_dir&, files& f) { f["RIME.NDX"] = "at     2\r\n"; },
         end_kind::report, "I/O error 6A, PC=0420"},
        {"a negative count", [](temp_dir&, files& f) { f["ASSON.NDX"] = "a      -1\r\n"; },
         end_kind::stop, mismatch("ASSON.NDX")},
        {"a start plus count beyond the .NDI file",
         [](temp_dir&, files& f) { f["RIME.NDX"] = "at     2 2\r\n"; }, end_kind::stop,
         mismatch("RIME.NDX")},
        {"word number 0",
         [](temp_dir&, files& f) {
             // The stored numbers count from 0, so word number 0 is written as -1.
             f["RIME.NDI"] = int16s({-1, 1, 2});
         },
         end_kind::stop, mismatch("RIME.NDI")},
        {"a word number above word_count",
         [](temp_dir&, files& f) {
             // With three words the highest stored number is 2; 3 would be a fourth word.
             f["SUFFIX.NDI"] = int16s({0, 1, 3});
         },
         end_kind::stop, mismatch("SUFFIX.NDI")},
        {"an .NDI file of odd length: the last byte is no integer",
         [](temp_dir&, files& f) { f["RIME.NDI"] += '\x01'; }, end_kind::menu_shown, ""},
        {"more than 32767 entries",
         [](temp_dir&, files& f) { f["SUFFIX.NDX"] = lines(32768, "t      0 0\r\n"); },
         end_kind::stop, mismatch("SUFFIX.NDX")},
        {"more than 32767 integers in an .NDI file",
         [](temp_dir&, files& f) { f["RIME.NDI"] = int16s(std::vector<int>(32768, 0)); },
         end_kind::stop, mismatch("RIME.NDI")},
        {"assonance counts that exceed the words",
         [](temp_dir&, files& f) { f["ASSON.NDX"] = "a      2\r\no      2\r\n"; }, end_kind::stop,
         mismatch("ASSON.NDX")},
        {"a data file with NUL bytes, under the indexes of other words",
         [](temp_dir&, files& f) {
             // The explicit lengths keep the NUL bytes, at which a plain literal would end. The
             // fields keep their widths: 3 + 9 and 4 + 8 characters both fill the 12 of the word,
             // and the last line is 25 NULs, a full record.
             f["KELVORA.DAT"] = std::string("c\0t", 3) + std::string(9, '\0') +
                                "a   at    t  \r\n" + std::string("hat\0", 4) +
                                "        a   at    t  \r\n" + std::string(25, '\0') + "\r\n";
         },
         end_kind::stop, mismatch("ASSON.NDX")},
        {"a data file with a line of 100,000 characters, under the indexes of other words",
         [](temp_dir&, files& f) {
             f["KELVORA.DAT"] = "cat         a   at    t  " + std::string(100000, 'x') +
                                "\r\nhat\r\n" + std::string(100000, 'y') + "\r\n";
         },
         end_kind::stop, mismatch("ASSON.NDX")},
        {"a data file of binary junk, with indexes of nothing",
         [](temp_dir&, files& f) {
             // The fixed seed gives the same junk in each run, so a failure can be repeated.
             std::mt19937 gen(9);
             std::string junk;
             for (int i = 0; i < 200000; ++i) junk += static_cast<char>(gen() % 256);
             for (char& c : junk)
                 if (c == '\x1a') c = 'z'; // the whole file is read
             f["KELVORA.DAT"] = junk;
             for (const char* n : {"ASSON.NDX", "RIME.NDX", "RIME.NDI", "SUFFIX.NDX", "SUFFIX.NDI"})
                 f[n] = "";
         },
         end_kind::stop, mismatch("ASSON.NDX")},
        {"a data file of 32768 lines",
         [](temp_dir&, files& f) {
             // The indexes do not fit these lines either, so the expected message also shows that
             // the word limit is reported ahead of an index mismatch.
             f["KELVORA.DAT"] = lines(32768, "cat         a   at    t  \r\n");
         },
         end_kind::stop, "Data file (KELVORA.DAT) holds more than 32767 words.  Terminating."},
        {"a directory named KELVORA.DAT",
         [](temp_dir& d, files& f) {
             // The name must leave the map, or write_all would try to write a plain file where the
             // directory stands.
             f.erase("KELVORA.DAT");
             d.dir("KELVORA.DAT");
         },
         end_kind::prompts, ""},
        {"a data file that is a FIFO",
         [](temp_dir& d, files& f) {
             // Nothing ever writes to this FIFO: a plain blocking open for reading would hang the
             // start instead of leading to the prompt.
             f.erase("KELVORA.DAT");
             d.make_fifo("KELVORA.DAT");
         },
         end_kind::prompts, ""},
        {"a settings file of one 10 MB line",
         [](temp_dir&, files& f) {
             // The good data file is still in the current directory, yet the drive prompt is
             // expected: a settings file that leads nowhere is not made up for by the data at
             // hand.
             f["KELVORA.INI"] = "C:\\" + std::string(10 << 20, 'W') + "\r\n";
         },
         end_kind::prompts, ""},
        {"a settings line naming a folder whose data file is a FIFO",
         [](temp_dir& d, files& f) {
             d.dir("ELSE");
             d.make_fifo("ELSE/KELVORA.DAT");
             f["KELVORA.INI"] = "C:" + d.dos_path() + "\\ELSE\r\n";
         },
         end_kind::prompts, ""},
        {"a settings line naming a device",
         [](temp_dir&, files& f) { f["KELVORA.INI"] = "C:\\DEV\\ZERO\r\n"; }, end_kind::prompts,
         ""},
        {"a settings line naming a folder whose data file is a device",
         [](temp_dir& d, files& f) {
             d.dir("DEV");
             // /dev/zero has no end, so a program that read its data file through this link to the
             // end would never come to the prompt.
             fs::create_symlink("/dev/zero", d.str() + "/DEV/KELVORA.DAT");
             f["KELVORA.INI"] = "C:" + d.dos_path() + "\\DEV\\\r\n";
         },
         end_kind::prompts, ""},
        {"a settings file that is a FIFO is passed over",
         [](temp_dir& d, files&) { d.make_fifo("KELVORA.INI"); }, end_kind::menu_shown, ""},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        temp_dir dir;
        files f = good_files();
        // The change comes before write_all, which writes whatever the map holds by then.
        c.change(dir, f);
        write_all(dir, f);

        test_support::tty t({tindral}, test_support::tty_options().at(dir.path()));
        std::optional<int> status;
        switch (c.end) {
        case end_kind::menu_shown:
        case end_kind::prompts:
            // A failed ASSERT leaves the whole test, later cases included, while a failed EXPECT
            // lets the loop go on. The q is sent only once the program is known to be asking.
            ASSERT_TRUE(t.wait_for(c.end == end_kind::menu_shown ? menu : drive_prompt))
                << t.text();
            t.send("q");
            status = t.wait_exit();
            EXPECT_EQ(status, 0) << t.text();
            break;
        case end_kind::stop:
        case end_kind::report:
            // The texts are looked for after the exit, so they must still be on the screen when
            // the program is gone.
            status = t.wait_exit();
            EXPECT_EQ(status, c.end == end_kind::stop ? 0 : 1) << t.text();
            EXPECT_TRUE(t.wait_for(c.text)) << t.text();
            if (c.end == end_kind::stop)
                EXPECT_TRUE(t.wait_for(cant_get_here)) << t.text();
            else
                EXPECT_TRUE(t.wait_for("Program aborted")) << t.text();
            break;
        }
    }
}

} // namespace
