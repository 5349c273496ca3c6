/*
 * Writes a file under a temporary name beside its target and renames it into place on commit().
 * The steps nest: commit() calls finish(), which calls sync(), which calls prepare(), so one call
 * to commit() does whatever was not done ahead. A failure in them or in write() is kept in failed_
 * and ends in abandon(), which removes the temporary file. Each temporary path is also noted in a
 * fixed table of static storage, which a signal handler can read without allocating or locking.
 */
#include "platform/files/output_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {

namespace {

// The temporary files being written, for remove_unfinished_files: a path is complete before
// its slot reads as ready, and a slot is released only after its file was renamed or removed.
struct unfinished_file {
    std::atomic<bool> used{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX] = {};
};
unfinished_file unfinished[8];

// Returns the slot, or -1 when the path does not fit or all 8 slots are taken; start() then goes
// on without a note.
int note_unfinished(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < 8; ++i) {
        bool was = false;
        // The exchange claims a slot for one thread only, so two files started at once never write
        // into the same path.
        if (!unfinished[i].used.compare_exchange_strong(was, true)) continue;
        std::memcpy(unfinished[i].path, path.c_str(), path.size() + 1);
        unfinished[i].ready.store(true);
        return i;
    }
    return -1;
}

void forget_unfinished(int& slot) {
    if (slot < 0) return;
    // ready falls before used: in the other order a new owner could be rewriting the path while it
    // still reads as ready.
    unfinished[slot].ready.store(false);
    unfinished[slot].used.store(false);
    slot = -1;
}

} // namespace

void remove_unfinished_files() noexcept {
    for (unfinished_file& f : unfinished)
        if (f.ready.load()) ::unlink(f.path);
}

int output_file::start(const std::string& final_path, const std::string& existing) {
    const auto slash = final_path.rfind('/');
    const std::string home = final_path.substr(0, slash + 1);
    // For "/d/A.TXT" and process 1234 the first name tried is "/d/.A.TXT.1234-0.tmp". The cut at
    // 200 bytes leaves room for the additions within the usual limit of 255 for a name. Staying in
    // the same directory lets the rename work, which cannot cross file systems.
    const std::string stem = final_path.substr(slash + 1, 200);
    int fd = -1;
    std::string temp;
    // The name is noted for remove_unfinished_files before the file exists, so that a signal
    // can never come between the file's creation and its note.
    int slot = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = home + "." + stem + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) +
               ".tmp";
        forget_unfinished(slot);
        slot = note_unfinished(temp);
        if (existing.empty()) {
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        } else if (::link(existing.c_str(), temp.c_str()) == 0) {
            // A second name of the existing file, opened only to be synced.
            fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
            if (fd < 0) {
                const int e = errno;
                ::unlink(temp.c_str());
                forget_unfinished(slot);
                return dos_error_from_errno(e);
            }
        }
        // EEXIST means that the name is taken, and the next attempt number is tried; other errors
        // would only repeat.
        if (fd < 0 && errno != EEXIST) {
            const int e = errno;
            forget_unfinished(slot);
            return dos_error_from_errno(e);
        }
    }
    if (fd < 0) {
        forget_unfinished(slot);
        return err::access_denied;
    }
    fd_ = fd;
    temp_path_ = temp;
    unfinished_slot_ = slot;
    final_path_ = final_path;
    return 0;
}

output_file::~output_file() {
    abandon();
}

void output_file::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    prepared_ = false;
    synced_ = false;
    // Removed before its slot is given up, so a signal in between still finds the path. After a
    // commit temp_path_ is empty and nothing is unlinked.
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    forget_unfinished(unfinished_slot_);
    temp_path_.clear();
    final_path_.clear();
}

int output_file::write(std::string_view bytes) {
    if (failed_) return failed_;
    if (fd_ < 0) return err::invalid_handle;
    const bool faulty = bytes.size() > write_budget_;
    // With a budget of 10, a write of 16 bytes puts 10 in the file and then fails with
    // write_fault_.
    if (faulty) bytes = bytes.substr(0, write_budget_);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed_ = dos_error_from_errno(errno);
            abandon();
            return failed_;
        }
        done += static_cast<std::size_t>(n);
    }
    write_budget_ -= done;
    if (faulty) {
        failed_ = write_fault_;
        abandon();
    }
    return failed_;
}

int output_file::prepare() {
    if (failed_) return failed_;
    if (fd_ < 0) return err::invalid_handle;
    if (prepared_) return 0;
    if (modified_ns_ >= 0) {
        struct timespec when;
        // A time of 1500000000 ns becomes 1 second and 500000000 ns. A negative modified_ns_ means
        // that no time was set.
        when.tv_sec = static_cast<time_t>(modified_ns_ / 1000000000);
        when.tv_nsec = static_cast<long>(modified_ns_ % 1000000000);
        const struct timespec times[2] = {when, when};
        if (futimens(fd_, times) != 0) {
            failed_ = dos_error_from_errno(errno);
            abandon();
            return failed_;
        }
    }
    // A length of 0 reaches to the end of the file. The result is not checked, because this only
    // starts the writeback early and the fsync in sync() is what counts.
    sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    prepared_ = true;
    return 0;
}

int output_file::sync() {
    if (synced_) return 0;
    int e = prepare();
    if (e) return e;
    // A file system that cannot sync (EINVAL) still gets the file.
    if (fsync(fd_) != 0 && errno != EINVAL) {
        failed_ = dos_error_from_errno(errno);
        abandon();
        return failed_;
    }
    synced_ = true;
    return 0;
}

int output_file::finish() {
    int e = sync();
    if (e) return e;
    // On Linux the descriptor is gone even when close reports EINTR, so that is no failure and
    // close is not repeated.
    if (::close(fd_) != 0 && errno != EINTR) e = dos_error_from_errno(errno);
    fd_ = -1;
    prepared_ = false;
    synced_ = false;
    if (e) {
        failed_ = e;
        abandon();
    }
    return e;
}

int output_file::commit() {
    int e = finish();
    if (e) return e;
    if (rename_fault_)
        e = rename_fault_;
    else if (std::rename(temp_path_.c_str(), final_path_.c_str()) != 0)
        e = dos_error_from_errno(errno);
    if (e) {
        failed_ = e;
        abandon();
        return e;
    }
    forget_unfinished(unfinished_slot_);
    temp_path_.clear();
    final_path_.clear();
    return 0;
}

} // namespace dos
