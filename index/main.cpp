// tindral-index: builds the five index files of a tindral word database from its data file,
// or the data file itself from a plain list of words. This is its command line; the run is
// index/index_run.cpp.
#include "index/index_run.h"

#include "platform/files/output_file.h"
#include "platform/output/checked_stdio.h"
#include "platform/text/long_options.h"
#include "platform/text/option_table.h"
#include "project_version.h"

#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cstdio>
#include <getopt.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tindral_index;

constexpr const char* program_name = "tindral-index";
constexpr const char* version = TINDRAL_VERSION;

const char* const usage_text =
    "Usage: tindral-index [--check] [--regroup] [DIR]\n"
    "       tindral-index [--check] --from-words FILE [--by-sound] [--skip-bad] [DIR]\n";

enum : int { check = 1, regroup, from_words, by_sound, skip_bad, help, version_opt };

using dos::completion;
constexpr dos::option_spec option_table[] = {
    {"check", check, nullptr,
     "say what would be refused or written, and whether the index\n"
     "files there belong to the data file; change nothing\n"},
    {"regroup", regroup, nullptr,
     "if the words of an assonance are not on consecutive lines,\n"
     "rewrite KELVORA.DAT with its lines grouped by assonance (in the\n"
     "order of each group's first line), keeping the old file as\n"
     "KELVORA.BAK\n"},
    {"from-words", from_words, "FILE",
     "write KELVORA.DAT from FILE, a list of words one a line, each\n"
     "keyed by its spelling, then its indexes; an old KELVORA.DAT is\n"
     "kept as KELVORA.BAK\n",
     completion::file},
    {"by-sound", by_sound, nullptr,
     "with --from-words: key each word by its pronunciation instead,\n"
     "as the bundled sound database is; words that the pronunciation\n"
     "table does not know, or whose keys are too long, are named on\n"
     "standard error and left out\n"},
    {"skip-bad", skip_bad, nullptr,
     "with --from-words: leave out, each named on standard error,\n"
     "the words that cannot be keyed or written, instead of refusing\n"
     "the list\n"},
    {"help", help, nullptr, "show this help and exit\n"},
    {"version", version_opt, nullptr, "show the version and exit\n"},
};

std::string help_text() {
    return std::string(usage_text) +
           "Build the index files of the tindral word database in DIR (default: the current\n"
           "directory): ASSON.NDX, RIME.NDI, RIME.NDX, SUFFIX.NDI and SUFFIX.NDX, from "
           "KELVORA.DAT.\n"
           "\n" +
           dos::option_help(option_table, {.column = 19}) +
           "\n"
           "Exit status: 0 when the files are written (or --check finds nothing to refuse), 1 "
           "when\n"
           "the data are refused or a file cannot be read or written (nothing is replaced "
           "then), 2\n"
           "for a usage error.\n";
}

// Says why the command line is refused, with the usage, and gives the status of that.
int refuse(const std::string& why) {
    std::fputs(dos::usage_refusal(program_name, why, usage_text).c_str(), stderr);
    return 2;
}

extern "C" void remove_unfinished_and_die(int sig) {
    dos::remove_unfinished_files();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The folder of the running program, from the system's link to it, else from argv[0].
std::string program_folder(const char* argv0) {
    std::string path(4096, '\0');
    ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    path = got > 0 && static_cast<std::size_t>(got) < path.size()
               ? path.substr(0, static_cast<std::size_t>(got))
               : std::string(argv0);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int command_line(int argc, char** argv) {
#ifdef __GLIBC__
    // A run is short, and its large blocks are freed and made again as it goes: kept in the
    // heap instead of mapped and unmapped each time, their pages are faulted in once.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    mallopt(M_TOP_PAD, 2 << 20);
#endif
    run_options opt;
    // Long options only, in any order with DIR; "--" ends them, so that a folder whose name
    // starts with "-" can be named. Messages are our own, with the usage.
    static const std::vector<option> long_options = dos::getopt_table(option_table);
    opterr = 0;
    for (int c; (c = getopt_long(argc, argv, ":", long_options.data(), nullptr)) != -1;) {
        switch (c) {
        case help:
            std::fputs(help_text().c_str(), stdout);
            return 0;
        case version_opt:
            std::printf("%s %s\n", program_name, version);
            return 0;
        case check:
            opt.check = true;
            break;
        case regroup:
            opt.regroup = true;
            break;
        case from_words:
            if (opt.from_words) {
                return refuse("--from-words needs one FILE");
            }
            opt.from_words = true;
            opt.words = optarg;
            break;
        case by_sound:
            opt.by_sound = true;
            break;
        case skip_bad:
            opt.skip_bad = true;
            break;
        case ':': // the one option with a value is the last word
            return refuse("--from-words needs one FILE");
        default: {
            const std::string ambiguous =
                dos::ambiguous_option(long_options.data(), argv[optind - 1]);
            if (!ambiguous.empty()) return refuse(ambiguous);
            // A short option is one letter of its word; a long one is its whole word.
            const std::string shown =
                optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
            return refuse("unknown option " + shown);
        }
        }
    }
    if (argc - optind > 1) {
        return refuse("more than one directory given");
    }
    if (optind < argc && argv[optind][0] != '\0') opt.dir = argv[optind];
    if (opt.skip_bad && !opt.from_words) {
        return refuse("--skip-bad leaves out words of a list: it needs --from-words FILE");
    }
    if (opt.by_sound && !opt.from_words) {
        return refuse("--by-sound keys a word list: it needs --from-words FILE");
    }
    opt.program_dir = program_folder(argv[0]);
    if (opt.from_words && opt.regroup) {
        return refuse("--from-words writes the data grouped; --regroup is not for it");
    }
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(sig, remove_unfinished_and_die);
    // A write past the file size limit fails with its error, which leaves the old files and
    // removes the unfinished ones, instead of killing the program between the two.
    std::signal(SIGXFSZ, SIG_IGN);
    return run(opt);
}

} // namespace

int main(int argc, char** argv) {
    // Every line on standard output, the help included, is checked: a failed write fails
    // the run, said in one line.
    dos::checked_stdout out;
    int status = 1;
    // Memory can run out before the run proper starts, as the command line is read.
    try {
        status = command_line(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("tindral-index: out of memory\n", stderr);
    }
    return dos::end_output(program_name, out.finish(), status, 1);
}
