#include "pakpeek/signature.h"

#include "pakpeek/report.h"

#include <string_view>

namespace pakpeek {

bool holds_lz_mark(const probe_buffer& buffer) {
    return std::string_view(buffer.data(), buffer.size()).find("LZ") != std::string_view::npos;
}

bool probe_file(const dos::drive& disk, std::string_view dos_path, probe_buffer& buffer) {
    buffer.fill(' ');
    // Opened for reading only: a compressed file that may not be written is still tested.
    dos::input_file file;
    if (disk.open_read(dos_path, file) != 0) return false;
    std::size_t have = 0;
    while (have < buffer.size()) {
        std::size_t got = 0;
        if (file.read(buffer.data() + have, buffer.size() - have, got) != 0) return false;
        if (got == 0) break;
        have += got;
    }
    file.close();
    return true;
}

void check_file(run_state& state, std::string_view joined_name) {
    probe_buffer buffer;
    const std::string_view path = joined_name.substr(0, joined_name.find('\0'));
    verdict v = verdict::unreadable;
    if (probe_file(state.disk, path, buffer))
        v = holds_lz_mark(buffer) ? verdict::lzexe : verdict::regular;
    if (v == verdict::lzexe) ++state.lz_count;
    write_report_line(state.out, joined_name, v);
}

} // namespace pakpeek
