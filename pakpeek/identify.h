#pragma once
// Which packer made an executable: whether a file is an MZ executable at all, and which of the
// packers of the time left its marks in it, with the version where the marks tell it. The
// marks are one table of rows (identify.cpp), each a packer's documented signature.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pakpeek {

// The bytes of a file's start that the marks of the header lie in.
inline constexpr std::size_t identify_head_size = 128;

enum class packer { none, lzexe, pklite, exepack, diet };
inline constexpr std::size_t packer_count = 5;

// What the header of an executable says about where its parts lie.
struct mz_header {
    std::uint32_t header_size = 0; // bytes, from the paragraphs at 08h
    std::uint32_t image_size = 0;  // bytes of the load image with the header, from 02h and 04h
    std::uint32_t entry = 0;       // the file offset of the start of execution (CS:IP)
    std::uint16_t ip = 0, sp = 0;
};

// "MZ" or "ZM", a header of at least 28 bytes, a last-page count below 512, and a header no
// larger than the image, which is no larger than the file. False for anything else.
bool read_mz_header(std::string_view head, std::uint64_t file_size, mz_header& out);

// Where bytes beyond the head come from: read_at puts up to size bytes from offset into out
// and returns how many (fewer only at the end of the file or when it cannot read there).
class byte_reader {
  public:
    virtual ~byte_reader() = default;
    virtual std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) = 0;
};

struct identity {
    bool executable = false;
    packer by = packer::none;
    std::string version;            // empty when the file does not tell it
    bool extra_compression = false; // PKLITE's -e
};

// head is the first identify_head_size bytes of the file (fewer when it is shorter);
// file_size the whole size. more is asked only for the bytes at the start of execution, and
// only for an executable whose header rows matched nothing; it may be null.
identity identify(std::string_view head, std::uint64_t file_size, byte_reader* more);

// "lzexe", "pklite", "exepack", "diet", or "none".
std::string_view packer_word(packer p);
// The text report's column: "LZEXE 0.91", "PKLITE 1.15 extra", "EXEPACK", "not packed",
// "not an executable".
std::string identity_text(const identity& id);

} // namespace pakpeek
