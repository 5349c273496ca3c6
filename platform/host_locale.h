#pragma once
// The character set of the user's locale, for the text that goes to a terminal or a file as
// the user's other programs read it.

namespace dos {

// Whether the locale that the environment names (LC_ALL, LC_CTYPE, LANG) writes text in
// UTF-8. False in the C and POSIX locales, in every single-byte locale, and when the named
// locale is not installed (the C library then falls back to C). The program's own locale is
// left as it is.
bool locale_is_utf8();

} // namespace dos
