#include "tindral/words/load.h"

#include "platform/files/file_readers.h"
#include "platform/files/prefault.h"
#include "tindral/format/index_files.h"
#include "tindral/format/set_check.h"
#include "tindral/words/code_positions.h"
#include "tindral/words/load_stop.h"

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

using fault_kind = load_fault::kind;
using loading::data_fault;
using loading::io_fault;
using loading::stop;
using loading::stopping;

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
