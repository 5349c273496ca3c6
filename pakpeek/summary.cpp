/*
 * Adds up the results of tested files and writes the totals as a TSV or JSON record. count_file
 * fills run_totals one file at a time; both writers go through the same field tables, so the two
 * formats share their names and order. The packer counts stand between the head and tail fields,
 * in JSON as a nested object.
 */
#include "pakpeek/summary.h"

#include <string_view>

namespace pakpeek {

namespace {

// A packer listed here gets its field even at zero; one left out would be counted in packed but
// not written.
constexpr packer counted_packers[] = {packer::lzexe, packer::pklite, packer::exepack, packer::diet};

struct total_field {
    std::string_view name;
    std::int64_t run_totals::*count;
};

constexpr total_field head_fields[] = {
    {"files", &run_totals::files},
    {"executables", &run_totals::executables},
    {"compressed", &run_totals::compressed},
};
constexpr total_field tail_fields[] = {
    {"unreadable", &run_totals::unreadable},
    {"passed_over", &run_totals::passed_over},
};

std::int64_t packed_by(const run_totals& totals, packer p) {
    return totals.packed[static_cast<std::size_t>(p)];
}

} // namespace

void count_file(run_totals& totals, verdict v, const identity* id) {
    ++totals.files;
    // Does not depend on the identity: a file with the mark that is no executable raises
    // compressed but not executables.
    if (v == verdict::lzexe) ++totals.compressed;
    if (v == verdict::unreadable) ++totals.unreadable;
    if (id == nullptr || !id->executable) return;
    ++totals.executables;
    if (id->by != packer::none) ++totals.packed[static_cast<std::size_t>(id->by)];
}

std::string tsv_summary(const run_totals& totals) {
    std::string line = "summary";
    const auto add = [&](std::string_view name, std::int64_t n) {
        line += '\t';
        line += name;
        line += '=';
        line += std::to_string(n);
    };
    for (const total_field& f : head_fields) add(f.name, totals.*f.count);
    for (packer p : counted_packers) add(packer_word(p), packed_by(totals, p));
    for (const total_field& f : tail_fields) add(f.name, totals.*f.count);
    return line + '\n';
}

std::string json_summary(const run_totals& totals) {
    std::string line = "{\"summary\":{";
    const auto add = [&](std::string_view name, std::int64_t n) {
        // The first field behind an opening brace gets no comma. After the packers the line ends
        // in "}", so "unreadable" does get one.
        if (line.back() != '{') line += ',';
        line += '"';
        line += name;
        line += "\":";
        line += std::to_string(n);
    };
    for (const total_field& f : head_fields) add(f.name, totals.*f.count);
    line += ",\"packed\":{";
    for (packer p : counted_packers) add(packer_word(p), packed_by(totals, p));
    line += '}';
    for (const total_field& f : tail_fields) add(f.name, totals.*f.count);
    return line + "}}\n";
}

std::string status_note(std::int64_t lz_count) {
    if (lz_count <= 255) return "";
    return std::to_string(lz_count) + " files compressed: the exit status stops at 255";
}

} // namespace pakpeek
