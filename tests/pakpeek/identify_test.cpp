// The packer table driven by its rows: one executable per row, built here byte by byte with
// the marks its packer leaves, and the near misses that must not pass for one.
#include "pakpeek/identify.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

namespace {

using namespace std::string_view_literals;

// An executable with a sane header of two paragraphs whose sizes say the file's own size.
struct image {
    std::string bytes;
    // The size is written as pages of 512 bytes, rounded up, and the bytes used in the last one.
    // 1024 gives 2 pages and 0, which means a full last page; 1168 gives (1168 + 511) / 512 = 3
    // pages and 144.
    explicit image(std::size_t size = 1024) : bytes(size, '\0') {
        put(0, "MZ");
        word(2, static_cast<std::uint16_t>(size % 512));
        word(4, static_cast<std::uint16_t>((size + 511) / 512));
        word(8, 2);
    }
    // Overwrites in place, so the length still agrees with the header as long as the bytes end
    // inside the image. Beyond the end the string would grow. Returning the image lets a row chain
    // its changes in one expression.
    image& put(std::size_t at, std::string_view b) {
        bytes.replace(at, b.size(), b);
        return *this;
    }
    // Words are stored low byte first, as the header has them: 0x010f becomes 0f 01.
    image& word(std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<char>(v & 0xff);
        bytes[at + 1] = static_cast<char>(v >> 8);
        return *this;
    }
    // CS:IP; the start of execution is then 32 + CS * 16 + IP in the file.
    image& entry(std::uint16_t cs, std::uint16_t ip) { return word(0x16, cs).word(0x14, ip); }
};

// Serves reads from memory and counts them, so that a test can tell whether identify went beyond
// the head it was given.
class memory_bytes : public pakpeek::byte_reader {
  public:
    // Keeps a view, so the bytes must outlive the reader.
    explicit memory_bytes(std::string_view b) : b_(b) {}
    std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) override {
        ++reads;
        // A read at or behind the end gives 0 bytes. Without this check copy would throw for an
        // offset beyond the end; one that starts inside and runs over it gives a short count.
        if (offset >= b_.size()) return 0;
        return b_.copy(out, size, static_cast<std::size_t>(offset));
    }
    int reads = 0;

  private:
    std::string_view b_;
};

// Hands over the head and the full size separately, as for a file of which only the start has been
// read. Whatever lies behind the head can be reached through more alone.
pakpeek::identity identify_bytes(std::string_view bytes, memory_bytes* more = nullptr) {
    return pakpeek::identify(bytes.substr(0, pakpeek::identify_head_size), bytes.size(), more);
}

// The sv suffix is needed for the zero byte inside: made from a plain literal, the view would end
// there. The same holds for the code below.
constexpr std::string_view diet_code =
    "\x8e\xdb\x8e\xc0\x33\xf6\x33\xff\xb9\x08\x00\xf3\xa5\x4b\x48\x4a"sv;
constexpr std::string_view lzexe_code =
    "\x06\x0e\x1f\x8b\x0e\x0c\x00\x8b\xf1\x4e\x89\xf7\x8c\xdb\x03\x1e\x0a\x00\x8e\xc3"sv;

// CS 10h and IP 10h put the start of execution at 32 + 256 + 16 = 304.
constexpr std::size_t entry_at = 304;

// what is both the name of the test and what a failure prints.
struct identify_case {
    std::string what;
    std::string bytes;
    std::string expected; // identity_text
};

// GoogleTest finds this by the type of its argument and prints the row by its name instead of
// dumping its raw bytes.
void PrintTo(const identify_case& c, std::ostream* os) {
    *os << c.what;
}

class IdentifyTable : public ::testing::TestWithParam<identify_case> {};

// A reader is given for every row, so a row fails or passes by its marks and not by how far the
// head reaches. For the near misses the sizes decide first: 40 pages claim 20480 bytes of a file
// of 1024, and a header of 100 paragraphs would take 1600.
TEST_P(IdentifyTable, NamesThePackerOrWhyThereIsNone) {
    const identify_case& c = GetParam();
    memory_bytes more(c.bytes);
    EXPECT_EQ(pakpeek::identity_text(identify_bytes(c.bytes, &more)), c.expected);
}

// Has the letters LZ but no MZ, and its 23 bytes are too few for a header.
std::string text_file() {
    return "This is an LZ text file";
}

// In the EXEPACK rows RB stands two bytes before the start of execution: IP 16 starts at 304 with
// RB at 302, IP 18 at 306 with RB at 304. The near miss with IP 20 keeps that distance, 308 and
// 306, and is refused for its IP. In the last row execution would start at 32 + 65536 + 16 =
// 65584, far behind the 1024 bytes, so there is nothing to compare.
INSTANTIATE_TEST_SUITE_P(
    Rows, IdentifyTable,
    ::testing::Values(
        identify_case{"LZEXE 0.90 tag", image().put(0x1c, "LZ09").bytes, "LZEXE 0.90"},
        identify_case{"LZEXE 0.91 tag", image().put(0x1c, "LZ91").bytes, "LZEXE 0.91"},
        identify_case{"LZEXE 0.91 tag behind ZM", image().put(0, "ZM").put(0x1c, "LZ91").bytes,
                      "LZEXE 0.91"},
        identify_case{
            "LZEXE 0.91e decoder one byte behind the entry, tag changed",
            image().put(0x1c, "RJSX").entry(0x10, 0x10).put(entry_at + 1, lzexe_code).bytes,
            "LZEXE 0.91e"},
        identify_case{"LZEXE decoder at the entry, tag changed",
                      image().entry(0x10, 0x10).put(entry_at, lzexe_code).bytes, "LZEXE"},
        identify_case{"PKLITE 1.15",
                      image().word(0x1c, 0x010f).put(0x1e, "PKLITE Copr. 1990-92").bytes,
                      "PKLITE 1.15"},
        identify_case{"PKLITE 2.01 extra compression",
                      image().word(0x1c, 0x1201).put(0x1e, "PKlite(R) Copr.").bytes,
                      "PKLITE 2.01 extra"},
        identify_case{"DIET 1.45f",
                      image()
                          .put(0x12, "\x9d\x89")
                          .put(0x1c, "diet")
                          .put(77, diet_code)
                          .put(108, "dlz")
                          .bytes,
                      "DIET 1.45f"},
        identify_case{"DIET 1.44",
                      image()
                          .put(0x12, "\x9d\x89")
                          .put(0x1c, "diet")
                          .put(72, diet_code)
                          .put(107, "dlz")
                          .bytes,
                      "DIET 1.44"},
        identify_case{"DIET 1.02b to 1.20",
                      image().put(0x12, "\x9d\x89").put(52, diet_code).put(87, "dlz").bytes,
                      "DIET 1.02b-1.20"},
        identify_case{"DIET 1.00", image().word(0x14, 3).put(55, diet_code).bytes, "DIET 1.00"},
        identify_case{"EXEPACK IP 16",
                      image().word(0x10, 0x80).entry(0x10, 0x10).put(entry_at - 2, "RB").bytes,
                      "EXEPACK"},
        identify_case{"EXEPACK IP 18",
                      image().word(0x10, 0x80).entry(0x10, 0x12).put(entry_at, "RB").bytes,
                      "EXEPACK"},
        identify_case{"plain executable", image().bytes, "not packed"},
        // The near misses.
        identify_case{"text file with LZ", text_file(), "not an executable"},
        identify_case{"empty file", "", "not an executable"},
        identify_case{"MZ alone", "MZ", "not an executable"},
        identify_case{"MZ header lying about its size",
                      image(1024).word(4, 40).put(0x1c, "LZ91").bytes, "not an executable"},
        identify_case{"header larger than the image", image(1024).word(8, 100).bytes,
                      "not an executable"},
        identify_case{"last page count of 512", image(1024).word(2, 512).bytes,
                      "not an executable"},
        identify_case{"no pages", image(1024).word(4, 0).bytes, "not an executable"},
        identify_case{"LZ91 one byte off", image().put(0x1d, "LZ91").bytes, "not packed"},
        identify_case{"PKLITE text one byte off", image().put(0x1f, "PKLITE").bytes, "not packed"},
        identify_case{"DIET 1.44 marks without dlz",
                      image().put(0x12, "\x9d\x89").put(0x1c, "diet").put(72, diet_code).bytes,
                      "not packed"},
        identify_case{"EXEPACK registers without RB",
                      image().word(0x10, 0x80).entry(0x10, 0x10).bytes, "not packed"},
        identify_case{"RB before an entry with another IP",
                      image().word(0x10, 0x80).entry(0x10, 0x14).put(entry_at + 2, "RB").bytes,
                      "not packed"},
        identify_case{"EXEPACK registers with the entry beyond the file",
                      image().word(0x10, 0x80).entry(0x1000, 0x10).bytes, "not packed"}),
    test_support::named_by(&identify_case::what));

TEST(Identify, ReadsBehindTheHeadOnlyForAnExecutableThatNeedsIt) {
    const std::string lz = image().put(0x1c, "LZ91").bytes;
    memory_bytes tagged(lz);
    EXPECT_EQ(identify_bytes(lz, &tagged).by, pakpeek::packer::lzexe);
    // The tag at 1Ch lies in the head, so it settles the packer without a read.
    EXPECT_EQ(tagged.reads, 0);

    // The blanks make 323 bytes, more than a header needs, so the text is refused for its contents
    // and not for being short.
    const std::string text = text_file() + std::string(300, ' ');
    memory_bytes plain_text(text);
    EXPECT_FALSE(identify_bytes(text, &plain_text).executable);
    EXPECT_EQ(plain_text.reads, 0);

    // Without a reader the marks at the start of execution are not seen.
    const std::string exepack =
        image().word(0x10, 0x80).entry(0x10, 0x10).put(entry_at - 2, "RB").bytes;
    // The same image is EXEPACK in the table above. A null reader is allowed and costs just the
    // marks that have to be read at the start of execution.
    EXPECT_EQ(pakpeek::identity_text(identify_bytes(exepack)), "not packed");
}

TEST(Identify, HeaderSizesAndEntry) {
    pakpeek::mz_header h;
    // 3 pages with 144 bytes in the last: 1168 bytes; 4 paragraphs of header.
    const std::string b = image(1168).word(8, 4).entry(2, 6).bytes;
    // An assertion that stops the test, since the fields of h mean something only after a header
    // was accepted.
    ASSERT_TRUE(pakpeek::read_mz_header(b, b.size(), h));
    // Two full pages and 144 bytes: 2 * 512 + 144.
    EXPECT_EQ(h.image_size, 1168u);
    EXPECT_EQ(h.header_size, 64u);
    // The header of 64 bytes, then CS 2 times 16, then IP 6: 102.
    EXPECT_EQ(h.entry, 64u + 32u + 6u);
    // A segment below the image wraps round at 1 MiB.
    const std::string wrapped = image(1168).word(8, 4).entry(0xfff0, 0x100).bytes;
    ASSERT_TRUE(pakpeek::read_mz_header(wrapped, wrapped.size(), h));
    // FFF0h * 16 + 100h is 100000h, exactly 1 MiB, which wraps to 0 and leaves the 64 bytes of the
    // header.
    EXPECT_EQ(h.entry, 64u);
    // A file cut short of what the header says is no executable; one with more behind the
    // image (an overlay) is.
    EXPECT_FALSE(pakpeek::read_mz_header(b, 1167, h));
    // The file may be larger than the 1168 bytes of the image, but not even one byte smaller.
    EXPECT_TRUE(pakpeek::read_mz_header(b, 5000, h));
}

} // namespace
