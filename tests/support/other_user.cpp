#include "other_user.h"

#include "temp_dir.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <grp.h>
#include <map>
#include <memory>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test_support {

namespace {

constexpr const char* user_name = "nobody";

struct ids {
    bool found = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Looked up once, before any fork, so that a child only makes system calls.
const ids& other() {
    static const ids found = [] {
        ids r;
        if (const passwd* pw = ::getpwnam(user_name)) r = {true, pw->pw_uid, pw->pw_gid};
        return r;
    }();
    return found;
}

// The folder of the copies. Only the process that made it removes it, not a forked child
// that ends through exit().
class shared_folder {
  public:
    ~shared_folder() {
        if (::getpid() != owner_) static_cast<void>(dir_.release());
    }
    const fs::path& path() const { return dir_->path(); }
    std::map<std::string, std::string> copies;

  private:
    std::unique_ptr<temp_dir> dir_ = std::make_unique<temp_dir>("shared-");
    pid_t owner_ = ::getpid();
};

} // namespace

std::string no_other_user() {
    if (::geteuid() != 0)
        return "needs root to act as another user, and runs as uid " + std::to_string(::geteuid());
    if (!other().found) return std::string("no user ") + user_name + " to act as";
    return "";
}

bool become_other_user() {
    const ids& u = other();
    return u.found && ::setgroups(0, nullptr) == 0 && ::setresgid(u.gid, u.gid, u.gid) == 0 &&
           ::setresuid(u.uid, u.uid, u.uid) == 0;
}

int as_other_user(const std::function<int()>& body) {
    other();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return 101;
    if (pid == 0) {
        int code = 100;
        if (become_other_user()) {
            try {
                code = body();
            } catch (...) {
                code = 101;
            }
        }
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 101;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

std::string reachable_copy(const std::string& path) {
    other(); // a program is copied to be run by a child that becomes the user
    static shared_folder folder;
    auto [at, added] = folder.copies.try_emplace(path);
    if (added) {
        // The same name may come from two folders: each copy gets a folder of its own.
        const fs::path dir = folder.path() / std::to_string(folder.copies.size());
        fs::create_directory(dir);
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        const fs::path to = dir / fs::path(path).filename();
        fs::copy_file(path, to);
        at->second = to.string();
    }
    return at->second;
}

} // namespace test_support
