/*
 * Finds the data directory through the settings file, then judges whether the index files are
 * older than the data file. The settings name that settings_dir returns, empty when neither file
 * opened, is what settings_passed_over needs to know where to stop looking. The freshness check
 * runs through the location: read_data_stamp stores the data file's stamp there, and is_stale and
 * stale_index compare against it, so the stamp must be read first. Failures come back as error
 * numbers or load_fault values.
 */
#include "tindral/words/settings.h"

#include "platform/files/file_readers.h"
#include "tindral/format/index_files.h"
#include "tindral/words/code_positions.h"

#include <memory>
#include <tuple>
#include <utility>

namespace tindral {

namespace {

// A colon counts as an end because "C:" and "C:\" differ in DOS: the first is the drive's current
// directory, the second its root. The test for empty must come first, since back() on an empty
// string is undefined.
bool ends_in_separator(const std::string& dir) {
    return !dir.empty() && (dir.back() == '\\' || dir.back() == ':');
}

load_fault settings_fault(const std::string& name, int e, std::uint16_t at) {
    load_fault f;
    f.what = load_fault::kind::read_error;
    f.name = "KELVORA.INI";
    f.path = name;
    f.dos_error = e;
    f.pc = at;
    return f;
}

} // namespace

std::string cut80(std::string_view s) {
    return std::string(s.substr(0, 80));
}

int open_handle(dos::drive& disk, std::string_view name, dos::input_file& handle) {
    dos::input_file f;
    int e = disk.open_read(name, f);
    // The file is opened in a local and moved out only on success, which lets settings_dir try two
    // names with one handle.
    if (e == 0) handle = std::move(f);
    return e;
}

int get_stamp(const dos::input_file& handle, dos::file_stamp& stamp) {
    dos::packed_stamp packed;
    int e = handle.stamp(packed);
    if (e == 0) stamp = dos::unpack_stamp(packed);
    return e;
}

std::string current_dir(dos::drive& disk) {
    std::string dir = disk.current_dir();
    if (!ends_in_separator(dir)) dir += '\\';
    return dir;
}

settings_dir_result settings_dir(dos::drive& disk) {
    settings_dir_result r;
    dos::input_file file;
    // Any failure to open moves on to the next place, but once a file has opened, a read or close
    // error is a fault and the root is not tried.
    if (open_handle(disk, "KELVORA.INI", file) == 0)
        r.settings = "KELVORA.INI";
    else if (open_handle(disk, "\\KELVORA.INI", file) == 0)
        r.settings = "\\KELVORA.INI";
    if (r.settings.empty()) {
        r.dir = current_dir(disk);
        return r;
    }
    auto reader = std::make_unique<dos::text_reader>(file);
    std::string line;
    reader->read_line(line, 80);
    if (reader->error() != 0) {
        r.fault = settings_fault(r.settings, reader->error(), pc::settings_read);
        return r;
    }
    if (int e = file.close(); e != 0) {
        r.fault = settings_fault(r.settings, e, pc::settings_close);
        return r;
    }
    // Noted before the separator is added, since afterwards an empty line is "\" and looks like a
    // root that was written out. A line "D:\WORDS" becomes "D:\WORDS\".
    r.empty_line = line.empty();
    if (!ends_in_separator(line)) line += '\\';
    r.dir = cut80(line);
    return r;
}

std::optional<load_fault> settings_passed_over(dos::drive& disk, const std::string& settings) {
    for (const char* name : {"KELVORA.INI", "\\KELVORA.INI"}) {
        // Stops at the file in use: "KELVORA.INI" checks nothing, "\KELVORA.INI" checks only the
        // current directory's, and an empty name checks both.
        if (settings == name) break;
        if (std::string why = disk.why_unreadable(name); !why.empty()) {
            load_fault f;
            f.name = "KELVORA.INI";
            f.path = name;
            f.detail = std::move(why);
            return f;
        }
    }
    return std::nullopt;
}

void hold_set(dos::drive& disk, location& loc, const std::function<void()>& waiting) {
    std::string host;
    // When data_dir does not resolve to a host path, no hold is attempted and the caller is not
    // told.
    if (disk.resolve(loc.data_dir, host) == 0) loc.set_hold.hold_shared(host, set_wait, waiting);
}

std::optional<load_fault> read_data_stamp(database& db, dos::input_file& data) {
    if (get_stamp(data, db.loc.data_stamp) != 0) {
        load_fault f;
        f.what = load_fault::kind::damaged;
        f.name = format::data_name;
        f.path = db.loc.data_dir + format::data_name;
        return f;
    }
    data.close();
    return std::nullopt;
}

bool is_stale(dos::drive& disk, const location& loc, std::string_view name) {
    dos::input_file file;
    if (open_handle(disk, name, file) != 0) return true;
    dos::file_stamp stamp;
    int e = get_stamp(file, stamp);
    file.close();
    if (e != 0) return true;
    const auto& d = loc.data_stamp;
    // Compared field by field from the year down, so the first difference decides. Data at
    // 10:00:00 makes an index of 09:59:58 the same day stale; equal stamps count as fresh.
    return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second) >
           std::tie(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
}

std::optional<load_fault> stale_index(dos::drive& disk, const location& loc) {
    static constexpr std::pair<index_kind, int> order[] = {{index_kind::asson, ndx},
                                                           {index_kind::rime, ndi},
                                                           {index_kind::rime, ndx},
                                                           {index_kind::suffix, ndi},
                                                           {index_kind::suffix, ndx}};
    for (auto [kind, side] : order) {
        const std::string name = index_file_name(kind, side);
        const std::string path = loc.data_dir + name;
        if (is_stale(disk, loc, path)) {
            load_fault f;
            dos::input_file file;
            // is_stale is also true for a file that does not open, so a second open tells a
            // missing index from an old one.
            f.what = open_handle(disk, path, file) == 0 ? load_fault::kind::stale_index
                                                        : load_fault::kind::not_found;
            if (f.what == load_fault::kind::not_found) f.detail = disk.why_unreadable(path);
            f.name = name;
            f.path = path;
            return f;
        }
    }
    return std::nullopt;
}

} // namespace tindral
