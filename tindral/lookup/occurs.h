#pragma once
// The occurrence report of a found key and the notice of a key that does not occur. Both
// continue the heading row that the lookup wrote, with the cursor behind the key.
#include "tindral/frame/program.h"

namespace tindral {

// Completes the heading row with " occurs ", times_text(n) and " in the data.", asks on row
// 10 from column 16 whether the list is wanted and echoes the key as pressed. Returns the
// key with a to z upper-cased; the caller shows the list unless it is 'N'. Leaves saved_pos
// at column 16 of row 10.
char occurs_report(program& p, int n);

// Says " does not occur in the data.", waits for any key (into key_char) and clears the
// heading row and the two rows below it. Leaves the cursor and saved_pos at column 1 of
// the heading row.
void not_found_notice(program& p);

} // namespace tindral
