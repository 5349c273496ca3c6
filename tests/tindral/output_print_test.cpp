// Printing a result list: the header line, the exact job, the progress line, and a printer
// that refuses the job.
#include "output_fixture.h"
#include "platform/output/spooler.h"
#include "tindral/present/save_print.h"

namespace {

using namespace output_fixture;
using tindral::index_kind;

// The number of leading blanks depends on the kind of list and not on the key: the blank assonance
// key still gets 16, as "ai" does. The count is spelled "once" for 1 and "twice" for 2, and
// becomes a number with "times" from 3 on.
TEST(PrintHeader, LeadInKindAndKey) {
    const std::string tail57 = ", which occurs 57 times in the data";
    // The lookup kind shows in the line only when the list is a random one, where it names what
    // the random words are compared with. In the other rows it equals the list kind.
    struct {
        std::string key;
        index_kind list, lookup;
        int n;
        std::string line;
    } cases[] = {
        {"ain", index_kind::rime, index_kind::rime, 57,
         std::string(19, ' ') + "Rime - ain" + tail57},
        {"ai", index_kind::asson, index_kind::asson, 57,
         std::string(16, ' ') + "Assonance ai -" + tail57},
        {"nt", index_kind::suffix, index_kind::suffix, 57,
         std::string(18, ' ') + "Suffix - nt" + tail57},
        {"ain", index_kind::rand, index_kind::rime, 57,
         std::string(9, ' ') + "Random equivalent of Rime - ain" + tail57},
        {"ai", index_kind::rand, index_kind::asson, 57,
         std::string(6, ' ') + "Random equivalent of Assonance ai -" + tail57},
        {"nt", index_kind::rand, index_kind::suffix, 57,
         std::string(8, ' ') + "Random equivalent of Suffix - nt" + tail57},
        {"ain", index_kind::rime, index_kind::rime, 1,
         std::string(19, ' ') + "Rime - ain, which occurs once in the data"},
        {"ain", index_kind::rime, index_kind::rime, 2,
         std::string(19, ' ') + "Rime - ain, which occurs twice in the data"},
        {"    ", index_kind::asson, index_kind::asson, 3,
         std::string(16, ' ') + "Assonance      -, which occurs 3 times in the data"},
        {"   ", index_kind::suffix, index_kind::suffix, 3,
         std::string(18, ' ') + "Suffix -    , which occurs 3 times in the data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(tindral::print_header(c.key, c.list, c.lookup, c.n), c.line);
    }
}

// The listing line of entries e and f (0: none) of the test list, as the printout has it.
std::string pair_line(int e, int f) {
    // The format gives 11 characters for these entry numbers, so the buffer has room for them and
    // the closing null.
    char number[16];
    std::snprintf(number, sizeof number, "%7d)   ", e);
    // The fixture's list runs backwards, entry e being word 401 - e, so entry 1 prints as w400. A
    // listing that mixed up entry and word numbers would fail here.
    std::string line = number + line_of(401 - e);
    if (f) {
        std::snprintf(number, sizeof number, "%7d)   ", f);
        line += "  |  " + std::string(number) + line_of(401 - f);
    }
    return line + "\r\n";
}

using PrintList = output_test;

TEST_F(PrintList, ShortListsInTwoColumns) {
    const std::string head = std::string(19, ' ') + "Rime - ain, which occurs ";
    struct {
        int n;
        std::string job;
    } cases[] = {
        {1,
         "\r\n" + head + "once in the data\r\n\r\n" + "      1)   w400        ai  ain   n  \r\n"},
        {2,
         "\r\n" + head + "twice in the data\r\n\r\n" +
             "      1)   w400        ai  ain   n    |        2)   w399        ai  ain   n  \r\n"},
        {3, "\r\n" + head + "3 times in the data\r\n\r\n" +
                "      1)   w400        ai  ain   n    |        3)   w398        ai  ain   n  \r\n"
                "      2)   w399        ai  ain   n  \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // The printer is shared by all cases and keeps every job, so it is emptied before each
        // one.
        prn.jobs.clear();
        tindral::print_list(p, c.n);
        ASSERT_EQ(prn.jobs.size(), 1u);
        EXPECT_EQ(prn.jobs[0], c.job);
    }
}

TEST_F(PrintList, LongListsRepeatTheHeaderOnEveryPage) {
    const std::string header =
        std::string(8, ' ') + "Random equivalent of Suffix - nt, which occurs ";
    set_list("nt", index_kind::rand, index_kind::suffix);
    struct {
        int n;
        // Lines of the listing by page: first and last line of each, as entry pairs.
        std::vector<std::vector<std::pair<int, int>>> pages;
    } cases[] = {
        // 60 lines fill the first page; the second holds only its header.
        {120, {{{1, 61}, {60, 120}}, {}}},
        {121, {{{1, 62}, {60, 121}}, {{61, 0}}}},
        {130, {{{1, 66}, {60, 125}}, {{61, 126}, {65, 130}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        prn.jobs.clear();
        tindral::print_list(p, c.n);
        ASSERT_EQ(prn.jobs.size(), 1u);
        const std::string page_head = header + std::to_string(c.n) + " times in the data\r\n\r\n";
        const int half = (c.n + 1) / 2;
        std::string job = "\r\n" + page_head;
        for (int i = 1; i <= half; ++i) {
            job += pair_line(i, half + i <= c.n ? half + i : 0);
            if (i % 60 == 0) job += "\f\r\n\r\n" + page_head;
        }
        EXPECT_EQ(prn.jobs[0], job);
        // The expected job above, checked against the pages as they should look.
        std::size_t at = 0;
        // This walk uses page bounds written out by hand, so a mistake in the loop that built the
        // expected job cannot hide the same mistake in the printout.
        for (std::size_t page = 0; page < c.pages.size(); ++page) {
            const std::string start = (page == 0 ? "\r\n" : "\f\r\n\r\n") + page_head;
            ASSERT_EQ(prn.jobs[0].substr(at, start.size()), start);
            at += start.size();
            for (auto [e, f] : c.pages[page]) {
                // Only the first and last line of a page are listed; searching onward from the
                // current position skips the lines between and still demands the right order.
                at = prn.jobs[0].find(pair_line(e, f), at);
                ASSERT_NE(at, std::string::npos) << e;
                at += pair_line(e, f).size();
            }
        }
        EXPECT_EQ(at, prn.jobs[0].size()) << "no form feed after the last line";
    }
}

// Dots count listing lines, not entries: 18 entries make 9 lines and no dot, 19 make 10 lines and
// one dot. 130 entries make 65 lines, so the sixth dot comes just before the page mark.
TEST_F(PrintList, ProgressLineWithDotsAndPageMarks) {
    struct {
        int n;
        std::string first, second;
    } cases[] = {
        {1, " (Printing)", ""},
        // A dot for every ten lines of the listing, each line two entries.
        {18, " (Printing)", ""},
        {19, " (Printing.)", ""},
        {118, " (Printing.....)", ""},
        {130, " (Printing......Page End)", " (New Page)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        scr.go_to(1, 10);
        // The row is filled so that the checks can tell what was touched: the 22 columns left of
        // the saved position must keep their x, and the rest must be cleared behind the progress
        // text.
        scr.write(std::string(79, 'x'));
        scr.go_to(1, 11);
        scr.clr_eol();
        tindral::print_list(p, c.n);
        EXPECT_EQ(scr.row(10).substr(0, 22), std::string(22, 'x'));
        EXPECT_EQ(progress_row(10), c.first);
        EXPECT_EQ(scr.row(11), (c.second + std::string(80, ' ')).substr(0, 80));
        // The saved position must stay put even when the page mark has moved the output to the
        // next row.
        EXPECT_EQ(p.conv.saved_pos.x, 23);
        EXPECT_EQ(p.conv.saved_pos.y, 10);
    }
}

// The printer may take long: what it is given is on the terminal before it starts, even
// right after a step of progress was shown (the clock stands still).
TEST_F(PrintList, ProgressLineIsShownWhileThePrinterWorks) {
    struct watching_printer final : dos::printer {
        explicit watching_printer(const shown_rows& v) : view(v) {}
        std::string print(std::string_view) override {
            // Reads the rows as last shown on the view, not the screen's current contents, at the
            // moment the job arrives.
            seen = view.row(10);
            return {};
        }
        const shown_rows& view;
        std::string seen;
    };
    shown_rows view(scr, &clk);
    // This uses up the current frame. As the clock never advances, later progress shows are put
    // off, and the line can reach the view only if it is shown regardless of the pace.
    scr.show_progress();
    watching_printer watching(view);
    tindral::program q{scr, kbd, disk, clk, watching};
    // The new program shares the screen but not the fixture's data, so the word table, the list
    // and the saved position are copied over.
    q.words = p.words;
    q.look = p.look;
    q.conv = p.conv;
    tindral::print_list(q, 57);
    EXPECT_EQ(watching.seen, std::string(22, ' ') + " (Printing..)");
}

// 121 entries make 61 lines, enough for one page break. The new line after "Page End" on row 25
// moves everything up by one, taking the entry row from 24 to 23.
TEST_F(PrintList, PageBreakOnTheBottomRowScrollsTheScreen) {
    p.conv.saved_pos = {23, 25};
    scr.go_to(1, 24);
    scr.write("last entry row");
    tindral::print_list(p, 121);
    std::vector<std::string> rows(22);
    rows.push_back("last entry row");
    rows.push_back("                       (Printing......Page End)");
    rows.push_back(" (New Page)");
    EXPECT_EQ(scr.text(), test_support::screen_text(rows));
}

// Both outputs start at the same saved position, so the shorter print line must also wipe the rest
// of the save line. The dots differ because saving counts 57 words and printing 29 lines.
TEST_F(PrintList, BothSavesFirstAndThePrintProgressReplacesTheFiles) {
    tindral::save_list(p, 57);
    EXPECT_EQ(progress_row(10), " (Writing file AIN-R.TXT.....)");
    tindral::print_list(p, 57);
    EXPECT_EQ(progress_row(10), " (Printing..)");
    EXPECT_EQ(files(), std::vector<std::string>{"AIN-R.TXT"});
    EXPECT_EQ(prn.jobs.size(), 1u);
}

TEST_F(PrintList, RefusedJobIsShownOnTheBottomRowAndTheDialogueGoesOn) {
    struct {
        std::string message, shown;
    } cases[] = {
        {"lp: Error - The printer or class does not exist.",
         "lp: Error - The printer or class does not exist."},
        {"Printer not available", "Printer not available"},
        // A long message keeps to one row.
        {std::string(100, 'm'), std::string(79, 'm')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // The same list is printed to an accepting printer on a separate screen, as the measure
        // for rows 1 to 24 and for the cursor.
        dos::screen accepted_screen;
        {
            dos::recording_printer ok;
            tindral::program accepted{accepted_screen, kbd, disk, clk, ok};
            accepted.words = p.words;
            accepted.look = p.look;
            accepted.conv = p.conv;
            tindral::print_list(accepted, 25);
        }
        // A blank screen removes the previous case's message and gives both runs the same starting
        // state.
        scr = dos::screen();
        prn.fail_with = c.message;
        tindral::print_list(p, 25);
        for (int y = 1; y < dos::screen_height; ++y) EXPECT_EQ(scr.row(y), accepted_screen.row(y));
        std::vector<std::string> rows(9);
        rows.push_back("                       (Printing.)");
        rows.resize(24);
        rows.push_back(c.shown);
        EXPECT_EQ(scr.text(), test_support::screen_text(rows));
        for (int x = 1; x <= static_cast<int>(c.shown.size()); ++x) {
            EXPECT_EQ(scr.at(x, 25).background(), dos::cyan);
            EXPECT_EQ(scr.at(x, 25).text(), dos::blue);
        }
        // Writing the message on the bottom row must not leave the cursor there; it ends where an
        // accepted job leaves it.
        EXPECT_EQ(scr.where_x(), accepted_screen.where_x());
        EXPECT_EQ(scr.where_y(), accepted_screen.where_y());
        EXPECT_EQ(kbd.pending(), 0u);
    }
}

// The job as the system's spooler receives it: a stand-in lp first on PATH keeps its input.
TEST_F(PrintList, SpoolerReceivesTheJobByteForByte) {
    const fs::path bin = dir / "bin";
    fs::create_directory(bin);
    // The script writes its input to a file named job in its own folder, found from the path it
    // was started by.
    write_file(bin / "lp", "#!/bin/sh\ncat > \"$(dirname \"$0\")/job\"\n");
    fs::permissions(bin / "lp", fs::perms::owner_all);
    const std::string old_path = std::getenv("PATH");
    // The old path stays behind the new folder, since the script itself needs cat and dirname.
    setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
    dos::spooler_printer spooler;
    tindral::program spooled{scr, kbd, disk, clk, spooler};
    spooled.words = p.words;
    spooled.look = p.look;
    spooled.conv = p.conv;
    tindral::print_list(spooled, 130);
    tindral::print_list(p, 130);
    // The environment belongs to the whole process, so it is restored before the first assertion
    // that could leave the test early.
    setenv("PATH", old_path.c_str(), 1);
    ASSERT_EQ(prn.jobs.size(), 1u);
    // The file is read without waiting, so the spooler must have finished by the time print_list
    // returns. At 130 entries the compared bytes include a form feed and a second header.
    EXPECT_EQ(read_file(bin / "job"), prn.jobs[0]);
    EXPECT_EQ(scr.row_utf8(25), "");
}

} // namespace
