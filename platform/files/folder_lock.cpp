#include "platform/files/folder_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace dos {

folder_lock& folder_lock::operator=(folder_lock&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = o.fd_;
        o.fd_ = -1;
    }
    return *this;
}

bool folder_lock::hold_shared(const std::string& dir, std::chrono::milliseconds wait,
                              const std::function<void()>& waiting) {
    release();
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Polled rather than waited for, so that the wait has its bound without a timer; a
    // writer's run is a matter of milliseconds to a few seconds.
    const auto until = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            fd_ = fd;
            return true;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= until)
            break;
        if (waiting && pause == std::chrono::milliseconds(1)) waiting();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    ::close(fd);
    return false;
}

void folder_lock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

} // namespace dos
