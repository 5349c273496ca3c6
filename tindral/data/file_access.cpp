/*
 * Both functions fill a local and hand it over only at error 0, so a caller's open handle or
 * earlier stamp survives a failure.
 */
#include "tindral/data/file_access.h"

#include <utility>

namespace tindral {

int open_handle(program& p, std::string_view name, dos::input_file& handle) {
    dos::input_file f;
    int e = p.disk.open_read(name, f);
    if (e == 0) handle = std::move(f);
    return e;
}

int get_stamp(const dos::input_file& handle, dos::file_stamp& stamp) {
    dos::packed_stamp packed;
    int e = handle.stamp(packed);
    if (e == 0) stamp = dos::unpack_stamp(packed);
    return e;
}

} // namespace tindral
