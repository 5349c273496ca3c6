/*
 * Builds the plain text lines of a run and works out its exit status. Fixed text goes out through
 * write_line, which adds the CR LF, while report_line and summary_line return strings without a
 * line end. File names go through printable before they are shown. finish_run closes the report
 * from the counts gathered in run_state.
 */
#include "pakpeek/report.h"

#include "platform/files/dos_search.h"

namespace pakpeek {

namespace {

constexpr std::string_view crlf = "\r\n";

void write_line(std::ostream& out, std::string_view text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.write(crlf.data(), static_cast<std::streamsize>(crlf.size()));
}

constexpr std::string_view help_lines[] = {
    "",
    "This little utility will check all specified files to see if they",
    "are compressed with LZEXE, and thus can't be accurately checked for viruses",
    "by Virus Scanners.  Will Only check .EXE files",
    "",
    "Usage examples:",
    "  PAKPEEK *.*",
    "  PAKPEEK SMART.EXE",
    "  PAKPEEK B:\\DBF\\*.EXE *.EXE \\TEMP\\REG*.EXE",
    "  PAKPEEK @Files",
    "  PAKPEEK @Files *.EXE \\UPLOAD\\*.EXE",
    "",
    "  @Files is a response file.  Each file/wildcard file is on a separate",
    "  line.",
    "",
};

} // namespace

std::string_view verdict_text(verdict v) {
    switch (v) {
    case verdict::lzexe:
        return " Is an LZEXE file";
    case verdict::regular:
        return " Is a regular file";
    case verdict::unreadable:
        break;
    }
    return " Is not readable";
}

void write_opening(std::ostream& out) {
    write_line(out, "Check If .EXE is an LZEXE File");
    write_line(out, "Freeware: use it, copy it and pass it on at no charge.");
    write_line(out, "");
}

void write_help(std::ostream& out) {
    for (std::string_view line : help_lines) write_line(out, line);
}

std::string printable(std::string_view text) {
    std::string out(text);
    // The cast matters where char is signed: bytes from 128 up would compare as negative and turn
    // into "?".
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    return out;
}

std::string report_line(std::string_view joined_name, verdict v) {
    std::string line(joined_name);
    const std::size_t field = dos::find_record::name_size;
    // Only the last name_size bytes are the field: with 13, a 20-byte line is scanned from index
    // 7, and a shorter line from 0.
    for (std::size_t i = line.size() > field ? line.size() - field : 0; i < line.size(); ++i)
        if (line[i] == '\0') line[i] = ' ';
    // Must follow the loop, since printable would turn the padding NULs into "?" too.
    line = printable(line);
    line += verdict_text(v);
    return line;
}

void write_not_found(std::ostream& err, std::string_view name) {
    err << "pakpeek: " << printable(name) << ": no such file\n";
}

std::string summary_line(std::int64_t lz_count) {
    return "Found " + std::to_string(lz_count) + "  Files compressed with LZEXE";
}

int exit_status(std::int64_t lz_count) {
    // Capped because a POSIX exit status keeps only the low 8 bits: 256 would read as 0.
    if (lz_count > 255) return 255;
    return lz_count > 0 ? static_cast<int>(lz_count) : 0;
}

int finish_run(run_state& state) {
    if (state.pattern_examined == 0) {
        write_line(state.out, "No matching files");
        return 0;
    }
    write_line(state.out, "");
    write_line(state.out, summary_line(state.lz_count));
    return exit_status(state.lz_count);
}

} // namespace pakpeek
