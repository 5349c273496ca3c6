#include "platform/files/file_readers.h"

#include "platform/files/prefault.h"

#include <algorithm>
#include <cstring>

namespace dos {

void read_room::reserve(std::size_t n) {
    if (n <= size_) return;
    const std::size_t size = std::max({n, 2 * size_, piece + 256});
    auto bigger = std::make_unique_for_overwrite<char[]>(size);
    prefault(bigger.get(), n); // the bytes asked for are about to be read into
    if (size_ != 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    size_ = size;
}

int read_all(input_file& f, std::string& out, std::size_t limit, bool& more) {
    out.clear();
    more = false;
    // A first read of what the file holds now and one byte more, to see its end, fills no
    // more buffer than it needs; a file that grows meanwhile is read on in growing chunks.
    constexpr std::size_t large = 1 << 18;
    std::size_t chunk = large;
    if (std::uint64_t left = 0; f.bytes_left(left) == 0 && left < large)
        chunk = static_cast<std::size_t>(left) + 1;
    while (out.size() < limit) {
        const std::size_t want = std::min(chunk, limit - out.size());
        const std::size_t had = out.size();
        out.resize(had + want);
        std::size_t got = 0;
        const int e = f.read(out.data() + had, want, got);
        out.resize(had + got);
        if (e) return e;
        if (got < want) return 0;
        chunk = std::min<std::size_t>(std::max(chunk, large) * 4, 1 << 24);
    }
    char probe;
    std::size_t got = 0;
    if (int e = f.read(&probe, 1, got)) return e;
    more = got > 0;
    return 0;
}

bool text_reader::fill() {
    if (ended_) return false;
    std::size_t got = 0;
    error_ = file_.read(buf_, sizeof buf_, got);
    pos_ = 0;
    len_ = got;
    if (error_ || got < sizeof buf_) ended_ = true;
    if (const void* z = std::memchr(buf_, 26, len_)) {
        len_ = static_cast<std::size_t>(static_cast<const char*>(z) - buf_);
        ended_ = true;
    }
    return len_ > 0;
}

int text_reader::peek() {
    if (pos_ == len_ && !fill()) return -1;
    return static_cast<unsigned char>(buf_[pos_]);
}

int text_reader::get() {
    const int c = peek();
    if (c >= 0) ++pos_;
    return c;
}

void text_reader::read_line(std::string& line, std::size_t keep) {
    line.clear();
    for (;;) {
        const int c = get();
        if (c < 0 || c == '\n') return;
        if (c == '\r' && peek() == '\n') {
            get();
            return;
        }
        if (line.size() < keep) line += static_cast<char>(c);
    }
}

} // namespace dos
