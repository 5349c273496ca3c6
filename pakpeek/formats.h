#pragma once
// The reports for other programs: one line a tested file, ended by LF, with the file's host
// path, its DOS name, the verdict ("lzexe", "regular", "unreadable") and, for a compressed
// file, the compressor's version as its header says it.
//
// TSV: the four fields joined by tabs; the version is "-" for a file that is not compressed.
// A byte of a field that would break the line or is no UTF-8 is written as an escape (see
// platform/field_escapes.h).
//
// JSON: {"path":...,"dos_name":...,"verdict":...,"version":...}, the version null for a
// file that is not compressed; the strings escaped alike. JSON Lines (jsonl) is one object
// a line; json is one array of them (the run writes its brackets and commas, see
// platform/field_escapes.h), the totals of --summary as its last element.
//
// Identified (--identify), a line has three more fields. TSV: the packer ("lzexe", "pklite",
// "exepack", "diet"; "none" for an executable that no packer made, "not-executable", and "-"
// for a file that could not be read), its version ("-" when the file does not tell it) and
// "extra" for PKLITE's extra compression, else "-". JSON: "executable" (true, false, or null
// when unread), "packer" (null when none), "packer_version" (null when not told) and
// "extra_compression". The DOS report shows the identity as a column behind the verdict.
#include "pakpeek/identify.h"
#include "pakpeek/run_state.h"
#include "pakpeek/verdict.h"

#include <string>
#include <string_view>

namespace pakpeek {

// The version that the tag at offset 1Ch of a compressed file's header names: "0.90" for
// LZ09, "0.91" for LZ91, else "unknown".
std::string_view lzexe_version(std::string_view header);

// A name with every "!" written twice: the form of every path in a run that searches
// archives, where a single "!" parts an archive from the path inside it.
std::string escape_bang(std::string_view name);

// What the line of one tested file says: where it is on the host, its DOS name, the name
// that the DOS report shows (see report_line) and the first bytes that the test read.
struct found_report {
    std::string_view host_path, dos_name, joined_name, header;
    verdict v;
    // Shown only when the run identifies; null for a file that could not be read.
    const identity* id = nullptr;
    bool identified = false;
    // The text report's name in UTF-8: joined_name's DOS names (behind its first typed_size
    // bytes, which the user typed) turned from code page 437.
    bool utf8_names = false;
    std::size_t typed_size = 0;
};

// The line of one tested file in the run's format, line end included.
std::string found_line(output_format format, const found_report& found);

} // namespace pakpeek
