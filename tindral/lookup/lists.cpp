#include "tindral/lookup/lists.h"

#include "platform/text_case.h"
#include "tindral/frame/conventions.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace tindral {

namespace {

// A partial shuffle of the word numbers: step i swaps a number drawn uniformly from those
// not yet placed into place i, so every ordered selection of distinct words is equally
// likely, and a set of n words costs n draws whatever the size of the table.
int draw_random_set(program& p, int n) {
    auto& look = p.look;
    const int words = p.words.word_count;
    const int count = std::min(n, words);
    if (count <= 0) return 0;
    look.rng.seed(p.clk.now_ns());
    std::vector<std::int16_t> numbers(static_cast<std::size_t>(words));
    std::iota(numbers.begin(), numbers.end(), std::int16_t{1});
    for (int i = 0; i < count; ++i) {
        const int j = std::uniform_int_distribution<int>(i, words - 1)(look.rng);
        std::swap(numbers[static_cast<std::size_t>(i)], numbers[static_cast<std::size_t>(j)]);
        look.result_list[static_cast<std::size_t>(i + 1)] = numbers[static_cast<std::size_t>(i)];
    }
    return count;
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
