// The index files of the database: the word numbers of the .NDI files and the entries of
// the .NDX files, read into the tables of each index.
#include "tindral/words/load.h"

#include "platform/files/file_readers.h"
#include "platform/files/prefault.h"
#include "tindral/format/index_files.h"
#include "tindral/words/code_positions.h"
#include "tindral/words/load_stop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tindral {

namespace {

using fault_kind = load_fault::kind;
using loading::io_fault;
using loading::stop;
using loading::stopping;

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

} // namespace

std::optional<load_fault> load_index(dos::drive& disk, database& db, index_kind kind,
                                     const file_read& done) {
    return stopping([&] { read_index(disk, db, kind, done); });
}

} // namespace tindral
