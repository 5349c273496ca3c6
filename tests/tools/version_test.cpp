// One version for the whole tree: every program's --version, every manual page as the build
// fills it in, and the Debian changelog name the version that CMakeLists.txt sets.
#include "project_version.h"
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(version, every_program_and_every_manual_page_name_the_one_version) {
    for (const std::string program : {"pakpeek", "tindral", "tindral-index", "tindral-query"}) {
        SCOPED_TRACE(program);
        const auto o = test_support::run_program({TEST_BIN_DIR "/" + program, "--version"});
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, program + " " TINDRAL_VERSION "\n");
    }
    for (const std::string page :
         {"pakpeek.1", "tindral.1", "tindral-index.1", "tindral-query.1"}) {
        SCOPED_TRACE(page);
        std::ifstream f(TEST_BIN_DIR "/man/" + page);
        std::ostringstream text;
        text << f.rdbuf();
        const std::string title = text.str().substr(0, text.str().find('\n'));
        EXPECT_EQ(title.rfind(".TH ", 0), 0u) << title;
        EXPECT_NE(title.find(" \"tindral " TINDRAL_VERSION "\" "), std::string::npos) << title;
        EXPECT_EQ(text.str().find("@PROJECT_VERSION@"), std::string::npos);
    }
    // The package's changelog releases the same version (a native package: no revision).
    std::ifstream changelog(TEST_SRC_DIR "/debian/changelog");
    std::string entry;
    std::getline(changelog, entry);
    EXPECT_EQ(entry.rfind("tindral (" TINDRAL_VERSION ") ", 0), 0u) << entry;
}
