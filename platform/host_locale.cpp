/*
 * Reads the codeset name from a temporary locale object, freed before the answer is returned, so
 * that setlocale is not needed.
 */
#include "platform/host_locale.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>

namespace dos {

bool locale_is_utf8() {
    const locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    freelocale(loc);
    return utf8;
}

} // namespace dos
