// What make run does, in a real terminal: tindral started in build/sample reaches its menu
// without a question, and Q ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// tmux on a server of this test's own, so nothing else's sessions are touched.
class tmux_server {
  public:
    tmux_server() : socket_("tindral-make-run-" + std::to_string(::getpid())) {}
    ~tmux_server() { run("kill-server"); }

    std::string run(const std::string& args, int* status = nullptr) const {
        std::string out;
        FILE* p = ::popen(("tmux -L " + socket_ + " " + args + " 2>/dev/null").c_str(), "r");
        if (!p) return out;
        char buf[4096];
        for (std::size_t got; (got = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, got);
        int ws = ::pclose(p);
        if (status) *status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
        return out;
    }

    // Waits, within the bound, until the pane shows text; returns whether it did.
    bool wait_for(const std::string& text, std::chrono::seconds bound = std::chrono::seconds(10)) {
        auto until = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < until) {
            last_screen = run("capture-pane -p -t run");
            if (last_screen.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    std::string last_screen;

  private:
    std::string socket_;
};

} // namespace

TEST(make_run, reaches_the_menu_without_a_question) {
    std::string dir = std::string(TEST_BIN_DIR) + "/sample";
    tmux_server tmux;
    int status = -1;
    tmux.run("new-session -d -s run -x 80 -y 25 \"cd '" + dir +
                 "' && ../tindral; echo tindral ended with \\$?; sleep 60\"",
             &status);
    ASSERT_EQ(status, 0) << "tmux could not start";
    ASSERT_TRUE(tmux.wait_for("Assonances, Rimes, Suffixes, [Q]uit?")) << tmux.last_screen;
    EXPECT_EQ(tmux.last_screen.find("What drive"), std::string::npos) << tmux.last_screen;
    tmux.run("send-keys -t run q");
    EXPECT_TRUE(tmux.wait_for("tindral ended with 0")) << tmux.last_screen;
}
