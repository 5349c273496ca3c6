/*
 * Finds the running executable through the /proc/self/exe link and looks for the relative path
 * from its folder; any failure gives an empty string.
 */
#include "platform/files/program_dir.h"

#include <filesystem>
#include <system_error>

namespace dos {

std::string beside_program(std::string_view relative) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Folds ".." by text alone: /opt/bin with ../share/x becomes /opt/share/x.
    const auto path = (exe.parent_path() / relative).lexically_normal();
    if (!std::filesystem::exists(path, ec)) return {};
    return path.string();
}

} // namespace dos
