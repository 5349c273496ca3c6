#pragma once
// The search inside archives (--archives): a ZIP, LHA/LZH or RAR archive in a searched
// directory is searched as if it were a directory of the same name, by the same pattern,
// through libarchive. Nothing is unpacked to disk: a member is read into a buffer only as far
// as its test needs, and an archive inside an archive is read into memory up to a bound.
//
// A member is named by the archive's path, "!", and the member's path in the archive, its
// directories joined as the pattern joins them ("GAMES\DOOM.ZIP!BIN\DOOM.EXE"); an archive
// inside another adds one more "!" ("CD.ZIP!GAMES\DOOM.ZIP!DOOM.EXE"). A "!" that is part of
// a name is written twice, so a single "!" always separates. In the reports for other
// programs every path of such a run is written so, a plain file's path included.
//
// A pattern may also name a directory inside an archive ("GAMES\DOOM.ZIP\BIN\*.EXE"): the
// longest leading part of its directory that names an archive file is searched below the
// directories behind it (not into an archive inside that one). Named in full, an archive
// or a directory inside it stands for its .EXE members, as a directory on disk does.
//
// In a recursive run an archive is searched through all its directories, and so is every
// archive it holds; in other runs only the names at the top of each archive are searched.
// A damaged archive, an encrypted member, and an archive nested too deep or too large to be
// read into memory are passed over with a line on err.
#include "pakpeek/run_state.h"
#include "pakpeek/tree.h"
#include "platform/system/shared_library.h"
#include "platform/text/host_locale.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace pakpeek {

// Archives inside archives are searched down to this depth (the outer archive counts 1).
inline constexpr int deepest_archive = 4;
// The most of an archive inside another that is read into memory to search it.
inline constexpr std::size_t nested_archive_limit = std::size_t{16} << 20;
// The most of a member that its test reads: its head, and for a few packers the bytes at its
// start of execution, which a DOS program's image puts within its first megabyte.
inline constexpr std::size_t member_read_limit = std::size_t{1} << 20;

// libarchive, opened only for a run that searches archives: linked in, it and the libraries
// it needs would be loaded by every run (fifteen files, and tens of megabytes of address
// space for its XML reader's Unicode tables).
class archive_library {
  public:
    archive_library();
    ~archive_library();
    // Empty when every call was found; else why libarchive cannot be used.
    const std::string& error() const { return error_; }
    struct api; // the calls, by their names without "archive_"
    const api& calls() const { return *api_; }
    // The character set that member names are read in, whatever the user's locale.
    const dos::utf8_ctype& names() const { return names_; }

  private:
    dos::shared_library lib_;
    dos::utf8_ctype names_;
    std::unique_ptr<api> api_;
    std::string error_;
};

// Whether a DOS name ends in .ZIP, .LZH, .LHA or .RAR.
bool is_archive_name(std::string_view dos_name);

// Searches the archives among the files of a pattern's directory (dir, the directory part
// of path as given) for members that the pattern's name names; true when any did.
bool check_archives(run_state& state, std::string_view path, std::string_view dir);

// The same in a directory that a walk holds open, for the name part of a pattern: the
// archives are taken from its listing and opened through its handle, so that no folder is
// found again from the top.
bool check_archives_in(run_state& state, const walked_dir& w, std::string_view name);

} // namespace pakpeek
