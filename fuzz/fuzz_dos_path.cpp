// The DOS path resolver over arbitrary paths in a small folder tree that is drive C:: a
// path never leads outside the drive, the files it opens are regular files, and a file
// begun and abandoned leaves nothing behind.
#include "fuzz_support.h"
#include "platform/files/drive.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

const fuzz::scratch& tree() {
    static const fuzz::scratch s;
    static const bool made = [] {
        for (const char* name :
             {"KELVORA.DAT", "words/KELVORA.INI", "words/a long name.txt", "Ünïcode dir/Datei.txt",
              "UP/DOWN/DEEP.EXE", "readme.txt", "README.TXT"})
            s.write(name, "data\r\n");
        const auto& p = s.path();
        std::filesystem::create_symlink("LOOP", p / "LOOP");
        std::filesystem::create_symlink("nowhere", p / "DEAD.LNK");
        std::filesystem::create_symlink("UP", p / "TOUP");
        std::string fifo = (p / "words/PIPE").string();
        mkfifo(fifo.c_str(), 0644);
        // The working directory stays outside the drive (the fuzzer reads its corpus by
        // relative names), so relative paths start at its root.
        return true;
    }();
    (void)made;
    return s;
}

std::size_t entries_in(const std::filesystem::path& p) {
    std::size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(p, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t what = in.byte();
    const std::string_view path = in.rest().substr(0, 600);
    const std::string root = tree().str();
    static const dos::drive disk(root);
    static const std::size_t entries = entries_in(tree().path());

    dos::dos_path parsed;
    if (dos::parse_dos_path(path, parsed) == 0) {
        for (const auto& c : parsed.components) {
            FUZZ_CHECK(!c.empty() && c != "." && c != "..");
            FUZZ_CHECK(c.find_first_of("\\/") == std::string::npos);
            FUZZ_CHECK(c.find('\0') == std::string::npos);
        }
        FUZZ_CHECK(!parsed.absolute || parsed.ups == 0);
    }

    std::string host;
    if (disk.resolve(path, host) == 0) {
        FUZZ_CHECK(host == root || host.rfind(root + "/", 0) == 0);
        FUZZ_CHECK(host.find("/../") == std::string::npos && host.find("/./") == std::string::npos);
    }

    dos::input_file f;
    if (disk.open_read(path, f) == 0) {
        struct stat st;
        FUZZ_CHECK(disk.resolve(path, host) == 0 && stat(host.c_str(), &st) == 0 &&
                   S_ISREG(st.st_mode));
        char buf[16];
        std::size_t got = 0;
        FUZZ_CHECK(f.read(buf, sizeof buf, got) == 0);
        FUZZ_CHECK(f.close() == 0);
    }

    if (what & 1) {
        dos::output_file out;
        if (disk.create(path, out) == 0) {
            FUZZ_CHECK(out.write("x") == 0);
            if (what & 2) out.abandon();
        }
    }
    FUZZ_CHECK(entries_in(tree().path()) == entries);
    return 0;
}
