// pakpeek: tells which .EXE files are compressed with LZEXE.
#include "pakpeek/checker.h"

int main(int argc, char** argv) { return pakpeek::run(std::vector<std::string>(argv + 1, argv + argc)); }
