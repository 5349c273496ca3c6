// Starts a program in the end-to-end harness's terminal and records, in the folder given
// first, its process id ("pid") and how it ended ("status": the exit status, or 128 + the
// signal), each file written whole. It ignores the terminal's signals itself, so that Ctrl-C
// reaches only the program, as from a shell.
//
// It then holds the terminal until the terminal goes away (the harness ends the tmux server):
// tmux forgets what the pane's program wrote and it has not yet read as soon as the pane's
// own process ends, so a program's last output (a screen printed as it ends) was lost now
// and then on a busy machine. Keys typed meanwhile are read and dropped.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void record(const std::string& dir, const char* name, long value) {
    std::string path = dir + "/" + name;
    std::string part = path + ".part";
    if (FILE* f = std::fopen(part.c_str(), "w")) {
        std::fprintf(f, "%ld\n", value);
        std::fclose(f);
        std::rename(part.c_str(), path.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string dir = argv[1];
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        std::perror(argv[2]);
        _exit(127);
    }
    for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) std::signal(sig, SIG_IGN);
    record(dir, "pid", pid);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {}
    record(dir, "status", WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
    for (;;) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        if (poll(&in, 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) break;
        char buf[256];
        if (read(STDIN_FILENO, buf, sizeof buf) < 0 && errno != EINTR && errno != EAGAIN) break;
    }
    return 0;
}
