#pragma once
// The answers of tindral-query as text: words, keys with their counts, a count, in the
// output formats, in UTF-8 with line feeds. Pure functions of the loaded data.
#include "query/options.h"
#include "tindral/frame/program.h"

#include <string>
#include <string_view>
#include <vector>

namespace query {

// A typed key (UTF-8) as the lookups compare it: converted to code page 437, its first 6
// characters, a single blank or "0" the zero key, case folded, blank-padded to 6.
std::string lookup_key(std::string_view typed);

// The words of the given 1-based numbers, one a line: the word alone as text, else all
// four fields (trailing blanks cut) with a header line (tsv, csv) or as a JSON array of
// objects.
std::string word_rows(const tindral::program& p, const std::vector<int>& numbers,
                      output_format format);

// Every key of the index of kind with its number of words, in index order; the zero key
// is shown as 0.
std::string key_rows(const tindral::program& p, tindral::index_kind kind, output_format format);

} // namespace query
