#pragma once
// Saving a result list to a text file and printing it. Both take the list in
// p.look.result_list with its length n (at least 1), drawing the rest of a random set
// still being drawn first, and keep a progress line at p.conv.saved_pos.
#include "tindral/frame/program.h"

#include <string>
#include <string_view>

namespace tindral {

// Writes the list to a file of the current directory named by list_file_name, replacing
// an earlier file of that name. The file is complete or not there at all: a failure to
// create, write or close it leaves an earlier file as it was and ends the program with
// the I/O error report (status 1).
void save_list(program& p, int n);
// Hands the two-column listing to the printer as one job. When the printer refuses it,
// the printer's message is shown highlighted on row 25 and the dialogue goes on.
void print_list(program& p, int n);

// The saved file's name: the key made safe for a DOS file name of the current directory
// (blanks at the end dropped, an all-blank key "ZERO", letters upper-cased, characters a
// DOS name cannot hold and blanks as "_"), then "-R.TXT", "-A.TXT" or "-S.TXT" by kind, or
// for a random set "." and number (0..999) in three digits.
std::string list_file_name(std::string_view typed_key, index_kind list_kind, int number);
// The first line of the saved file, without its line end.
std::string save_header(std::string_view typed_key, index_kind list_kind, int n);
// The header line of every printed page, without its line end; key_kind is the kind the
// key was looked up by (lookup_kind for a random set).
std::string print_header(std::string_view typed_key, index_kind list_kind, index_kind key_kind,
                         int n);

} // namespace tindral
