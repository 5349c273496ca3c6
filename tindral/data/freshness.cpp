#include "tindral/data/freshness.h"

#include "platform/program_end.h"
#include "tindral/data/file_access.h"
#include "tindral/frame/conventions.h"

#include <tuple>

namespace tindral {

bool is_stale(program& p, std::string_view name) {
    dos::input_file file;
    if (open_handle(p, name, file) != 0) return true;
    dos::file_stamp stamp;
    int e = get_stamp(file, stamp);
    file.close();
    if (e != 0) return true;
    const auto& d = p.loc.data_stamp;
    return std::tie(d.year, d.month, d.day, d.hour, d.minute, d.second) >
           std::tie(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second);
}

void need_index(program& p) {
    p.scr.line_break();
    p.scr.write("  ");
    highlight(p, "  Index Files need updating.  You must run INDEX.COM to recreate them.  ");
    p.scr.line_break();
    p.scr.write("  ");
    highlight(p, "      Then you can run this program again with the updated indices.     ");
    p.scr.line_break();
    p.scr.line_break();
    dos::end_program(0);
}

void check_indexes(program& p) {
    static constexpr std::pair<index_kind, int> order[] = {{index_kind::asson, ndx},
                                                           {index_kind::rime, ndi},
                                                           {index_kind::rime, ndx},
                                                           {index_kind::suffix, ndi},
                                                           {index_kind::suffix, ndx}};
    for (auto [kind, side] : order)
        if (is_stale(p, p.loc.data_dir + p.loc.index_names[static_cast<int>(kind)][side]))
            need_index(p);
}

} // namespace tindral
