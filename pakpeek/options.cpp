#include "pakpeek/options.h"

#include "pakpeek/report.h"
#include "platform/text/long_options.h"
#include "platform/text/option_table.h"
#include "project_version.h"

#include <cstdint>
#include <getopt.h>
#include <string>
#include <string_view>

namespace pakpeek {

namespace {

bool is_blank(std::string_view arg) {
    return arg.find_first_not_of(" \t") == arg.npos;
}

// The codes of the options that have no one-letter form.
enum long_only : int {
    opt_format = 256,
    opt_help,
    opt_version,
    opt_identify,
    opt_summary,
    opt_archives,
    opt_archive_budget
};

using dos::completion;
constexpr dos::option_spec option_table[] = {
    {"recursive", 'r', nullptr, "check each pattern in its directory and in every one below\n"},
    {"format", opt_format, "FORMAT", "one line a file: host path, DOS name, verdict, version\n",
     completion::choice, "    --format=tsv"},
    {nullptr, 0, nullptr, "one JSON array: an object a file with the same fields\n",
     completion::none, "    --format=json"},
    {nullptr, 0, nullptr, "the same objects, one a line (JSON Lines)\n", completion::none,
     "    --format=jsonl"},
    {"identify", opt_identify, nullptr, "name the packer of each file, or say it is none\n"},
    {"summary", opt_summary, nullptr, "end the report with the run's totals\n"},
    {"archives", opt_archives, nullptr,
     "search ZIP, LHA and RAR archives as if they were directories\n"},
    {"archive-budget", opt_archive_budget, "MIB",
     "unpack at most MIB MiB from one archive (default 64)\n"},
    {"jobs", 'j', "N", "read files and archives on N threads (default: the processors)\n"},
    {"help", opt_help, nullptr, "show this text and exit\n"},
    {"version", opt_version, nullptr, "show the version and exit\n"},
    {nullptr, 0, nullptr, "end the options: every argument after it is a pattern\n",
     completion::none, "    --"},
};

constexpr dos::help_layout help_layout{.column = 19,
                                       .short_column = true,
                                       .arg_joint = '=',
                                       .long_label_alone = false,
                                       .line_end = "\r\n"};

constexpr std::string_view dash_hint =
    "pakpeek: put \"--\" before a pattern that starts with \"-\": pakpeek -- -x.exe\n";

constexpr unsigned most_jobs = 1024;

// A count of threads: 1 to most_jobs in decimal digits.
bool jobs_value(std::string_view text, unsigned& jobs) {
    if (text.empty() || text.size() > 4) return false;
    unsigned n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (n == 0 || n > most_jobs) return false;
    jobs = n;
    return true;
}

constexpr std::uint64_t most_budget_mib = std::uint64_t{1} << 20; // a tebibyte

bool budget_value(std::string_view text, std::uint64_t& mib) {
    if (text.empty() || text.size() > 7) return false;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n == 0 || n > most_budget_mib) return false;
    mib = n;
    return true;
}

// The option as the user wrote it, without any "=VALUE".
std::string option_named(const char* arg) {
    std::string_view a(arg ? arg : "");
    return printable(a.substr(0, a.find('=')));
}

// "+" stops at the first argument that is no option, so the options come before the
// patterns; ":" makes a missing value its own answer.
const std::string& short_option_letters() {
    static const std::string letters = dos::short_options(option_table, "+:");
    return letters;
}

const std::vector<option>& long_options() {
    static const std::vector<option> table = dos::getopt_table(option_table);
    return table;
}

// Takes the option that getopt_long gave as c, with its value; the refusal, or empty.
std::string take_option(int c, const char* value, run_options& opt) {
    switch (c) {
    case 'r':
        opt.recursive = true;
        return {};
    case 'j':
        if (jobs_value(value, opt.jobs)) return {};
        return "pakpeek: -j takes a number of threads from 1 to " + std::to_string(most_jobs) +
               ", not '" + printable(value) + "'\n";
    case opt_format: {
        const std::string_view v = value;
        if (v == "tsv") {
            opt.format = output_format::tsv;
        } else if (v == "json") {
            opt.format = output_format::json;
        } else if (v == "jsonl") {
            opt.format = output_format::jsonl;
        } else {
            return "pakpeek: --format takes tsv, json or jsonl, not '" + printable(v) + "'\n";
        }
        return {};
    }
    case opt_help:
        opt.help = true;
        return {};
    case opt_version:
        opt.version = true;
        return {};
    case opt_identify:
        opt.identify = true;
        return {};
    case opt_summary:
        opt.summary = true;
        return {};
    case opt_archives:
        opt.archives = true;
        return {};
    case opt_archive_budget:
        if (budget_value(value, opt.archive_budget_mib)) return {};
        return "pakpeek: --archive-budget takes a number of MiB from 1 to " +
               std::to_string(most_budget_mib) + ", not '" + printable(value) + "'\n";
    default:
        return "pakpeek: unknown option\n"; // getopt_long gives no other code
    }
}

// Why getopt_long refused the argument word: ':' for a missing value, else '?'.
std::string refusal_of(int c, const char* word) {
    const std::string passed = option_named(word);
    if (c == ':')
        return "pakpeek: " + passed +
               (optopt == opt_archive_budget ? " needs a value: a number of MiB\n"
                : optopt == 'j'              ? " needs a value: a number of threads\n"
                                             : " needs a value: tsv, json or jsonl\n");
    const std::string ambiguous = dos::ambiguous_option(long_options().data(), word);
    if (!ambiguous.empty()) return "pakpeek: " + ambiguous + "\n";
    // A long option given a value it does not take names itself in optopt.
    if (optopt == 'r' || optopt >= opt_format) return "pakpeek: " + passed + " takes no value\n";
    // An unknown one-letter option is in optopt; an unknown long one, or an abbreviation
    // that fits several, is the argument just passed.
    const std::string name =
        optopt != 0 ? printable(std::string{'-', static_cast<char>(optopt)}) : passed;
    return "pakpeek: unknown option '" + name + "'\n" + std::string(dash_hint);
}

} // namespace

run_options parse_options(const std::vector<std::string>& args) {
    run_options opt;
    // Blank arguments are no patterns and do not end the options; getopt would stop there.
    std::vector<std::string> words{"pakpeek"};
    for (const std::string& a : args)
        if (!is_blank(a)) words.push_back(a);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // getopt keeps its place between calls; 0 starts it afresh for this command line.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv.data(), short_option_letters().c_str(),
                                  long_options().data(), nullptr);
        if (c == -1) break;
        opt.refusal = c == ':' || c == '?'
                          ? refusal_of(c, argv[static_cast<std::size_t>(optind) - 1])
                          : take_option(c, optarg, opt);
        if (!opt.refusal.empty()) return opt;
    }
    opt.rest.assign(words.begin() + optind, words.end());
    return opt;
}

void write_usage(std::ostream& out) {
    out << "Usage: pakpeek [OPTION]... PATTERN...\r\n"
           "Options, given before the first pattern:\r\n"
        << dos::option_help(option_table, help_layout)
        << "The exit status is the number of compressed files found, at most 255.\r\n";
}

void write_version(std::ostream& out) {
    out << "pakpeek " TINDRAL_VERSION "\n";
}

} // namespace pakpeek
