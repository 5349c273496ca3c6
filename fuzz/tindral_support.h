#pragma once
// A tindral program on the scripted platform over a scratch folder that is drive C:, for the
// fuzz targets of its readers, and the ends a reader may come to.
#include "fuzz_support.h"
#include "platform/files/drive.h"
#include "platform/output/printer.h"
#include "platform/system/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"
#include "tindral/frame/program.h"

#include <functional>
#include <memory>
#include <string>

namespace fuzz {

struct tindral_run {
    explicit tindral_run(const scratch& root, std::string_view keys = {})
        : disk(root.str()), kbd(keys), prog(scr, kbd, disk, clk, prn) {
        prog.loc.data_dir = "C:\\";
        prog.conv.saved_pos = {18, 6};
    }

    // Runs f; the status the program ended with, or -1 when f returned.
    int run(const std::function<void(tindral::program&)>& f) {
        try {
            f(prog);
        } catch (const dos::program_exit& e) {
            return e.status;
        }
        return -1;
    }

    // Whether the general error report stands on the screen, with this error number.
    bool error_report(const char* number_and_pc_prefix) const {
        for (int y = 1; y <= 25; ++y)
            if (scr.row(y).find(number_and_pc_prefix) != std::string::npos && y < 25 &&
                scr.row(y + 1).rfind("Program aborted", 0) == 0)
                return true;
        return false;
    }
    bool row_starts(int y, int x, std::string_view text) const {
        return scr.row(y).compare(static_cast<std::size_t>(x - 1), text.size(), text) == 0;
    }
    bool cant_get_here(int y) const {
        return row_starts(y, 1, " Can't get here from there! ") ||
               scr.row(y).find(" Can't get here from there! ") != std::string::npos;
    }

    dos::screen scr;
    dos::drive disk;
    dos::scripted_keyboard kbd;
    dos::fixed_clock clk;
    dos::recording_printer prn;
    tindral::program prog;
};

} // namespace fuzz
