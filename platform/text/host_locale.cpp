/*
 * Builds locale objects beside the process's own and frees each one it made; a scope lends the
 * UTF-8 one to the calling thread and puts the thread's earlier locale back when it ends.
 */
#include "platform/text/host_locale.h"

#include <cstring>
#include <initializer_list>
#include <langinfo.h>
#include <locale.h>

namespace dos {

bool locale_is_utf8() {
    const locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    // Freed only after the comparison, as codeset may point into loc.
    freelocale(loc);
    return utf8;
}

} // namespace dos

namespace dos {

utf8_ctype::utf8_ctype() {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
        const locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
        if (loc != static_cast<locale_t>(0)) {
            loc_ = loc;
            return;
        }
    }
}

utf8_ctype::~utf8_ctype() {
    if (loc_ != nullptr) freelocale(static_cast<locale_t>(loc_));
}

utf8_ctype::scope::scope(const utf8_ctype& set) {
    if (set.loc_ != nullptr) before_ = uselocale(static_cast<locale_t>(set.loc_));
}

// Must run on the thread that opened the scope and before the utf8_ctype ends, or the thread would
// go on using a freed locale.
utf8_ctype::scope::~scope() {
    if (before_ != nullptr) uselocale(static_cast<locale_t>(before_));
}

} // namespace dos
