// tindral-query: answer one question about the word database and exit.
#include "query/run.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#ifndef TINDRAL_DATA_DIR
#define TINDRAL_DATA_DIR "/usr/local/share/tindral/spelling"
#endif
#ifndef TINDRAL_DATA_FROM_BIN
#define TINDRAL_DATA_FROM_BIN "../share/tindral/spelling"
#endif

namespace {

// The installed database: beside the program's own folder as installed, so that a copy
// installed under any prefix finds its own, else where the configured prefix puts it.
std::string installed_dir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto dir = exe.parent_path() / TINDRAL_DATA_FROM_BIN;
        if (std::filesystem::exists(dir / "KELVORA.DAT", ec)) return dir.string();
    }
    return TINDRAL_DATA_DIR;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const query::outcome o = query::run(args, installed_dir());
    std::fwrite(o.err.data(), 1, o.err.size(), stderr);
    if (!o.out.empty()) {
        std::fwrite(o.out.data(), 1, o.out.size(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("tindral-query: standard output");
            return 1;
        }
    }
    return o.status;
}
