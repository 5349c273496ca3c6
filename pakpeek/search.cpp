#include "pakpeek/search.h"

#include "pakpeek/signature.h"

#include <algorithm>
#include <string>

namespace pakpeek {

namespace {
// Read-only, hidden, system and archive: files of every kind, but no directory or label.
constexpr std::uint8_t search_attributes = 0x27;
} // namespace

std::string_view dir_part(std::string_view spec) {
    const std::size_t last = spec.find_last_of(":\\/");
    return last == std::string_view::npos ? std::string_view() : spec.substr(0, last + 1);
}

void check_spec(run_state& state, std::string_view spec) {
    const std::string_view dir = dir_part(spec);
    // The search, like DOS's, sees the path up to its first NUL.
    const std::string_view path = spec.substr(0, spec.find('\0'));
    std::uint8_t* name_field = state.search_record.name_field();
    const std::size_t name_size = dos::find_record::name_size;

    dos::dir_search search(state.disk);
    // Every .EXE file found is read, so the search opens the files as it finds them.
    search.set_open_files(true);
    std::string joined_name;
    int rc = search.find_first(path, search_attributes, state.search_record);
    while (rc == 0) {
        joined_name.assign(dir);
        joined_name.append(reinterpret_cast<const char*>(name_field), name_size);
        if (joined_name.find(".EXE") != std::string::npos) check_file(state, joined_name, search);
        std::fill(name_field, name_field + name_size, ' ');
        rc = search.find_next(state.search_record);
    }
    state.spec_examined = 1;
}

} // namespace pakpeek
