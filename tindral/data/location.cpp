#include "tindral/data/location.h"

#include "platform/file_readers.h"
#include "platform/line_input.h"
#include "platform/program_end.h"
#include "platform/text_case.h"
#include "tindral/data/file_access.h"
#include "tindral/data/freshness.h"
#include "tindral/format/index_files.h"
#include "tindral/words/code_positions.h"
#include "tindral/frame/conventions.h"

#include <memory>

namespace tindral {

namespace {

bool ends_in_separator(const std::string& dir) {
    return !dir.empty() && (dir.back() == '\\' || dir.back() == ':');
}

// The first line of an opened settings file, at most 80 characters.
std::string first_line(program& p, dos::input_file& file) {
    auto reader = std::make_unique<dos::text_reader>(file);
    std::string line;
    reader->read_line(line, 80);
    if (reader->error() != 0) dos::io_error(p.scr, reader->error(), pc::settings_read);
    if (int e = file.close(); e != 0) dos::io_error(p.scr, e, pc::settings_close);
    return line;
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
// and the settings file. Q at either prompt ends the program.
void ask_location(program& p) {
    p.scr.go_to(6, 7);
    highlight(p, " What drive is KELVORA.DAT on? [default = this one]   \b\b\b");
    p.key_char = p.kbd.read_key();
    if (p.key_char == '\r') p.key_char = p.disk.current_dir().front();
    p.key_char = dos::upper_case(p.key_char);
    if (p.key_char == 'Q') dos::end_program(0);

    p.scr.go_to(6, 9);
    highlight(p, " What directory is KELVORA.DAT in?   (\"Q\" to quit) ");
    p.scr.go_to(6, 10);
    highlight(p, std::string(" ") + p.key_char + ":" + std::string(48, ' '));
    p.scr.go_to(9, 10);
    std::string answer = cut80(dos::read_line(p.scr, p.kbd));
    for (char& c : answer) c = dos::upper_case(c);
    if (answer == "Q") dos::end_program(0);
    if (!answer.empty() && answer.back() == '\\') answer.pop_back();

    p.loc.data_dir = cut80(std::string(1, p.key_char) + ":" + answer);
    title_screen(p);
    write_settings(p);
}

// The current directory, ending in a backslash. Not cut to 80 characters: a host directory
// may lie deeper than a DOS path can reach, and the data are looked for where they are.
std::string current_dir(program& p) {
    std::string dir = p.disk.current_dir();
    if (!ends_in_separator(dir)) dir += '\\';
    return dir;
}

} // namespace

std::string cut80(std::string_view s) {
    return std::string(s.substr(0, 80));
}

namespace {

// ini_dir, and whether a settings file said it.
std::string settings_dir(program& p, bool& from_settings) {
    dos::input_file file;
    from_settings =
        open_handle(p, "KELVORA.INI", file) == 0 || open_handle(p, "\\KELVORA.INI", file) == 0;
    if (from_settings) {
        std::string value = first_line(p, file);
        if (!ends_in_separator(value)) value += '\\';
        return cut80(value);
    }
    return current_dir(p);
}

} // namespace

std::string ini_dir(program& p) {
    bool from_settings = false;
    return settings_dir(p, from_settings);
}

void name_indexes(program& p) {
    auto& names = p.loc.index_names;
    names[static_cast<int>(index_kind::asson)][ndx] = format::list_name(format::field::asson);
    names[static_cast<int>(index_kind::rime)][ndi] = format::word_numbers_name(format::field::rime);
    names[static_cast<int>(index_kind::rime)][ndx] = format::list_name(format::field::rime);
    names[static_cast<int>(index_kind::suffix)][ndi] =
        format::word_numbers_name(format::field::suffix);
    names[static_cast<int>(index_kind::suffix)][ndx] = format::list_name(format::field::suffix);
}

void check_data_stamps(program& p, dos::input_file& data) {
    if (get_stamp(data, p.loc.data_stamp) != 0) {
        p.scr.line_break();
        p.scr.write("Data File (KELVORA.DAT) damaged.  Terminating.");
        p.scr.line_break();
        dos::end_program(0);
    }
    data.close();
    check_indexes(p);
}

void start_up(program& p) {
    title_screen(p);
    name_indexes(p);
    p.quit = false;
    p.scr.go_to(18, 6);
    save_pos(p);

    dos::input_file data;
    if (!p.loc.given_dir.empty()) {
        p.loc.data_dir = p.loc.given_dir;
        // Without the data file, loading the words stops with the notice of a missing one.
        if (open_handle(p, p.loc.data_dir + "KELVORA.DAT", data) != 0) return;
        check_data_stamps(p, data);
        return;
    }
    bool from_settings = false;
    p.loc.data_dir = settings_dir(p, from_settings);
    for (bool first = true;; first = false) {
        if (open_handle(p, p.loc.data_dir + "KELVORA.DAT", data) == 0) break;
        // Nothing here says where the data are: the installed database, if any, is meant.
        if (first && !from_settings && !p.loc.installed_dir.empty() &&
            open_handle(p, p.loc.installed_dir + "KELVORA.DAT", data) == 0) {
            p.loc.data_dir = p.loc.installed_dir;
            break;
        }
        ask_location(p);
        if (!ends_in_separator(p.loc.data_dir)) p.loc.data_dir = cut80(p.loc.data_dir + '\\');
    }

    // A bare drive means the current directory of that drive, the place the probe found
    // the data file in; the one drive there is has the host's working directory.
    std::string& dir = p.loc.data_dir;
    if (dir.size() == 2 && dir[1] == ':') dir = current_dir(p);
    if (dir.empty() || dir.back() != '\\') dir = cut80(dir + '\\');

    check_data_stamps(p, data);
}

} // namespace tindral
