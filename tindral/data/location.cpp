#include "tindral/data/location.h"

#include "platform/files/file_readers.h"
#include "platform/terminal/line_input.h"
#include "platform/terminal/program_end.h"
#include "platform/text/text_case.h"
#include "tindral/data/freshness.h"
#include "tindral/data/load_stops.h"
#include "tindral/format/index_files.h"
#include "tindral/frame/conventions.h"
#include "tindral/words/code_positions.h"

#include <memory>

namespace tindral {

namespace {

bool ends_in_separator(const std::string& dir) {
    return !dir.empty() && (dir.back() == '\\' || dir.back() == ':');
}

void write_settings(program& p) {
    p.scr.show(); // the screen stays current while the file is written and synced
    dos::output_file out;
    int e = p.disk.create("KELVORA.INI", out);
    if (e == 0) e = out.write(p.loc.data_dir + "\r\n");
    if (e == 0) e = out.commit();
    if (e != 0) dos::io_error(p.scr, e, pc::settings_write);
}

// Asks for the drive and the directory of the data file and stores the answer in data_dir
// and the settings file. False when the user quits with Q at either prompt.
bool ask_location(program& p) {
    p.scr.go_to(6, 7);
    highlight(p, " What drive is KELVORA.DAT on? [default = this one]   \b\b\b");
    p.key_char = p.kbd.read_key();
    if (p.key_char == '\r') p.key_char = p.disk.current_dir().front();
    p.key_char = dos::upper_case(p.key_char);
    if (p.key_char == 'Q') return false;

    p.scr.go_to(6, 9);
    highlight(p, " What directory is KELVORA.DAT in?   (\"Q\" to quit) ");
    p.scr.go_to(6, 10);
    highlight(p, std::string(" ") + p.key_char + ":" + std::string(48, ' '));
    p.scr.go_to(9, 10);
    std::string answer = cut80(dos::read_line(p.scr, p.kbd));
    for (char& c : answer) c = dos::upper_case(c);
    if (answer == "Q") return false;
    if (!answer.empty() && answer.back() == '\\') answer.pop_back();

    p.loc.data_dir = cut80(std::string(1, p.key_char) + ":" + answer);
    title_screen(p);
    write_settings(p);
    return true;
}

} // namespace

std::string ini_dir(program& p) {
    settings_dir_result r = settings_dir(p.disk);
    if (r.fault) stop_loading(p, *r.fault);
    return r.dir;
}

void check_data_stamps(program& p, dos::input_file& data) {
    // Held until the set is loaded (read_input_files), so that a rebuild meanwhile waits;
    // while a rebuild holds it, the screen stays current.
    hold_set(p.disk, p.loc, [&] { p.scr.show(); });
    if (const auto f = read_data_stamp(p, data)) stop_loading(p, *f);
    check_indexes(p);
}

bool start_up(program& p) {
    title_screen(p);
    p.quit = false;
    p.scr.go_to(18, 6);
    save_pos(p);

    dos::input_file data;
    if (!p.loc.given_dir.empty()) {
        p.loc.data_dir = p.loc.given_dir;
        // Without the data file, loading the words stops with the notice of a missing one.
        if (open_handle(p.disk, p.loc.data_dir + "KELVORA.DAT", data) != 0) return true;
        check_data_stamps(p, data);
        return true;
    }
    settings_dir_result settings = settings_dir(p.disk);
    if (settings.fault) stop_loading(p, *settings.fault);
    // A settings file or data file here that cannot be read still says that the data are
    // meant to be here, not in the installed database.
    const bool from_here = !settings.settings.empty() ||
                           settings_passed_over(p.disk, settings.settings) ||
                           !p.disk.why_unreadable(settings.dir + "KELVORA.DAT").empty();
    p.loc.data_dir = settings.dir;
    for (bool first = true;; first = false) {
        if (open_handle(p.disk, p.loc.data_dir + "KELVORA.DAT", data) == 0) break;
        // Nothing here says where the data are: the installed database, if any, is meant.
        if (first && !from_here && !p.loc.installed_dir.empty() &&
            open_handle(p.disk, p.loc.installed_dir + "KELVORA.DAT", data) == 0) {
            p.loc.data_dir = p.loc.installed_dir;
            break;
        }
        if (!ask_location(p)) return false;
        if (!ends_in_separator(p.loc.data_dir)) p.loc.data_dir = cut80(p.loc.data_dir + '\\');
    }

    // A bare drive means the current directory of that drive, the place the probe found
    // the data file in; the one drive there is has the host's working directory.
    std::string& dir = p.loc.data_dir;
    if (dir.size() == 2 && dir[1] == ':') dir = current_dir(p.disk);
    if (dir.empty() || dir.back() != '\\') dir = cut80(dir + '\\');

    check_data_stamps(p, data);
    return true;
}

} // namespace tindral
