#include "tindral/lookup/indexes.h"

#include "platform/file_readers.h"
#include "platform/program_end.h"
#include "tindral/data/words.h"
#include "tindral/frame/code_positions.h"
#include "tindral/frame/conventions.h"

#include <memory>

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

// Reads the .NDI file into index_words[1..]: 16-bit integers, low byte first. Every one is
// a 0-based word number of a loaded word, and there are at most max_words of them.
// Returns how many there were.
int read_word_numbers(program& p, index_kind kind, index_table& t) {
    const std::string& name = index_name(p, kind, ndi);
    dos::input_file f;
    if (p.disk.open_read(p.loc.data_dir + name, f) != 0) not_found(p, name);

    std::vector<std::int16_t> numbers;
    bool more = false;
    if (int e = dos::read_int16s(f, numbers, max_words, more); e != 0)
        dos::io_error(p.scr, e, pc::index_read);
    if (more) mismatch(p, name);
    int count = 0;
    for (std::int16_t n : numbers) {
        if (n < 0 || n >= p.words.word_count) mismatch(p, name);
        t.index_words[++count] = n;
    }
    close_or_stop(p, f);
    p.scr.write(".");
    return count;
}

// A list file parsed from its bytes (up to its end or Ctrl-Z).
class list_parser {
  public:
    list_parser(program& p, std::string text) : p_(p), s_(std::move(text)) {}

    // Only line ends remain: a final empty line is no entry.
    bool at_end() const { return s_.find_first_not_of("\r\n", pos_) == std::string::npos; }

    std::string key() {
        std::size_t end = s_.find_first_of("\r\n", pos_);
        if (end == std::string::npos) end = s_.size();
        std::string k = s_.substr(pos_, std::min<std::size_t>(6, end - pos_));
        pos_ += k.size();
        return k;
    }

    // A decimal 16-bit number after any characters of code 32 or less.
    int number() {
        while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) <= 32) ++pos_;
        std::size_t begin = pos_;
        while (pos_ < s_.size() && static_cast<unsigned char>(s_[pos_]) > 32) ++pos_;
        std::string_view tok(s_.data() + begin, pos_ - begin);
        std::size_t i = tok.size() > 0 && (tok[0] == '+' || tok[0] == '-') ? 1 : 0;
        bool negative = i == 1 && tok[0] == '-';
        if (i == tok.size()) fail();
        long v = 0;
        for (; i < tok.size(); ++i) {
            if (tok[i] < '0' || tok[i] > '9') fail();
            v = v * 10 + (tok[i] - '0');
            if (v > 32768) fail();
        }
        if (negative) v = -v;
        if (v > 32767) fail();
        return static_cast<int>(v);
    }

    void skip_line() {
        std::size_t end = s_.find('\n', pos_);
        pos_ = end == std::string::npos ? s_.size() : end + 1;
    }

  private:
    [[noreturn]] void fail() { dos::io_error(p_.scr, bad_number, pc::index_number); }
    program& p_;
    std::string s_;
    std::size_t pos_ = 0;
};

std::string read_text(program& p, dos::input_file& f) {
    auto reader = std::make_unique<dos::text_reader>(f);
    std::string text;
    for (int c; (c = reader->get()) >= 0;) text += static_cast<char>(c);
    if (reader->error() != 0) dos::io_error(p.scr, reader->error(), pc::index_read);
    return text;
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
    list_parser list(p, read_text(p, f));
    close_or_stop(p, f);

    const int words = p.words.word_count;
    t.index_count = 0;
    t.index_key.assign(1, std::string());
    t.index_size.assign(1, 0);
    t.index_start.assign(2, 0);
    int total = 0; // asson: words of all entries so far
    while (!list.at_end()) {
        if (t.index_count == max_entries) mismatch(p, name);
        ++t.index_count;
        t.index_key.push_back(list.key());
        int size = list.number();
        if (size < 0 || size > words) mismatch(p, name);
        t.index_size.push_back(static_cast<std::int16_t>(size));
        if (has_ndi) {
            int start = list.number();
            if (start < 0 || start + size > numbers) mismatch(p, name);
            t.index_start.back() = static_cast<std::int16_t>(start);
            t.index_start.push_back(0);
        } else {
            total += size;
            if (total > words) mismatch(p, name);
            t.index_start.push_back(static_cast<std::int16_t>(total));
        }
        list.skip_line();
    }
    p.scr.write(".");
}

void read_input_files(program& p) {
    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    p.scr.write("Reading input files: ");
    save_pos(p);
    p.words.data_file = p.loc.data_dir + "KELVORA.DAT";
    load_words(p);
    for (index_kind k : {index_kind::rime, index_kind::suffix})
        p.index_of(k).index_words.assign(max_words + 1, 0);
    for (index_kind k : {index_kind::asson, index_kind::rime, index_kind::suffix}) get_in(p, k);
}

} // namespace tindral
