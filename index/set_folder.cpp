#include "index/set_folder.h"

#include "tindral/format/index_files.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <strings.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tindral_index {

namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

bool is_leftover_name(const std::string& name) {
    std::string_view n = name;
    if (!n.starts_with('.')) return false;
    n.remove_prefix(1);
    if (n.ends_with(".old")) n.remove_suffix(4);
    if (!n.ends_with(".tmp")) return false;
    n.remove_suffix(4);
    // What is left is the file's own name, a dot, and the writer's process and attempt.
    const std::size_t dot = n.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view run = n.substr(dot + 1);
    const std::size_t dash = run.find('-');
    if (dash == std::string_view::npos || !all_digits(run.substr(0, dash)) ||
        !all_digits(run.substr(dash + 1)))
        return false;
    const std::string stem(n.substr(0, dot));
    std::vector<const char*> names(std::begin(tindral::format::index_file_names),
                                   std::end(tindral::format::index_file_names));
    names.push_back(tindral::format::data_name);
    names.push_back("KELVORA.BAK");
    for (const char* own : names)
        if (strcasecmp(stem.c_str(), own) == 0) return true;
    return false;
}

std::string set_folder::hold_it(const std::string& dir, const std::string& shown, hold how) {
    fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return shown + ": " + std::strerror(errno);
    const int kind = how == hold::write ? LOCK_EX : LOCK_SH;
    int locked = ::flock(fd_, kind | LOCK_NB);
    // Readers hold the folder shared for the few milliseconds of their reading: a writer
    // waits for them without a word, and says so only when the wait goes on.
    for (int tries = 0; locked != 0 && errno == EWOULDBLOCK && tries < 100; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        locked = ::flock(fd_, kind | LOCK_NB);
    }
    if (locked != 0 && errno == EWOULDBLOCK) {
        std::fprintf(stderr,
                     "tindral-index: %s: another run of tindral-index is at work here; waiting "
                     "for it to end\n",
                     shown.c_str());
        while ((locked = ::flock(fd_, kind)) != 0 && errno == EINTR) {}
    }
    if (locked != 0) {
        const int e = errno;
        ::close(fd_);
        fd_ = -1;
        return shown + ": cannot lock the folder: " + std::strerror(e);
    }
    return "";
}

set_folder::~set_folder() {
    if (fd_ >= 0) ::close(fd_);
}

void set_folder::remove_leftovers() const {
    const int listing = ::dup(fd_);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    // The names first, then the removals, so that the listing is never changed under it.
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(dir))
        if (is_leftover_name(e->d_name)) found.emplace_back(e->d_name);
    ::closedir(dir);
    for (const std::string& name : found) ::unlinkat(fd_, name.c_str(), 0);
}

int set_folder::sync() const {
    return ::fsync(fd_) == 0 ? 0 : errno;
}

} // namespace tindral_index
