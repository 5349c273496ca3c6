#include "platform/output/spooler.h"

#include "platform/text/cp437.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace dos {

namespace {

constexpr const char* not_available = "Printer not available";
// Enough of lp's complaint for one screen row; the rest is read and dropped.
constexpr std::size_t max_message = 4096;

struct pipe_pair {
    int read_end = -1, write_end = -1;
    bool open() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        read_end = fds[0];
        write_end = fds[1];
        return true;
    }
};

void close_fd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// The first line of lp's message with something in it, without surrounding blanks or
// control characters.
std::string first_line(std::string_view text) {
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        std::string clean;
        for (char c : line) clean += static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c;
        auto from = clean.find_first_not_of(' ');
        if (from != std::string::npos)
            return clean.substr(from, clean.find_last_not_of(' ') - from + 1);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return {};
}

// A descriptor that becomes readable when the process ends, or -1 where the kernel has none.
int end_watch(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Whether lp has ended (reaped into status), without waiting.
bool ended(pid_t pid, int& status) {
    int r;
    while ((r = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {}
    return r == pid || r < 0;
}

void take_message(int fd, std::string& message, bool& open) {
    char buf[4096];
    ssize_t r = read(fd, buf, sizeof buf);
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (r <= 0) {
        open = false;
        return;
    }
    if (message.size() < max_message) message.append(buf, static_cast<std::size_t>(r));
}

// Feeds the job to lp's standard input while reading its standard error, so neither side
// can stall the other, until lp has ended; then takes what lp wrote before it ended. A child
// that lp leaves behind holding either pipe cannot keep the program waiting. Returns false
// when lp stopped taking the job before its end.
bool exchange(pid_t pid, int& to_lp, int& from_lp, std::string_view job, std::string& message,
              int& status) {
    fcntl(to_lp, F_SETFL, fcntl(to_lp, F_GETFL) | O_NONBLOCK);
    fcntl(from_lp, F_SETFL, fcntl(from_lp, F_GETFL) | O_NONBLOCK);
    int watch = end_watch(pid);
    std::size_t sent = 0;
    bool whole = true, errors_open = true;
    if (job.empty()) close_fd(to_lp);
    for (;;) {
        if (ended(pid, status)) break;
        pollfd fds[3];
        nfds_t count = 0;
        if (watch >= 0) fds[count++] = {watch, POLLIN, 0};
        if (to_lp >= 0) fds[count++] = {to_lp, POLLOUT, 0};
        if (errors_open) fds[count++] = {from_lp, POLLIN, 0};
        // Without an end watch lp's end is looked for every few milliseconds.
        if (poll(fds, count, watch >= 0 ? -1 : 20) < 0 && errno != EINTR) {
            whole = false;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0 || fds[i].fd == watch) continue;
            if (fds[i].fd == to_lp) {
                ssize_t w = write(to_lp, job.data() + sent, job.size() - sent);
                if (w < 0 && (errno == EAGAIN || errno == EINTR)) continue;
                if (w < 0) {
                    whole = false;
                    close_fd(to_lp);
                    continue;
                }
                sent += static_cast<std::size_t>(w);
                if (sent == job.size()) close_fd(to_lp);
            } else {
                take_message(from_lp, message, errors_open);
            }
        }
    }
    if (to_lp >= 0) whole = false; // lp ended before it had the whole job
    // What lp wrote is in the pipe by now; a child's endless writing is not waited for.
    for (std::size_t taken = 0; errors_open && taken < 16; ++taken)
        take_message(from_lp, message, errors_open);
    if (watch >= 0) close(watch);
    close_fd(to_lp);
    close_fd(from_lp);
    return whole;
}

} // namespace

std::string spooler_printer::print(std::string_view job) {
    pipe_pair input, errors;
    if (!input.open()) return not_available;
    if (!errors.open()) {
        close_fd(input.read_end);
        close_fd(input.write_end);
        return not_available;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input.read_end, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors.write_end, STDERR_FILENO);
    // lp starts with no signal blocked and with the default actions for a broken pipe and
    // the file-size limit, as from a shell, whatever this program has set for itself.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, broken_pipe, defaults;
    sigemptyset(&none);
    sigemptyset(&broken_pipe);
    sigaddset(&broken_pipe, SIGPIPE);
    defaults = broken_pipe;
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char lp[] = "lp", silent[] = "-s", option[] = "-o", text[] = "document-format=text/plain";
    char* argv[] = {lp, silent, option, text, nullptr};
    pid_t pid = -1;
    int spawned = posix_spawnp(&pid, lp, &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close_fd(input.read_end);
    close_fd(errors.write_end);
    if (spawned != 0) {
        close_fd(input.write_end);
        close_fd(errors.read_end);
        return not_available;
    }

    // An lp that ends before it has read the whole job must not end this program with a
    // broken-pipe signal: the signal is held back while writing and then taken away.
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &broken_pipe, &before);
    std::string message;
    int status = 0;
    bool whole = exchange(pid, input.write_end, errors.read_end, job, message, status);
    const timespec no_wait{0, 0};
    while (sigtimedwait(&broken_pipe, nullptr, &no_wait) == SIGPIPE) {}
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    if (whole && WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    std::string line = first_line(utf8_to_cp437(message));
    return line.empty() ? not_available : line;
}

} // namespace dos
