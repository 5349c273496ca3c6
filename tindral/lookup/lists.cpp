#include "tindral/lookup/lists.h"

#include "platform/text_case.h"
#include "tindral/frame/conventions.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace tindral {

namespace {

// A partial shuffle of the word numbers: step i swaps a number drawn uniformly from those
// not yet placed into place i, so every ordered selection of distinct lines is equally
// likely, and a set of n words costs about n draws whatever the size of the table. A word
// said in several ways stands on a line for each; a line whose spelling the set already
// holds is put out of the draw and another one drawn, so that no spelling is shown twice.
// A set larger than the spellings there are ends when none is left.
int draw_random_set(program& p, int n) {
    auto& look = p.look;
    const int words = p.words.word_count;
    const int count = std::min(n, words);
    if (count <= 0) return 0;
    look.rng.seed(p.clk.now_ns());
    std::vector<std::int16_t> numbers(static_cast<std::size_t>(words));
    std::iota(numbers.begin(), numbers.end(), std::int16_t{1});
    std::unordered_set<std::string_view> spellings;
    spellings.reserve(static_cast<std::size_t>(count));
    int placed = 0, left = words; // numbers[placed .. left - 1] are still to draw from
    while (placed < count && placed < left) {
        const int j = std::uniform_int_distribution<int>(placed, left - 1)(look.rng);
        auto& here = numbers[static_cast<std::size_t>(placed)];
        std::swap(here, numbers[static_cast<std::size_t>(j)]);
        const auto& rec = p.words.word_table[static_cast<std::size_t>(here)];
        if (!spellings.insert(rec.col_a.view()).second) {
            std::swap(here, numbers[static_cast<std::size_t>(--left)]);
            continue;
        }
        look.result_list[static_cast<std::size_t>(++placed)] = here;
    }
    return placed;
}

} // namespace

int build_list(program& p, int n) {
    auto& look = p.look;
    n = std::min(n, max_words);
    if (look.list_kind == index_kind::rand) return draw_random_set(p, n);
    const index_table& t = p.index_of(look.list_kind);
    const int s = t.index_start[static_cast<std::size_t>(look.entry_no)];
    for (int i = 1; i <= n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        look.result_list[at] =
            look.list_kind == index_kind::asson
                ? static_cast<std::int16_t>(s + i)
                : static_cast<std::int16_t>(t.index_words[static_cast<std::size_t>(s + i)] + 1);
    }
    return std::max(n, 0);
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
