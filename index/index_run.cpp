// Reads KELVORA.DAT by tindral's own rules (the shared format module) and writes ASSON.NDX,
// RIME.NDI, RIME.NDX, SUFFIX.NDI and SUFFIX.NDX beside it. A line that tindral would read
// otherwise than its writer meant is refused. The files are written whole and replaced as
// one set, and they are stamped no earlier than the data file, so that tindral's freshness
// check passes for them.
#include "index/index_run.h"

#include "index/from_words.h"
#include "index/index_data.h"
#include "index/set_folder.h"
#include "index/text_lines.h"
#include "tindral/rhymes/sound_keys.h"

#include "platform/files/drive.h"
#include "platform/files/file_readers.h"
#include "platform/files/output_set.h"
#include "tindral/format/set_check.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

namespace tindral_index {

namespace {

constexpr const char* program_name = "tindral-index";

struct failure {
    std::string message;
};

[[noreturn]] void fail(std::string message) {
    throw failure{std::move(message)};
}

// What a DOS error of the file layer means to a user of this host.
std::string error_text(int e) {
    switch (e) {
    case dos::err::file_not_found:
    case dos::err::path_not_found:
        return "No such file or directory";
    case dos::err::access_denied:
        return "Permission denied";
    case dos::err::write_protected:
        return "Read-only file system";
    case dos::err::disk_full:
        return "No space left on device";
    case dos::err::read_fault:
    case dos::err::write_fault:
    case dos::err::general_failure:
        return "Input/output error";
    case dos::err::out_of_memory:
        return "Cannot allocate memory";
    case dos::err::too_many_open:
        return "Too many open files";
    default:
        return "DOS error " + std::to_string(e);
    }
}

std::string plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct read_file {
    std::string bytes;
    std::int64_t modified_ns = 0;
    dos::file_stamp stamp; // the DOS date and time that tindral compares
};

dos::input_file opened(const dos::drive& d, const std::string& dos_path, const std::string& shown) {
    dos::input_file f;
    if (int e = d.open_read(dos_path, f)) {
        // What is there but cannot be read says what it is: a FIFO, a file of mode 000.
        if (std::string why = d.why_unreadable(dos_path); !why.empty()) fail(shown + ": " + why);
        fail(shown + ": cannot open: " + error_text(e));
    }
    return f;
}

// A text from outside, read a piece at a time and refused at its first line longer than
// the bound, before the rest is read. The bytes after a Ctrl-Z are no lines: they are kept
// as they are when keep_tail says so, else not read.
read_file read_text(const dos::drive& d, const std::string& dos_path, const std::string& shown,
                    text_code code, bool keep_tail, line_bound bound = line_bound()) {
    dos::input_file f = opened(d, dos_path, shown);
    read_file out;
    // Room for the whole of a text of the size that the format allows, taken at once; a
    // larger file grows it as it is read.
    if (std::uint64_t size = 0; f.bytes_left(size) == 0)
        out.bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, 16 << 20)));
    constexpr std::size_t piece = 1 << 18;
    for (std::size_t got = piece; got == piece && (keep_tail || !bound.ended());) {
        const std::size_t at = out.bytes.size();
        out.bytes.resize(at + piece);
        if (int e = f.read(out.bytes.data() + at, piece, got))
            fail(shown + ": cannot read: " + error_text(e));
        out.bytes.resize(at + got);
        if (!bound.take({out.bytes.data() + at, got}))
            fail(shown + ":" + std::to_string(bound.line()) + ": " + bound.why(code));
    }
    if (!bound.finish()) fail(shown + ":" + std::to_string(bound.line()) + ": " + bound.why(code));
    int e = f.modified(out.modified_ns);
    if (e == 0) e = f.stamp(out.stamp);
    if (e != 0) fail(shown + ": cannot read: " + error_text(e));
    f.close();
    return out;
}

// Whether a data file holds a line, a word: anything before its end or its Ctrl-Z. One that
// cannot be read is kept, as any other old data file.
bool holds_a_word(const dos::drive& d, const std::string& dos_path) {
    dos::input_file f;
    char first = 0;
    std::size_t got = 0;
    if (d.open_read(dos_path, f) != 0 || f.read(&first, 1, got) != 0) return true;
    return got == 1 && first != format::ctrl_z;
}

// Files of DIR written as one set: all replaced, or none.
class file_set {
  public:
    file_set(const dos::drive& d, std::string shown_dir)
        : d_(d), shown_dir_(std::move(shown_dir)) {}
    void add(const std::string& name, const std::string& bytes, std::int64_t modified_ns) {
        dos::output_file& f = created(name, modified_ns);
        if (int e = f.write(bytes)) fail(shown_dir_ + name + ": cannot write: " + error_text(e));
    }
    // The same, written and synced on a thread of its own while the program goes on; bytes
    // must stay as they are until the commit.
    void add_behind(const std::string& name, const std::string& bytes, std::int64_t modified_ns) {
        dos::output_file& file = created(name, modified_ns);
        behind_file_ = &file;
        behind_name_ = name;
        const auto write = [this, &file, &bytes] {
            if (int e = file.write(bytes)) {
                behind_error_ = e;
                behind_wrote_ = false;
            } else if (int s = file.sync()) {
                behind_error_ = s;
            }
        };
        try {
            behind_ = std::jthread(write);
        } catch (const std::system_error&) { // no thread to be had: written here and now
            write();
        }
    }
    // What a file of the drive holds, with its time: a second name of that file where the
    // file system has them, which costs no writing, else a copy.
    void add_kept(const std::string& name, const std::string& from, const std::string& shown_from) {
        auto f = std::make_unique<dos::output_file>();
        if (d_.create_link("C:\\" + name, "C:\\" + from, *f) == 0) {
            files_.push_back(std::move(f));
            return;
        }
        add_copy(name, from, shown_from);
    }
    // A copy of a file of the drive, streamed, with that file's time.
    void add_copy(const std::string& name, const std::string& from, const std::string& shown_from) {
        dos::input_file in;
        std::int64_t modified_ns = 0;
        int e = d_.open_read("C:\\" + from, in);
        if (!e) e = in.modified(modified_ns);
        if (e) fail(shown_from + ": cannot keep it as " + name + ": " + error_text(e));
        dos::output_file& f = created(name, modified_ns);
        constexpr std::size_t piece = 1 << 16;
        const auto bytes = std::make_unique<char[]>(piece);
        for (std::size_t got = piece; got == piece;) {
            if (int r = in.read(bytes.get(), piece, got))
                fail(shown_from + ": cannot read: " + error_text(r));
            if (int w = f.write({bytes.get(), got}))
                fail(shown_dir_ + name + ": cannot write: " + error_text(w));
        }
    }
    void commit() {
        if (behind_.joinable()) {
            // The others are synced while the one behind may still be going to the disk.
            for (auto& f : files_)
                if (f.get() != behind_file_)
                    if (int e = f->start_sync()) fail_to_replace(e);
            for (auto& f : files_)
                if (f.get() != behind_file_)
                    if (int e = f->sync()) fail_to_replace(e);
            behind_.join();
        }
        if (behind_error_ && !behind_wrote_)
            fail(shown_dir_ + behind_name_ + ": cannot write: " + error_text(behind_error_));
        if (behind_error_) fail_to_replace(behind_error_);
        std::vector<dos::output_file*> all;
        for (auto& f : files_) all.push_back(f.get());
        if (int e = dos::commit_all(all.data(), all.size())) fail_to_replace(e);
    }

  private:
    dos::output_file& created(const std::string& name, std::int64_t modified_ns) {
        auto f = std::make_unique<dos::output_file>();
        if (int e = d_.create("C:\\" + name, *f)) {
            // A FIFO or a device of the name is not replaced: say what it is.
            std::string why = d_.why_unreadable("C:\\" + name);
            if (!why.starts_with("not a regular file")) why = error_text(e);
            fail(shown_dir_ + name + ": cannot write: " + why);
        }
        f->set_modified(modified_ns);
        files_.push_back(std::move(f));
        return *files_.back();
    }
    [[noreturn]] void fail_to_replace(int e) const {
        fail(shown_dir_ + "the index files: cannot replace: " + error_text(e) +
             "; none was replaced");
    }

    const dos::drive& d_;
    std::string shown_dir_;
    std::vector<std::unique_ptr<dos::output_file>> files_;
    std::string behind_name_;
    const dos::output_file* behind_file_ = nullptr;
    int behind_error_ = 0;
    bool behind_wrote_ = true;
    std::jthread behind_; // last: joined before the files go
};

void print_refusals(const std::string& shown, const std::vector<refusal>& refused,
                    const char* more = "lines refused") {
    constexpr std::size_t shown_at_most = 50;
    for (std::size_t i = 0; i < refused.size() && i < shown_at_most; ++i)
        std::fprintf(stderr, "%s: %s:%zu: %s\n", program_name, shown.c_str(), refused[i].line,
                     refused[i].reason.c_str());
    if (refused.size() > shown_at_most)
        std::fprintf(stderr, "%s: %s: %zu more %s\n", program_name, shown.c_str(),
                     refused.size() - shown_at_most, more);
}

// The pronunciation table of the words wanted, from the first of its places that holds one.
pronunciation_table read_pronunciation_table(const dos::drive& here, const std::string& program_dir,
                                             const word_set& wanted) {
    const std::vector<std::string> places = pronunciation_table_places(program_dir);
    for (const std::string& place : places) {
        struct stat st;
        if (::stat(place.c_str(), &st) != 0) continue;
        // Read as a text of lines, each at most a bound that no line of a table reaches (a
        // rime and its words): a longer one is refused where it is met, not held whole.
        constexpr std::size_t longest_table_line = 64 << 10;
        read_file table = read_text(here, place, place, text_code::utf8, true,
                                    line_bound(longest_table_line, false));
        std::string why;
        std::optional<pronunciation_table> t =
            pronunciation_table::parse(std::move(table.bytes), why, wanted);
        if (!t) fail(place + ":" + why);
        return std::move(*t);
    }
    fail(std::string("--by-sound: no pronunciation table: neither ") + places[0] + " nor " +
         places[1] + " exists");
}

struct refused_lines {};

std::string summary(const std::string& shown_data, std::size_t words, const index_set& set) {
    return shown_data + ": " + plural(words, "word") + ", " +
           plural(set.asson_keys, "assonance key") + ", " + plural(set.rime_keys, "rime key") +
           ", " + plural(set.suffix_keys, "suffix key");
}

// Whether the index files now beside the data file belong to it, as every reader checks
// before it answers: said on standard output, or the fault on standard error (status 1).
// A folder without any index file is a set yet to be built, no fault.
int check_present_set(const dos::drive& d, const std::string& shown_dir,
                      const std::string& shown_data, const read_file& data) {
    std::string bytes[5];
    std::vector<const char*> missing;
    const char* stale = nullptr; // the first index file older than the data file
    for (std::size_t i = 0; i < 5; ++i) {
        const std::string name = format::index_file_names[i];
        if (std::string host; d.resolve("C:\\" + name, host) != 0) {
            missing.push_back(format::index_file_names[i]);
            continue;
        }
        dos::input_file f = opened(d, "C:\\" + name, shown_dir + name);
        dos::file_stamp stamp;
        if (int e = f.stamp(stamp)) fail(shown_dir + name + ": cannot read: " + error_text(e));
        // Older by tindral's rule: in an earlier two-second unit of the DOS date and time.
        const auto& s = data.stamp;
        if (!stale && std::tie(s.year, s.month, s.day, s.hour, s.minute, s.second) >
                          std::tie(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute,
                                   stamp.second))
            stale = format::index_file_names[i];
        // No index file of a set that tindral reads is as large: a larger one is no part.
        constexpr std::size_t largest = 8 << 20;
        bool more = false;
        if (int e = dos::read_all(f, bytes[i], largest, more))
            fail(shown_dir + name + ": cannot read: " + error_text(e));
        if (more) fail(shown_dir + name + ": larger than the index file of any set");
    }
    if (missing.size() == 5) return 0;
    const auto mismatch = [&](const std::string& file, const std::string& why) {
        std::fprintf(stderr,
                     "%s: %s%s: %s; the index files do not belong to %s (tindral-index builds "
                     "them anew)\n",
                     program_name, shown_dir.c_str(), file.c_str(), why.c_str(),
                     shown_data.c_str());
        return 1;
    };
    if (!missing.empty()) return mismatch(missing.front(), "missing");
    // As the readers check it: the dates first, then what the files hold.
    if (stale) return mismatch(stale, "older than the data file");
    // In the order of format::index_file_names: ASSON.NDX, RIME.NDI, RIME.NDX, SUFFIX.NDI,
    // SUFFIX.NDX.
    if (const auto fault =
            format::check_set_files({data.bytes, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]}))
        return mismatch(fault->file, fault->why);
    std::printf("%s: the index files there belong to it\n", shown_data.c_str());
    return 0;
}

// The data file that the word list of --from-words makes, or the run fails with why.
read_file data_from_list(const run_options& opt) {
    const dos::drive here("/");
    const read_file list = read_text(here, opt.words, opt.words, text_code::utf8, false);
    std::optional<pronunciation_table> sounds;
    const keying_for by_sound = [&](const word_set& words) -> keying {
        sounds = read_pronunciation_table(here, opt.program_dir, words);
        return [&](std::string_view w) { return sounds->keys(w); };
    };
    // A word said with keys too long for their columns cannot be written, as one that
    // the table does not know: both are left out by sound.
    const unwritable bad = opt.skip_bad   ? unwritable::leave_out
                           : opt.by_sound ? unwritable::leave_out_too_long
                                          : unwritable::refuse;
    word_list_data made = opt.by_sound ? data_from_words(list.bytes, by_sound, bad)
                                       : data_from_words(list.bytes, spelling_keys, bad);
    print_refusals(opt.words, made.left_out, "words left out");
    if (!made.refused.empty()) {
        print_refusals(opt.words, made.refused);
        throw refused_lines{};
    }
    if (made.words == 0 && !made.left_out.empty())
        fail(opt.words + ": every word was left out; nothing was written");
    // A list of no word would replace the database with nothing.
    if (made.words == 0) fail(opt.words + ": holds no word; nothing was written");
    read_file data;
    data.bytes = std::move(made.data);
    data.modified_ns = now_ns();
    return data;
}

// Fails the run for an assonance whose lines are not consecutive.
[[noreturn]] void refuse_broken_run(const std::string& shown_data, const broken_run& broken) {
    std::string key = broken.key.substr(0, broken.key.find_last_not_of(' ') + 1);
    std::string shown_key = key.empty() ? "the zero assonance" : "assonance \"" + key + "\"";
    fail(shown_data + ":" + std::to_string(broken.line) + ": " + shown_key +
         " again after its run of lines " + std::to_string(broken.run_first) + "-" +
         std::to_string(broken.run_last) +
         "; its words must be on consecutive lines (--regroup groups them)");
}

// What --check would write.
void report_check(const std::string& shown_data, bool regrouped, bool keep_old, bool from_words,
                  const std::string& indexes) {
    std::printf("%s: would write %s%s\n", shown_data.c_str(),
                regrouped    ? "the data regrouped by assonance, and "
                : keep_old   ? "the data file (the old one kept as KELVORA.BAK), and "
                : from_words ? "the data file, and "
                             : "",
                indexes.c_str());
}

// Where the old data file went, when the run kept it.
void report_kept(const run_options& opt, const std::string& shown_data,
                 const std::string& shown_dir, bool regrouped, bool keep_old) {
    if (regrouped)
        std::printf("%s: regrouped by assonance; the old file is %sKELVORA.BAK\n",
                    shown_data.c_str(), shown_dir.c_str());
    else if (keep_old)
        std::printf("%s: made from %s; the old file is %sKELVORA.BAK\n", shown_data.c_str(),
                    opt.words.c_str(), shown_dir.c_str());
}

int build(const run_options& opt) {
    const std::string& dir = opt.dir;
    const std::string shown_dir = dir == "." ? "" : (dir.back() == '/' ? dir : dir + "/");
    // The lock first: what this run reads and writes is another run's no more.
    set_folder folder;
    if (std::string why =
            folder.hold_it(dir, dir, opt.check ? set_folder::hold::read : set_folder::hold::write);
        !why.empty())
        fail(why);
    if (!opt.check) folder.remove_leftovers();
    dos::drive d(dir);
    d.set_faults(opt.faults);
    std::string data_name = format::data_name;
    bool old_data = false;
    if (std::string host; d.resolve(std::string("C:\\") + format::data_name, host) == 0) {
        data_name = host.substr(host.rfind('/') + 1);
        old_data = true;
    }
    // A data file of no word is nothing worth keeping: the KELVORA.BAK of the database
    // before it stays.
    const bool keep_old = old_data && opt.from_words && holds_a_word(d, "C:\\" + data_name);
    const std::string shown_data = shown_dir + data_name;

    read_file data;
    std::string from_list; // the data file made from the word list
    if (opt.from_words)
        data = data_from_list(opt);
    else
        data = read_text(d, "C:\\" + data_name, shown_data, text_code::cp437, true);
    file_set files(d, shown_dir);
    std::string grouped;
    index_set set;
    std::size_t words = 0;
    if (opt.from_words) {
        // The lines made from a word list are good by their making, 25 characters and CR LF
        // each, grouped by assonance: characters of code page 437 from 32 to 126 and 128 on
        // only (its 127, a control code in a line, is no character of a word), a word with
        // a letter and keys without blanks, each in its columns.
        if (!opt.check && keep_old) files.add_kept("KELVORA.BAK", data_name, shown_data);
        if (!opt.check) files.add_behind(data_name, data.bytes, data.modified_ns);
        const format::fixed_lines lines{data.bytes};
        set = build_index_files(lines); // while the data file goes to the disk
        words = lines.size();
    } else {
        format::text_lines text = format::split_lines(data.bytes);
        if (auto refused = refusals(text); !refused.empty()) {
            print_refusals(shown_data, refused);
            throw refused_lines{};
        }
        if (auto broken = find_broken_run(text.lines)) {
            if (!opt.regroup) refuse_broken_run(shown_data, *broken);
            grouped = regrouped(data.bytes, text);
            text = format::split_lines(grouped);
            if (!opt.check) {
                files.add_kept("KELVORA.BAK", data_name, shown_data);
                data.modified_ns = std::max(data.modified_ns, now_ns());
                files.add(data_name, grouped, data.modified_ns);
            }
        }
        set = build_index_files(text.lines);
        words = text.lines.size();
    }
    if (opt.check) {
        report_check(shown_data, !grouped.empty(), keep_old, opt.from_words,
                     summary("the indexes", words, set));
        return opt.from_words ? 0 : check_present_set(d, shown_dir, shown_data, data);
    }
    const std::int64_t stamp = std::max(data.modified_ns, now_ns());
    for (const index_file& f : set.files) files.add(f.name, f.bytes, stamp);
    files.commit();
    // The new names are on the disk only once the folder is: before that a power cut could
    // bring back the old names, or some of them.
    if (int e = folder.sync())
        fail((dir == "." ? std::string(".") : dir) + ": cannot sync the folder: " +
             std::strerror(e) + "; the new files may not survive a power cut");

    report_kept(opt, shown_data, shown_dir, !grouped.empty(), keep_old);
    std::printf("%s\n", summary(shown_data, words, set).c_str());
    return 0;
}

} // namespace

int run(const run_options& opt) {
    try {
        return build(opt);
    } catch (const refused_lines&) {
        return 1;
    } catch (const failure& f) {
        // The bytes of a file that a message shows may hold a NUL or other control codes:
        // shown as "?", so that the line is whole and acts on no terminal.
        std::string shown = f.message;
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
        std::fprintf(stderr, "%s: %s\n", program_name, shown.c_str());
        return 1;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program_name);
        return 1;
    } catch (const std::system_error& e) { // a resource of the system refused
        std::fprintf(stderr, "%s: %s\n", program_name, e.code().message().c_str());
        return 1;
    }
}

} // namespace tindral_index
