/*
 * Prepares p.look.result_list for the dialogue. The list of a key is filled at once, while a
 * random set is begun in start_list and carried on by draw_to.
 */
#include "tindral/lookup/lists.h"

#include "platform/text/text_case.h"
#include "tindral/frame/conventions.h"
#include "tindral/words/lists.h"

#include <algorithm>
#include <string>

namespace tindral {

int start_list(program& p, int n) {
    auto& look = p.look;
    // Drops an earlier random set, so that draw_to adds nothing to a list of another kind.
    look.draw.clear();
    // Words are held from element 1, hence one place more than max_words.
    if (look.result_list.size() != max_words + 1) look.result_list.assign(max_words + 1, 0);
    if (look.list_kind != index_kind::rand)
        return build_list(p, look.list_kind, look.entry_no, n, look.result_list, look.rng, 0);
    // The clock is read only for a random set that draws a word.
    const bool draws = n > 0 && p.words.word_count > 0;
    const std::uint64_t seed = draws ? p.clk.now_ns() : 0;
    return look.draw.begin(p, std::min(n, max_words), look.result_list, look.rng, seed);
}

int build_list(program& p, int n) {
    const int size = start_list(p, n);
    // Draws up to size, not n, because a random set can come out smaller than asked.
    draw_to(p, size);
    return size;
}

char ask_random(program& p, int n) {
    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    const std::string count = std::to_string(n);
    if (p.look.first_random) {
        p.scr.write("Random equivalent set of " + count + "? Y/[N] ");
        p.look.first_random = false;
    } else {
        p.scr.write("Another random set of " + count + "? Y/[N] ");
    }
    const char answer = dos::upper_case(p.kbd.read_key());
    go_to(p, p.conv.saved_pos);
    p.scr.clr_eol();
    return answer;
}

} // namespace tindral
