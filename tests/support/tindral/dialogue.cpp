/*
 * Backs the scripted dialogue with its temporary root folder, its fixture files and its in-memory
 * tables, and turns screen contents into something a test can compare. Constructing a dialogue
 * moves the process into the new folder and types the first keys; a test then fills files or
 * tables and calls run or run_program. The index files are derived from the same 25-column lines
 * as the data file, so the two agree. Words count from 0 in those files, while the tables in
 * memory keep slot 0 as a filler.
 */
#include "support/tindral/dialogue.h"

#include "tindral/menu/menu.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace test_support {

namespace {

// Cuts as well as pads, so the result is exactly width bytes long.
std::string padded(std::string_view s, std::size_t width) {
    std::string r(s.substr(0, width));
    r.resize(width, ' ');
    return r;
}

// ASCII letters only, whatever the locale.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The 6-character key of a line: columns from..from+width-1, blank-padded, lower-cased.
std::string key_of(const std::string& line, std::size_t from, std::size_t width) {
    // Padding to the full 25 columns first keeps substr in range on a short line, whose missing
    // fields then read as blanks.
    std::string cols = padded(line, 25);
    return padded(lower(cols.substr(from, width)), 6);
}

struct grouped {
    std::vector<std::string> keys;
    std::vector<std::vector<int>> words; // 0-based
};

// Entries keep the order of first use; the map only finds the entry of a key seen before. With the
// sample database, suffix t gets words 0, 1, 6 and n gets 2, 3, 4, 5.
grouped group_by(const std::vector<std::string>& lines, std::size_t from, std::size_t width) {
    grouped g;
    std::map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string k = key_of(lines[i], from, width);
        // When the key is already known, emplace leaves the stored position alone, and it->second
        // is the earlier entry.
        auto [it, fresh] = at.emplace(k, g.keys.size());
        if (fresh) {
            g.keys.push_back(k);
            g.words.emplace_back();
        }
        g.words[it->second].push_back(static_cast<int>(i));
    }
    return g;
}

// The start is the sum of the sizes before an entry: sample suffixes t and n, with 3 and 4 words,
// start at 0 and 3.
std::string ndx_of(const grouped& g, bool with_start) {
    std::ostringstream out;
    std::size_t start = 0;
    for (std::size_t e = 0; e < g.keys.size(); ++e) {
        out << g.keys[e] << ' ' << g.words[e].size();
        if (with_start) out << ' ' << start;
        out << "\r\n";
        start += g.words[e].size();
    }
    return out.str();
}

// Joins the word lists in the entry order ndx_of uses, which is what makes its starts valid
// positions here. The sample suffixes give 0, 1, 6, 2, 3, 4, 5.
std::string ndi_of(const grouped& g) {
    std::vector<int> all;
    for (const auto& w : g.words) all.insert(all.end(), w.begin(), w.end());
    return int16_file(all);
}

} // namespace

std::int64_t local_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value lets mktime decide whether summer time applies on that date.
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

std::int64_t base_time() {
    return local_time(2024, 3, 10, 12, 0, 0);
}

// Members are built in declaration order: the folder must exist before back_ enters it, and the
// devices before prog receives them. Destruction runs backwards, so the working directory is
// restored before the folder is removed.
dialogue::dialogue(std::string_view keys)
    : folder_("td"), back_(folder_.path()), root(fs::canonical(folder_.path())),
      disk(root.string()), prog(scr, kbd, disk, clk, prn) {
    // The list's room as the first list built makes it: tests write their lists into it.
    prog.look.result_list.assign(tindral::max_words + 1, 0);
    blank_screen();
    kbd.type(keys);
}

void dialogue::blank_screen() {
    scr.text_background(dos::blue);
    scr.text_color(dos::cyan);
    scr.clr_scr();
}

fs::path dialogue::host(std::string_view rel) const {
    // Joining an empty path would leave a trailing slash on the root. An absolute rel would
    // replace the root, so callers pass relative ones.
    return rel.empty() ? root : root / rel;
}

void dialogue::cd(std::string_view rel) {
    fs::create_directories(host(rel));
    fs::current_path(host(rel));
}

void dialogue::write_file(std::string_view rel, std::string_view bytes) {
    fs::path p = host(rel);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void dialogue::write_file(std::string_view rel, std::string_view bytes, std::int64_t mtime) {
    // The time is set last, because writing the file updates it.
    write_file(rel, bytes);
    set_mtime(rel, mtime);
}

void dialogue::set_mtime(std::string_view rel, std::int64_t mtime) {
    // The first element is the access time, the second the modification time; both get the same
    // value.
    timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
    if (utimensat(AT_FDCWD, host(rel).c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + host(rel).string());
}

// A file that cannot be opened gives "", just as an empty one does; exists tells them apart.
std::string dialogue::read_file(std::string_view rel) const {
    std::ifstream in(host(rel), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool dialogue::exists(std::string_view rel) const {
    return fs::exists(host(rel));
}

// Only dos::program_exit is caught; another exception reaches the test. Since a program could
// itself end with -1, thrown is what separates that from a plain return.
int dialogue::run(const std::function<void(tindral::program&)>& f) {
    thrown = false;
    try {
        f(prog);
    } catch (const dos::program_exit& e) {
        thrown = true;
        return e.status;
    }
    return returned;
}

int dialogue::run_program() {
    int status = returned;
    const int ended = run([&](tindral::program& p) { status = tindral::run(p); });
    // When the program ended by exception the lambda never assigned status, so the status comes
    // from run instead.
    return thrown ? ended : status;
}

// Lists the current working directory, which cd may have moved below the root. Subfolders are
// included, and the sort is by byte, capitals before small letters.
std::vector<std::string> dialogue::files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::current_path()))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

void dialogue::add_words(int count) {
    auto& w = prog.words;
    // Slot 0 is a filler, so that word i sits at index i.
    w.word_table.assign(1, tindral::word_rec{});
    for (int i = 1; i <= count; ++i) {
        std::string name = "w";
        name += std::to_string(i);
        w.word_table.push_back(
            {padded(name, 12), padded("ab", 4), padded("ing", 6), padded("s", 3)});
    }
    w.word_count = count;
}

// Replaces the whole table, with entries numbered from 1. The ndi values are stored unchanged.
void dialogue::set_index(tindral::index_kind kind, const std::vector<index_entry>& entries,
                         const std::vector<std::int16_t>& ndi) {
    auto& t = prog.index_of(kind);
    t.index_count = static_cast<int>(entries.size());
    t.index_key.assign(1, "");
    t.index_size.assign(1, 0);
    t.index_start.assign(1, 0);
    for (const auto& e : entries) {
        t.index_key.push_back(padded(e.key, 6));
        t.index_size.push_back(static_cast<std::int16_t>(e.size));
        t.index_start.push_back(static_cast<std::int16_t>(e.start));
    }
    t.index_words.assign(1, 0);
    // The filler shifts the list by one: the word at 0-based start s is index_words[s + 1].
    t.index_words.insert(t.index_words.end(), ndi.begin(), ndi.end());
    t.index_words.resize(tindral::max_words + 1, 0);
}

// n may be at most tindral::max_words, the room the constructor gave the list.
void dialogue::identity_list(int n) {
    for (int i = 1; i <= n; ++i) prog.look.result_list[i] = static_cast<std::int16_t>(i);
}

std::string text_at(const dos::screen& s, int x, int y, std::size_t count) {
    return s.row(y).substr(static_cast<std::size_t>(x - 1), count);
}

std::string trimmed(const dos::screen& s, int y) {
    std::string r = s.row(y);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
}

bool highlighted(const dos::screen& s, int x, int y) {
    // The background is in the high four bits and the text colour in the low four; the whole
    // attribute must match.
    return s.at(x, y).attr == ((dos::cyan << 4) | dos::blue);
}

bool normal(const dos::screen& s, int x, int y) {
    return s.at(x, y).attr == ((dos::blue << 4) | dos::cyan);
}

std::string screen_text(const std::vector<std::string>& rows) {
    // The loop below stops at the screen height, so surplus rows would otherwise vanish from the
    // comparison unnoticed.
    if (rows.size() > static_cast<std::size_t>(dos::screen_height))
        throw std::invalid_argument("a screen literal of more than 25 rows");
    std::string out;
    for (int y = 0; y < dos::screen_height; ++y) {
        std::string row = y < static_cast<int>(rows.size()) ? rows[y] : std::string();
        // Columns are characters, not bytes: count all but UTF-8 continuation bytes.
        int columns = 0;
        for (char c : row)
            if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++columns;
        if (columns > dos::screen_width)
            throw std::invalid_argument("a row of more than 80 columns: " + row);
        // Pads by columns, not bytes: a row holding one two-byte character ends up 81 bytes long.
        row.append(dos::screen_width - columns, ' ');
        out += row;
        out += '\n';
    }
    return out;
}

// Takes at most 21 rows, since the four title rows count towards the 25.
std::string titled_screen_text(const std::vector<std::string>& rows_from_5) {
    std::vector<std::string> rows = {
        "                   Tindral Word DataBase  *  Version 8.0",
        "              A browser of one-syllable words by their sounds",
        "      Pick Assonances, Rimes or Suffixes and type a key, such as eel,",
        "       to see its words, and random sets of the same size to compare",
    };
    rows.insert(rows.end(), rows_from_5.begin(), rows_from_5.end());
    return screen_text(rows);
}

// The widths put the fields at 0-based columns 0, 12, 16 and 22, the offsets the index builders
// below cut from.
std::string word_line_of(std::string_view a, std::string_view asson, std::string_view rime,
                         std::string_view suffix) {
    return padded(a, 12) + padded(asson, 4) + padded(rime, 6) + padded(suffix, 3);
}

std::string database::dat() const {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

// A key that comes back after a different one opens a second entry, where group_by would merge
// them. The sample gives ai with 4 words and o with 3.
std::string database::asson_ndx() const {
    // Runs of consecutive lines: the data file is grouped by assonance.
    grouped g;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string k = key_of(lines[i], 12, 4);
        if (g.keys.empty() || g.keys.back() != k) {
            g.keys.push_back(k);
            g.words.emplace_back();
        }
        g.words.back().push_back(static_cast<int>(i));
    }
    return ndx_of(g, false);
}

std::string database::rime_ndx() const {
    return ndx_of(group_by(lines, 16, 6), true);
}
std::string database::suffix_ndx() const {
    return ndx_of(group_by(lines, 22, 3), true);
}
// The columns must be those of rime_ndx, or its starts would point into a differently ordered
// list.
std::string database::rime_ndi() const {
    return ndi_of(group_by(lines, 16, 6));
}
std::string database::suffix_ndi() const {
    return ndi_of(group_by(lines, 22, 3));
}

// Suffix t returns on the last line after a run of n, so the suffix word list differs from plain
// line order.
database sample_database() {
    return {{
        word_line_of("bait", "ai", "ait", "t"),
        word_line_of("gate", "ai", "ait", "t"),
        word_line_of("pain", "ai", "ain", "n"),
        word_line_of("rain", "ai", "ain", "n"),
        word_line_of("bone", "o", "one", "n"),
        word_line_of("cone", "o", "one", "n"),
        word_line_of("note", "o", "ote", "t"),
    }};
}

void write_database(dialogue& r, std::string_view dir, const database& db, std::int64_t mtime) {
    // An empty dir must add no slash: "/KELVORA.DAT" is absolute and would lead out of the root.
    std::string prefix = dir.empty() ? std::string() : std::string(dir) + "/";
    r.write_file(prefix + "KELVORA.DAT", db.dat(), mtime);
    r.write_file(prefix + "ASSON.NDX", db.asson_ndx(), mtime);
    r.write_file(prefix + "RIME.NDI", db.rime_ndi(), mtime);
    r.write_file(prefix + "RIME.NDX", db.rime_ndx(), mtime);
    r.write_file(prefix + "SUFFIX.NDI", db.suffix_ndi(), mtime);
    r.write_file(prefix + "SUFFIX.NDX", db.suffix_ndx(), mtime);
}

// Keeps the low 16 bits of each value: 300 becomes the bytes 2c 01, and -1 becomes ff ff.
std::string int16_file(const std::vector<int>& values) {
    std::string s;
    for (int v : values) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>((v >> 8) & 0xff);
    }
    return s;
}

} // namespace test_support
