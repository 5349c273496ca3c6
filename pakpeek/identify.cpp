#include "pakpeek/identify.h"

#include <array>
#include <cstdio>

namespace pakpeek {

namespace {

std::uint16_t word_at(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Where a mark's offset counts from.
enum class base { start, entry };

struct mark {
    base from;
    int offset; // may be negative from the entry
    std::string_view bytes;
};

// PKLITE's version word at 1Ch: the low byte the minor version, the low four bits of the high
// byte the major, and 1000h set for extra compression.
void pklite_version(std::string_view head, identity& id) {
    const std::uint16_t w = word_at(head, 0x1c);
    char text[8];
    std::snprintf(text, sizeof text, "%u.%02u", (w >> 8) & 0x0fu, w & 0xffu);
    id.version = text;
    id.extra_compression = (w & 0x1000) != 0;
}

struct row {
    packer by;
    std::string_view version; // what the row itself tells
    void (*version_from)(std::string_view head, identity& id);
    std::array<mark, 4> marks; // the unused ones have no bytes
};

using namespace std::string_view_literals;

// The start of DIET's decoder: 8E DB 8E C0 33 F6 33 FF B9 08 00 F3 A5 4B 48 4A.
constexpr std::string_view diet_code =
    "\x8e\xdb\x8e\xc0\x33\xf6\x33\xff\xb9\x08\x00\xf3\xa5\x4b\x48\x4a"sv;
// The start of LZEXE's decoder: 06 0E 1F 8B 0E 0C 00 8B F1 4E 89 F7 8C DB 03 1E 0A 00 8E C3.
constexpr std::string_view lzexe_code =
    "\x06\x0e\x1f\x8b\x0e\x0c\x00\x8b\xf1\x4e\x89\xf7\x8c\xdb\x03\x1e\x0a\x00\x8e\xc3"sv;

// The signatures, first match wins. Every row is certain on its own: a lone copyright text or
// a register value that many programs share is not a row.
constexpr row rows[] = {
    // LZEXE: "LZ09" (0.90) or "LZ91" (0.91 and 0.91e) in the reserved words at 1Ch.
    // Source: "LZEXE", Just Solve the File Format Problem (fileformats.archiveteam.org),
    // section Identification.
    {packer::lzexe, "0.90", nullptr, {{{base::start, 0x1c, "LZ09"}}}},
    {packer::lzexe, "0.91", nullptr, {{{base::start, 0x1c, "LZ91"}}}},
    // PKLITE: its copyright text ("PKLITE" or "PKlite") at 1Eh, and its version word at 1Ch.
    // Source: "PKLITE", Just Solve the File Format Problem, sections Identification and
    // Version number.
    {packer::pklite, "", pklite_version, {{{base::start, 0x1e, "PKLITE"}}}},
    {packer::pklite, "", pklite_version, {{{base::start, 0x1e, "PKlite"}}}},
    // DIET: by version, the checksum word 899Dh at 12h, "diet" at 1Ch, the decoder's first
    // bytes and its "dlz" block header at fixed offsets; 1.00 has IP 3 instead of the marks.
    // Source: "DIET (compression)", Just Solve the File Format Problem, section
    // Identification of EXE files.
    {packer::diet,
     "1.45f",
     nullptr,
     {{{base::start, 0x12, "\x9d\x89"},
       {base::start, 0x1c, "diet"},
       {base::start, 77, diet_code},
       {base::start, 108, "dlz"}}}},
    {packer::diet,
     "1.44",
     nullptr,
     {{{base::start, 0x12, "\x9d\x89"},
       {base::start, 0x1c, "diet"},
       {base::start, 72, diet_code},
       {base::start, 107, "dlz"}}}},
    {packer::diet,
     "1.02b-1.20",
     nullptr,
     {{{base::start, 0x12, "\x9d\x89"}, {base::start, 52, diet_code}, {base::start, 87, "dlz"}}}},
    {packer::diet,
     "1.00",
     nullptr,
     {{{base::start, 0x14, "\x03\x00"sv}, {base::start, 55, diet_code}}}},
    // EXEPACK: SP 128 at 10h, IP 16 or 18 at 14h, and "RB" right before the start of
    // execution. Source: "EXEPACK", Just Solve the File Format Problem, section
    // Identification.
    {packer::exepack,
     "",
     nullptr,
     {{{base::start, 0x10, "\x80\x00"sv},
       {base::start, 0x14, "\x10\x00"sv},
       {base::entry, -2, "RB"}}}},
    {packer::exepack,
     "",
     nullptr,
     {{{base::start, 0x10, "\x80\x00"sv},
       {base::start, 0x14, "\x12\x00"sv},
       {base::entry, -2, "RB"}}}},
    // LZEXE whose tag at 1Ch was changed: its decoder at the start of execution, or one byte
    // behind it for 0.91e. Source: "LZEXE", Just Solve the File Format Problem.
    {packer::lzexe, "0.91e", nullptr, {{{base::entry, 1, lzexe_code}}}},
    {packer::lzexe, "", nullptr, {{{base::entry, 0, lzexe_code}}}},
};

// The reach of the rows' marks around the start of execution.
constexpr int entry_before = 2, entry_after = 21;

bool marks_match(const row& r, std::string_view head, std::string_view at_entry, bool have_entry) {
    for (const mark& m : r.marks) {
        if (m.bytes.empty()) continue;
        std::string_view from = head;
        long at = m.offset;
        if (m.from == base::entry) {
            if (!have_entry) return false;
            from = at_entry;
            at += entry_before;
        }
        if (at < 0 || static_cast<std::size_t>(at) + m.bytes.size() > from.size()) return false;
        if (from.substr(static_cast<std::size_t>(at), m.bytes.size()) != m.bytes) return false;
    }
    return true;
}

bool needs_entry(const row& r) {
    for (const mark& m : r.marks)
        if (!m.bytes.empty() && m.from == base::entry) return true;
    return false;
}

// Whether the header marks of a row that also looks at the start of execution hold, so that
// the bytes there are read only for a file that can still match.
bool header_marks_match(const row& r, std::string_view head) {
    for (const mark& m : r.marks) {
        if (m.bytes.empty() || m.from == base::entry) continue;
        const auto at = static_cast<std::size_t>(m.offset);
        if (at + m.bytes.size() > head.size() || head.substr(at, m.bytes.size()) != m.bytes)
            return false;
    }
    return true;
}

} // namespace

bool read_mz_header(std::string_view head, std::uint64_t file_size, mz_header& out) {
    if (head.size() < 0x1c) return false;
    if (head.substr(0, 2) != "MZ" && head.substr(0, 2) != "ZM") return false;
    const std::uint16_t last_page = word_at(head, 2), pages = word_at(head, 4);
    if (last_page >= 512 || pages == 0) return false;
    out.image_size = pages * 512u - (last_page == 0 ? 0 : 512u - last_page);
    out.header_size = word_at(head, 8) * 16u;
    if (out.header_size < 0x1c || out.header_size > out.image_size || out.image_size > file_size)
        return false;
    out.sp = word_at(head, 0x10);
    out.ip = word_at(head, 0x14);
    // CS:IP is a real-mode address relative to the image, which wraps at 1 MiB: PKLITE's
    // FFF0h:0100h is the image's first byte.
    out.entry = out.header_size + ((word_at(head, 0x16) * 16u + out.ip) & 0xfffffu);
    return true;
}

identity identify(std::string_view head, std::uint64_t file_size, byte_reader* more) {
    identity id;
    mz_header h;
    if (!read_mz_header(head, file_size, h)) return id;
    id.executable = true;
    std::array<char, entry_before + entry_after> entry_bytes{};
    std::string_view at_entry;
    bool have_entry = false, tried_entry = false;
    for (const row& r : rows) {
        if (needs_entry(r)) {
            if (!header_marks_match(r, head)) continue;
        }
        if (needs_entry(r) && !tried_entry) {
            tried_entry = true;
            if (more != nullptr && h.entry >= entry_before && h.entry < file_size) {
                const std::size_t got =
                    more->read_at(h.entry - entry_before, entry_bytes.data(), entry_bytes.size());
                at_entry = std::string_view(entry_bytes.data(), got);
                have_entry = true;
            }
        }
        if (!marks_match(r, head, at_entry, have_entry)) continue;
        id.by = r.by;
        id.version = r.version;
        if (r.version_from != nullptr) r.version_from(head, id);
        return id;
    }
    return id;
}

std::string_view packer_word(packer p) {
    switch (p) {
    case packer::lzexe:
        return "lzexe";
    case packer::pklite:
        return "pklite";
    case packer::exepack:
        return "exepack";
    case packer::diet:
        return "diet";
    case packer::none:
        break;
    }
    return "none";
}

std::string identity_text(const identity& id) {
    if (!id.executable) return "not an executable";
    std::string text;
    switch (id.by) {
    case packer::none:
        return "not packed";
    case packer::lzexe:
        text = "LZEXE";
        break;
    case packer::pklite:
        text = "PKLITE";
        break;
    case packer::exepack:
        text = "EXEPACK";
        break;
    case packer::diet:
        text = "DIET";
        break;
    }
    if (!id.version.empty()) text += " " + id.version;
    if (id.extra_compression) text += " extra";
    return text;
}

} // namespace pakpeek
