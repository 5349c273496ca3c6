#pragma once
// DOS names of host directory entries: 8.3 names kept as they are (upper-cased), aliases with
// "~N" for every other name, numbered in byte order of the host names so that one directory
// always gives the same names. Texts on the DOS side are code page 437 bytes; host names are
// UTF-8 where they are valid UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Whether a DOS text (code page 437) is a valid 8.3 name: a base of 1 to 8 and an extension
// of 1 to 3 characters behind at most one dot, no leading dot, and only letters, digits,
// ! # $ % & ' ( ) - @ ^ _ { } ~ and bytes 128 and up.
bool is_short_name(std::string_view name);
bool is_short_name_char(unsigned char c);

// A host name as DOS shows it: UTF-8 characters by their code page 437 bytes; characters
// that code page 437 lacks, and bytes that are no UTF-8, become '?' (which no short name
// holds, so such a name gets an alias).
std::string host_to_dos_text(std::string_view host_name);
// A DOS text as a host name: bytes 128 and up become their UTF-8 characters.
std::string dos_text_to_host(std::string_view dos_text);

// The alias stem and extension of a DOS text: upper-cased, leading dots, spaces and
// characters that a short name cannot hold removed; the extension is the first 3 characters
// of the last extension.
void alias_parts(std::string_view dos_text, std::string& base, std::string& ext);
// base and ext joined with "~number" so that the part before the dot has at most 8 characters.
std::string alias_name(std::string_view base, std::string_view ext, unsigned number);

enum class entry_type : unsigned char { regular, directory, link, other, unknown };

struct dir_entry {
    std::string host; // the host name
    std::string dos;  // its DOS name, filled by assign_dos_names
    entry_type type = entry_type::unknown;
};

// Gives every entry its DOS name. The result depends on the set of host names only, not on
// the order of the entries.
void assign_dos_names(std::vector<dir_entry>& entries);

// A host path of a directory and a name in it, with one "/" between them.
std::string host_join(const std::string& dir, std::string_view name);

// Reads a host directory's entries ("." and ".." left out) in one pass, with their DOS names
// unless with_dos_names is false (their dos fields then stay empty). Returns a DOS error
// number (0 on success).
int read_listing(const std::string& host_dir, std::vector<dir_entry>& out,
                 bool with_dos_names = true);
// The same from a directory already opened for reading, whose descriptor it closes.
int read_entries(int fd, std::vector<dir_entry>& out, bool with_dos_names = true);

} // namespace dos
