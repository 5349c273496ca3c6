// The alias maker and the name conversions over arbitrary host names: every entry of a
// directory gets a DOS name of its own that is a valid upper-case 8.3 name, an upper-case
// short host name keeps itself, and the names do not depend on the order of the listing.
#include "fuzz_support.h"
#include "platform/files/dos_names.h"
#include "platform/text/text_case.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::map<std::string, std::string> names_of(std::vector<dos::dir_entry> entries) {
    dos::assign_dos_names(entries);
    std::map<std::string, std::string> out;
    for (const auto& e : entries) out[e.host] = e.dos;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::input in(data, size);
    const std::uint8_t turn = in.byte();

    // A host directory's names: no "/" or NUL, not "." or "..", each once.
    std::set<std::string> hosts;
    while (!in.empty() && hosts.size() < 200) {
        std::string_view name = in.until('/');
        name = name.substr(0, name.find('\0'));
        if (name.empty() || name == "." || name == "..") continue;
        hosts.emplace(name);
    }
    std::vector<dos::dir_entry> entries;
    for (const auto& h : hosts) entries.push_back(dos::dir_entry{h, {}, dos::entry_type::regular});

    const auto names = names_of(entries);
    std::set<std::string> taken;
    for (const auto& [host, name] : names) {
        FUZZ_CHECK(dos::is_short_name(name) || name.rfind('~', 0) == 0);
        FUZZ_CHECK(name.size() <= 12);
        FUZZ_CHECK(dos::upper_case(name) == name);
        FUZZ_CHECK(taken.insert(name).second);
        const std::string text = dos::host_to_dos_text(host);
        if (dos::is_short_name(text) && dos::upper_case(text) == text) FUZZ_CHECK(name == text);
    }

    // The listing in another order gives the same names.
    if (!entries.empty()) {
        std::rotate(entries.begin(),
                    entries.begin() + static_cast<std::ptrdiff_t>(turn % entries.size()),
                    entries.end());
        std::reverse(entries.begin(), entries.end());
        FUZZ_CHECK(names_of(entries) == names);
    }

    // A DOS text without NUL goes to a host name and back unchanged.
    for (const auto& h : hosts) {
        const std::string back = dos::host_to_dos_text(dos::dos_text_to_host(h));
        FUZZ_CHECK(back == h);
        std::string base, ext;
        dos::alias_parts(h, base, ext);
        FUZZ_CHECK(ext.size() <= 3);
        const std::string alias = dos::alias_name(base, ext, 1 + turn);
        FUZZ_CHECK(alias.substr(0, alias.find('.')).size() <= 8);
    }
    return 0;
}
