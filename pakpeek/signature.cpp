#include "pakpeek/signature.h"

#include "pakpeek/formats.h"
#include "pakpeek/identify.h"
#include "platform/text/field_escapes.h"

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
    // Keeps a reference and a view, so the file and the head's storage must outlive this object.
    file_bytes(dos::input_file& file, std::string_view head) : file_(file), head_(head) {}
    std::size_t read_at(std::uint64_t offset, char* out, std::size_t size) override {
        // What lies in the head is not read again.
        if (offset + size <= head_.size())
            return head_.copy(out, size, static_cast<std::size_t>(offset));
        // A range that ends beyond the head is read from the file as a whole, even the part that
        // the head holds. A failed read or the end of the file gives a short count.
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

namespace {

// What naming the packer reads of a file at once: its head, and for a small file (most of
// those that the packers made) all of it, so that its size and its start of execution need
// no call of their own.
constexpr std::size_t identify_read = 4096;

} // namespace

void check_file(run_state& state, const found_file& found, dos::input_file& file, int open_error) {
    std::array<char, identify_read> bytes;
    const std::size_t want = head_wanted(state);
    const bool identifying = want > probe_buffer().size();
    tested_bytes t;
    std::size_t have = 0;
    // One read. Short of what was asked, the head is the whole file, as far as one read
    // tells; a would-be executable checks that below.
    if (open_error == 0)
        t.readable = (identifying ? file.read_some(bytes.data(), bytes.size(), have)
                                  : file.read(bytes.data(), want, have)) == 0;
    const std::string_view all(bytes.data(), have);
    t.head = all.substr(0, want);
    t.size = have;
    const bool mz = have >= 2 && (t.head.starts_with("MZ") || t.head.starts_with("ZM"));
    if (t.readable && identifying && mz) {
        // Only a would-be executable needs its size, to check its header against it. The
        // bytes read are enough when the header and its start of execution lie within
        // them: a larger file would change nothing.
        mz_header h;
        const bool enough =
            have < bytes.size() && read_mz_header(t.head, have, h) && h.entry < have;
        std::uint64_t whole = 0;
        if (found.size != found_file::unknown_size)
            t.size = std::max<std::uint64_t>(found.size, have);
        else if (!enough && file.size(whole) == 0)
            t.size = std::max<std::uint64_t>(whole, have);
    }
    file_bytes more(file, all);
    t.more = &more;
    report_tested(state, found, t);
    file.close();
}

} // namespace pakpeek
