#include "tindral/data/words.h"

#include "platform/file_readers.h"
#include "platform/program_end.h"
#include "tindral/frame/code_positions.h"
#include "tindral/frame/conventions.h"

#include <memory>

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

void split_line(std::string_view line, word_rec& rec) {
    std::string padded(line.substr(0, 25));
    padded.resize(25, ' ');
    rec.col_a.assign(padded, 0, 12);
    rec.col_b.assign(padded, 12, 4);
    rec.col_c.assign(padded, 16, 6);
    rec.col_d.assign(padded, 22, 3);
}

void load_words(program& p) {
    dos::input_file file;
    if (p.disk.open_read(p.words.data_file, file) != 0)
        data_file_stop(p, "Data file (KELVORA.DAT) not found.  Terminating.");

    auto& table = p.words.word_table;
    table.assign(1, word_rec{});
    table.reserve(max_words + 1);
    p.words.word_count = 0;

    auto reader = std::make_unique<dos::text_reader>(file);
    std::string line;
    for (;;) {
        bool at_end = reader->at_end();
        if (reader->error() != 0) dos::io_error(p.scr, reader->error(), pc::data_read);
        if (at_end) break;
        if (p.words.word_count == max_words)
            data_file_stop(p, "Data file (KELVORA.DAT) holds more than 6000 words.  Terminating.");

        int n = ++p.words.word_count;
        reader->read_line(line, 25);
        if (reader->error() != 0) dos::io_error(p.scr, reader->error(), pc::data_read);
        split_line(line, table.emplace_back());
        if (n % 97 == 0) {
            go_to(p, p.conv.saved_pos);
            p.scr.write("Word #");
            p.scr.write_int(n);
        }
    }
    if (int e = file.close(); e != 0) dos::io_error(p.scr, e, pc::data_close);

    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    p.scr.write_int(p.words.word_count);
    p.scr.write(" Words");
    p.scr.write(".");
}

} // namespace tindral
