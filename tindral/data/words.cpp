#include "tindral/data/words.h"

#include "platform/file_readers.h"
#include "platform/prefault.h"
#include "platform/program_end.h"
#include "tindral/words/code_positions.h"
#include "tindral/frame/conventions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace tindral {

namespace {

[[noreturn]] void data_file_stop(program& p, std::string_view message) {
    p.scr.go_to(10, 8);
    p.scr.clr_eol();
    p.scr.write(message);
    p.scr.line_break();
    p.scr.go_to(10, 9);
    cant_get_here(p);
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
    static_assert(offsetof(word_rec, col_a) == 0 && offsetof(word_rec, col_b) == 12 &&
                  offsetof(word_rec, col_c) == 16 && offsetof(word_rec, col_d) == 22);
    if (line.size() >= format::line_width) { // every field whole
        const char* const l = line.data();
        std::memcpy(rec.col_a.data(), l, 12);
        std::memcpy(rec.col_b.data(), l + 12, 4);
        std::memcpy(rec.col_c.data(), l + 16, 6);
        std::memcpy(rec.col_d.data(), l + 22, 3);
        return;
    }
    assign_field(rec.col_a, line, format::field::word);
    assign_field(rec.col_b, line, format::field::asson);
    assign_field(rec.col_c, line, format::field::rime);
    assign_field(rec.col_d, line, format::field::suffix);
}

void load_words(program& p) {
    dos::input_file file;
    if (p.disk.open_read(p.words.data_file, file) != 0)
        data_file_stop(p, "Data file (KELVORA.DAT) not found.  Terminating.");

    auto& table = p.words.word_table;
    table.assign(1, word_rec{});
    const auto progress = [&](int n) {
        go_to(p, p.conv.saved_pos);
        p.scr.write("Word #");
        p.scr.write_int(n);
    };
    table.reserve(max_words + 1);
    p.words.word_count = 0;
    // The pages of the records that the file's lines will fill, at about one record's
    // bytes a line, asked for at once.
    std::uint64_t whole = 0;
    const bool sized = file.bytes_left(whole) == 0;
    if (sized)
        dos::prefault(table.data(),
                      std::min<std::uint64_t>(whole / record_bytes + 2, max_words + 1) *
                          record_bytes);

    // The file is read in pieces, and the whole lines of each are loaded before the next
    // is read, so that the bytes and the lines in hand take a few pages however large the
    // file. A line that a piece cannot hold makes it grow. After a failed read the lines
    // read whole before it are loaded first, so the progress stands as far as the reading
    // came; the rest of the file after a Ctrl-Z is still read for such an error.
    constexpr std::size_t piece = dos::read_room::piece;
    // One more byte than a smaller file holds, to see its end.
    std::size_t room = sized && whole < piece ? static_cast<std::size_t>(whole) + 1 : piece;
    p.file_room.reserve(room);
    std::size_t kept = 0; // the start of a line whose end is in a later piece
    bool text_ended = false;
    int read_error = 0;
    for (bool last = false; !last;) {
        if (kept == room) p.file_room.reserve(room *= 2);
        char* const bytes = p.file_room.data();
        const std::size_t want = room - kept;
        std::size_t got = 0;
        read_error = file.read(bytes + kept, want, got);
        last = read_error != 0 || got < want;
        std::string_view raw(bytes, kept + got);
        if (read_error != 0) raw = raw.substr(0, raw.rfind('\n') + 1);
        std::string_view text = raw;
        if (const std::size_t z = raw.find(format::ctrl_z); z != raw.npos || text_ended) {
            text = text_ended ? std::string_view() : raw.substr(0, z);
            text_ended = true;
        } else if (!last) {
            text = raw.substr(0, raw.rfind('\n') + 1);
        }
        kept = text_ended || last ? 0 : raw.size() - text.size();
        // The lines as the builder writes them that come first are copied as one block of
        // records; the lines from any other one on are split one by one.
        const std::size_t had = table.size();
        const std::size_t block =
            format::written_lines(text, static_cast<std::size_t>(max_words - p.words.word_count));
        if (block != 0) {
            table.resize(had + block);
            static_assert(std::is_trivially_copyable_v<word_rec>);
            std::memcpy(static_cast<void*>(&table[had]), text.data(), block * record_bytes);
            const int from = p.words.word_count;
            p.words.word_count += static_cast<int>(block);
            for (int n = from / 97 * 97 + 97; n <= p.words.word_count; n += 97) progress(n);
        }
        format::for_each_line(
            text.substr(block * record_bytes), [&](std::string_view line, format::line_end) {
                if (p.words.word_count == max_words)
                    data_file_stop(p, "Data file (KELVORA.DAT) holds more than " +
                                          std::to_string(max_words) + " words.  Terminating.");
                int n = ++p.words.word_count;
                split_line(line, table.emplace_back());
                if (n % 97 == 0) progress(n);
            });
        if (kept != 0) std::memmove(bytes, bytes + text.size(), kept);
    }
    if (read_error != 0) dos::io_error(p.scr, read_error, pc::data_read);
    if (int e = file.close(); e != 0) dos::io_error(p.scr, e, pc::data_close);

    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    p.scr.write_int(p.words.word_count);
    p.scr.write(" Words");
    p.scr.write(".");
}

} // namespace tindral
