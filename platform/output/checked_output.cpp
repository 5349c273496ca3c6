/*
 * Gathers output in a buffer and sends it to the descriptor through drain, which overflow, xsputn,
 * sync, finish and the destructor share. The first error stays in failure_ and stops all later
 * writes. finish belongs at the end, because it closes the descriptor; the destructor only drains,
 * and only when finish has not run.
 */
#include "platform/output/checked_output.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dos {

namespace {
constexpr std::size_t buffer_size = 65536;
} // namespace

checked_output::checked_output(int fd)
    : fd_(fd), line_buffered_(isatty(fd) == 1), buf_(buffer_size) {
    if (fcntl(fd, F_GETFD) < 0) {
        failure_ = EBADF;
        const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // When fd is the lowest free number, open returns fd itself; it is then already in place
        // and must stay open.
        if (null_fd >= 0 && null_fd != fd) {
            ::dup2(null_fd, fd);
            ::close(null_fd);
        }
    }
    setp(buf_.data(), buf_.data() + buf_.size());
}

checked_output::~checked_output() {
    if (!finished_) drain();
}

bool checked_output::drain() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    // Once a write has failed the rest is dropped: the run's report is lost either way, and
    // bytes behind a gap would read as a whole report.
    while (left > 0 && failure_ == 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so it counts as EIO; retrying it could loop
        // forever.
        if (n <= 0) {
            failure_ = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Resets the buffer after a failure too, so unsent bytes are dropped, not sent again.
    setp(buf_.data(), buf_.data() + buf_.size());
    return failure_ == 0;
}

checked_output::int_type checked_output::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    // An eof argument asks only for a flush, and not_eof turns it into a value that means success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    if (line_buffered_ && traits_type::to_char_type(c) == '\n' && !drain())
        return traits_type::eof();
    return c;
}

std::streamsize checked_output::xsputn(const char* s, std::streamsize n) {
    if (failure_ != 0) return 0;
    std::streamsize done = 0;
    while (done < n) {
        if (pptr() == epptr() && !drain()) return done;
        // With 10 bytes free and 25 to write, 10 are copied, the buffer is drained, and the other
        // 15 follow.
        const std::streamsize part = std::min<std::streamsize>(epptr() - pptr(), n - done);
        std::memcpy(pptr(), s + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    if (line_buffered_ && std::memchr(s, '\n', static_cast<std::size_t>(n)) && !drain()) return 0;
    return done;
}

int checked_output::sync() {
    return drain() ? 0 : -1;
}

int checked_output::finish() {
    // A second call must not close again, as the number may by then belong to another file.
    if (finished_) return failure_;
    finished_ = true;
    drain();
    if (::close(fd_) != 0 && failure_ == 0 && errno != EINTR) failure_ = errno;
    return failure_;
}

void fail_writes_over_size_limit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace dos
