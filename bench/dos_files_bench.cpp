// The file layer against the bare system calls: a search of "*.EXE" over a folder of 100,000
// files beside a readdir and stat loop over the same folder, and the resolution of a path of
// ten components.
#include "platform/files/dos_search.h"
#include "platform/files/drive.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The folder tree, made once per run and removed at its end:
//   BIG/   100,000 files: 50,000 short names p00000.exe .., 25,000 d00000.txt .., and
//          25,000 long names "program number 00000.exe" .. (aliases PROGRA~1.EXE ..)
//   D1/D2/../D9/FILE.TXT   a path of ten components
class tree {
  public:
    tree() {
        std::string pattern = (fs::temp_directory_path() / "dosbench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
        const fs::path big = root_ / "BIG";
        fs::create_directory(big);
        char name[64];
        auto touch = [&](const char* n) {
            const int fd = ::open((big / n).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) std::abort();
            ::close(fd);
        };
        for (int i = 0; i < 50000; ++i)
            std::snprintf(name, sizeof name, "p%05d.exe", i), touch(name);
        for (int i = 0; i < 25000; ++i)
            std::snprintf(name, sizeof name, "d%05d.txt", i), touch(name);
        for (int i = 0; i < 25000; ++i)
            std::snprintf(name, sizeof name, "program number %05d.exe", i), touch(name);
        fs::path deep = root_;
        for (int i = 1; i <= 9; ++i) std::snprintf(name, sizeof name, "D%d", i), deep /= name;
        fs::create_directories(deep);
        for (int i = 0; i < 20; ++i)
            std::snprintf(name, sizeof name, "X%d", i),
                fs::create_directory(deep.parent_path() / name);
        ::close(::open((deep / "FILE.TXT").c_str(), O_WRONLY | O_CREAT, 0644));
    }
    ~tree() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

const tree& the_tree() {
    static const tree t;
    return t;
}

// What the search is measured against: every entry read and stat'ed once.
std::size_t readdir_stat(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    std::size_t regular = 0;
    struct stat st;
    while (const dirent* e = readdir(d))
        if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) ++regular;
    closedir(d);
    return regular;
}

std::size_t search_exe(const dos::drive& d) {
    dos::dir_search s(d);
    dos::find_record rec;
    std::size_t found = 0;
    for (int e = s.find_first("\\BIG\\*.EXE", 0x27, rec); e == 0; e = s.find_next(rec)) ++found;
    return found;
}

void readdir_stat_100k(benchmark::State& state) {
    const std::string dir = (the_tree().root() / "BIG").string();
    for (auto _ : state) benchmark::DoNotOptimize(readdir_stat(dir));
}
BENCHMARK(readdir_stat_100k)->Unit(benchmark::kMillisecond);

void search_exe_100k(benchmark::State& state) {
    const dos::drive d(the_tree().root().string());
    std::size_t found = 0;
    for (auto _ : state) benchmark::DoNotOptimize(found = search_exe(d));
    state.counters["found"] = double(found);
}
BENCHMARK(search_exe_100k)->Unit(benchmark::kMillisecond);

// Both in turn within each iteration, so that the ratio compares like with like.
void search_against_readdir_stat(benchmark::State& state) {
    const std::string dir = (the_tree().root() / "BIG").string();
    const dos::drive d(the_tree().root().string());
    using clock = std::chrono::steady_clock;
    double bare = 0, search = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(readdir_stat(dir));
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(search_exe(d));
        const auto t2 = clock::now();
        bare += std::chrono::duration<double, std::milli>(t1 - t0).count();
        search += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["bare_ms"] = bare / double(state.iterations());
    state.counters["search_ms"] = search / double(state.iterations());
    state.counters["ratio"] = search / bare;
}
BENCHMARK(search_against_readdir_stat)->Unit(benchmark::kMillisecond)->Iterations(20);

// What pakpeek does: every file found opened by its DOS name. The names are lower case on
// the host, so each open looks its name up in the drive's kept listing.
void search_and_open_100k(benchmark::State& state) {
    const dos::drive d(the_tree().root().string());
    std::size_t opened = 0;
    for (auto _ : state) {
        dos::dir_search s(d);
        dos::find_record rec;
        opened = 0;
        for (int e = s.find_first("\\BIG\\*.EXE", 0x27, rec); e == 0; e = s.find_next(rec)) {
            dos::input_file f;
            const std::string name =
                "\\BIG\\" + std::string(reinterpret_cast<const char*>(rec.name_field()));
            if (d.open_read(name, f) == 0) ++opened;
        }
    }
    state.counters["opened"] = double(opened);
}
BENCHMARK(search_and_open_100k)->Unit(benchmark::kMillisecond);

void resolve_10(benchmark::State& state, const char* path) {
    const dos::drive d(the_tree().root().string());
    std::string host;
    for (auto _ : state) {
        if (d.resolve(path, host) != 0) state.SkipWithError("not resolved");
        benchmark::DoNotOptimize(host);
    }
}
BENCHMARK_CAPTURE(resolve_10, exact_names, "C:\\D1\\D2\\D3\\D4\\D5\\D6\\D7\\D8\\D9\\FILE.TXT");
BENCHMARK_CAPTURE(resolve_10, lower_case, "c:\\d1\\d2\\d3\\d4\\d5\\d6\\d7\\d8\\d9\\file.txt");

} // namespace
