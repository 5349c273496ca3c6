#include "platform/system/descriptors.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dos {

descriptor_source::descriptor_source()
    : pidfd_(static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0))) {
    if (pidfd_ < 0) return;
    // Copies may be refused (an older kernel, a seccomp filter): then there is no source.
    const int probe = copy(pidfd_);
    if (probe >= 0) {
        ::close(probe);
        return;
    }
    ::close(pidfd_);
    pidfd_ = -1;
}

descriptor_source::~descriptor_source() {
    if (pidfd_ >= 0) ::close(pidfd_);
}

int descriptor_source::copy(int fd) const {
    return pidfd_ < 0 ? -1 : static_cast<int>(syscall(SYS_pidfd_getfd, pidfd_, fd, 0));
}

bool own_descriptor_table() {
    return unshare(CLONE_FILES) == 0;
}

} // namespace dos
