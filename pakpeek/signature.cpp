#include "pakpeek/signature.h"

#include "pakpeek/formats.h"

#include <string_view>

namespace pakpeek {

bool holds_lz_mark(const probe_buffer& buffer) {
    return std::string_view(buffer.data(), buffer.size()).find("LZ") != std::string_view::npos;
}

bool probe_file(dos::input_file& file, probe_buffer& buffer) {
    buffer.fill(' ');
    std::size_t have = 0;
    while (have < buffer.size()) {
        std::size_t got = 0;
        if (file.read(buffer.data() + have, buffer.size() - have, got) != 0) return false;
        if (got == 0) break;
        have += got;
    }
    return true;
}

void check_file(run_state& state, const found_file& found, dos::input_file& file, int open_error) {
    probe_buffer buffer;
    buffer.fill(' ');
    verdict v = verdict::unreadable;
    if (open_error == 0 && probe_file(file, buffer))
        v = holds_lz_mark(buffer) ? verdict::lzexe : verdict::regular;
    file.close();
    if (v == verdict::lzexe) ++state.lz_count;
    const std::string line =
        found_line(state.format, {found.host_path, found.dos_name, found.joined_name,
                                  std::string_view(buffer.data(), buffer.size()), v});
    state.out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

} // namespace pakpeek
