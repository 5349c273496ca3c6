// The bound on the lines of outside text (word lists, data files as the index builder reads
// them), over any bytes cut into pieces of any sizes: it refuses exactly the first line, up
// to a Ctrl-Z, whose bytes without a CR at its end are more than the bound, with that
// line's number, however the pieces cut it; its message is short and valid UTF-8.
#include "fuzz_support.h"

#include "index/text_lines.h"
#include "platform/text/utf8.h"

#include <string>
#include <vector>

namespace {

// The first line longer than most, by the plain rule; 0 for none.
std::size_t first_long_line(std::string_view text, std::size_t most) {
    text = text.substr(0, text.find('\x1a'));
    std::size_t line = 1;
    for (std::size_t pos = 0; pos <= text.size(); ++line) {
        std::size_t lf = text.find('\n', pos);
        const bool ended = lf != std::string_view::npos;
        if (!ended) lf = text.size();
        std::size_t length = lf - pos;
        if (length > 0 && text[lf - 1] == '\r') --length; // its line end, or what may become one
        if (length > most) return line;
        if (!ended) break;
        pos = lf + 1;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::size_t most = 1 + in.byte() % 64;
    const std::uint8_t cut = in.byte();
    const tindral_index::text_code code =
        in.byte() % 2 ? tindral_index::text_code::utf8 : tindral_index::text_code::cp437;
    const std::string_view text = in.rest();

    tindral_index::line_bound bound(most);
    bool ok = true;
    const std::size_t step = 1 + cut % 17;
    for (std::size_t pos = 0; ok && pos < text.size(); pos += step) {
        ok = bound.take(text.substr(pos, step));
        FUZZ_CHECK(bound.take({}) == ok); // a refusal stays; an empty piece changes nothing
    }
    ok = ok && bound.finish();
    const std::size_t want = first_long_line(text, most);
    FUZZ_CHECK(ok == (want == 0));
    if (!ok) {
        FUZZ_CHECK(bound.line() == want);
        const std::string why = bound.why(code);
        FUZZ_CHECK(dos::utf8::valid(why));
        FUZZ_CHECK(why.size() <= 60 + 4 * 40);
        FUZZ_CHECK(why.ends_with("...\""));
    }
    return 0;
}
