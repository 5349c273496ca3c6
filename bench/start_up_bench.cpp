// The start-up with the smallest and the larger data: a database of 7 words against the
// bundled sound database (the larger of the two bundled ones) and against the largest that
// tindral takes, max_words words whose every index has max_words entries; and the smallest
// data in a folder whose
// parent is crowded against one whose parent is not. Two measures: read_input_files in-process
// (words and the five index files read into memory), and the whole start of the built
// program in an 80x25 pseudo-terminal, from exec to the menu line on the screen, with the
// program's peak resident memory.
#include "platform/files/drive.h"
#include "platform/output/printer.h"
#include "platform/system/clock.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/program_end.h"
#include "platform/terminal/screen.h"
#include "tindral/data/location.h"
#include "tindral/format/data_file.h"
#include "tindral/format/index_files.h"
#include "tindral/lookup/indexes.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A key of width characters for number n, distinct for every n below 36^width: lower-case
// letters and digits, which no folding makes equal, so that even the 3-character suffixes
// of the largest data (32767 of them) are each a key of their own, as in a set that the
// check passes.
std::string key_for(int n, int width) {
    static constexpr char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string k(static_cast<std::size_t>(width), 'a');
    for (int i = width - 1; i >= 0 && n > 0; --i, n /= 36)
        k[static_cast<std::size_t>(i)] = digits[n % 36];
    return k;
}

void put(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

// A database of words lines, every word with keys of its own, so each index has one entry
// per word; the index files as the index builder writes them.
void write_database(const fs::path& dir, int words) {
    namespace format = tindral::format;
    fs::create_directories(dir);
    std::string dat;
    std::vector<format::list_entry> asson, rime, suffix;
    std::vector<std::uint16_t> numbers;
    for (int i = 0; i < words; ++i) {
        std::string a = key_for(i, 4), r = key_for(i, 6), s = key_for(i, 3);
        std::string word = std::to_string(i);
        word.insert(0, 1, 'w');
        word.resize(12, ' ');
        dat.append(word).append(a).append(r).append(s).append("\r\n");
        asson.push_back({a, 1, i});
        rime.push_back({r, 1, i});
        suffix.push_back({s, 1, i});
        numbers.push_back(static_cast<std::uint16_t>(i));
    }
    const std::string ndi = format::word_number_bytes(numbers);
    put(dir / "KELVORA.DAT", dat);
    put(dir / "ASSON.NDX", format::list_bytes(asson, false));
    put(dir / "RIME.NDX", format::list_bytes(rime, true));
    put(dir / "RIME.NDI", ndi);
    put(dir / "SUFFIX.NDX", format::list_bytes(suffix, true));
    put(dir / "SUFFIX.NDI", ndi);
}

// The databases, written once per run of the benchmark program: the bundled sound database
// is copied with its indexes from the build folder.
struct databases {
    fs::path root;
    databases() {
        root = fs::temp_directory_path() / ("tindral-start-bench-" + std::to_string(getpid()));
        write_database(root / "TINY", 7);
        write_database(root / "LARGEST", tindral::format::max_words);
        // The largest tables of the format's old limit, 6000 words each under a key of its
        // own in every index, and a small database of 8 words to start beside it.
        write_database(root / "FULL", 6000);
        write_database(root / "EIGHT", 8);
        fs::create_directories(root / "SOUND");
        for (const char* name :
             {"KELVORA.DAT", "ASSON.NDX", "RIME.NDX", "RIME.NDI", "SUFFIX.NDX", "SUFFIX.NDI"})
            fs::copy_file(fs::path(BENCH_BIN_DIR) / "sound" / name, root / "SOUND" / name,
                          fs::copy_options::copy_symlinks);
        // The smallest data in a folder whose parent holds 20,000 other entries (a crowded
        // Downloads folder or /tmp), and in one whose parent holds nothing else.
        write_database(root / "CALM" / "data", 7);
        write_database(root / "CROWD" / "data", 7);
        // And the data folder itself holding 20,000 other entries.
        write_database(root / "BUSY" / "data", 7);
        for (int i = 0; i < 20000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "download-%05d.bin", i);
            put(root / "CROWD" / name, "");
            put(root / "BUSY" / "data" / name, "");
        }
    }
    ~databases() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // 0: 7 words, 1: the bundled sound database, 2: the largest, 3: 6000 words of their own
    // keys, 4: 8 words.
    fs::path dir(std::int64_t data) const {
        static constexpr const char* names[] = {"TINY", "SOUND", "LARGEST", "FULL", "EIGHT"};
        return root / names[data];
    }
};

const databases& data() {
    static databases d;
    return d;
}

void read_input_files(benchmark::State& state) {
    const fs::path dir = data().dir(state.range(0));
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    for (auto _ : state) {
        state.PauseTiming();
        dos::screen scr;
        dos::scripted_keyboard kbd;
        dos::drive disk("/");
        dos::fixed_clock clk;
        dos::recording_printer prn;
        auto p = std::make_unique<tindral::program>(scr, kbd, disk, clk, prn);
        tindral::start_up(*p);
        state.ResumeTiming();
        tindral::read_input_files(*p);
        benchmark::DoNotOptimize(p->indexes.data());
        state.PauseTiming();
        p.reset();
        state.ResumeTiming();
    }
    fs::current_path(old);
}
BENCHMARK(read_input_files)
    ->ArgName("data")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond);

// The part of read_input_files that checks that the indexes belong to the words, alone, on
// the database as loaded.
void set_check(benchmark::State& state) {
    const fs::path dir = data().dir(state.range(0));
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    dos::screen scr;
    dos::scripted_keyboard kbd;
    dos::drive disk("/");
    dos::fixed_clock clk;
    dos::recording_printer prn;
    auto p = std::make_unique<tindral::program>(scr, kbd, disk, clk, prn);
    tindral::start_up(*p);
    tindral::read_input_files(*p);
    for (auto _ : state) {
        auto fault = tindral::check_loaded_set(*p);
        benchmark::DoNotOptimize(fault);
    }
    fs::current_path(old);
}
BENCHMARK(set_check)->ArgName("data")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(
    benchmark::kMicrosecond);

// What start_in_pty measured besides the start: the quit, from the Q sent to the end of
// the program, and the whole run, from the start to that end.
struct run_times {
    double quit = 0, whole = 0;
};

// Runs a program (by default the built tindral) in a pseudo-terminal until the menu line is
// on the screen, then quits it with Q. Returns the peak resident memory in kilobytes.
long start_in_pty(const fs::path& dir, double& seconds,
                  const char* program = BENCH_BIN_DIR "/tindral", run_times* times = nullptr) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    auto begin = std::chrono::steady_clock::now();
    pid_t child = forkpty(&master, nullptr, nullptr, &ws);
    if (child < 0) throw std::runtime_error("forkpty failed");
    if (child == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        setenv("TERM", "xterm", 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    const std::string menu = "[Q]uit?";
    std::string seen;
    bool found = false;
    while (!found) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, 10000) <= 0) break;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        seen.append(buf, static_cast<std::size_t>(n));
        found = seen.find(menu) != std::string::npos;
    }
    const auto menu_shown = std::chrono::steady_clock::now();
    seconds = std::chrono::duration<double>(menu_shown - begin).count();
    if (found && write(master, "q", 1) != 1) found = false;
    // Drain the farewell so the program never blocks on a full terminal.
    for (;;) {
        pollfd pfd{master, POLLIN, 0};
        if (poll(&pfd, 1, found ? 2000 : 0) <= 0) break;
        char buf[4096];
        if (read(master, buf, sizeof buf) <= 0) break;
    }
    if (!found) kill(child, SIGTERM);
    int status = 0;
    rusage use{};
    wait4(child, &status, 0, &use);
    const auto ended = std::chrono::steady_clock::now();
    if (times) {
        times->quit = std::chrono::duration<double>(ended - menu_shown).count();
        times->whole = std::chrono::duration<double>(ended - begin).count();
    }
    close(master);
    if (!found) throw std::runtime_error("the menu line never appeared");
    return use.ru_maxrss;
}

void whole_start_in_pty(benchmark::State& state) {
    const fs::path dir = data().dir(state.range(0));
    long peak = 0;
    for (auto _ : state) {
        double seconds = 0;
        long kb = start_in_pty(dir, seconds);
        peak = std::max(peak, kb);
        state.SetIterationTime(seconds);
    }
    state.counters["peak_rss_kB"] = static_cast<double>(peak);
}
// 0: a calm parent, 1: a parent of 20,000 other entries, 2: a data folder of 20,000 other
// entries in a calm parent.
void start_in_crowded_parent(benchmark::State& state) {
    static constexpr const char* parents[] = {"CALM", "CROWD", "BUSY"};
    const fs::path dir = data().root / parents[state.range(0)] / "data";
    for (auto _ : state) {
        double seconds = 0;
        start_in_pty(dir, seconds);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(start_in_crowded_parent)
    ->ArgName("crowded")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(whole_start_in_pty)
    ->ArgName("data")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// The starts side by side: each iteration starts the program on the 7 words, then on the
// bundled sound database, then on the largest data, so that a machine whose load drifts
// slows all alike. The counters give the medians of each and the ratios of the medians to
// the 7 words'.
void start_side_by_side(benchmark::State& state) {
    std::vector<double> tiny, sound, largest;
    for (auto _ : state) {
        double a = 0, b = 0, c = 0;
        start_in_pty(data().dir(0), a);
        start_in_pty(data().dir(1), b);
        start_in_pty(data().dir(2), c);
        tiny.push_back(a);
        sound.push_back(b);
        largest.push_back(c);
        state.SetIterationTime(a + b + c);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double mt = median(tiny), ms = median(sound), ml = median(largest);
    state.counters["tiny_ms"] = mt * 1000;
    state.counters["sound_ms"] = ms * 1000;
    state.counters["largest_ms"] = ml * 1000;
    state.counters["sound_ratio"] = mt > 0 ? ms / mt : 0;
    state.counters["largest_ratio"] = mt > 0 ? ml / mt : 0;
}
BENCHMARK(start_side_by_side)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);

// A full database against a small one, started alternately: 6000 words each under keys of
// its own (the largest tables of the format's old limit) against 8 words. The medians of
// each and their ratio. Goal: within 1.15 times.
void full_against_small(benchmark::State& state) {
    std::vector<double> small, full;
    for (auto _ : state) {
        double a = 0, b = 0;
        start_in_pty(data().dir(4), a);
        start_in_pty(data().dir(3), b);
        small.push_back(a);
        full.push_back(b);
        state.SetIterationTime(a + b);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double ms = median(small), mf = median(full);
    state.counters["small_ms"] = ms * 1000;
    state.counters["full_ms"] = mf * 1000;
    state.counters["ratio"] = ms > 0 ? mf / ms : 0;
}
BENCHMARK(full_against_small)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// tindral on the full bundled database against the bare curses program that draws the same
// title and menu, started alternately: the medians of each, their ratio, and the peak
// resident memory of each. Goals: a ratio within 1.3, memory within 1.5 times.
void start_against_bare(benchmark::State& state) {
    std::vector<double> ours, bare;
    long ours_kb = 0, bare_kb = 0;
    for (auto _ : state) {
        double a = 0, b = 0;
        ours_kb = std::max(ours_kb, start_in_pty(BENCH_BIN_DIR "/sample", a));
        bare_kb = std::max(
            bare_kb, start_in_pty(BENCH_BIN_DIR "/sample", b, BENCH_BIN_DIR "/bench/bare_curses"));
        ours.push_back(a);
        bare.push_back(b);
        state.SetIterationTime(a + b);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double mo = median(ours), mb = median(bare);
    state.counters["tindral_ms"] = mo * 1000;
    state.counters["bare_ms"] = mb * 1000;
    state.counters["ratio"] = mb > 0 ? mo / mb : 0;
    state.counters["tindral_rss_kB"] = static_cast<double>(ours_kb);
    state.counters["bare_rss_kB"] = static_cast<double>(bare_kb);
    state.counters["rss_ratio"] =
        bare_kb > 0 ? static_cast<double>(ours_kb) / static_cast<double>(bare_kb) : 0;
}
BENCHMARK(start_against_bare)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// The whole run (the start to the menu, Q, the end of the program) and the quit alone (from
// the Q sent to the end), tindral on the full bundled database against the bare curses
// program, started alternately: the medians of each and their ratios. Goals: the whole run
// within 1.3 times, the quit within 1.5 times.
void run_against_bare(benchmark::State& state) {
    std::vector<double> ours_whole, bare_whole, ours_quit, bare_quit;
    for (auto _ : state) {
        double a = 0, b = 0;
        run_times ours, bare;
        start_in_pty(BENCH_BIN_DIR "/sample", a, BENCH_BIN_DIR "/tindral", &ours);
        start_in_pty(BENCH_BIN_DIR "/sample", b, BENCH_BIN_DIR "/bench/bare_curses", &bare);
        ours_whole.push_back(ours.whole);
        bare_whole.push_back(bare.whole);
        ours_quit.push_back(ours.quit);
        bare_quit.push_back(bare.quit);
        state.SetIterationTime(ours.whole + bare.whole);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double ow = median(ours_whole), bw = median(bare_whole);
    const double oq = median(ours_quit), bq = median(bare_quit);
    state.counters["tindral_run_ms"] = ow * 1000;
    state.counters["bare_run_ms"] = bw * 1000;
    state.counters["run_ratio"] = bw > 0 ? ow / bw : 0;
    state.counters["tindral_quit_ms"] = oq * 1000;
    state.counters["bare_quit_ms"] = bq * 1000;
    state.counters["quit_ratio"] = bq > 0 ? oq / bq : 0;
}
BENCHMARK(run_against_bare)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
