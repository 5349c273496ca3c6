#pragma once
// ZIP archives written byte by byte, for the tests that need one no writer makes: members
// whose headers declare sizes other than the bytes they hold, or an archive written without
// an archive library at hand.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

inline void put16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>((v >> 8) & 0xff);
}
inline void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

inline std::uint32_t crc32(std::string_view b) {
    std::uint32_t c = 0xffffffff;
    for (unsigned char x : b) {
        c ^= x;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return ~c;
}

// A ZIP written byte by byte, whose members may declare sizes other than the bytes they
// hold: what a writer never makes, and what a hostile archive claims. A stored member claims
// size for both its sizes; a deflated one holds its data as given and claims size unpacked.
struct raw_member {
    std::string name, data;
    std::uint32_t size;
    bool deflated = false;
    // The general purpose flags: 0x800 says the name is UTF-8.
    std::uint32_t flags = 0;
};

inline std::string zip_declaring(const std::vector<raw_member>& members) {
    std::string out, central;
    for (const raw_member& m : members) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        const auto head = [&](std::string& s) {
            put16(s, 20);                 // version needed
            put16(s, m.flags);            // flags
            put16(s, m.deflated ? 8 : 0); // method
            put32(s, 0);                  // time and date
            // Never checked: no test reads a member to its end.
            put32(s, m.deflated ? 0 : crc32(m.data));
            put32(s, m.deflated ? static_cast<std::uint32_t>(m.data.size()) : m.size);
            put32(s, m.size);
            put16(s, static_cast<std::uint32_t>(m.name.size()));
            put16(s, 0); // extra
        };
        put32(out, 0x04034b50);
        head(out);
        out += m.name + m.data;
        put32(central, 0x02014b50);
        put16(central, 20); // version made by
        head(central);
        put16(central, 0); // comment
        put16(central, 0); // disk
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, offset);
        central += m.name;
    }
    const auto central_at = static_cast<std::uint32_t>(out.size());
    out += central;
    put32(out, 0x06054b50);
    put32(out, 0);
    put16(out, static_cast<std::uint32_t>(members.size()));
    put16(out, static_cast<std::uint32_t>(members.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, central_at);
    put16(out, 0);
    return out;
}

// A stored ZIP of the members, each declaring its own size.
inline std::string stored_zip(const std::vector<std::pair<std::string, std::string>>& members) {
    std::vector<raw_member> raw;
    for (const auto& [name, data] : members)
        raw.push_back({name, data, static_cast<std::uint32_t>(data.size())});
    return zip_declaring(raw);
}

} // namespace test_support
