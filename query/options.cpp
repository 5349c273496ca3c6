#include "query/options.h"

#include <charconv>
#include <getopt.h>

namespace query {

const char* const usage_text = "Usage: tindral-query [OPTION]... KIND KEY\n"
                               "       tindral-query [OPTION]... --random N [KIND KEY]\n"
                               "       tindral-query [OPTION]... --keys KIND\n"
                               "       tindral-query [OPTION]... --count\n"
                               "Try 'tindral-query --help' for more information.\n";

const char* const help_text =
    "Usage: tindral-query [OPTION]... KIND KEY\n"
    "       tindral-query [OPTION]... --random N [KIND KEY]\n"
    "       tindral-query [OPTION]... --keys KIND\n"
    "       tindral-query [OPTION]... --count\n"
    "Answer one question about the tindral word database and exit.\n"
    "\n"
    "KIND is rime, assonance or suffix (or r, a, s). KEY is taken as tindral takes it: its\n"
    "first 6 characters, case folded, trailing blanks ignored; a single blank or 0 is the\n"
    "zero key. The words of the key are printed one a line.\n"
    "\n"
    "  --count            print the number of words (of the key, of the keys listed, of a\n"
    "                     random set, or without a key of the whole database)\n"
    "  --random N         print N different words drawn from the whole database (after a\n"
    "                     KIND KEY, which must occur: a random equivalent set)\n"
    "  --seed S           draw the random set from seed S (a number), the same set every time\n"
    "  --keys KIND        print every key of KIND with its number of words\n"
    "  --format FORMAT    text (default), tsv, csv or json; tsv and csv have a header line\n"
    "  --data DIR         read the database in DIR\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Without --data the database is found as tindral finds it (KELVORA.INI in the current\n"
    "directory, then in the root, else the current directory); when it holds no KELVORA.DAT,\n"
    "the installed database is read.\n"
    "\n"
    "Exit status: 0 when there is an answer, 1 when the key does not occur or the data are\n"
    "refused, 2 for a usage error.\n";

std::optional<tindral::index_kind> kind_named(const std::string& name) {
    using tindral::index_kind;
    if (name == "rime" || name == "r") return index_kind::rime;
    if (name == "assonance" || name == "a") return index_kind::asson;
    if (name == "suffix" || name == "s") return index_kind::suffix;
    return std::nullopt;
}

namespace {

template <typename T> std::optional<T> number_of(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

// Applies one option with a value; returns the error, empty if none.
std::string apply(options& o, const std::string& name, const std::string& value) {
    if (name == "--random") {
        auto n = number_of<int>(value);
        if (!n || *n < 1) return "--random needs a number of words of 1 or more: '" + value + "'";
        o.random = *n;
    } else if (name == "--seed") {
        auto s = number_of<std::uint64_t>(value);
        if (!s) return "--seed needs a number: '" + value + "'";
        o.seed = *s;
    } else if (name == "--keys") {
        o.keys_of = kind_named(value);
        if (!o.keys_of) return "unknown kind '" + value + "' (rime, assonance or suffix)";
    } else if (name == "--format") {
        if (value == "text")
            o.format = output_format::text;
        else if (value == "tsv")
            o.format = output_format::tsv;
        else if (value == "csv")
            o.format = output_format::csv;
        else if (value == "json")
            o.format = output_format::json;
        else
            return "unknown format '" + value + "' (text, tsv, csv or json)";
    } else if (name == "--data") {
        if (value.empty()) return "--data needs a directory";
        o.data_dir = value;
    }
    return {};
}

// The combinations that ask one question.
std::string check_question(options& o, const std::vector<std::string>& rest) {
    if (o.keys_of) {
        if (!rest.empty()) return "--keys takes no KIND KEY";
        if (o.random) return "--keys and --random ask two questions";
    } else if (rest.size() == 2) {
        o.kind = kind_named(rest[0]);
        if (!o.kind) return "unknown kind '" + rest[0] + "' (rime, assonance or suffix)";
        o.key = rest[1];
        if (o.key.empty()) return "the key is empty";
    } else if (!rest.empty()) {
        return rest.size() == 1 ? "a KIND needs a KEY" : "too many arguments";
    } else if (!o.random && !o.count) {
        return "nothing asked";
    }
    if (o.seed && !o.random) return "--seed needs --random";
    return {};
}

} // namespace

parsed parse_command_line(const std::vector<std::string>& args) {
    enum : int { help = 256, version, count, random, seed, keys, format, data };
    static const ::option long_options[] = {
        {"help", no_argument, nullptr, help},
        {"version", no_argument, nullptr, version},
        {"count", no_argument, nullptr, count},
        {"random", required_argument, nullptr, random},
        {"seed", required_argument, nullptr, seed},
        {"keys", required_argument, nullptr, keys},
        {"format", required_argument, nullptr, format},
        {"data", required_argument, nullptr, data},
        {nullptr, 0, nullptr, 0},
    };
    parsed p;
    options& o = p.opts;
    // getopt_long moves the arguments that are no options behind the options, so it works
    // on pointers to copies of them.
    std::vector<std::string> copies = args;
    std::vector<char*> argv{const_cast<char*>("tindral-query")};
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;
    // Its messages are ours to write, and optind 0 starts it afresh for every parse.
    ::opterr = 0;
    ::optind = 0;
    for (int c, at = -1; (c = ::getopt_long(argc, argv.data(), ":", long_options, &at)) != -1;
         at = -1) {
        const std::string given = argv[static_cast<std::size_t>(::optind - 1)];
        if (c == ':') {
            p.error = given.substr(0, given.find('=')) + " needs a value";
            return p;
        }
        if (c == '?') {
            p.error = ::optopt >= help ? given.substr(0, given.find('=')) + " takes no value"
                      : ::optopt       ? "unknown option '-" + std::string(1, char(::optopt)) + "'"
                                       : "unknown option '" + given + "'";
            return p;
        }
        if (c == help) {
            o.help = true;
        } else if (c == version) {
            o.version = true;
        } else if (c == count) {
            o.count = true;
        } else {
            p.error = apply(o, std::string("--") + long_options[at].name, ::optarg);
            if (!p.error.empty()) return p;
        }
    }
    if (o.help || o.version) return p;
    p.error = check_question(o, {argv.begin() + ::optind, argv.end() - 1});
    return p;
}

} // namespace query
