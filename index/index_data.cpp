/*
 * Checks the lines of a word data file and makes the bytes of its index files from them. The steps
 * build on each other: refusals come first, then the search for a broken assonance run, and the
 * indexes are built from lines that passed both. Regrouped text is new bytes, so it has to be
 * split into lines again before it is indexed. Nothing is kept between calls, and faults come back
 * as values.
 */
#include "index/index_data.h"

#include <cstdint>

namespace tindral_index {

std::vector<refusal> refusals(const format::text_lines& text) {
    std::vector<refusal> out;
    const std::size_t n = text.lines.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Tested before the line's own fault, so the first line too many gets this one reason and
        // ends the list; faults of earlier lines stay in it.
        if (i == static_cast<std::size_t>(format::max_words)) {
            out.push_back({i + 1, "more than " + std::to_string(format::max_words) +
                                      " words; tindral reads at most " +
                                      std::to_string(format::max_words)});
            break;
        }
        if (auto why = format::line_fault(text.lines[i])) out.push_back({i + 1, *why});
    }
    return out;
}

std::optional<broken_run> find_broken_run(const std::vector<std::string_view>& lines) {
    // Until the first break every key has one run: the runs met, by the numbers of their
    // keys.
    struct run {
        std::size_t first, last;
    };
    std::vector<run> runs;
    format::key_numbers keys;
    std::uint64_t last_key = ~std::uint64_t(0); // no packed key: those are 48 bits
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::uint64_t key = format::packed_index_key(lines[n], format::field::asson);
        const std::size_t line = n + 1;
        if (key == last_key) {
            runs.back().last = line;
            continue;
        }
        last_key = key;
        bool added = false;
        const std::uint32_t number = keys.number(key, added);
        if (!added) {
            const run& r = runs[number];
            return broken_run{line, r.first, r.last,
                              format::index_key(format::field_of(lines[n], format::field::asson))};
        }
        runs.push_back({line, line});
    }
    return std::nullopt;
}

std::string regrouped(std::string_view bytes, const format::text_lines& text) {
    const format::key_index groups = format::build_index(text.lines, format::field::asson);
    std::string out;
    // One spare byte a line, as a line that ended in LF alone may get CR LF.
    out.reserve(bytes.size() + text.lines.size());
    for (std::uint16_t n : groups.words) {
        out += text.lines[n];
        out += text.crlf ? "\r\n" : "\n";
    }
    out += bytes.substr(text.tail_at);
    return out;
}

namespace {

template <class Lines> index_set index_files_of(const Lines& lines) {
    using format::field;
    const format::key_index asson = format::build_index(lines, field::asson);
    const format::key_index rime = format::build_index(lines, field::rime);
    const format::key_index suffix = format::build_index(lines, field::suffix);
    index_set set;
    // The line numbers in asson.words go into no file, unlike those of rime and suffix, so the
    // assonance index relies on consecutive lines.
    set.files = {
        {format::list_name(field::asson), format::list_bytes(asson.entries, false)},
        {format::word_numbers_name(field::rime), format::word_number_bytes(rime.words)},
        {format::list_name(field::rime), format::list_bytes(rime.entries, true)},
        {format::word_numbers_name(field::suffix), format::word_number_bytes(suffix.words)},
        {format::list_name(field::suffix), format::list_bytes(suffix.entries, true)},
    };
    set.asson_keys = asson.entries.size();
    set.rime_keys = rime.entries.size();
    set.suffix_keys = suffix.entries.size();
    return set;
}

} // namespace

index_set build_index_files(const std::vector<std::string_view>& lines) {
    return index_files_of(lines);
}

index_set build_index_files(const format::fixed_lines& lines) {
    return index_files_of(lines);
}

} // namespace tindral_index
