/*
 * Spells out one and two; other counts, zero included, become digits.
 */
#include "tindral/present/count_text.h"

namespace tindral {

std::string times_text(int n) {
    if (n == 1) return "once";
    if (n == 2) return "twice";
    return std::to_string(n) + " times";
}

} // namespace tindral
