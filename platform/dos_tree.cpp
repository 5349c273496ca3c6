/*
 * Filters the drive's listing of one directory down to real folders and sorts them; on an error
 * the result stays empty.
 */
#include "platform/dos_tree.h"

#include <algorithm>
#include <sys/stat.h>

namespace dos {

int list_subdirs(const drive& disk, const std::string& host_dir, std::vector<subdir>& out) {
    out.clear();
    const std::vector<dir_entry>* entries = nullptr;
    if (int e = disk.listing(host_dir, false, entries)) return e;
    for (const dir_entry& e : *entries) {
        bool is_dir = e.type == entry_type::directory;
        if (e.type == entry_type::unknown) {
            // The file system did not say; lstat, which never follows a link, does.
            struct stat st;
            // An entry whose lstat fails is left out.
            is_dir = lstat(host_join(host_dir, e.host).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        // The names are copied, since the listing is valid only until the drive's next listing
        // call.
        if (is_dir) out.push_back(subdir{e.dos, e.host});
    }
    std::sort(out.begin(), out.end(),
              [](const subdir& a, const subdir& b) { return a.dos < b.dos; });
    return 0;
}

} // namespace dos
