// pakpeek: tells which .EXE files are compressed with LZEXE.
#include "pakpeek/checker.h"

#include <iostream>

int main(int argc, char** argv) {
    // The drive is the whole host file system; relative names start in the working
    // directory. std::cout stays tied to C's stdout, which is line-buffered on a terminal,
    // so a user sees each line as it is found, and block-buffered when redirected.
    const dos::drive disk("/");
    const int status =
        pakpeek::run(std::vector<std::string>(argv + 1, argv + argc), disk, std::cout, std::cerr);
    std::cout.flush();
    return status;
}
