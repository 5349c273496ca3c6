// Runs on several threads (-j) against the same runs on one: the report, the lines on
// stderr and the exit status byte for byte, over trees whose files and archives take very
// different times to read.
#include "pakpeek/checker.h"
#include "support/raw_zip.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct outcome {
    std::string out, err;
    int status;
};

outcome run(const dos::drive& disk, std::vector<std::string> args, const std::string& jobs) {
    args.insert(args.begin(), {"-j", jobs});
    std::ostringstream out, err;
    const int status = pakpeek::run(args, disk, out, err);
    return {out.str(), err.str(), status};
}

// "A" and "7" joined (written so to keep a false warning of GCC 12 away).
std::string named(const char* head, int n, const char* tail = "") {
    return std::string(head).append(std::to_string(n)).append(tail);
}

std::string header(int i) {
    std::string h = std::string("MZ").append(60, '\0');
    if (i % 3 == 0) h.replace(28, 4, "LZ91");
    return h;
}

// Folders of one file next to folders of hundreds, archives of one member next to archives
// of thousands, a damaged archive, a folder that cannot be read and names that find nothing.
class PakpeekJobs : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path root = tmp_.path();
        for (int d = 0; d < 12; ++d) {
            const fs::path dir = root / named("D", d) / named("S", d % 3);
            fs::create_directories(dir);
            const int files = d % 4 == 0 ? 700 : d % 4 == 1 ? 1 : 37;
            for (int i = 0; i < files; ++i)
                std::ofstream(dir / named("F", i, ".EXE"), std::ios::binary) << header(i + d);
            std::vector<std::pair<std::string, std::string>> members;
            const int count = d % 3 == 0 ? 3000 : d % 3 == 1 ? 1 : 40;
            for (int i = 0; i < count; ++i) members.emplace_back(named("M", i, ".EXE"), header(i));
            std::ofstream(dir.parent_path() / named("A", d, ".ZIP"), std::ios::binary)
                << test_support::stored_zip(members);
        }
        std::ofstream(root / "D5" / "BAD.ZIP", std::ios::binary) << "PK\3\4 not a zip";
        std::ofstream(root / "ONE.EXE", std::ios::binary) << header(0);
    }
    test_support::temp_dir tmp_{"pkjobs-"};
};

TEST_F(PakpeekJobs, EveryThreadCountGivesTheReportOfOne) {
    const dos::drive disk(tmp_.str());
    const std::vector<std::vector<std::string>> runs = {
        {"-r", "\\*.EXE"},
        {"-r", "--archives", "\\*.EXE"},
        {"-r", "--archives", "--format=json", "--summary", "--identify", "\\*.EXE"},
        {"-r", "--format=jsonl", "\\D0\\S0\\*.EXE", "\\NONE.EXE", "\\D1\\*.EXE"},
        {"--format=tsv", "\\D0\\S0\\*.EXE", "\\D0\\S0\\F1.EXE", "\\NOPE.EXE", "\\ONE.EXE"},
        {"-r", "\\F1.EXE", "\\F2.EXE", "\\MISSING.EXE"},
    };
    for (const auto& args : runs) {
        const outcome one = run(disk, args, "1");
        EXPECT_NE(one.out.find("EXE"), std::string::npos);
        for (const char* jobs : {"2", "7", "16"}) {
            const outcome many = run(disk, args, jobs);
            EXPECT_EQ(many.out, one.out) << args[0] << " ... " << args.back() << " -j " << jobs;
            EXPECT_EQ(many.err, one.err) << args.back() << " -j " << jobs;
            EXPECT_EQ(many.status, one.status) << args.back() << " -j " << jobs;
        }
    }
}

// A folder that cannot be read says so in its place among the lines on stderr.
TEST_F(PakpeekJobs, LinesOnStderrKeepTheirOrder) {
    const fs::path locked = tmp_.path() / "D3" / "LOCKED";
    fs::create_directories(locked);
    std::ofstream(locked / "X.EXE") << header(0);
    fs::permissions(locked, fs::perms::none);
    const dos::drive disk(tmp_.str());
    const std::vector<std::string> args{"-r", "--archives", "\\*.EXE", "\\GONE.EXE"};
    const outcome one = run(disk, args, "1");
    for (const char* jobs : {"3", "12"}) {
        const outcome many = run(disk, args, jobs);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
        EXPECT_EQ(many.status, one.status);
    }
    EXPECT_NE(one.err.find("BAD.ZIP: damaged archive"), std::string::npos) << one.err;
    EXPECT_NE(one.err.find("GONE.EXE: no such file"), std::string::npos) << one.err;
    fs::permissions(locked, fs::perms::owner_all);
}

} // namespace
