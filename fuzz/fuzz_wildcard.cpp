// DOS wildcard templates and their matching, and the directory search built on them, over
// arbitrary patterns and names: a template holds only what a name can hold, a name made
// from a template matches it, and a search finds each matching entry once, in order.
#include "fuzz_support.h"
#include "platform/files/dos_names.h"
#include "platform/files/dos_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace {

// A small folder with names of every sort: short ones in both cases, long ones that get
// aliases, non-ASCII ones, a hidden one, a subfolder, a FIFO and a dangling link.
const fuzz::scratch& tree() {
    static const fuzz::scratch s;
    static const bool made = [] {
        for (const char* name : {"A.EXE", "a.exe", "README", "readme.txt", "B.E", "X.EXE.BAK",
                                 "a long name.exe", "Ünïcode.exe", ".hidden.exe", "~1.EXE",
                                 "AB~1.EXE", "12345678.123", "1234567890.EXE", "TOOLS.EXE/IN.TXT"})
            s.write(name, "x");
        std::filesystem::create_directory(s.path() / "SUB");
        std::string fifo = (s.path() / "PIPE.EXE").string();
        mkfifo(fifo.c_str(), 0644);
        std::filesystem::create_symlink("missing", s.path() / "DEAD.EXE");
        return true;
    }();
    (void)made;
    return s;
}

bool template_char(char c) {
    return c == '?' || c == ' ' ||
           (dos::is_short_name_char(static_cast<unsigned char>(c)) && !(c >= 'a' && c <= 'z'));
}

// A name the template must match: its fixed characters, every '?' as 'X', blanks dropped.
std::string name_for(const std::array<char, 11>& t) {
    std::string base, ext;
    for (int i = 0; i < 8; ++i)
        if (t[i] != ' ') base += t[i] == '?' ? 'X' : t[i];
    for (int i = 8; i < 11; ++i)
        if (t[i] != ' ') ext += t[i] == '?' ? 'X' : t[i];
    return ext.empty() ? base : base + "." + ext;
}

bool blanks_only_at_end(const char* part, int width) {
    int i = 0;
    while (i < width && part[i] != ' ') ++i;
    for (; i < width; ++i)
        if (part[i] != ' ') return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t attributes = in.byte();
    const std::string_view pattern = in.until('\0');

    std::array<char, 11> t;
    if (dos::name_template(pattern, t)) {
        for (char c : t) FUZZ_CHECK(template_char(c));
        if (blanks_only_at_end(t.data(), 8) && blanks_only_at_end(t.data() + 8, 3))
            FUZZ_CHECK(dos::template_matches(t, name_for(t)));
    }
    while (!in.empty()) {
        const std::string_view name = in.until('\0');
        if (dos::template_matches(t, name)) {
            const auto dot = name.find('.');
            FUZZ_CHECK(dot == std::string_view::npos ? name.size() <= 8
                                                     : dot <= 8 && name.size() - dot - 1 <= 3);
        }
    }

    // The same pattern as a search in the folder.
    static const dos::drive disk(tree().str());
    dos::dir_search search(disk);
    dos::find_record rec;
    std::string last;
    std::set<std::string> seen;
    const bool has_template =
        dos::name_template(pattern.substr(pattern.find_last_of("\\/:") == std::string_view::npos
                                              ? 0
                                              : pattern.find_last_of("\\/:") + 1),
                           t);
    int found = 0;
    for (int rc = search.find_first(pattern, attributes, rec); rc == 0;
         rc = search.find_next(rec)) {
        FUZZ_CHECK(++found <= 64);
        const auto* field = reinterpret_cast<const char*>(rec.name_field());
        const std::string name(field, std::find(field, field + 13, '\0'));
        FUZZ_CHECK(name.size() <= 12 && dos::is_short_name(name));
        FUZZ_CHECK(name > last && seen.insert(name).second);
        FUZZ_CHECK(has_template && dos::template_matches(t, name));
        if (!(attributes & dos::attr_directory)) FUZZ_CHECK(!(rec.bytes[21] & dos::attr_directory));
        last = name;
    }
    return 0;
}
