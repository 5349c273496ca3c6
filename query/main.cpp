// tindral-query: answer one question about the word database and exit.
#include "query/run.h"

#include <cstdio>

#ifndef TINDRAL_DATA_DIR
#define TINDRAL_DATA_DIR "/usr/local/share/tindral"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const query::outcome o = query::run(args, TINDRAL_DATA_DIR);
    std::fwrite(o.err.data(), 1, o.err.size(), stderr);
    if (!o.out.empty()) {
        std::fwrite(o.out.data(), 1, o.out.size(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("tindral-query: standard output");
            return 1;
        }
    }
    return o.status;
}
