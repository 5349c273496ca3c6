// The check that the index files belong to the data file, over arbitrary bytes: six files
// taken from the input never make it fail otherwise than with a fault that names one of the
// five index files; and the indexes that the shared format builds from any data lines,
// grouped by assonance, always pass.
#include "fuzz_support.h"
#include "tindral/format/data_file.h"
#include "tindral/format/index_files.h"
#include "tindral/format/set_check.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

namespace format = tindral::format;

bool index_file_name(const char* name) {
    for (const char* n : format::index_file_names)
        if (std::string_view(n) == name) return true;
    return false;
}

// The indexes of the good lines of data, which are first grouped by assonance, as the
// builder writes a set: the check must pass it.
void check_built(std::string_view data) {
    // The lines that the builder takes: one with a fault (a control character in a key, say,
    // which no list file can hold) it refuses.
    std::vector<std::string_view> lines;
    for (std::string_view line : format::split_lines(data).lines)
        if (!format::line_fault(line)) lines.push_back(line);
    if (lines.size() > static_cast<std::size_t>(format::max_words))
        lines.resize(static_cast<std::size_t>(format::max_words));
    const format::key_index groups = format::build_index(lines, format::field::asson);
    std::string grouped;
    for (std::uint16_t n : groups.words) grouped.append(lines[n]).append("\r\n");
    const std::vector<std::string_view> regrouped = format::split_lines(grouped).lines;
    FUZZ_CHECK(regrouped.size() == lines.size());
    const format::key_index asson = format::build_index(regrouped, format::field::asson);
    const format::key_index rime = format::build_index(regrouped, format::field::rime);
    const format::key_index suffix = format::build_index(regrouped, format::field::suffix);
    const std::string files[] = {
        format::list_bytes(asson.entries, false), format::word_number_bytes(rime.words),
        format::list_bytes(rime.entries, true), format::word_number_bytes(suffix.words),
        format::list_bytes(suffix.entries, true)};
    const auto fault =
        format::check_set_files({grouped, files[0], files[1], files[2], files[3], files[4]});
    if (fault) std::fprintf(stderr, "%s: %s\n", fault->file, fault->why.c_str());
    FUZZ_CHECK(!fault);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    if (in.byte() & 1) {
        check_built(in.rest());
        return 0;
    }
    // The six files, in the order of set_files, apart by a byte 0x1E.
    std::string_view files[6];
    for (auto& f : files) f = in.until('\x1e');
    const auto fault =
        format::check_set_files({files[0], files[1], files[2], files[3], files[4], files[5]});
    if (fault) FUZZ_CHECK(index_file_name(fault->file) && !fault->why.empty());
    return 0;
}
