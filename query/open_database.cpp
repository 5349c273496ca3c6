#include "query/open_database.h"

#include "platform/text/cp437.h"
#include "platform/text/dos_errors.h"
#include "tindral/format/data_file.h"
#include "tindral/words/load.h"
#include "tindral/words/settings.h"

#include <filesystem>

namespace query {

namespace {

using kind = tindral::load_fault::kind;

// A host directory as the root of the drive, so that its files are C:\ and any name of
// the host path does.
void root_at(dos::drive& disk, const std::string& host_dir) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(host_dir, ec);
    disk = dos::drive(ec ? host_dir : dir.string());
}

std::string joined(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// What a file that cannot be opened is: missing, or there but not to be read, and why.
std::string open_reason(const dos::drive& disk, const std::string& dos_path, int e) {
    if (std::string why = disk.why_unreadable(dos_path); !why.empty()) return why;
    if (e == dos::err::file_not_found || e == dos::err::path_not_found) return "not found";
    if (e == dos::err::access_denied) return "cannot be read: permission denied or not a file";
    return "cannot be opened (DOS error " + std::to_string(e) + ")";
}

} // namespace

std::optional<std::string> database::load(const std::optional<std::string>& data_dir,
                                          const std::string& installed_dir) {
    const std::string data_name = tindral::format::data_name;
    // Where a file is, as the user would name it: under the host directory given, else
    // the host path of the data directory, else its DOS path.
    const auto where = [&](const std::string& name) {
        if (!host_dir_.empty()) return joined(host_dir_, name);
        std::string host;
        if (disk_.resolve(db_.loc.data_dir, host) == 0) return joined(host, name);
        return dos::cp437_to_utf8(db_.loc.data_dir + name);
    };
    // The hint for a database that cannot be used as it is.
    const auto rebuild = [&] {
        std::string dir = host_dir_;
        if (dir.empty() && disk_.resolve(db_.loc.data_dir, dir) != 0) dir = "DIR";
        return "; run tindral-index " + dir + " to rebuild its indexes";
    };
    const auto refusal = [&](const std::string& name, const std::string& reason) {
        return "tindral-query: " + where(name) + ": " + reason + "\n";
    };
    const std::string find_hint =
        "; give the database's folder with --data DIR or an installed one with --db NAME "
        "(from a source tree: --data build/sample)";

    dos::input_file data;
    int e = 0;
    if (data_dir) {
        root_at(disk_, *data_dir);
        host_dir_ = *data_dir;
        db_.loc.data_dir = "C:\\";
        e = tindral::open_handle(disk_, db_.loc.data_dir + data_name, data);
        if (e != 0)
            return refusal(data_name,
                           open_reason(disk_, db_.loc.data_dir + data_name, e) + find_hint);
    } else {
        tindral::settings_dir_result r = tindral::settings_dir(disk_);
        if (!r.fault) r.fault = tindral::settings_passed_over(disk_, r.settings);
        if (r.fault)
            return "tindral-query: " + dos::cp437_to_utf8(r.fault->path) + ": " +
                   tindral::fault_reason(*r.fault) +
                   (r.fault->what == kind::not_found ? find_hint : "") + "\n";
        db_.loc.data_dir = r.dir;
        e = tindral::open_handle(disk_, db_.loc.data_dir + data_name, data);
        // The installed database only when nothing here says where the data are: no
        // settings file, and nothing of the data file's name in the current directory, in
        // any form.
        if (e == dos::err::file_not_found && r.settings.empty() &&
            disk_.why_unreadable(db_.loc.data_dir + data_name).empty()) {
            root_at(disk_, installed_dir);
            host_dir_ = installed_dir;
            db_.loc.data_dir = "C:\\";
            e = tindral::open_handle(disk_, db_.loc.data_dir + data_name, data);
        }
        // An empty first line is the root of the drive; said as what it is where the data
        // are not there either.
        if (e != 0 && r.empty_line)
            return "tindral-query: " + dos::cp437_to_utf8(r.settings) +
                   ": names no folder (its first line is empty)" + find_hint + "\n";
        if (e != 0) {
            std::string reason = open_reason(disk_, db_.loc.data_dir + data_name, e);
            if (!r.settings.empty())
                reason += ", in the folder that " + dos::cp437_to_utf8(r.settings) + " names";
            return refusal(data_name, reason + find_hint);
        }
    }
    // The set as it was before a rebuild or as the rebuild left it, not half of each.
    tindral::hold_set(disk_, db_.loc);
    if (const auto f = tindral::read_data_stamp(db_, data))
        return refusal(f->name, tindral::fault_reason(*f));
    if (const auto f = tindral::stale_index(disk_, db_.loc))
        return refusal(f->name, tindral::fault_reason(*f) + rebuild());
    const auto loaded = tindral::load_database(disk_, db_);
    db_.loc.set_hold.release();
    if (const auto& f = loaded) {
        std::string reason = tindral::fault_reason(*f);
        if (f->line != 0) reason = "line " + std::to_string(f->line) + ": " + reason;
        if (f->name != data_name && f->what != kind::read_error) reason += rebuild();
        return refusal(f->name, reason);
    }
    return std::nullopt;
}

} // namespace query
