#include "pakpeek/signature.h"

#include "pakpeek/formats.h"
#include "pakpeek/identify.h"
#include "platform/field_escapes.h"

#include <algorithm>
#include <string_view>

namespace pakpeek {

bool holds_lz_mark(const probe_buffer& buffer) {
    return std::string_view(buffer.data(), buffer.size()).find("LZ") != std::string_view::npos;
}

namespace {

// The bytes behind the head of an open file, for the identification.
class file_bytes : public byte_reader {
  public:
    file_bytes(dos::input_file& file, std::string_view head) : file_(file), head_(head) {}
    std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) override {
        // What lies in the head is not read again.
        if (offset + size <= head_.size())
            return head_.copy(out, size, static_cast<std::size_t>(offset));
        std::size_t have = 0, got = 0;
        if (file_.seek(offset) != 0) return 0;
        while (have < size && file_.read(out + have, size - have, got) == 0 && got != 0)
            have += got;
        return have;
    }

  private:
    dos::input_file& file_;
    std::string_view head_;
};

} // namespace

std::size_t head_wanted(const run_state& state) {
    return state.identify || state.summary ? identify_head_size : probe_buffer().size();
}

test_result test_bytes(const run_state& state, const tested_bytes& t) {
    test_result r;
    r.probe.fill(' ');
    r.readable = t.readable;
    if (t.readable) {
        t.head.substr(0, r.probe.size()).copy(r.probe.data(), r.probe.size());
        r.v = holds_lz_mark(r.probe) ? verdict::lzexe : verdict::regular;
        if (state.identify || state.summary) r.id = identify(t.head, t.size, t.more);
    }
    return r;
}

void report_result(run_state& state, const found_file& found, const test_result& t) {
    const verdict v = t.v;
    if (v == verdict::lzexe) ++state.lz_count;
    if (state.summary) count_file(state.totals, v, t.readable ? &t.id : nullptr);
    const std::string host =
        state.archives && !found.member ? escape_bang(found.host_path) : found.host_path;
    found_report r{host, found.dos_name, found.joined_name,
                   std::string_view(t.probe.data(), t.probe.size()), v};
    r.identified = state.identify;
    r.utf8_names = state.utf8_names;
    r.typed_size = found.typed_size;
    if (t.readable) r.id = &t.id;
    std::string line = found_line(state.format, r);
    if (state.format == output_format::json) {
        line.pop_back(); // the array's comma and line end come before the next record
        line.insert(0, dos::json_array_lead(state.records));
    }
    ++state.records;
    state.out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

void report_tested(run_state& state, const found_file& found, const tested_bytes& t) {
    report_result(state, found, test_bytes(state, t));
}

void check_file(run_state& state, const found_file& found, dos::input_file& file, int open_error) {
    std::array<char, identify_head_size> head;
    const std::size_t want = head_wanted(state);
    tested_bytes t;
    std::size_t have = 0;
    // One read: fewer bytes than asked come only at the end of the file.
    if (open_error == 0) t.readable = file.read(head.data(), want, have) == 0;
    t.head = std::string_view(head.data(), have);
    t.size = have;
    std::uint64_t whole = 0;
    // Only a would-be executable needs its size, to check its header against it; the search
    // has told it already.
    const bool mz = have >= 2 && (t.head.starts_with("MZ") || t.head.starts_with("ZM"));
    if (t.readable && have == want && mz && want > probe_buffer().size()) {
        if (found.size != found_file::unknown_size)
            t.size = std::max<std::uint64_t>(found.size, have);
        else if (file.size(whole) == 0)
            t.size = std::max<std::uint64_t>(whole, have);
    }
    file_bytes more(file, t.head);
    t.more = &more;
    report_tested(state, found, t);
    file.close();
}

} // namespace pakpeek
