#include "tindral/words/load.h"

#include "platform/files/file_readers.h"
#include "platform/files/prefault.h"
#include "tindral/format/index_files.h"
#include "tindral/format/set_check.h"
#include "tindral/words/code_positions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace tindral {

namespace {

using fault_kind = load_fault::kind;

// How a loader leaves when it meets a fault, deep in its loops; the public loaders catch it
// and return the fault.
struct stopped {
    load_fault fault;
};

[[noreturn]] void stop(load_fault f) {
    throw stopped{std::move(f)};
}

load_fault io_fault(load_fault f, int e, std::uint16_t at) {
    f.dos_error = e;
    f.pc = at;
    return f;
}

load_fault data_fault(const database& db, fault_kind what) {
    load_fault f;
    f.what = what;
    f.name = format::data_name;
    f.path = db.words.data_file;
    return f;
}

template <class F> std::optional<load_fault> stopping(F&& load) {
    try {
        load();
    } catch (stopped& s) {
        return std::move(s.fault);
    }
    return std::nullopt;
}

} // namespace

namespace {

template <std::size_t N>
void assign_field(fixed_text<N>& out, std::string_view line, format::field f) {
    const format::column c = format::column_of(f);
    out.assign(line.substr(std::min(c.from, line.size()), c.width));
}

constexpr std::size_t record_bytes = sizeof(word_rec);

} // namespace

void split_line(std::string_view line, word_rec& rec) {
    static_assert(offsetof(word_rec, word) == 0 && offsetof(word_rec, asson) == 12 &&
                  offsetof(word_rec, rime) == 16 && offsetof(word_rec, suffix) == 22);
    if (line.size() >= format::line_width) { // every field whole
        const char* const l = line.data();
        std::memcpy(rec.word.data(), l, 12);
        std::memcpy(rec.asson.data(), l + 12, 4);
        std::memcpy(rec.rime.data(), l + 16, 6);
        std::memcpy(rec.suffix.data(), l + 22, 3);
        return;
    }
    assign_field(rec.word, line, format::field::word);
    assign_field(rec.asson, line, format::field::asson);
    assign_field(rec.rime, line, format::field::rime);
    assign_field(rec.suffix, line, format::field::suffix);
}

namespace {

// Gives take_line each line of the file, read in pieces, up to a Ctrl-Z; the error of a
// failed read, else 0. The whole lines of each piece are taken before the next is read, so
// that the bytes and the lines in hand take a few pages however large the file. A line that
// a piece cannot hold is kept by its first bytes alone, all that a record takes of it, and
// the rest of it is passed over up to its line end, so that a huge line costs no more
// memory than a piece. After a failed read the lines read whole before it are taken first,
// so the progress stands as far as the reading came; the rest of the file after a Ctrl-Z is
// still read for such an error. room is the size of a piece, reserved in db.file_room.
template <typename take_fn>
int read_lines(dos::input_file& file, database& db, std::size_t room, const take_fn& take_line) {
    std::size_t kept = 0; // the start of a line whose end is in a later piece
    bool text_ended = false;
    int read_error = 0;
    char long_head[format::line_width]; // the first bytes of a line longer than a piece
    std::size_t long_size = 0;
    bool in_long_line = false;
    for (bool last = false; !last;) {
        char* const bytes = db.file_room.data();
        if (kept == room) { // no line end in a whole piece
            long_size = std::min(room, sizeof long_head);
            if (!in_long_line) std::memcpy(long_head, bytes, long_size);
            in_long_line = true;
            kept = 0;
        }
        const std::size_t want = room - kept;
        std::size_t got = 0;
        read_error = file.read(bytes + kept, want, got);
        last = read_error != 0 || got < want;
        std::string_view raw(bytes, kept + got);
        if (read_error != 0) raw = raw.substr(0, raw.rfind('\n') + 1);
        if (in_long_line && !text_ended) {
            const std::size_t end = raw.find_first_of(std::string_view("\n\x1a", 2));
            if (end == raw.npos && !last) {
                kept = 0; // still within the line: the piece is passed over
                continue;
            }
            if (end != raw.npos || read_error == 0) take_line({long_head, long_size});
            in_long_line = false;
            raw = end == raw.npos ? std::string_view() : raw.substr(end + (raw[end] == '\n'));
        }
        std::string_view text = raw;
        if (const std::size_t z = raw.find(format::ctrl_z); z != raw.npos || text_ended) {
            text = text_ended ? std::string_view() : raw.substr(0, z);
            text_ended = true;
        } else if (!last) {
            text = raw.substr(0, raw.rfind('\n') + 1);
        }
        kept = text_ended || last ? 0 : raw.size() - text.size();
        format::for_each_line(text,
                              [&](std::string_view line, format::line_end) { take_line(line); });
        if (kept != 0) std::memmove(bytes, text.data() + text.size(), kept);
    }
    return read_error;
}

void read_words(dos::drive& disk, database& db, const word_progress& progress) {
    dos::input_file file;
    if (disk.open_read(db.words.data_file, file) != 0) {
        load_fault f = data_fault(db, fault_kind::not_found);
        f.detail = disk.why_unreadable(f.path);
        stop(std::move(f));
    }

    auto& table = db.words.word_table;
    table.assign(1, word_rec{});
    const auto show = [&](int n) {
        if (progress) progress(n);
    };
    table.reserve(max_words + 1);
    db.words.word_count = 0;
    // The pages of the records that the file's lines will fill, at about a line as the
    // builder writes it a record, asked for at once.
    std::uint64_t whole = 0;
    const bool sized = file.bytes_left(whole) == 0;
    if (sized)
        dos::prefault(table.data(), std::min<std::uint64_t>(whole / format::written_line_bytes + 2,
                                                            max_words + 1) *
                                        record_bytes);

    constexpr std::size_t piece = dos::read_room::piece;
    // One more byte than a smaller file holds, to see its end.
    const std::size_t room = sized && whole < piece ? static_cast<std::size_t>(whole) + 1 : piece;
    db.file_room.reserve(room);
    const auto take_line = [&](std::string_view line) {
        if (db.words.word_count == max_words) {
            load_fault f = data_fault(db, fault_kind::too_many_words);
            f.line = max_words + 1;
            stop(std::move(f));
        }
        int n = ++db.words.word_count;
        split_line(line, table.emplace_back());
        if (n % 97 == 0) show(n);
    };
    if (const int e = read_lines(file, db, room, take_line); e != 0)
        stop(io_fault(data_fault(db, fault_kind::read_error), e, pc::data_read));
    if (int e = file.close(); e != 0)
        stop(io_fault(data_fault(db, fault_kind::read_error), e, pc::data_close));
}

// The error number of a count or start that is not a 16-bit decimal number.
constexpr int bad_number = 106;

load_fault index_fault(const database& db, const std::string& name, fault_kind what, int line = 0) {
    load_fault f;
    f.what = what;
    f.name = name;
    f.path = db.loc.data_dir + name;
    f.line = line;
    return f;
}

[[noreturn]] void not_found(const dos::drive& disk, const database& db, const std::string& name) {
    load_fault f = index_fault(db, name, fault_kind::not_found);
    f.detail = disk.why_unreadable(f.path);
    stop(std::move(f));
}

[[noreturn]] void mismatch(const database& db, const std::string& name, int line = 0) {
    stop(index_fault(db, name, fault_kind::does_not_match, line));
}

[[noreturn]] void index_io(const database& db, const std::string& name, int e, std::uint16_t at) {
    stop(io_fault(index_fault(db, name, fault_kind::read_error), e, at));
}

void close_or_stop(const database& db, const std::string& name, dos::input_file& f) {
    if (int e = f.close(); e != 0) index_io(db, name, e, pc::index_close);
}

// Reads the .NDI file into index_words[1..], which it sizes to the numbers. Every number is
// a 0-based word number of a loaded word, and there are at most max_words of them: a larger
// file fits no data file. Returns how many there were.
int read_word_numbers(dos::drive& disk, database& db, index_kind kind, index_table& t) {
    const std::string name = index_file_name(kind, ndi);
    dos::input_file f;
    if (disk.open_read(db.loc.data_dir + name, f) != 0) not_found(disk, db, name);
    // What the file holds and one byte more, to see its end, so that a small file takes no
    // more pages than its numbers; where it holds more than it did when opened, or its size
    // is not known, read on up to one byte more than the largest such file, to see a
    // larger one.
    constexpr std::size_t limit = format::max_word_number_bytes;
    std::uint64_t size = 0;
    std::size_t want =
        f.bytes_left(size) == 0 && size < limit ? static_cast<std::size_t>(size) + 1 : limit + 1;
    std::size_t got = 0;
    for (;;) {
        db.file_room.reserve(want);
        std::size_t more = 0;
        if (int e = f.read(db.file_room.data() + got, want - got, more); e != 0)
            index_io(db, name, e, pc::index_read);
        got += more;
        if (got < want || want == limit + 1) break;
        want = limit + 1;
    }
    if (got > limit) mismatch(db, name);
    close_or_stop(db, name, f);
    t.index_words.assign(got / 2 + 1, 0);
    std::int16_t* const words = t.index_words.data() + 1;
    const int count =
        static_cast<int>(format::read_word_numbers({db.file_room.data(), got}, words));
    for (int i = 0; i < count; ++i)
        if (words[i] < 0 || words[i] >= db.words.word_count) mismatch(db, name);
    return count;
}

// Fills the tables of one index from its list file's entries, checking each against the
// words and the word numbers. The tables are filled in place (entry 0 is unused) and cut to
// their entries at the end: room for as many entries as the file holds lines as they are
// written, and all the room that a table can take once a file of shorter lines holds more.
class entry_loader {
  public:
    entry_loader(const database& db, index_table& t, const std::string& name, bool has_ndi,
                 int numbers, std::uint64_t file_size)
        : db_(db), t_(t), name_(name), has_ndi_(has_ndi), numbers_(numbers),
          words_(db.words.word_count) {
        const std::size_t line_bytes = format::list_line_bytes - (has_ndi ? 0 : 6);
        room_ =
            static_cast<std::size_t>(std::min<std::uint64_t>(file_size / line_bytes, max_entries)) +
            2;
        t.index_count = 0;
        t.index_key.assign(1, {});
        t.index_size.assign(1, 0);
        t.index_start.assign(2, 0);
        make_room(room_);
    }

    // Takes the lines as written that follow in list and fit, up to the tables' room, as
    // put_in_parts would; stops before any other line. Works on copies of the state, which
    // the compiler can keep in registers: it runs for every line of the largest files.
    void put_written(format::list_reader& list) {
        format::list_reader r = list;
        std::size_t n = n_;
        int total = total_;
        short_text<6>* const key = key_;
        std::int16_t *const size_of = size_of_, *const start_of = start_of_;
        const std::size_t last = std::min<std::size_t>(room_ - 1, max_entries);
        const bool has_ndi = has_ndi_;
        const int words = words_, numbers = numbers_;
        while (n < last) {
            const auto w = r.peek_written(has_ndi);
            if (!w || w->count > words ||
                (has_ndi ? w->start + w->count > numbers : total + w->count > words))
                break;
            r.skip_written(has_ndi);
            ++n;
            key[n].assign(w->key);
            size_of[n] = static_cast<std::int16_t>(w->count);
            if (has_ndi)
                start_of[n] = static_cast<std::int16_t>(w->start);
            else
                start_of[n + 1] = static_cast<std::int16_t>(total += w->count);
        }
        list = r;
        n_ = n;
        total_ = total;
        t_.index_count = static_cast<int>(n);
    }
    // A line in parts, which report a bad number where the line has one.
    void put_in_parts(format::list_reader& list) {
        next_entry();
        key_[n_].assign(list.key());
        const int size = number(list.number());
        put_size(size);
        put_start(has_ndi_ ? number(list.number()) : 0, size);
        list.skip_line();
    }
    // The tables cut to their entries.
    void finish() {
        t_.index_key.resize(n_ + 1);
        t_.index_size.resize(n_ + 1);
        t_.index_start.resize(n_ + 2);
    }

  private:
    void make_room(std::size_t entries) {
        // Their pages asked for at once, then filled.
        t_.index_key.reserve(entries);
        t_.index_size.reserve(entries);
        t_.index_start.reserve(entries + 1);
        dos::prefault({{t_.index_key.data(), entries * sizeof(t_.index_key[0])},
                       {t_.index_size.data(), entries * sizeof(t_.index_size[0])},
                       {t_.index_start.data(), (entries + 1) * sizeof(t_.index_start[0])}});
        t_.index_key.resize(entries);
        t_.index_size.resize(entries);
        t_.index_start.resize(entries + 1);
        key_ = t_.index_key.data();
        size_of_ = t_.index_size.data();
        start_of_ = t_.index_start.data();
    }
    void next_entry() {
        if (n_ == max_entries) mismatch(db_, name_, static_cast<int>(n_));
        if (++n_ == room_) make_room(room_ = max_entries + 2);
        t_.index_count = static_cast<int>(n_);
    }
    void put_size(int size) {
        if (size < 0 || size > words_) mismatch(db_, name_, static_cast<int>(n_));
        size_of_[n_] = static_cast<std::int16_t>(size);
    }
    void put_start(int start, int size) {
        if (has_ndi_) {
            if (start < 0 || start + size > numbers_) mismatch(db_, name_, static_cast<int>(n_));
            start_of_[n_] = static_cast<std::int16_t>(start);
        } else {
            total_ += size;
            if (total_ > words_) mismatch(db_, name_, static_cast<int>(n_));
            start_of_[n_ + 1] = static_cast<std::int16_t>(total_);
        }
    }
    int number(std::optional<int> n) {
        if (!n) {
            load_fault f = index_fault(db_, name_, fault_kind::bad_number, static_cast<int>(n_));
            stop(io_fault(std::move(f), bad_number, pc::index_number));
        }
        return *n;
    }

    const database& db_;
    index_table& t_;
    const std::string& name_;
    const bool has_ndi_;
    const int numbers_, words_;
    std::size_t room_ = 0, n_ = 0;
    int total_ = 0; // asson: words of all entries so far
    short_text<6>* key_ = nullptr;
    std::int16_t *size_of_ = nullptr, *start_of_ = nullptr;
};

// Reads the list file f in pieces, so that its bytes take a few pages, and puts the lines
// that are as the index builder writes them and fit into the tables, up to the first other
// line, a Ctrl-Z or the file's end. The rest of the file from there is read whole: the
// returned bytes are the text from there, whose lines read as in the whole file, and every
// error and stop is the one that reading the whole file first would give.
std::string read_written_pieces(database& db, const std::string& name, dos::input_file& f,
                                std::uint64_t file_size, bool has_ndi, entry_loader& tables) {
    constexpr std::size_t piece = dos::read_room::piece;
    const std::size_t line_bytes = format::list_line_bytes - (has_ndi ? 0 : 6);
    std::size_t held = 0;    // bytes in the room: the start of a line not yet taken
    std::size_t in_file = 0; // bytes read from the file
    std::size_t want = file_size < piece ? static_cast<std::size_t>(file_size) + 1 : piece;
    for (;;) {
        want = std::min(want, format::max_list_bytes - in_file);
        db.file_room.reserve(held + want);
        char* const bytes = db.file_room.data();
        std::size_t got = 0;
        const int e = f.read(bytes + held, want, got);
        held += got;
        in_file += got;
        if (e != 0) index_io(db, name, e, pc::index_read);
        const std::string_view text(bytes, held);
        const bool ended = got < want || in_file == format::max_list_bytes ||
                           text.find(format::ctrl_z, held - got) != std::string_view::npos;
        format::list_reader list(text);
        tables.put_written(list);
        held -= list.taken();
        std::memmove(bytes, bytes + list.taken(), held);
        if (ended || held >= line_bytes) break; // or a line of another form, held whole
        want = piece;
    }
    std::string bytes(db.file_room.data(), held);
    std::string rest;
    bool more = false;
    if (int e = dos::read_all(f, rest, format::max_list_bytes - in_file, more); e != 0)
        index_io(db, name, e, pc::index_read);
    if (more) mismatch(db, name);
    close_or_stop(db, name, f);
    bytes += rest;
    return bytes;
}

void read_index(dos::drive& disk, database& db, index_kind kind, const file_read& done) {
    index_table& t = db.index_of(kind);
    bool has_ndi = kind != index_kind::asson;
    int numbers = 0;
    if (has_ndi) {
        numbers = t.number_count = read_word_numbers(disk, db, kind, t);
        if (done) done();
    }

    const std::string name = index_file_name(kind, ndx);
    dos::input_file f;
    if (disk.open_read(db.loc.data_dir + name, f) != 0) not_found(disk, db, name);
    std::uint64_t file_size = 0;
    if (f.bytes_left(file_size) != 0) file_size = format::max_list_bytes;
    entry_loader tables(db, t, name, has_ndi, numbers, file_size);
    const std::string rest = read_written_pieces(db, name, f, file_size, has_ndi, tables);
    format::list_reader list(rest);
    for (;;) {
        // Lines as the index builder writes them are taken at once; one that does not fit
        // meets its stop when read in parts.
        tables.put_written(list);
        if (list.at_end()) break;
        tables.put_in_parts(list);
    }
    tables.finish();
    if (done) done();
}

// The loaded tables as the set check reads them, in place.
class loaded_set final : public format::set_source {
  public:
    explicit loaded_set(const database& db) : db_(db) {}
    std::size_t words() const override { return static_cast<std::size_t>(db_.words.word_count); }
    std::string_view line(std::size_t n) const override {
        return {db_.words.word_table[n + 1].word.data(), format::line_width};
    }
    std::size_t entries(format::field f) const override {
        return static_cast<std::size_t>(of(f).index_count);
    }
    format::entry_view entry(format::field f, std::size_t i) const override {
        const index_table& t = of(f);
        return {t.index_key[i + 1], t.index_size[i + 1], t.index_start[i + 1]};
    }
    std::span<const std::int16_t> word_numbers(format::field f) const override {
        const index_table& t = of(f);
        if (t.index_words.empty()) return {};
        return std::span<const std::int16_t>(t.index_words)
            .subspan(1, static_cast<std::size_t>(t.number_count));
    }

    const char* records(std::size_t& stride) const override {
        stride = sizeof(word_rec);
        // The record after the unused first, as an address: with no words there is none.
        return reinterpret_cast<const char*>(db_.words.word_table.data() + 1);
    }
    bool columns(format::field f, format::entry_columns& out) const override {
        const index_table& t = of(f);
        if (t.index_count <= 0) return false;
        // Entry i of the check is entry i + 1 of the tables.
        out.counts = t.index_size.data() + 1;
        out.starts = t.index_start.data() + 1;
        out.keys = t.index_key[1].data();
        out.key_stride = sizeof(t.index_key[1]);
        out.size_at = decltype(t.index_key)::value_type::size_offset();
        return true;
    }

  private:
    const index_table& of(format::field f) const {
        return db_.index_of(f == format::field::asson  ? index_kind::asson
                            : f == format::field::rime ? index_kind::rime
                                                       : index_kind::suffix);
    }
    const database& db_;
};

} // namespace

std::optional<load_fault> load_words(dos::drive& disk, database& db,
                                     const word_progress& progress) {
    return stopping([&] { read_words(disk, db, progress); });
}

std::optional<load_fault> load_index(dos::drive& disk, database& db, index_kind kind,
                                     const file_read& done) {
    return stopping([&] { read_index(disk, db, kind, done); });
}

std::optional<load_fault> check_loaded_set(const database& db) {
    const auto f = format::check_set(loaded_set(db));
    if (!f) return std::nullopt;
    load_fault out;
    out.what = fault_kind::does_not_match;
    out.name = f->file;
    out.path = db.loc.data_dir + f->file;
    out.detail = f->why;
    return out;
}

std::optional<load_fault> load_database(dos::drive& disk, database& db,
                                        const word_progress& progress, const file_read& done) {
    db.words.data_file = db.loc.data_dir + format::data_name;
    if (auto f = load_words(disk, db, progress)) return f;
    for (index_kind k : {index_kind::asson, index_kind::rime, index_kind::suffix})
        if (auto f = load_index(disk, db, k, done)) return f;
    return check_loaded_set(db);
}

int search(const index_table& t, const std::string& padded) {
    int found = 0;
    for (int i = 1; i <= t.index_count; ++i)
        if (t.index_key[static_cast<std::size_t>(i)] == padded) found = i;
    return found;
}

std::string fault_reason(const load_fault& f) {
    switch (f.what) {
    case fault_kind::not_found:
        return f.detail.empty() ? "not found" : f.detail;
    case fault_kind::damaged:
        return "damaged: its date and time cannot be read";
    case fault_kind::too_many_words:
        return "holds more than " + std::to_string(max_words) + " words";
    case fault_kind::stale_index:
        return "is older than the data file";
    case fault_kind::does_not_match:
        return f.detail.empty() ? "does not match the data file"
                                : "does not match the data file: it " + f.detail;
    case fault_kind::bad_number:
        return "a count or start is not a number";
    case fault_kind::read_error:
        break;
    }
    return "cannot be read (DOS error " + std::to_string(f.dos_error) + ")";
}

} // namespace tindral
