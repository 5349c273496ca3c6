// The drive's files that are no regular files: pipes read as response lists, and the names
// of what cannot be read as a file at all.
#include "platform/files/drive.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

std::string_view kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "";
}

} // namespace

int drive::open_stream(std::string_view dos_path_text, input_file& out,
                       std::string_view* kind) const {
    out.close();
    std::string host;
    if (int e = resolve(dos_path_text, host)) return e;
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return dos_error_from_errno(errno);
    if (S_ISREG(st.st_mode)) return open_regular(host, out);
    if (!S_ISFIFO(st.st_mode)) {
        if (kind) *kind = kind_of(st.st_mode);
        return err::access_denied;
    }
    // No O_NONBLOCK here: a reader that does not wait for the FIFO's writer reads its end
    // at once. A pipe that is there already (/dev/stdin) opens without waiting.
    int fd = -1;
    do fd = ::open(host.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return dos_error_from_errno(errno);
    if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode))) {
        if (kind) *kind = kind_of(st.st_mode);
        ::close(fd);
        return err::access_denied;
    }
    out.fd_ = fd;
    out.read_budget_ = faults_.read_fails_after;
    out.read_fault_ = faults_.read_error;
    return 0;
}

bool drive::names_directory(std::string_view dos_path_text) const {
    std::string host;
    if (resolve(dos_path_text, host) != 0) return false;
    struct stat st;
    return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string_view drive::odd_kind(std::string_view dos_path_text) const {
    // Not resolve, which passes a dead link over as nothing.
    std::string dir, last, name;
    if (resolve_parent(dos_path_text, dir, last) != 0 || last.empty()) return "";
    if (find_entry(dir, last, name) != 0) return "";
    const std::string host = host_join(dir, name);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) return "";
    if (S_ISLNK(st.st_mode) && stat(host.c_str(), &st) != 0)
        return errno == ENOENT ? "a symbolic link to nothing" : "";
    return S_ISDIR(st.st_mode) ? "" : kind_of(st.st_mode);
}

std::string drive::why_unreadable(std::string_view dos_path_text) const {
    std::string dir, last, name;
    if (resolve_parent(dos_path_text, dir, last) != 0 || last.empty()) return "";
    if (int e = find_entry(dir, last, name); e != 0)
        // A name that only its folder's listing could find cannot be said to be missing.
        return e == err::access_denied
                   ? "its folder cannot be read, so whether it is there cannot be told"
                   : "";
    const std::string host = host_join(dir, name);
    struct stat st;
    if (lstat(host.c_str(), &st) != 0) return "";
    if (S_ISLNK(st.st_mode) && stat(host.c_str(), &st) != 0)
        return errno == EACCES ? "not readable" : "a symbolic link to nothing";
    if (!S_ISREG(st.st_mode))
        return "not a regular file (" + std::string(kind_of(st.st_mode)) + ")";
    // A regular file: whether this process may read it, without opening it.
    if (::faccessat(AT_FDCWD, host.c_str(), R_OK, AT_EACCESS) != 0 && errno == EACCES)
        return "not readable";
    return "";
}

} // namespace dos
