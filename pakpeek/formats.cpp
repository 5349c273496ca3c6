/*
 * Turns what the test of one file found into one finished report line, as DOS text, TSV or a JSON
 * object. found_line picks the layout by format and, for a run that identifies, lets the helpers
 * append the packer's fields to the line it is building. No state is kept between calls and
 * nothing is written to a stream here: the caller gets a string with its line end.
 */
#include "pakpeek/formats.h"

#include "pakpeek/report.h"
#include "platform/files/dos_names.h"
#include "platform/text/field_escapes.h"

namespace pakpeek {

namespace {

std::string_view verdict_word(verdict v) {
    switch (v) {
    case verdict::lzexe:
        return "lzexe";
    case verdict::regular:
        return "regular";
    case verdict::unreadable:
        break;
    }
    return "unreadable";
}

// The column of the DOS report: the verdict texts padded to the longest, then two blanks.
constexpr std::size_t verdict_width = 18;

// Three fields are added whatever the id, so that the columns of a run stay aligned; a null id
// gives three dashes.
void add_identity_tsv(std::string& line, const identity* id) {
    line += '\t';
    if (id == nullptr) {
        line += "-\t-\t-";
        return;
    }
    line += !id->executable ? "not-executable" : packer_word(id->by);
    line += '\t';
    line += id->version.empty() ? "-" : dos::tsv_field(id->version);
    line += id->extra_compression ? "\textra" : "\t-";
}

// Continues an object that the caller has opened and closes afterwards, hence the leading comma.
// With a null id, extra_compression is still false, so its type stays boolean.
void add_identity_json(std::string& line, const identity* id) {
    if (id == nullptr) {
        line += ",\"executable\":null,\"packer\":null,\"packer_version\":null,"
                "\"extra_compression\":false";
        return;
    }
    line += ",\"executable\":";
    line += id->executable ? "true" : "false";
    line += ",\"packer\":";
    line += id->by == packer::none ? "null" : '"' + std::string(packer_word(id->by)) + '"';
    line += ",\"packer_version\":";
    line += id->version.empty() ? "null" : dos::json_string(id->version);
    line += ",\"extra_compression\":";
    line += id->extra_compression ? "true" : "false";
}

} // namespace

std::string_view lzexe_version(std::string_view header) {
    // The tag takes bytes 1Ch to 1Fh, so a header shorter than 20h bytes has none and ends as
    // "unknown".
    const std::string_view tag = header.size() >= 0x20 ? header.substr(0x1c, 4) : "";
    if (tag == "LZ09") return "0.90";
    if (tag == "LZ91") return "0.91";
    return "unknown";
}

std::string escape_bang(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        out += c;
        // "A!B.EXE" becomes "A!!B.EXE".
        if (c == '!') out += '!';
    }
    return out;
}

std::string found_line(output_format format, const found_report& found) {
    const verdict v = found.v;
    const std::string_view header = found.header;
    if (format == output_format::text) {
        std::string line = report_line(found.joined_name, v);
        if (found.utf8_names) {
            // The verdict behind the name is ASCII, so it comes through unchanged.
            const std::size_t typed = std::min(found.typed_size, found.joined_name.size());
            line = line.substr(0, typed) + dos::dos_text_to_host(line.substr(typed));
        }
        if (found.identified && found.id != nullptr) {
            // Only the verdict is padded, since names differ in length: a verdict of 10 characters
            // gets 8 blanks. A verdict text longer than verdict_width would be cut off here.
            line.resize(line.size() - verdict_text(v).size() + verdict_width, ' ');
            line += "  ";
            line += identity_text(*found.id);
        }
        return line + "\r\n";
    }
    // DOS names are code page 437 text; the reports for other programs are UTF-8.
    const std::string dos_name = dos::dos_text_to_host(found.dos_name);
    const bool packed = v == verdict::lzexe;
    std::string line;
    if (format == output_format::tsv) {
        line = dos::tsv_field(found.host_path);
        line += '\t';
        line += dos::tsv_field(dos_name);
        line += '\t';
        line += verdict_word(v);
        line += '\t';
        // This version comes from the header's tag alone; the identity's version is a field of its
        // own and may differ.
        line += packed ? lzexe_version(header) : "-";
        if (found.identified) add_identity_tsv(line, found.id);
    } else {
        line = "{\"path\":";
        line += dos::json_string(found.host_path);
        line += ",\"dos_name\":";
        line += dos::json_string(dos_name);
        line += ",\"verdict\":\"";
        line += verdict_word(v);
        line += "\",\"version\":";
        if (packed) {
            line += '"';
            line += lzexe_version(header);
            line += '"';
        } else {
            line += "null";
        }
        if (found.identified) add_identity_json(line, found.id);
        line += '}';
    }
    return line + '\n';
}

} // namespace pakpeek
