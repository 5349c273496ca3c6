// pakpeek: tells which .EXE files are compressed with LZEXE.
#include "pakpeek/checker.h"
#include "pakpeek/options.h"
#include "platform/output/checked_output.h"
#include "platform/system/process_tuning.h"
#include "platform/text/host_locale.h"

#include <iostream>
#include <new>

namespace {

int checked_run(int argc, char** argv) {
    // The drive is the whole host file system; relative names start in the working
    // directory. The report goes out line by line on a terminal and in large blocks
    // otherwise, and every write is checked: a report that does not reach its file is
    // a failed run, said on stderr.
    dos::fail_writes_over_size_limit();
    dos::checked_output out_buffer(1);
    std::ostream out(&out_buffer);
    const dos::drive disk("/");
    int status = 0;
    if (out_buffer.failure() == 0)
        status = pakpeek::run(std::vector<std::string>(argv + 1, argv + argc), disk, out, std::cerr,
                              dos::locale_is_utf8());
    out.flush();
    std::cerr.flush();
    return dos::end_output("pakpeek", out_buffer.finish(), status, pakpeek::failure_status);
}

} // namespace

int main(int argc, char** argv) {
    dos::settle_time_zone();
    try {
        return checked_run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "pakpeek: out of memory\n";
        return pakpeek::failure_status;
    }
}
