// tindral: browse a database of one-syllable words by assonance, rime and suffix.
#include "platform/files/drive.h"
#include "platform/files/program_dir.h"
#include "platform/output/checked_stdio.h"
#include "platform/output/spooler.h"
#include "platform/system/clock.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"
#include "platform/terminal/terminal.h"
#include "platform/text/long_options.h"
#include "platform/text/option_table.h"
#include "project_version.h"
#include "tindral/menu/menu.h"
#include "tindral/words/code_positions.h"

#include <cstdio>
#include <filesystem>
#include <getopt.h>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

// The installed databases: from the program's own folder as installed, so that a copy
// installed under any prefix finds its own, else under the prefix configured.
#ifndef TINDRAL_SHARE_FROM_BIN
#define TINDRAL_SHARE_FROM_BIN "../share/tindral"
#endif
#ifndef TINDRAL_SHARE_DIR
#define TINDRAL_SHARE_DIR "/usr/local/share/tindral"
#endif

namespace {

const char* const usage_text = "Usage: tindral [--data DIR | --db spelling|sound]\n"
                               "Try 'tindral --help' for more information.\n";

enum { data_opt = 256, db_opt, help_opt, version_opt };

using dos::completion;
constexpr dos::option_spec option_table[] = {
    {"data", data_opt, "DIR",
     "read the database in DIR; no KELVORA.INI is read or written and\n"
     "nothing is asked\n",
     completion::directory},
    {"db", db_opt, "NAME",
     "read the installed database NAME: spelling (keyed by spelling) or\n"
     "sound (keyed by sound)\n",
     completion::choice},
    {"help", help_opt, nullptr, "show this help and exit\n"},
    {"version", version_opt, nullptr, "show the version and exit\n"},
};

std::string help_text() {
    return "Usage: tindral [--data DIR | --db spelling|sound]\n"
           "Browse a database of one-syllable words by assonance, rime and suffix, in an 80x25\n"
           "terminal.\n"
           "\n" +
           dos::option_help(option_table, {.column = 15}) +
           "\n"
           "Without an option the data directory is the one that KELVORA.INI names, in the "
           "current\n"
           "directory or else in the root; without a settings file, the current directory when "
           "it\n"
           "holds KELVORA.DAT, else the installed spelling database; where none is installed,\n"
           "tindral asks for the drive and the directory and remembers the answer in "
           "KELVORA.INI.\n"
           "\n"
           "Exit status: 0 when the program ends normally, 1 after an error, 2 for a usage "
           "error.\n";
}

struct command_line {
    std::string data;  // --data, a host directory
    std::string db;    // --db
    bool done = false; // --help or --version asked, or a usage error
    int status = 0;    // when done
    std::string text;  // when done: the answer for standard output
};

command_line parse(int argc, char** argv) {
    static const std::vector<option> options = dos::getopt_table(option_table);
    command_line cl;
    // why names the fault, with what after it in quotes where given.
    const auto refuse = [&](const char* why, const char* what) {
        if (why) {
            const std::string said = what ? std::string(why) + " '" + what + "'" : why;
            std::fputs(dos::usage_refusal("tindral", said, usage_text).c_str(), stderr);
        } else {
            std::fputs(usage_text, stderr);
        }
        cl.done = true;
        cl.status = 2;
        return cl;
    };
    opterr = 0; // the faults are said here, under the program's own name
    for (int c; (c = getopt_long(argc, argv, ":", options.data(), nullptr)) != -1;) {
        switch (c) {
        case data_opt:
            cl.data = optarg;
            if (cl.data.empty()) return refuse("--data needs a directory", nullptr);
            break;
        case db_opt:
            cl.db = optarg;
            if (cl.db != "spelling" && cl.db != "sound")
                return refuse("--db is spelling or sound, not", optarg);
            break;
        case help_opt:
            cl.text = help_text();
            cl.done = true;
            return cl;
        case version_opt:
            cl.text = "tindral " TINDRAL_VERSION "\n";
            cl.done = true;
            return cl;
        case ':':
            return refuse("a value is missing after", argv[optind - 1]);
        default: {
            const std::string ambiguous = dos::ambiguous_option(options.data(), argv[optind - 1]);
            if (!ambiguous.empty()) return refuse(ambiguous.c_str(), nullptr);
            const char letter[] = {'-', static_cast<char>(optopt), 0};
            return refuse("unknown option", optopt ? letter : argv[optind - 1]);
        }
        }
    }
    if (optind < argc) return refuse("unexpected argument", argv[optind]);
    if (!cl.data.empty() && !cl.db.empty())
        return refuse("--data and --db exclude each other", nullptr);
    return cl;
}

// A host directory as a DOS directory of the drive over "/": its absolute path with
// backslashes, ending in one. Empty when a name in it holds a backslash, which a DOS path
// cannot say.
std::string dos_dir_of(const std::string& host_dir) {
    std::error_code ec;
    std::string path = std::filesystem::absolute(host_dir, ec).lexically_normal().string();
    if (ec || path.find('\\') != std::string::npos) return {};
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    for (char& c : path)
        if (c == '/') c = '\\';
    std::string dos = "C:";
    dos += path;
    if (dos.back() != '\\') dos += '\\';
    return dos;
}

// The data directory that the command line names, checked before the terminal is taken, so
// that a wrong one is said on standard error like any other command-line fault.
bool given_dir(const dos::drive& disk, const std::string& host_dir, std::string& dos_dir,
               const char* hint) {
    dos_dir = dos_dir_of(host_dir);
    std::string dir, name;
    if (!dos_dir.empty() && disk.find_file(dos_dir + "KELVORA.DAT", dir, name) == 0) return true;
    std::fprintf(stderr, "tindral: %s/KELVORA.DAT: not found%s\n", host_dir.c_str(), hint);
    return false;
}

std::string installed_db(const std::string& name) {
    std::string dir = dos::beside_program(TINDRAL_SHARE_FROM_BIN "/" + name);
    return dir.empty() ? TINDRAL_SHARE_DIR "/" + name : dir;
}

} // namespace

int main(int argc, char** argv) {
    const command_line cl = parse(argc, argv);
    if (cl.done) {
        // Standard output is the terminal's once the run starts; only these answers are
        // written there as text, and checked.
        if (cl.text.empty()) return cl.status;
        dos::checked_stdout out;
        std::fputs(cl.text.c_str(), stdout);
        return dos::end_output("tindral", out.finish(), cl.status, 1);
    }

    dos::drive disk("/");
    std::string given, installed;
    if (!cl.data.empty() && !given_dir(disk, cl.data, given, "")) return 1;
    if (!cl.db.empty() && !given_dir(disk, installed_db(cl.db), given,
                                     " (not installed? --data DIR names a database folder)"))
        return 1;
    if (given.empty()) {
        // An installed tindral opens the installed spelling database where nothing else says
        // where the data are.
        const std::string own = dos::beside_program(TINDRAL_SHARE_FROM_BIN "/spelling");
        if (!own.empty()) installed = dos_dir_of(own);
    }

    dos::screen scr;
    std::unique_ptr<dos::terminal> term;
    int status = 0;
    try {
        term = dos::terminal::open(scr);
        dos::system_clock clk;
        dos::spooler_printer prn;
        tindral::program prog(scr, *term, disk, clk, prn);
        prog.loc.given_dir = given;
        prog.loc.installed_dir = installed;
        try {
            status = tindral::run(prog);
        } catch (const std::bad_alloc&) {
            dos::memory_error(scr, tindral::pc::memory);
        }
    } catch (const dos::program_exit& e) {
        status = e.status;
    } catch (...) {
        term.reset(); // the terminal is restored before the fault is reported
        throw;
    }
    // Closing the terminal restores it and leaves the last screen visible.
    return status;
}
