/*
 * Reads from one owned descriptor and turns host failures into DOS error numbers. Both read calls
 * draw on one byte budget, which lets a planned fault strike after a set number of bytes. Size,
 * time and remaining length all come through file_state, which prefers the stat noted at opening
 * to a new fstat. Closing or moving from an object leaves its descriptor at -1, and calls on it
 * then return invalid_handle.
 */
#include "platform/files/input_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

input_file::input_file(input_file&& o) noexcept
    : fd_(o.fd_), opened_(o.opened_), read_budget_(o.read_budget_), read_fault_(o.read_fault_) {
    o.fd_ = -1;
}

input_file& input_file::operator=(input_file&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = o.fd_;
        opened_ = o.opened_;
        read_budget_ = o.read_budget_;
        read_fault_ = o.read_fault_;
        o.fd_ = -1;
    }
    return *this;
}

input_file::~input_file() {
    close();
}

int input_file::read(void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return err::invalid_handle;
    const bool faulty = size > read_budget_;
    // With a budget of 10 and a size of 16, 10 bytes are read and got is 10, yet the planned fault
    // is returned; the next read gets 0 bytes and fails again.
    const std::size_t want = faulty ? read_budget_ : size;
    auto* p = static_cast<char*>(buffer);
    while (got < want) {
        const ssize_t n = ::read(fd_, p + got, want - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EISDIR ? err::access_denied : dos_error_from_errno(errno);
        // The end of the file is no error: callers such as read_all know it by got being less than
        // size.
        if (n == 0) return 0;
        got += static_cast<std::size_t>(n);
    }
    read_budget_ -= got;
    return faulty ? read_fault_ : 0;
}

int input_file::read_some(void* buffer, std::size_t size, std::size_t& got) {
    got = 0;
    if (fd_ < 0) return err::invalid_handle;
    const bool faulty = size > read_budget_;
    const std::size_t want = faulty ? read_budget_ : size;
    ssize_t n = 0;
    do {
        n = ::read(fd_, buffer, want);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EISDIR ? err::access_denied : dos_error_from_errno(errno);
    got = static_cast<std::size_t>(n);
    read_budget_ -= got;
    // One read may give less than want, as a pipe does, so the fault waits until the budget is
    // used up.
    return faulty && got == want ? read_fault_ : 0;
}

int input_file::seek(std::uint64_t offset) {
    if (fd_ < 0) return err::invalid_handle;
    if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return dos_error_from_errno(errno);
    return 0;
}

int input_file::file_state(opened& out) const {
    if (fd_ < 0) return err::invalid_handle;
    // A noted size stays that of the opening, even if the file grows afterwards.
    if (opened_.known) {
        out = opened_;
        return 0;
    }
    struct stat st;
    if (fstat(fd_, &st) != 0) return dos_error_from_errno(errno);
    out = opened{true, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    return 0;
}

int input_file::bytes_left(std::uint64_t& out) const {
    opened st;
    if (int e = file_state(st)) return e;
    // A pipe has no position, so this fails there and read_all falls back to its large chunk.
    const off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return dos_error_from_errno(errno);
    out = st.size > at ? static_cast<std::uint64_t>(st.size - at) : 0;
    return 0;
}

int input_file::size(std::uint64_t& out) const {
    opened st;
    if (int e = file_state(st)) return e;
    out = st.size > 0 ? static_cast<std::uint64_t>(st.size) : 0;
    return 0;
}

int input_file::stamp(packed_stamp& out) const {
    opened st;
    if (int e = file_state(st)) return e;
    out = pack_time(st.mtime_sec);
    return 0;
}

int input_file::stamp(file_stamp& out) const {
    packed_stamp p;
    if (int e = stamp(p)) return e;
    out = unpack_stamp(p);
    return 0;
}

int input_file::modified(std::int64_t& ns) const {
    opened st;
    if (int e = file_state(st)) return e;
    ns = st.mtime_sec * 1000000000 + st.mtime_nsec;
    return 0;
}

int input_file::close() {
    if (fd_ < 0) return err::invalid_handle;
    const int r = ::close(fd_);
    // Cleared whatever close returned: after EINTR Linux has already freed the number, and a
    // second close could hit another file's descriptor.
    fd_ = -1;
    opened_ = opened{};
    return r == 0 || errno == EINTR ? 0 : dos_error_from_errno(errno);
}

} // namespace dos
