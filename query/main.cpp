// tindral-query: answer one question about the word database and exit.
#include "platform/output/checked_stdio.h"
#include "query/run.h"
#include "tindral/rhymes/pronunciations.h"
#include "tindral/words/frequency.h"
#include "tindral/words/phonemes.h"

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

namespace fs = std::filesystem;

bool found(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// The installed files: beside the program's own folder as installed, so that a copy
// installed under any prefix finds its own, else where the configured prefix puts them.
// A database named by --db and the tables are also found in the build folder, beside the
// program built there; the default database is not, so that a program built but not
// installed reads no data that it is not pointed to.
query::installed_files installed_files() {
    const fs::path configured = fs::path(TINDRAL_DATA_DIR).parent_path();
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path own = ec ? fs::path() : exe.parent_path();
    const fs::path beside = own / TINDRAL_DATA_FROM_BIN;
    query::installed_files f;
    fs::path share = configured;
    if (!own.empty() && found(beside / "KELVORA.DAT")) share = beside.parent_path();
    f.default_dir = f.spelling_dir = (share / "spelling").string();
    f.default_sound_dir = f.sound_dir = (share / "sound").string();
    f.rhyme_table = (share / rhymes::rhyme_table_name).string();
    f.frequency_table = (share / tindral::frequency_table_name).string();
    f.phoneme_table = (share / tindral::phoneme_table_name).string();
    if (!own.empty() && share == configured && !found(configured / "spelling" / "KELVORA.DAT")) {
        if (found(own / "sample" / "KELVORA.DAT")) {
            f.spelling_dir = (own / "sample").string();
            f.sound_dir = (own / "sound").string();
        }
        if (found(own / rhymes::rhyme_table_name))
            f.rhyme_table = (own / rhymes::rhyme_table_name).string();
        if (found(own / tindral::frequency_table_name))
            f.frequency_table = (own / tindral::frequency_table_name).string();
        if (found(own / tindral::phoneme_table_name))
            f.phoneme_table = (own / tindral::phoneme_table_name).string();
    }
    return f;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const query::outcome o = query::run(args, installed_files());
    std::fwrite(o.err.data(), 1, o.err.size(), stderr);
    if (o.out.empty()) return o.status;
    dos::checked_stdout out;
    std::fwrite(o.out.data(), 1, o.out.size(), stdout);
    return dos::end_output("tindral-query", out.finish(), o.status, 1);
}
