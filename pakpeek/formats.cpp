#include "pakpeek/formats.h"

#include "pakpeek/report.h"
#include "platform/dos_names.h"
#include "platform/field_escapes.h"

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

} // namespace

std::string_view lzexe_version(std::string_view header) {
    const std::string_view tag = header.size() >= 0x20 ? header.substr(0x1c, 4) : "";
    if (tag == "LZ09") return "0.90";
    if (tag == "LZ91") return "0.91";
    return "unknown";
}

std::string found_line(output_format format, const found_report& found) {
    const verdict v = found.v;
    const std::string_view header = found.header;
    if (format == output_format::text) return report_line(found.joined_name, v) + "\r\n";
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
        line += packed ? lzexe_version(header) : "-";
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
        line += '}';
    }
    return line + '\n';
}

} // namespace pakpeek
