/*
 * Starts a child with its standard streams redirected, gathers its two output streams as they
 * arrive, then reaps it and records how it ended. Input comes from a file prepared before the
 * fork, so the parent only has to read. One poll loop serves both output pipes, because draining
 * them one after the other could leave the child blocked on a full pipe. The parent closes its
 * write ends first; otherwise end of file would never arrive.
 */
#include "support/run_program.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

namespace {

// A file holding text, at its start, for the child's standard input: a pipe would need a
// writer beside the readers, and a program may never read what it was given.
int input_fd(const std::optional<std::string>& input) {
    if (!input) return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int fd = ::memfd_create("input", MFD_CLOEXEC);
    if (fd < 0) return fd;
    // A write may take only part of the text, so the loop goes on from done. Writing leaves the
    // offset at the end, and the child shares that offset, hence the rewind afterwards.
    for (std::size_t done = 0; done < input->size();) {
        const ssize_t n = ::write(fd, input->data() + done, input->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

} // namespace

run_outcome run_program(const std::vector<std::string>& argv, const run_options& options) {
    run_outcome result;
    std::vector<std::string> copies = argv;
    std::vector<char*> args;
    // The pointers in args lead into copies, which must stay unchanged until exec; exec also needs
    // the closing null.
    for (std::string& a : copies) args.push_back(a.data());
    args.push_back(nullptr);

    int out[2], err[2];
    if (argv.empty() || ::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    const int in = input_fd(options.input);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // dup2 clears close-on-exec on the copies; the originals close at exec.
        ::dup2(in, 0);
        ::dup2(out[1], 1);
        ::dup2(options.merge_stderr ? out[1] : err[1], 2);
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        if (options.in_child && !options.in_child()) ::_exit(126);
        if (options.search_path) {
            ::execvp(args[0], args.data());
        } else {
            ::execv(args[0], args.data());
        }
        ::_exit(127);
    }
    ::close(in);
    ::close(out[1]);
    ::close(err[1]);
    if (pid < 0) {
        ::close(out[0]);
        ::close(err[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + options.bound;
    pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    char buf[65536];
    // A finished stream gets descriptor -1, which poll ignores; the loop ends when both are -1.
    // With merge_stderr the err pipe has no writer left, so it ends at once and result.err stays
    // empty.
    while (p[0].fd >= 0 || p[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        const int ready = left.count() > 0 ? ::poll(p, 2, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            result.timed_out = true;
            ::kill(pid, SIGKILL);
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: a hangup without data makes read return
            // 0, which closes the stream.
            if (p[i].fd < 0 || p[i].revents == 0) continue;
            const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(p[i].fd);
                p[i].fd = -1;
                continue;
            }
            into[i]->append(buf, static_cast<std::size_t>(n));
        }
    }
    for (const pollfd& q : p)
        if (q.fd >= 0) ::close(q.fd);
    int ws = 0;
    while (::waitpid(pid, &ws, 0) < 0 && errno == EINTR) {}
    // A child ended by SIGKILL keeps status -1 and gets signal 9, so shell_status() gives 137.
    if (WIFEXITED(ws)) result.status = WEXITSTATUS(ws);
    if (WIFSIGNALED(ws)) result.signal = WTERMSIG(ws);
    return result;
}

} // namespace test_support
