// Drawing random equivalent sets with build_list, seeded afresh from the real clock for every
// set as the program does: n = 60, 600 and 6000 out of a table of 6000 words, and a set of
// the whole table (n out of n, up to the largest table), which takes n draws and is fitted
// against n. Every word is spelt otherwise, so no draw is put out for its spelling; and a
// table where every word stands on two lines, as a word of two sounds does.
#include "platform/files/drive.h"
#include "platform/output/printer.h"
#include "platform/system/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/screen.h"
#include "tindral/lookup/lists.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// words lines, each spelling on lines_a_word of them.
void draw_sets(benchmark::State& state, int words, int n, int lines_a_word = 1) {
    dos::screen scr;
    dos::scripted_keyboard kbd;
    dos::drive disk("/tmp");
    dos::system_clock clk;
    dos::recording_printer prn;
    tindral::program p(scr, kbd, disk, clk, prn);
    p.words.word_count = words;
    p.words.word_table.resize(static_cast<std::size_t>(words) + 1);
    for (int i = 1; i <= words; ++i) {
        std::string word = std::to_string((i - 1) / lines_a_word);
        word.insert(word.begin(), 'w');
        p.words.word_table[static_cast<std::size_t>(i)].word = word;
    }
    p.look.list_kind = tindral::index_kind::rand;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tindral::build_list(p, n));
        benchmark::DoNotOptimize(p.look.result_list.data());
    }
    state.SetComplexityN(n);
}

void random_set_of_6000(benchmark::State& state) {
    draw_sets(state, 6000, static_cast<int>(state.range(0)));
}
BENCHMARK(random_set_of_6000)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

void random_set_whole_table(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    draw_sets(state, n, n);
}
BENCHMARK(random_set_whole_table)
    ->Arg(60)
    ->Arg(600)
    ->Arg(6000)
    ->Arg(32767)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// n out of 12000 lines, two for each of 6000 spellings: half the draws of a large set find
// their spelling taken and are put out.
void random_set_two_lines_a_word(benchmark::State& state) {
    draw_sets(state, 12000, static_cast<int>(state.range(0)), 2);
}
BENCHMARK(random_set_two_lines_a_word)->Arg(60)->Arg(600)->Arg(6000)->Unit(benchmark::kMicrosecond);

} // namespace
