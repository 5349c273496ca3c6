// tindral when its terminal misbehaves: the terminal hangs up while a key or a line is
// awaited, SIGTERM or SIGQUIT arrives while a list is being saved, a burst of window
// resizes comes while a page is shown.
#include "support/temp_dir.h"
#include "support/tty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string tindral = TEST_BIN_DIR "/tindral";
const std::string menu = "Assonances, Rimes, Suffixes, [Q]uit?";

// A data folder of n words, all of rime "at", with its indexes built by the index builder.
class data_folder {
  public:
    explicit data_folder(int n) {
        dir_ = tmp_.path();
        std::ofstream out(dir_ / "KELVORA.DAT", std::ios::binary);
        for (int k = 1; k <= n; ++k) {
            char name[16], line[40];
            std::snprintf(name, sizeof name, "w%d", k);
            std::snprintf(line, sizeof line, "%-12s%-4s%-6s%-3s\r\n", name, "a", "at", "t");
            out << line;
        }
        out.close();
        const std::string cmd =
            std::string(TEST_BIN_DIR "/tindral-index ") + dir_.string() + " > /dev/null";
        if (std::system(cmd.c_str()) != 0) throw std::runtime_error("tindral-index failed");
    }
    const fs::path& path() const { return dir_; }

  private:
    test_support::temp_dir tmp_{"RB"};
    fs::path dir_;
};

using test_support::read_file;

// tindral on a pseudo-terminal of its own (its controlling terminal), started in dir.
struct pty_run {
    int master = -1;
    pid_t pid = -1;
    std::string seen;

    explicit pty_run(const fs::path& dir) {
        int slave = -1;
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) throw std::runtime_error("pty");
        pid = fork();
        if (pid == 0) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
            close(slave);
            close(master);
            setenv("TERM", "xterm", 1);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execl(tindral.c_str(), tindral.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(slave);
    }
    ~pty_run() {
        if (master >= 0) close(master);
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // Reads what the program writes until it holds text, within a bound.
    bool wait_output(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (seen.find(text) != std::string::npos) return true;
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return false;
            seen.append(buf, static_cast<std::size_t>(n));
        }
        return false;
    }
    void send(const std::string& keys) const {
        if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
            ADD_FAILURE() << "write to the terminal failed";
    }
};

// The terminal goes away while the program waits for a key (the menu) or for a line (the
// key prompt): it ends with status 1 within a second, without spinning on the dead terminal.
TEST(RobustTerminal, HangUpWhileAKeyOrALineIsAwaited) {
    data_folder data(3);
    for (const bool line : {false, true}) {
        SCOPED_TRACE(line ? "a line awaited" : "a key awaited");
        pty_run r(data.path());
        ASSERT_TRUE(r.wait_output("[Q]uit?"));
        if (line) {
            r.send("r");
            ASSERT_TRUE(r.wait_output("Please enter rime to find"));
        }
        const auto hung_up = std::chrono::steady_clock::now();
        close(r.master);
        r.master = -1;
        int status = 0;
        rusage used{};
        pid_t done = 0;
        while (done == 0 && std::chrono::steady_clock::now() - hung_up < 30s) {
            done = wait4(r.pid, &status, WNOHANG, &used);
            if (done == 0) std::this_thread::sleep_for(5ms); // polling interval
        }
        ASSERT_EQ(done, r.pid) << "still running after the hang-up";
        r.pid = -1;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        const double cpu = static_cast<double>(used.ru_utime.tv_sec + used.ru_stime.tv_sec) +
                           static_cast<double>(used.ru_utime.tv_usec + used.ru_stime.tv_usec) / 1e6;
        EXPECT_LT(cpu, 0.5) << "CPU seconds of the whole run";
    }
}

// The temporary file of a list being saved under the name AT-R.TXT, if there is one in dir.
bool unfinished_list_in(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name != "AT-R.TXT" && name.find("AT-R") != std::string::npos) return true;
    }
    return false;
}

// Waits until every thread of process pid is stopped: a SIGSTOP takes effect a little after
// kill() returns.
bool wait_stopped(pid_t pid) {
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        bool all = true;
        std::error_code e;
        for (const auto& task : fs::directory_iterator(tasks, e)) {
            const std::string stat = test_support::read_proc_file(task.path() / "stat");
            const auto paren = stat.rfind(')');
            if (paren == std::string::npos || paren + 2 >= stat.size() || stat[paren + 2] != 'T')
                all = false;
        }
        if (all && !e) return true;
        std::this_thread::sleep_for(1ms); // polling interval
    }
    return false;
}

// SIGTERM, or SIGQUIT as Ctrl-\ sends it, while a list of 6000 words is being written over
// an earlier saved list: the earlier file stays as it was and no partial file is left
// behind. The program is stopped the moment the new file appears and the signal comes
// while it is stopped, so that it is handled where the program was then; whether the
// program was still writing is seen from its temporary file, and decides what must be on
// the disk afterwards. On a busy machine the program can finish before it is stopped: the
// run is then repeated, with the program at the lowest priority, where it is slowest.
TEST(RobustTerminal, EndingSignalWhileAListIsBeingSaved) {
    data_folder data(6000);
    const fs::path saved = data.path() / "AT-R.TXT";
    const std::string earlier = "the earlier list\r\n";
    for (auto [sig, status] : {std::pair{SIGTERM, 128 + SIGTERM}, std::pair{SIGQUIT, 130}}) {
        SCOPED_TRACE(sig);
        int caught_in_the_act = 0;
        for (int attempt = 0; attempt < 20 && caught_in_the_act == 0; ++attempt) {
            std::ofstream(saved, std::ios::binary) << earlier;
            test_support::tty t({tindral}, test_support::tty_options().at(data.path().string()));
            ASSERT_TRUE(t.wait_for(menu)) << t.text();
            t.send("rat" + test_support::key::enter);
            ASSERT_TRUE(t.wait_for("Do you want to see the list? [Y]/N")) << t.text();
            t.send(test_support::key::enter);
            ASSERT_TRUE(t.wait_for("Last, Next, or [Q]uit?")) << t.text();
            t.send(test_support::key::end);
            ASSERT_TRUE(t.wait_for("6000)")) << t.text();
            t.send(test_support::key::pgdn);
            ASSERT_TRUE(t.wait_for("Printout, FileSave, Both, or [Q]uit?")) << t.text();

            const int watch = inotify_init1(IN_CLOEXEC);
            ASSERT_GE(watch, 0);
            ASSERT_GE(inotify_add_watch(watch, data.path().c_str(), IN_CREATE), 0);
            const pid_t program = t.pid();
            setpriority(PRIO_PROCESS, static_cast<id_t>(program), 19);
            t.send("f");
            pollfd p{watch, POLLIN, 0};
            ASSERT_EQ(poll(&p, 1, 30000), 1) << "no file was created";
            ::kill(program, SIGSTOP);
            close(watch);
            ASSERT_TRUE(wait_stopped(program)) << "the program did not stop";
            // Stopped: the signal is handled once it runs again, before anything else.
            const bool writing = unfinished_list_in(data.path());
            ::kill(program, sig);
            ::kill(program, SIGCONT);
            EXPECT_EQ(t.wait_exit(), status) << t.text();

            const std::string now = read_file(saved);
            if (writing) {
                ++caught_in_the_act;
                EXPECT_EQ(now, earlier) << "the earlier list was replaced";
            } else {
                EXPECT_EQ(std::count(now.begin(), now.end(), '\n'), 6002) << "a partial list";
            }
            EXPECT_FALSE(unfinished_list_in(data.path())) << "a temporary file was left behind";
        }
        EXPECT_GT(caught_in_the_act, 0) << "the program never was stopped while it wrote";
    }
}

// A burst of window resizes, some below 80x25, while a page is shown: once the window is
// 80x25 again the page stands as it did, and the keys still work.
TEST(RobustTerminal, BurstOfResizesWhileAPageIsShown) {
    data_folder data(30);
    test_support::tty t({tindral}, test_support::tty_options().at(data.path().string()));
    ASSERT_TRUE(t.wait_for(menu)) << t.text();
    t.send("rat" + test_support::key::enter);
    ASSERT_TRUE(t.wait_for("Do you want to see the list? [Y]/N")) << t.text();
    t.send(test_support::key::enter);
    ASSERT_TRUE(t.wait_for("Last, Next, or [Q]uit?")) << t.text();
    const std::vector<std::string> page = t.rows();
    std::vector<std::string> colours;
    for (int y = 1; y <= 25; ++y) colours.push_back(t.colour_runs(y));

    const std::pair<int, int> sizes[] = {{100, 30}, {60, 20}, {80, 24}, {79, 25}, {132, 50},
                                         {40, 10},  {81, 26}, {20, 5},  {80, 25}, {200, 60}};
    for (int round = 0; round < 3; ++round)
        for (auto [w, h] : sizes) t.resize(w, h);
    t.resize(80, 25);
    // The text of a row can be back before its colours are: wait for both.
    const auto all_colours = [&] {
        std::vector<std::string> now;
        for (int y = 1; y <= 25; ++y) now.push_back(t.colour_runs(y));
        return now;
    };
    EXPECT_TRUE(t.wait_until([&] { return t.rows() == page && all_colours() == colours; }))
        << t.text();
    for (int y = 1; y <= 25; ++y) EXPECT_EQ(t.colour_runs(y), colours[y - 1]) << "row " << y;

    t.send(test_support::key::pgdn);
    EXPECT_TRUE(t.wait_for("21)")) << t.text();
}

} // namespace
