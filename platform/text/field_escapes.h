#pragma once
// Fields of the lines written for other programs, in UTF-8 and one line each whatever the
// bytes: a TSV field and a JSON string literal.
//
// TSV: "\t", "\n", "\r", "\\", and "\xHH" (two lower-case hex digits) for every other byte
// below 32, for 127 and for each byte that is not part of valid UTF-8.
//
// JSON: '"' and '\' escaped, bytes below 32 and 127 as "\u00HH"; a byte that is not part of
// valid UTF-8 is written as the escape of U+DC80 plus the byte ("\udcff" for 0xFF), the way
// Python and others carry such bytes in text, so the line stays valid and the bytes can be
// given back.
#include <string>
#include <string_view>

namespace dos {

std::string tsv_field(std::string_view bytes);
// A JSON string literal, quotes included.
std::string json_string(std::string_view bytes);

// The layout of a JSON report that is one array written as its records come: "[" first,
// then each record on a line of its own behind one blank, parted by commas, then "]" and a
// line end; an empty array is "[]". What goes before a record, and what ends the array,
// given how many records came before.
inline std::string_view json_array_start() {
    return "[";
}
inline std::string_view json_array_lead(long long records_before) {
    return records_before == 0 ? "\n " : ",\n ";
}
inline std::string_view json_array_end(long long records) {
    return records == 0 ? "]\n" : "\n]\n";
}

} // namespace dos
