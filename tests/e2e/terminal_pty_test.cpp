// The demo on a bare pseudo-terminal, where the test sees every byte the program writes and
// can take the terminal away.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

const char* const demo = TEST_BIN_DIR "/tests/term_demo";

// Starts the demo on a new pseudo-terminal of 80 columns and 25 rows (or rows), as its
// controlling terminal or not.
pid_t start_on_pty(int& master, bool controlling, unsigned short rows = 25) {
    int slave = -1;
    winsize ws{};
    ws.ws_row = rows;
    ws.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        if (controlling) {
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
        }
        for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
        close(slave);
        close(master);
        setenv("TERM", "xterm", 1);
        execl(demo, demo, "keys", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    return pid;
}

// Reads the terminal's output until it holds text, within a bound; seen gets what was read.
bool wait_output(int master, const std::string& text, std::string& seen) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) return false;
        seen.append(buf, static_cast<std::size_t>(n));
        if (seen.find(text) != std::string::npos) return true;
    }
    return false;
}

// The child's exit status, or -1 when it has not ended within the bound (it is then killed).
int wait_end(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int st = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &st, WNOHANG) == pid)
            return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // polling interval
    }
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
    return -1;
}

TEST(terminal_gone, ends_with_status_1) {
    for (bool controlling : {false, true}) {
        int master = -1;
        pid_t pid = start_on_pty(master, controlling);
        ASSERT_GT(pid, 0);
        std::string seen;
        ASSERT_TRUE(wait_output(master, "keys:", seen)) << "controlling " << controlling;
        close(master); // end of input, and a hang-up for a controlling terminal
        EXPECT_EQ(wait_end(pid), 1) << "controlling " << controlling;
    }
}

TEST(terminal_pty, a_key_redraws_only_what_changed) {
    int master = -1;
    pid_t pid = start_on_pty(master, false);
    ASSERT_GT(pid, 0);
    std::string seen;
    ASSERT_TRUE(wait_output(master, "1:", seen));
    ASSERT_EQ(write(master, "a", 1), 1);
    std::string update;
    ASSERT_TRUE(wait_output(master, "97", update));
    // The whole screen is some 2000 cells; one key's echo is a few of them.
    EXPECT_LT(update.size(), 64u) << update;
    ASSERT_EQ(write(master, "q", 1), 1);
    EXPECT_EQ(wait_end(pid), 0);
    close(master);
}

// A window of 80x24 is asked to grow by a row (the window-size request); once it has, the
// screen is drawn, and at the end the window is asked back to its size.
TEST(terminal_pty, window_of_80x24_asks_for_a_row_and_gives_it_back) {
    int master = -1;
    pid_t pid = start_on_pty(master, true, 24);
    ASSERT_GT(pid, 0);
    std::string seen;
    ASSERT_TRUE(wait_output(master, "\x1b[8;25;80t", seen)) << seen;
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0); // the terminal follows
    ASSERT_TRUE(wait_output(master, "keys:", seen)) << seen;
    ASSERT_EQ(write(master, "q", 1), 1);
    std::string end;
    EXPECT_TRUE(wait_output(master, "\x1b[8;24;80t", end)) << end;
    EXPECT_EQ(wait_end(pid), 0);
    close(master);
}

} // namespace
