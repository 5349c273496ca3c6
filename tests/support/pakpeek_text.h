#pragma once
// pakpeek's fixed texts, byte for byte as the user sees them, written once for every test
// of its output.
#include <string>

namespace test_support::pakpeek_text {

// The three lines that open every run.
inline std::string opening() {
    return "Check If .EXE is an LZEXE File\r\n"
           "Freeware: use it, copy it and pass it on at no charge.\r\n"
           "\r\n";
}

// The help, shown after the opening when no word names a file.
inline std::string help() {
    return "\r\n"
           "This little utility will check all specified files to see if they\r\n"
           "are compressed with LZEXE, and thus can't be accurately checked for viruses\r\n"
           "by Virus Scanners.  Will Only check .EXE files\r\n"
           "\r\n"
           "Usage examples:\r\n"
           "  PAKPEEK *.*\r\n"
           "  PAKPEEK SMART.EXE\r\n"
           "  PAKPEEK B:\\DBF\\*.EXE *.EXE \\TEMP\\REG*.EXE\r\n"
           "  PAKPEEK @Files\r\n"
           "  PAKPEEK @Files *.EXE \\UPLOAD\\*.EXE\r\n"
           "\r\n"
           "  @Files is a response file.  Each file/wildcard file is on a separate\r\n"
           "  line.\r\n"
           "\r\n";
}

// An empty line and the summary of a run that found count compressed files.
inline std::string summary(int count) {
    return "\r\nFound " + std::to_string(count) + "  Files compressed with LZEXE\r\n";
}

} // namespace test_support::pakpeek_text
