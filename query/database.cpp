/*
 * Brings up tindral's state without a user and loads its word data from a host directory. The
 * constructor hands the member devices to the program; load then roots the emulated drive at the
 * data, has tindral check the stamps, and reads the words and perhaps an index. The loaders report
 * only on the shared screen, so notice is of use after load has thrown, before anything else
 * writes there.
 */
#include "query/database.h"

#include "tindral/data/file_access.h"
#include "tindral/data/location.h"
#include "tindral/data/words.h"
#include "tindral/format/data_file.h"
#include "tindral/lookup/indexes.h"

#include <filesystem>

namespace query {

namespace {

dos::clock& clock_for(std::optional<std::uint64_t> seed, dos::system_clock& system,
                      dos::fixed_clock& fixed) {
    // The optional is tested, not its value, so a seed of 0 also fixes the clock.
    if (seed) return fixed;
    return system;
}

std::string trimmed(const std::string& row) {
    const auto from = row.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return row.substr(from, row.find_last_not_of(' ') - from + 1);
}

// A host directory as the root of the drive, so that its files are C:\ and any name of
// the host path does.
void root_at(dos::drive& disk, const std::string& host_dir) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(host_dir, ec);
    disk = dos::drive(ec ? host_dir : dir.string());
}

} // namespace

database::database(std::optional<std::uint64_t> seed)
    : disk_("/"), seeded_clock_(seed.value_or(0)),
      prog_(scr_, kbd_, disk_, clock_for(seed, system_clock_, seeded_clock_), prn_) {}

void database::load(const std::optional<std::string>& data_dir, const std::string& installed_dir,
                    tindral::index_kind kind) {
    tindral::program& p = prog_;
    tindral::name_indexes(p);
    const std::string data_name = tindral::format::data_name;
    dos::input_file data;
    if (data_dir) {
        root_at(disk_, *data_dir);
        p.loc.data_dir = "C:\\";
        tindral::open_handle(p, p.loc.data_dir + data_name, data);
    } else {
        // The drive still has the root / from the constructor. Only when the open below returns
        // nonzero is it moved to the installed directory; a directory given by the caller has no
        // such fallback.
        p.loc.data_dir = tindral::ini_dir(p);
        if (tindral::open_handle(p, p.loc.data_dir + data_name, data) != 0) {
            root_at(disk_, installed_dir);
            p.loc.data_dir = "C:\\";
            tindral::open_handle(p, p.loc.data_dir + data_name, data);
        }
    }
    // Without a data file the loading below stops with tindral's notice of a missing one.
    if (data.is_open()) tindral::check_data_stamps(p, data);

    // Reached only if the stamp check returned: a notice that stopped it stays on the screen for
    // notice to read.
    scr_.clr_scr();
    p.words.data_file = p.loc.data_dir + data_name;
    tindral::load_words(p);
    if (kind == tindral::index_kind::rand) return;
    tindral::get_in(p, kind);
}

std::string database::notice() const {
    std::string text;
    for (int y = 2; y <= dos::screen_height; ++y) {
        std::string row = trimmed(scr_.row_utf8(y));
        if (!row.empty()) text += row + '\n';
    }
    return text;
}

} // namespace query
