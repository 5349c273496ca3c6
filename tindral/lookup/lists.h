#pragma once
// Result lists: the words of a found key, or a random equivalent set of as many words drawn
// from the whole word table, and the question that offers such a set.
#include "tindral/frame/program.h"

namespace tindral {

// Fills result_list[1..n] by list_kind: for rime and suffix the entry_no's word numbers in
// index order, for asson the consecutive run of the entry, for rand n words of different
// spellings drawn uniformly in the order of drawing. A random set is cut to the spellings
// there are if n is larger. Returns how many elements it filled.
int build_list(program& p, int n);
// The same list, but a large random set is only begun (look.draw): the words of its first
// page are drawn as the page is shown, the rest as far as paging, printing or saving reads
// them. Returns its size, as build_list does.
int start_list(program& p, int n);

// Asks at saved_pos whether a random set of n words is wanted ("Random equivalent set of "
// the first time after a search, "Another random set of " afterwards), reads one key and
// wipes the question again. Returns the key, with a to z upper-cased.
char ask_random(program& p, int n);

} // namespace tindral
