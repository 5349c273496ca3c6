// What the build asks of the system before it configures (cmake/packages.sh): as root it
// installs the missing packages itself, updating apt's lists when a package is not found;
// as anyone else it prints the one command that installs them; the tests are configured
// only where their packages are. dpkg-query, apt-get and id are stand-ins here that record
// how they were called.
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using test_support::temp_dir;

const std::string script = std::string(TEST_SRC_DIR) + "/cmake/packages.sh";

// A system on which the packages named in installed are installed, apt-get knows of no
// package until it has updated its lists, and the user is uid.
struct fake_system {
    temp_dir dir;

    fake_system(const std::string& installed, int uid) {
        dir.write("installed", installed);
        dir.write("bin/id", "#!/bin/sh\necho " + std::to_string(uid) + "\n", 0755);
        dir.write("bin/dpkg-query",
                  "#!/bin/sh\n" // -W -f=FORMAT NAME...
                  "shift 2\nst=0\nfor p; do\n"
                  "  if grep -qx \"$p\" '" +
                      dir.file("installed") +
                      "'; then echo \"ii  $p\";\n"
                      "  else echo \"dpkg-query: no packages found matching $p\" >&2; st=1; fi\n"
                      "done\nexit $st\n",
                  0755);
        dir.write("bin/apt-get",
                  "#!/bin/sh\necho \"$*\" >> '" + dir.file("apt.log") +
                      "'\n"
                      "case $1 in update) touch '" +
                      dir.file("updated") +
                      "' ;;\n"
                      "install) test -e '" +
                      dir.file("updated") + "' || exit 100 ;; esac\n",
                  0755);
    }

    test_support::run_outcome run(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {"env", "PATH=" + dir.file("bin") + ":/usr/bin:/bin",
                                         "bash", script};
        argv.insert(argv.end(), args.begin(), args.end());
        test_support::run_options o;
        o.search_path = true;
        return test_support::run_program(argv, o);
    }
};

std::string listed(const std::string& group) {
    fake_system none("", 0);
    const auto o = none.run({"list", group});
    EXPECT_EQ(o.status, 0) << o.err;
    return o.out;
}

} // namespace

TEST(packages, each_group_holds_the_one_before_it) {
    const std::string programs = listed("programs"), tests = listed("tests"), ci = listed("ci");
    EXPECT_NE(programs.find("\ncmake\n"), std::string::npos) << programs;
    EXPECT_EQ(programs.find("libgtest-dev"), std::string::npos) << programs;
    EXPECT_EQ(tests.rfind(programs, 0), 0u) << tests;
    EXPECT_NE(tests.find("\nlibgtest-dev\n"), std::string::npos) << tests;
    EXPECT_EQ(ci.rfind(tests, 0), 0u) << ci;
    EXPECT_NE(ci.find("\ngit\n"), std::string::npos) << ci;
    EXPECT_NE(ci.find("\nmmdebstrap\n"), std::string::npos) << ci;
}

// Root gets the missing packages installed, after an update of the lists where apt does
// not know them yet; anyone else gets the command, and no call of apt-get.
TEST(packages, missing_ones_are_installed_by_root_or_named_in_one_command) {
    const std::string programs = listed("programs");
    // As one line of names.
    std::string all_programs = programs.substr(0, programs.size() - 1);
    std::replace(all_programs.begin(), all_programs.end(), '\n', ' ');
    const std::string but_cmake = programs.substr(0, programs.find("cmake\n")) +
                                  programs.substr(programs.find("cmake\n") + 6);

    const struct {
        const char* what;
        std::string installed;
        int uid;
        int status;
        std::string apt_calls;
        std::string command; // the line printed for the user, "" for none
    } cases[] = {
        {"root on a fresh system", "", 0, 0,
         "install -y " + all_programs + "\nupdate\ninstall -y " + all_programs + "\n", ""},
        {"root with cmake alone missing", but_cmake, 0, 0,
         "install -y cmake\nupdate\n"
         "install -y cmake\n",
         ""},
        {"root with everything there", programs, 0, 0, "", ""},
        {"a user with cmake missing", but_cmake, 1000, 1, "", "    sudo apt-get install cmake\n"},
        {"a user with everything there", programs, 1000, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake_system sys(c.installed, c.uid);
        const auto o = sys.run({"ensure", "programs"});
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(sys.dir.read("apt.log"), c.apt_calls);
        if (c.command.empty()) {
            EXPECT_EQ(o.err.find("sudo"), std::string::npos) << o.err;
        } else {
            EXPECT_NE(o.err.find("\n" + c.command), std::string::npos) << o.err;
            EXPECT_EQ(o.err.find("sudo"), o.err.rfind("sudo")) << "one command: " << o.err;
        }
    }
}

TEST(packages, tests_are_configured_only_where_their_packages_are) {
    const std::string tests = listed("tests");
    const std::string but_gtest = tests.substr(0, tests.find("libgtest-dev\n")) +
                                  tests.substr(tests.find("libgtest-dev\n") + 13);
    EXPECT_EQ(fake_system(tests, 1000).run({"tests"}).out, "ON\n");
    const auto without = fake_system(but_gtest, 1000).run({"tests"});
    EXPECT_EQ(without.out, "OFF\n");
    EXPECT_NE(without.err.find("left out"), std::string::npos) << without.err;
}
