// The answers to the output question at the end of a list, from the keys a user types.
#include "output_fixture.h"
#include "tindral/present/display.h"

namespace {

using namespace output_fixture;

// Notes, for every job, whether the saved file was already complete.
class file_watching_printer final : public dos::printer {
  public:
    std::string print(std::string_view job) override {
        file_seen.push_back(fs::exists("AIN-R.TXT") ? read_file("AIN-R.TXT").size() : 0);
        jobs.emplace_back(job);
        return {};
    }
    std::vector<std::size_t> file_seen;
    std::vector<std::string> jobs;
};

using OutputAnswer = output_test;

TEST_F(OutputAnswer, AnswerChoosesFileAndPrinter) {
    struct {
        const char* answer;
        bool saved, printed;
        std::string progress; // row 10 from column 23
    } cases[] = {
        {"F", true, false, " (Writing file AIN-R.TXT)"},
        {"f", true, false, " (Writing file AIN-R.TXT)"},
        {"P", false, true, " (Printing)"},
        {"p", false, true, " (Printing)"},
        {"B", true, true, " (Printing)"},
        {"b", true, true, " (Printing)"},
        {"Q", false, false, "Printout, FileSave, Both, or [Q]uit?"},
        {"\r", false, false, "Printout, FileSave, Both, or [Q]uit?"},
        {"\x1b", false, false, "Printout, FileSave, Both, or [Q]uit?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        fs::remove("AIN-R.TXT");
        file_watching_printer watcher;
        tindral::program run{scr, kbd, disk, clk, watcher};
        run.words = p.words;
        run.look = p.look;
        // Five entries on one page, then the paging question (N) and the output question.
        kbd.type("N").type(c.answer);
        tindral::show_list(run, 5);
        EXPECT_EQ(kbd.pending(), 0u);
        EXPECT_EQ(run.conv.saved_pos.y, 10);
        std::string row = scr.row(10).substr(22);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, c.progress);
        EXPECT_EQ(fs::exists("AIN-R.TXT"), c.saved);
        ASSERT_EQ(watcher.jobs.size(), c.printed ? 1u : 0u);
        if (c.printed) {
            // The file, when there is one, was complete before the job went out.
            const std::size_t whole = c.saved ? read_file("AIN-R.TXT").size() : 0;
            EXPECT_EQ(watcher.file_seen[0], whole);
            EXPECT_NE(watcher.jobs[0].find("      5)   " + line_of(396)), std::string::npos);
        }
    }
}

} // namespace
