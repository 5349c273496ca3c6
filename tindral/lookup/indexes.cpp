#include "tindral/lookup/indexes.h"

#include "platform/file_readers.h"
#include "platform/program_end.h"
#include "tindral/data/words.h"
#include "tindral/format/index_files.h"
#include "tindral/frame/code_positions.h"
#include "tindral/frame/conventions.h"

#include <algorithm>
#include <optional>

namespace tindral {

namespace {

// The error number of a count or start that is not a 16-bit decimal number.
constexpr int bad_number = 106;

std::string& index_name(program& p, index_kind kind, int side) {
    return p.loc.index_names[static_cast<int>(kind)][side];
}

[[noreturn]] void index_stop(program& p, const std::string& name, std::string_view what) {
    p.scr.go_to(10, 8);
    p.scr.clr_eol();
    p.scr.write("Index file (" + name + ") " + std::string(what) + "  Terminating.");
    p.scr.line_break();
    cant_get_here(p);
}

[[noreturn]] void not_found(program& p, const std::string& name) {
    index_stop(p, name, "not found.");
}

[[noreturn]] void mismatch(program& p, const std::string& name) {
    index_stop(p, name, "does not match the data file.");
}

void close_or_stop(program& p, dos::input_file& f) {
    if (int e = f.close(); e != 0) dos::io_error(p.scr, e, pc::index_close);
}

// Reads the whole of a file of at most limit bytes; a larger one fits no data file.
std::string read_bounded(program& p, const std::string& name, std::size_t limit) {
    dos::input_file f;
    if (p.disk.open_read(p.loc.data_dir + name, f) != 0) not_found(p, name);
    std::string bytes;
    bool more = false;
    if (int e = dos::read_all(f, bytes, limit, more); e != 0)
        dos::io_error(p.scr, e, pc::index_read);
    if (more) mismatch(p, name);
    close_or_stop(p, f);
    return bytes;
}

// Reads the .NDI file into index_words[1..]. Every number is a 0-based word number of a
// loaded word, and there are at most max_words of them. Returns how many there were.
int read_word_numbers(program& p, index_kind kind, index_table& t) {
    const std::string& name = index_name(p, kind, ndi);
    const std::string bytes = read_bounded(p, name, format::max_word_number_bytes);
    int count = 0;
    for (std::int16_t n : format::read_word_numbers(bytes)) {
        if (n < 0 || n >= p.words.word_count) mismatch(p, name);
        t.index_words[++count] = n;
    }
    p.scr.write(".");
    return count;
}

} // namespace

void get_in(program& p, index_kind kind) {
    if (kind == index_kind::rand) {
        p.scr.write("get_in() called with \"rand\" as argument.  Terminating.");
        p.scr.line_break();
        cant_get_here(p);
    }
    index_table& t = p.index_of(kind);
    bool has_ndi = kind != index_kind::asson;
    int numbers = 0;
    if (has_ndi) {
        if (t.index_words.size() != max_words + 1) t.index_words.assign(max_words + 1, 0);
        numbers = read_word_numbers(p, kind, t);
    }

    const std::string& name = index_name(p, kind, ndx);
    dos::input_file f;
    if (p.disk.open_read(p.loc.data_dir + name, f) != 0) not_found(p, name);
    auto number = [&p](std::optional<int> n) {
        if (!n) dos::io_error(p.scr, bad_number, pc::index_number);
        return *n;
    };

    const int words = p.words.word_count;
    // The tables are filled in place (entry 0 is unused) and cut to their entries at the
    // end: room for as many entries as the file holds lines as they are written, all the
    // room that a table can take once a file of shorter lines holds more.
    const std::size_t line_bytes = format::list_line_bytes - (has_ndi ? 0 : 6);
    std::uint64_t file_size = 0;
    if (f.bytes_left(file_size) != 0) file_size = format::max_list_bytes;
    std::size_t room =
        static_cast<std::size_t>(std::min<std::uint64_t>(file_size / line_bytes, max_entries)) + 2;
    short_text<6>* key = nullptr;
    std::int16_t *size_of = nullptr, *start_of = nullptr;
    auto make_room = [&](std::size_t entries) {
        t.index_key.resize(entries);
        t.index_size.resize(entries);
        t.index_start.resize(entries + 1);
        key = t.index_key.data();
        size_of = t.index_size.data();
        start_of = t.index_start.data();
    };
    t.index_count = 0;
    t.index_key.assign(1, {});
    t.index_size.assign(1, 0);
    t.index_start.assign(2, 0);
    make_room(room);
    std::size_t n = 0;
    int total = 0; // asson: words of all entries so far
    auto next_entry = [&] {
        if (n == max_entries) mismatch(p, name);
        if (++n == room) make_room(room = max_entries + 2);
        t.index_count = static_cast<int>(n);
    };
    auto put_size = [&](int size) {
        if (size < 0 || size > words) mismatch(p, name);
        size_of[n] = static_cast<std::int16_t>(size);
    };
    auto put_start = [&](int start, int size) {
        if (has_ndi) {
            if (start < 0 || start + size > numbers) mismatch(p, name);
            start_of[n] = static_cast<std::int16_t>(start);
        } else {
            total += size;
            if (total > words) mismatch(p, name);
            start_of[n + 1] = static_cast<std::int16_t>(total);
        }
    };
    auto put_written = [&](const format::list_reader::written_entry& w) {
        next_entry();
        key[n].assign(w.key);
        put_size(w.count);
        put_start(w.start, w.count);
    };

    // The file is read in pieces while its lines are as the index builder writes them and
    // fit the tables and the words, so that its bytes take a few pages. From the first
    // other line, or a Ctrl-Z, or the file's end, the rest is read whole and the lines are
    // read from there as from the whole file: every error and stop is the one that reading
    // the whole file first would give.
    constexpr std::size_t piece = 32768;
    std::string bytes;
    std::size_t in_file = 0; // bytes read from the file
    std::size_t want = file_size < piece ? static_cast<std::size_t>(file_size) + 1 : piece;
    for (;;) {
        want = std::min(want, format::max_list_bytes - in_file);
        const std::size_t had = bytes.size();
        bytes.resize(had + want);
        std::size_t got = 0;
        const int e = f.read(bytes.data() + had, want, got);
        bytes.resize(had + got);
        in_file += got;
        if (e != 0) dos::io_error(p.scr, e, pc::index_read);
        if (got < want || in_file == format::max_list_bytes ||
            bytes.find(format::ctrl_z, had) != std::string::npos)
            break;
        format::list_reader pieces(bytes);
        for (format::list_reader before = pieces; const auto w = pieces.written_line(has_ndi);
             before = pieces) {
            const bool fits =
                n < max_entries && w->count <= words &&
                (has_ndi ? w->start + w->count <= numbers : total + w->count <= words);
            if (!fits) {
                pieces = before;
                break;
            }
            put_written(*w);
        }
        // A line that the piece holds whole is not as written: the rest is read whole.
        if (bytes.size() - pieces.taken() >= line_bytes) {
            bytes.erase(0, pieces.taken());
            break;
        }
        bytes.erase(0, pieces.taken());
        want = piece;
    }
    {
        std::string rest;
        bool more = false;
        if (int e = dos::read_all(f, rest, format::max_list_bytes - in_file, more); e != 0)
            dos::io_error(p.scr, e, pc::index_read);
        if (more) mismatch(p, name);
        close_or_stop(p, f);
        bytes += rest;
    }

    format::list_reader list(bytes);
    for (;;) {
        // A line as the index builder writes it is taken at once; any other is read in
        // parts, which report a bad number where the line has one.
        while (const auto w = list.written_line(has_ndi)) put_written(*w);
        if (list.at_end()) break;
        next_entry();
        key[n].assign(list.key());
        const int size = number(list.number());
        put_size(size);
        put_start(has_ndi ? number(list.number()) : 0, size);
        list.skip_line();
    }
    make_room(n + 1);
    p.scr.write(".");
}

int search(const index_table& t, const std::string& padded) {
    int found = 0;
    for (int i = 1; i <= t.index_count; ++i)
        if (t.index_key[static_cast<std::size_t>(i)] == padded) found = i;
    return found;
}

void read_input_files(program& p) {
    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    p.scr.write("Reading input files: ");
    save_pos(p);
    p.words.data_file = p.loc.data_dir + format::data_name;
    // The progress line is on the terminal while each file is read.
    p.scr.show();
    load_words(p);
    for (index_kind k : {index_kind::rime, index_kind::suffix})
        p.index_of(k).index_words.assign(max_words + 1, 0);
    for (index_kind k : {index_kind::asson, index_kind::rime, index_kind::suffix}) {
        p.scr.show();
        get_in(p, k);
    }
}

} // namespace tindral
