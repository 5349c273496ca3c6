#include "platform/output/checked_stdio.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dos {

ssize_t checked_stdout::write_through(void* cookie, const char* bytes, std::size_t n) {
    auto* self = static_cast<checked_stdout*>(cookie);
    self->wrote_ = true;
    // Once a write has failed the rest is dropped, as checked_output drops it.
    for (std::size_t done = 0; done < n && self->failure_ == 0;) {
        const ssize_t w = ::write(STDOUT_FILENO, bytes + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            self->failure_ = w < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(w);
    }
    if (self->failure_ != 0) {
        errno = self->failure_;
        return -1;
    }
    return static_cast<ssize_t>(n);
}

checked_stdout::checked_stdout() {
    if (fcntl(STDOUT_FILENO, F_GETFD) < 0) {
        // As checked_output does: the number is taken by /dev/null, so that no file opened
        // later gets it and a write meant for the output reaches that file.
        failure_ = EBADF;
        const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null_fd >= 0 && null_fd != STDOUT_FILENO) {
            ::dup2(null_fd, STDOUT_FILENO);
            ::close(null_fd);
        }
    }
    cookie_io_functions_t io{};
    io.write = write_through;
    own_ = fopencookie(this, "w", io);
    if (!own_) return; // stdio stays as it is, and its end is checked as well as it can be
    std::setvbuf(own_, nullptr, isatty(STDOUT_FILENO) == 1 ? _IOLBF : _IOFBF, 0);
    saved_ = stdout;
    stdout = own_;
}

checked_stdout::~checked_stdout() {
    finish();
}

int checked_stdout::finish() {
    if (finished_) return wrote_ ? failure_ : 0;
    finished_ = true;
    if (own_) {
        std::fflush(own_);
        stdout = saved_;
        std::fclose(own_);
        own_ = nullptr;
    } else if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        wrote_ = true;
        if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
    }
    if (::close(STDOUT_FILENO) != 0 && failure_ == 0 && errno != EINTR) failure_ = errno;
    return wrote_ ? failure_ : 0;
}

int end_output(const char* program, int failure, int status, int failure_status) {
    if (failure == 0) return status;
    std::fprintf(stderr, "%s: standard output: %s\n", program, error_text(failure).c_str());
    return failure_status;
}

std::string error_text(int errno_value) {
    return std::strerror(errno_value);
}

} // namespace dos
