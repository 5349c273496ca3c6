/*
 * Turns the arguments of tindral-query into a set of options or one error message, and holds the
 * usage and help texts. One table of options feeds both getopt_long and the option part of the
 * help, so a row changed there changes both. Parsing has two stages: the options are read one by
 * one, with apply checking each value on its own, and then check_question judges the combination
 * together with the KIND and KEY that are left over. The checking helpers return their message,
 * empty for success, and the first message ends the parse.
 */
#include "query/options.h"

#include "platform/text/long_options.h"
#include "platform/text/option_table.h"
#include "tindral/format/data_file.h"

#include <algorithm>
#include <charconv>
#include <getopt.h>

namespace query {

// help_text() spells out the same six forms in a string of its own, so a form added or changed
// here has to be changed there too.
const char* const usage_text =
    "Usage: tindral-query [OPTION]... KIND KEY\n"
    "       tindral-query [OPTION]... --word WORD [KIND]\n"
    "       tindral-query [OPTION]... --random N [KIND KEY]\n"
    "       tindral-query [OPTION]... --random N|all --match VARS KIND KEY\n"
    "       tindral-query [OPTION]... --keys KIND\n"
    "       tindral-query [OPTION]... --count | --all\n"
    "Try 'tindral-query --help' for more information.\n";

namespace {

// The codes start at 256, above the value of any single character, so that the ':' and '?' that
// getopt_long returns, and a letter it leaves in optopt, cannot be taken for one of them. help has
// to stay the lowest: the parse loop reads optopt >= help as a known long option.
enum : int {
    help = 256,
    version,
    count,
    near,
    outside,
    all,
    by_sound,
    by_spelling,
    inside,
    every_word,
    secondary,
    valued // the options from here on take a value
};

using dos::completion;
// A flag has a code of its own, while the options with a value share the code valued and are told
// apart by name in apply. A new row with a value therefore needs a branch in apply, or its value
// is accepted and dropped; a new flag needs a code in the enum and a branch in the parse loop
// ahead of the last one, which reads optarg. The row of by-spelling has no help text because the
// row before it describes both.
constexpr dos::option_spec option_table[] = {
    {"word", valued, "WORD",
     "print the words that share WORD's key of KIND (rime if none), WORD\n"
     "left out. Its rhymes by sound are every word that sounds the same\n"
     "from its last stressed vowel on, of any length, grouped by their\n"
     "syllables, the most common first; on a database keyed by spelling\n"
     "they are the words that share its spelling, and the answer says so\n"},
    {"near", near, nullptr,
     "with --word: after the rhymes, the words of the same vowels ranked\n"
     "by how far their consonants are, then those of the same ending\n"},
    {"secondary", secondary, nullptr,
     "with --word: also the rhymes from a secondary stress after the\n"
     "last primary one (sunshine and mine)\n"},
    {"syllables", valued, "N", "with --word: only the rhymes of so many syllables\n",
     completion::none, "--syllables N, --syllables MIN-MAX"},
    {"every-word", every_word, nullptr,
     "with --word: rhymes from every word of the pronunciation table,\n"
     "names and rare words too, not only those of a spelling dictionary\n"},
    {"order", valued, "ORDER",
     "with --word: common (the most common words first, the default) or\n"
     "alpha (alphabetical)\n",
     completion::choice},
    {"by-sound", by_sound, nullptr, "key a word not in the data so, whatever the data look like\n",
     completion::none, "--by-sound, --by-spelling"},
    {"by-spelling", by_spelling, nullptr, nullptr},
    {"pronunciations", valued, "FILE",
     "the table of every word's rhyme keys (RIMES.TXT); the list of the\n"
     "words by their keys (RHYMES.TXT) is read beside it\n",
     completion::file},
    {"count", count, nullptr,
     "print the number of words (of the key, of the keys listed, of a\n"
     "random set, or without a key of the whole database)\n"},
    {"random", valued, "N",
     "print N different words drawn from the whole database (after a\n"
     "KIND KEY, which must occur: a random equivalent set)\n"},
    {"outside", outside, nullptr,
     "with --random and KIND KEY: draw from the words outside the key\n"},
    {"inside", inside, nullptr,
     "with --random and KIND KEY: draw the sets from the key's own words\n"},
    {"sets", valued, "K", "with --random: K sets of N words that share no word\n"},
    {"match", valued, "VARS",
     "with --random N KIND KEY: draw N of the key's words (all of them\n"
     "with --random all) and for each a partner from outside the key\n"
     "(inside it with --inside) in each of the K sets, within the\n"
     "tolerance on every variable of VARS (a comma list of zipf, letters,\n"
     "phonemes, syllables; e.g. zipf,letters); then the balance of the sets\n",
     completion::choice},
    {"tolerance", valued, "T",
     "with --match: how far a partner may differ, e.g. zipf=0.2,letters=0\n"
     "(those are the defaults; phonemes and syllables 0; 0 means equal)\n"},
    {"balance", valued, "FILE", "with --match: write the balance table to FILE as csv\n",
     completion::file},
    {"seed", valued, "S", "draw the random set from seed S (a number), the same set every time\n"},
    {"keys", valued, "KIND", "print every key of KIND with its number of words\n",
     completion::choice},
    {"all", all, nullptr, "print every word with its three keys\n"},
    {"format", valued, "FORMAT",
     "text (default), tsv, csv, json or jsonl; tsv and csv have a header\n"
     "line, json is one array of objects, jsonl one object a line; word\n"
     "lists carry each word's freq (per million words), zipf, letters,\n"
     "phonemes and syllables\n",
     completion::choice},
    {"data", valued, "DIR", "read the database in DIR\n", completion::directory},
    {"db", valued, "NAME", "read the installed database NAME: spelling or sound\n",
     completion::choice},
    {"help", help, nullptr, "show this help and exit\n"},
    {"version", version, nullptr, "show the version and exit\n"},
};

} // namespace

// The option list between the two fixed parts is generated from option_table, so only the forms,
// the notes on KIND and KEY and the exit statuses are kept up by hand.
std::string help_text() {
    return std::string("Usage: tindral-query [OPTION]... KIND KEY\n"
                       "       tindral-query [OPTION]... --word WORD [KIND]\n"
                       "       tindral-query [OPTION]... --random N [KIND KEY]\n"
                       "       tindral-query [OPTION]... --random N|all --match VARS KIND KEY\n"
                       "       tindral-query [OPTION]... --keys KIND\n"
                       "       tindral-query [OPTION]... --count | --all\n"
                       "Answer one question about the tindral word database and exit.\n"
                       "\n"
                       "KIND is rime (or rhyme), assonance or suffix (or r, a, s). KEY is taken as "
                       "tindral\n"
                       "takes it: its first 6 characters, case folded, trailing blanks ignored; a "
                       "single blank\n"
                       "or 0 is the zero key. The words of the key are printed one a line.\n"
                       "\n") +
           dos::option_help(option_table, {.column = 19}) +
           "\n"
           "Without --data or --db the database is found as tindral finds it (KELVORA.INI in the\n"
           "current directory, then in the root, else the current directory); when there is no\n"
           "KELVORA.INI and no KELVORA.DAT here, the installed spelling database is read (for\n"
           "--word the installed sound database).\n"
           "\n"
           "Exit status: 0 when there is an answer, 1 when the key or word has no words or the\n"
           "data are refused, 2 for a usage error, a random set larger than the words to draw\n"
           "from, or --match finding too few partners.\n";
}

// Matches whole names in lower case and gives nothing for the rest; the callers turn that into
// their own error text. It serves both --keys and the KIND argument, so a name added here works in
// both places.
std::optional<tindral::index_kind> kind_named(const std::string& name) {
    using tindral::index_kind;
    if (name == "rime" || name == "rhyme" || name == "r") return index_kind::rime;
    if (name == "assonance" || name == "a") return index_kind::asson;
    if (name == "suffix" || name == "s") return index_kind::suffix;
    return std::nullopt;
}

namespace {

// The whole text has to be the number: "12x" stops short of the end and is refused, as are "", "
// 12" and "+12", since from_chars skips no blanks and takes no plus sign. A number too large for T
// gives nothing as well, so a caller cannot tell it from a malformed one.
template <typename T> std::optional<T> number_of(const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

// A count from 1 to the most words a database holds, or the error that names that range:
// what and its name say what is counted ("--random", "words").
std::string count_of(const std::string& text, const char* option, const char* what, int& out) {
    // 1 when the text starts with a minus sign, else 0. The sign is stepped over so that "-5"
    // counts as a number and gets the message about the range, while "-" alone has no digits after
    // it and gets the message about needing a number.
    const std::size_t from = !text.empty() && text[0] == '-';
    const bool digits =
        text.size() > from && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                                          text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return std::string(option) + " needs a number of " + what + ": '" + text + "'";
    // The text is known to be digits by now, so an empty result means that it does not fit an int;
    // 99999999999 thus gets the range message like any other number that is too large.
    const auto n = number_of<int>(text);
    if (!n || *n < 1 || *n > tindral::format::max_words)
        return std::string(option) + " takes a number of " + what + " from 1 to " +
               std::to_string(tindral::format::max_words) + ": '" + text + "'";
    // Written on success only, so the caller's variable is untouched when a message is returned.
    out = *n;
    return {};
}

// --match VARS: the measures named, once each.
std::string measures_of(const std::string& text, std::vector<measure>& out) {
    // Clearing first makes a second --match replace the first instead of adding to it.
    out.clear();
    std::size_t from = 0;
    while (true) {
        const auto comma = text.find(',', from);
        // For the last name comma is npos, and the huge count that results is cut by substr to the
        // rest of the text. "zipf,letters" gives "zipf" with from 0 and comma 4, then "letters"
        // with from 5. After a trailing comma from equals the size, which substr still allows, and
        // the name is empty.
        const std::string name = text.substr(from, comma - from);
        const auto m = measure_named(name);
        // freq is a measure that measure_named can return, but it is not one to match on, so it is
        // turned away here like an unknown name.
        if (!m || *m == measure::freq)
            return "--match takes zipf, letters, phonemes or syllables: '" + name + "'";
        if (std::find(out.begin(), out.end(), *m) != out.end())
            return "--match names " + name + " twice";
        out.push_back(*m);
        if (comma == std::string::npos) return {};
        from = comma + 1;
    }
}

// --tolerance NAME=NUMBER,...
std::string tolerances_of(const std::string& text, std::vector<tolerance>& out) {
    // Starts afresh, so the last --tolerance on the command line replaces earlier ones. A measure
    // given twice within one list is kept twice here; settle_tolerances applies the entries in
    // order, so zipf=0.1,zipf=0.5 ends as 0.5.
    out.clear();
    std::size_t from = 0;
    while (true) {
        const auto comma = text.find(',', from);
        const std::string item = text.substr(from, comma - from);
        const auto equals = item.find('=');
        // Without an equals sign this looks up the whole item, which does no harm because the next
        // test refuses the item before equals + 1 is used.
        const auto m = measure_named(item.substr(0, equals));
        if (equals == std::string::npos || !m || *m == measure::freq)
            return "--tolerance takes NAME=NUMBER of zipf, letters, phonemes or syllables: '" +
                   item + "'";
        const std::string value = item.substr(equals + 1);
        const auto n = number_of<double>(value);
        // Written as !(n >= 0) rather than n < 0 because from_chars also reads "nan", which fails
        // every comparison and would slip through the plain test. The upper bound turns away "inf"
        // too.
        if (!n || !(*n >= 0) || *n > 1e6)
            return "--tolerance needs a number of 0 or more: '" + item + "'";
        out.push_back({*m, *n});
        if (comma == std::string::npos) return {};
        from = comma + 1;
    }
}

// Applies one option with a value; returns the error, empty if none.
std::string apply(options& o, const std::string& name, const std::string& value) {
    // 0 stands for all the words of the key. It cannot come from a number, since count_of starts
    // at 1, and it differs from an empty o.random, which means that --random was not given; test
    // for presence, not for zero.
    if (name == "--random" && value == "all") {
        o.random = 0;
    } else if (name == "--random") {
        int n = 0;
        if (std::string e = count_of(value, "--random", "words", n); !e.empty()) return e;
        o.random = n;
    } else if (name == "--seed") {
        // The type is unsigned, so from_chars refuses a minus sign; the seeds run from 0 to the
        // largest 64-bit number.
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
        else if (value == "jsonl")
            o.format = output_format::jsonl;
        else
            return "unknown format '" + value + "' (text, tsv, csv, json or jsonl)";
    } else if (name == "--data") {
        if (value.empty()) return "--data needs a directory";
        o.data_dir = value;
    } else if (name == "--word") {
        if (value.empty()) return "--word needs a word";
        o.word = value;
    } else if (name == "--sets") {
        int n = 0;
        if (std::string e = count_of(value, "--sets", "sets", n); !e.empty()) return e;
        o.sets = n;
    } else if (name == "--db") {
        if (value != "sound" && value != "spelling")
            return "unknown database '" + value + "' (sound or spelling)";
        o.db = value;
    } else if (name == "--order") {
        if (value != "alpha" && value != "common")
            return "unknown order '" + value + "' (common or alpha)";
        o.alpha = value == "alpha";
    } else if (name == "--syllables") {
        // The search starts at the second character so that a leading minus stays part of the
        // number: "-3" is read as -3 and refused for being below 1. "2-4" gives 2 and 4, "3" gives
        // 3 and 3, and "2-" is refused because nothing follows the dash.
        const auto dash = value.find('-', 1);
        const auto low = number_of<int>(value.substr(0, dash));
        const auto high = dash == std::string::npos ? low : number_of<int>(value.substr(dash + 1));
        if (!low || !high || *low < 1 || *high < *low)
            return "--syllables needs N or MIN-MAX, from 1: '" + value + "'";
        o.syllables = {*low, *high};
    } else if (name == "--pronunciations") {
        if (value.empty()) return "--pronunciations needs a file";
        o.table = value;
    } else if (name == "--match") {
        return measures_of(value, o.match);
    } else if (name == "--tolerance") {
        return tolerances_of(value, o.tolerances);
    } else if (name == "--balance") {
        if (value.empty()) return "--balance needs a file";
        o.balance = value;
    }
    // Reached by the branches that stored a value; those of --match and --tolerance have already
    // returned the result of their own parsers.
    return {};
}

// The tolerance of each measure matched: as given, else 0.2 for zipf and 0 for the counts.
std::string settle_tolerances(options& o) {
    // Built from o.match, so the result has one entry for each measure matched, in the same order,
    // whatever order --tolerance used. With --match zipf,letters and --tolerance letters=1 it
    // becomes zipf 0.2, letters 1.
    std::vector<tolerance> settled;
    for (measure m : o.match) settled.push_back({m, m == measure::zipf ? 0.2 : 0.0});
    for (const tolerance& t : o.tolerances) {
        const auto at = std::find_if(settled.begin(), settled.end(),
                                     [&](const tolerance& s) { return s.on == t.on; });
        // A tolerance for a measure that is not matched would have no effect, so it is an error
        // rather than being ignored.
        if (at == settled.end())
            return std::string("--tolerance gives ") + measure_name(t.on) +
                   ", which --match does not name";
        at->within = t.within;
    }
    // Replaces the list as typed with the complete one, so later code finds a tolerance for every
    // measure in o.match without knowing the defaults.
    o.tolerances = std::move(settled);
    return {};
}

// The options of drawn sets.
std::string check_sets(options& o) {
    // True when --random came with a KIND and KEY. It reads o.key, which check_question fills from
    // the arguments, so these checks have to run after that. Under --word the key stays empty.
    const bool keyed = o.random && !o.key.empty();
    // An empty o.random does not compare equal to 0, so this catches "--random all" alone and not
    // the absence of --random.
    if (o.random == 0 && !keyed) return "--random all needs KIND KEY";
    if (o.outside && !keyed) return "--outside needs --random N KIND KEY";
    if (o.inside && !keyed) return "--inside needs --random N KIND KEY";
    if (o.inside && o.outside) return "--inside and --outside draw from two places";
    if (o.sets && !o.random) return "--sets needs --random";
    if (!o.match.empty() && !keyed) return "--match needs --random N KIND KEY";
    if (!o.match.empty() && o.count) return "--count and --match ask two questions";
    if (!o.tolerances.empty() && o.match.empty()) return "--tolerance needs --match";
    if (o.balance && o.match.empty()) return "--balance needs --match";
    // Comes last because it changes o; by now tolerances without --match have been refused, so
    // with nothing to match it leaves an empty list.
    return settle_tolerances(o);
}

// The combinations that ask one question.
std::string check_question(options& o, const std::vector<std::string>& rest) {
    const std::string unknown_kind = "' (rime, assonance or suffix)";
    // The first branch that applies decides what is asked, and each refuses what belongs to the
    // ones after it. --keys comes before --word and --all, and a plain KIND KEY is considered only
    // when none of the three is given. --count is not refused here, since it can stand alone or go
    // with another question.
    if (o.keys_of) {
        if (!rest.empty()) return "--keys takes no KIND KEY";
        if (o.random) return "--keys and --random ask two questions";
        if (o.word || o.all) return "--keys asks another question";
    } else if (o.word) {
        if (o.random || o.all) return "--word asks another question";
        if (rest.size() > 1) return "--word takes one KIND at most";
        // --word without a KIND means rime, so o.kind is set whenever a word is asked for and the
        // tests on rimes further down can rely on it.
        o.kind = rest.empty() ? tindral::index_kind::rime : kind_named(rest[0]);
        if (!o.kind) return "unknown kind '" + rest[0] + unknown_kind;
    } else if (o.all) {
        if (!rest.empty() || o.random) return "--all asks another question";
    } else if (rest.size() == 2) {
        o.kind = kind_named(rest[0]);
        if (!o.kind) return "unknown kind '" + rest[0] + unknown_kind;
        o.key = rest[1];
        // Only a key of no characters is refused. A single blank passes, as it must, being one way
        // to write the zero key.
        if (o.key.empty()) return "the key is empty";
    } else if (!rest.empty()) {
        return rest.size() == 1 ? "a KIND needs a KEY" : "too many arguments";
    } else if (!o.random && !o.count) {
        // Neither arguments nor an option that is a question by itself; --random and --count may
        // stand without a key and then concern the whole database.
        return "nothing asked";
    }
    if (o.seed && !o.random) return "--seed needs --random";
    if (o.near && !o.word) return "--near needs --word";
    // Has to precede the tests for rime: once it has passed, those options imply --word, and
    // o.kind holds the kind asked for.
    if (!o.word && (o.every_word || o.secondary || o.syllables || o.alpha))
        return "--every-word, --secondary, --syllables and --order need --word";
    if ((o.every_word || o.secondary || o.syllables) && o.kind != tindral::index_kind::rime)
        return "--every-word, --secondary and --syllables are for rimes only";
    if (o.near && o.kind != tindral::index_kind::rime) return "--near ranks rimes only";
    if (o.db && o.data_dir) return "--db and --data name two databases";
    // Left to the end because it needs o.key and o.random in their final state.
    return check_sets(o);
}

} // namespace

// Gives the options, or p.error with the reason they cannot be used; when the error is set, the
// options hold just what was read up to that point. getopt_long works through global variables, so
// two parses must not run at the same time.
parsed parse_command_line(const std::vector<std::string>& args) {
    static const std::vector<::option> long_options = dos::getopt_table(option_table);
    parsed p;
    options& o = p.opts;
    // getopt_long moves the arguments that are no options behind the options, so it works
    // on pointers to copies of them.
    std::vector<std::string> copies = args;
    // getopt_long skips the first entry as the program's name, so one has to be there for the
    // first real argument to be read. The cast only fits the pointer type; nothing here writes to
    // the literal.
    std::vector<char*> argv{const_cast<char*>("tindral-query")};
    // The pointers refer into the strings of copies, which must not be resized or changed while
    // argv is in use.
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Leaves out the closing null pointer, which getopt_long expects after the last argument but
    // does not count.
    const int argc = static_cast<int>(argv.size()) - 1;
    // Its messages are ours to write, and optind 0 starts it afresh for every parse.
    ::opterr = 0;
    ::optind = 0;
    // The leading ':' in the option string makes a missing value come back as ':' instead of '?',
    // and with no letters after it every short option is unknown. at is set back to -1 before each
    // call, so an index from an earlier option cannot linger.
    for (int c, at = -1;
         (c = ::getopt_long(argc, argv.data(), ":", long_options.data(), &at)) != -1; at = -1) {
        // The argument read last. When a value stands as an argument of its own this is the value
        // and not the option, but only the error branches use it.
        const std::string given = argv[static_cast<std::size_t>(::optind - 1)];
        if (c == ':') {
            // Cuts off "=value" where there is one; without an equals sign find gives npos and the
            // whole argument is kept.
            p.error = given.substr(0, given.find('=')) + " needs a value";
            return p;
        }
        if (c == '?') {
            // Asked first, because an abbreviation that fits several options also arrives as '?'
            // and would otherwise be reported as unknown.
            p.error = dos::ambiguous_option(long_options.data(), given);
            if (!p.error.empty()) return p;
            // optopt tells three cases apart: a code from the enum for a flag that was given a
            // value (--near=3 leaves near, so "--near takes no value"), a character for an unknown
            // short option (-x), and 0 for an unknown long one, where the argument itself is
            // quoted.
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
        } else if (c == near) {
            o.near = true;
        } else if (c == outside) {
            o.outside = true;
        } else if (c == all) {
            o.all = true;
        } else if (c == inside) {
            o.inside = true;
        } else if (c == every_word) {
            o.every_word = true;
        } else if (c == secondary) {
            o.secondary = true;
        } else if (c == by_sound || c == by_spelling) {
            // Saying the same thing twice is accepted; only the opposite of what is already set is
            // an error. o.by_sound stays empty when neither option is given, which leaves the
            // choice to the look of the data.
            if (o.by_sound && *o.by_sound != (c == by_sound)) {
                p.error = "--by-sound and --by-spelling disagree";
                return p;
            }
            o.by_sound = c == by_sound;
        } else {
            // The name is taken from the table and not from the argument, so an option typed in a
            // shortened form reaches apply under its full name.
            p.error = apply(o, std::string("--") + long_options[at].name, ::optarg);
            if (!p.error.empty()) return p;
        }
    }
    // --help and --version need no question, so the combination is not judged; a faulty option
    // anywhere on the line has still been reported by the loop.
    if (o.help || o.version) return p;
    // After the loop optind is the index of the first argument that is no option. The range from
    // there stops one short of the end to leave out the null pointer, which could not be made into
    // a string.
    p.error = check_question(o, {argv.begin() + ::optind, argv.end() - 1});
    return p;
}

} // namespace query
