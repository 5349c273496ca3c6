// The terminal key decoder over arbitrary bytes, as a terminal may send them in any pieces:
// the keys must not depend on where the pieces were cut, no byte may come out that was not
// a key, and nothing may grow without bound.
#include "fuzz_support.h"
#include "platform/terminal/terminal_keys.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t mode = in.byte();
    const bool utf8 = mode & 1;
    const std::string_view bytes = in.rest();

    const std::string whole = dos::decode_keys(bytes, utf8);
    FUZZ_CHECK(whole.size() <= bytes.size());
    FUZZ_CHECK(whole.find('\0') == std::string::npos);

    // The same bytes one at a time, and in pieces whose sizes come from the mode byte.
    dos::key_decoder one(utf8);
    std::string by_byte;
    for (char c : bytes) one.feed(static_cast<std::uint8_t>(c), by_byte);
    one.time_out(by_byte);
    FUZZ_CHECK(!one.holding());
    FUZZ_CHECK(by_byte == whole);

    dos::key_decoder pieces(utf8);
    std::string by_piece;
    const std::size_t step = 1 + (mode >> 1) % 7;
    for (std::size_t at = 0; at < bytes.size(); at += step)
        pieces.feed(bytes.substr(at, step), by_piece);
    pieces.time_out(by_piece);
    FUZZ_CHECK(by_piece == whole);

    // A time-out between two bursts decides what was held; the keys of the second burst
    // are then the ones it gives alone.
    const std::size_t cut = bytes.size() / 2;
    dos::key_decoder split(utf8);
    std::string first, second;
    split.feed(bytes.substr(0, cut), first);
    split.time_out(first);
    FUZZ_CHECK(!split.holding());
    split.feed(bytes.substr(cut), second);
    split.time_out(second);
    FUZZ_CHECK(first == dos::decode_keys(bytes.substr(0, cut), utf8));
    FUZZ_CHECK(second == dos::decode_keys(bytes.substr(cut), utf8));
    return 0;
}
