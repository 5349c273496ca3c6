#pragma once
// The start-up's access to the data and index files: opening one by DOS name, and its stamp.
#include "tindral/frame/program.h"

#include <string_view>

namespace tindral {

// Opens a file by DOS name for reading; returns 0 or the DOS error, handle unchanged on
// failure. The name is data_dir and a bare name and is used whole, not cut to 80.
int open_handle(program& p, std::string_view name, dos::input_file& handle);
// The file's date and time; returns 0 or the DOS error, stamp unchanged on failure.
int get_stamp(const dos::input_file& handle, dos::file_stamp& stamp);

} // namespace tindral
