#include "pakpeek_process.h"

#include "support/other_user.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pakpeek_test {

namespace {
constexpr auto bound = std::chrono::seconds(60);

outcome run(const std::vector<std::string>& args, const std::function<bool()>& enter,
            bool as_other_user, std::size_t memory_limit) {
    const std::string program = as_other_user
                                    ? test_support::reachable_copy(TEST_BIN_DIR "/pakpeek")
                                    : std::string(TEST_BIN_DIR "/pakpeek");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2], err_fds[2];
    if (pipe(fds) != 0 || pipe(err_fds) != 0) ADD_FAILURE() << "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(err_fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        close(err_fds[0]);
        close(err_fds[1]);
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        if (!enter()) _exit(126);
        const rlimit limit{memory_limit, memory_limit};
        if (memory_limit > 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
        if (as_other_user && !test_support::become_other_user()) _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    close(err_fds[1]);
    outcome result;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    char buf[65536];
    pollfd p[2] = {{fds[0], POLLIN, 0}, {err_fds[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    while (p[0].fd >= 0 || p[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(p, 2, static_cast<int>(left.count())) == 0) {
            ADD_FAILURE() << "pakpeek did not finish in time";
            kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (p[i].fd < 0 || p[i].revents == 0) continue;
            const ssize_t n = read(p[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                close(p[i].fd);
                p[i].fd = -1;
                continue;
            }
            into[i]->append(buf, static_cast<std::size_t>(n));
        }
    }
    for (const pollfd& q : p)
        if (q.fd >= 0) close(q.fd);
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {}
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    return result;
}

} // namespace

outcome run_pakpeek(const std::vector<std::string>& args, const std::string& cwd,
                    bool as_other_user) {
    return run(
        args, [&] { return chdir(cwd.c_str()) == 0; }, as_other_user, 0);
}

outcome run_pakpeek_limited(const std::vector<std::string>& args, const std::string& cwd,
                            std::size_t memory_limit) {
    return run(
        args, [&] { return chdir(cwd.c_str()) == 0; }, false, memory_limit);
}

outcome run_pakpeek_entered(const std::vector<std::string>& args,
                            const std::function<bool()>& enter) {
    return run(args, enter, false, 0);
}

std::string compressed_header() {
    std::string h = regular_header();
    h.replace(28, 4, "LZ91");
    return h;
}

std::string regular_header() {
    std::string h(64, '\0');
    h[0] = 'M';
    h[1] = 'Z';
    h[2] = '\x90';
    h[8] = 0x02;
    return h;
}

} // namespace pakpeek_test
