#include "platform/files/output_set.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dos {

namespace {

// Holds back every signal that can be held for the lifetime of the object.
class signals_held {
  public:
    signals_held() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &old_);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

  private:
    sigset_t old_;
};

struct step {
    std::string final_path, backup; // backup empty: there was no old file
    bool renamed = false;
};

// Removes the old files kept under the backup names. Freeing a file's blocks can wait on
// the disk (a file system that discards freed blocks at once waits for each discard), so a
// larger set is removed by two threads, each taking every other file.
void remove_backups(const std::vector<step>& steps) {
    const auto remove_from = [&steps](std::size_t first) {
        for (std::size_t i = first; i < steps.size(); i += 2)
            if (!steps[i].backup.empty()) ::unlink(steps[i].backup.c_str());
    };
    if (steps.size() < 4) {
        remove_from(0);
        remove_from(1);
        return;
    }
    std::thread other;
    try {
        other = std::thread(remove_from, 1);
    } catch (const std::system_error&) { // no thread to be had: one after the other
    }
    remove_from(0);
    if (other.joinable())
        other.join();
    else
        remove_from(1);
}

} // namespace

int commit_all(output_file* const* files, std::size_t count) {
    int e = 0;
    // Every file is stamped and its writeback under way before the first sync waits.
    for (std::size_t i = 0; i < count && !e; ++i) e = files[i]->prepare();
    for (std::size_t i = 0; i < count && !e; ++i) e = files[i]->finish();
    if (e) {
        for (std::size_t i = 0; i < count; ++i) files[i]->abandon();
        return e;
    }

    std::vector<step> steps(count);
    {
        signals_held held;
        for (std::size_t i = 0; i < count && !e; ++i) {
            output_file& f = *files[i];
            step& s = steps[i];
            s.final_path = f.final_path_;
            struct stat st;
            if (lstat(s.final_path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
                s.backup = f.temp_path_ + ".old";
                int linked = link(s.final_path.c_str(), s.backup.c_str());
                if (linked != 0 && errno == EEXIST) { // left by a crash of an earlier run
                    unlink(s.backup.c_str());
                    linked = link(s.final_path.c_str(), s.backup.c_str());
                }
                if (linked != 0) {
                    e = dos_error_from_errno(errno);
                    s.backup.clear();
                    break;
                }
            }
            if (f.rename_fault_)
                e = f.rename_fault_;
            else if (std::rename(f.temp_path_.c_str(), s.final_path.c_str()) != 0)
                e = dos_error_from_errno(errno);
            else
                s.renamed = true;
            if (s.renamed && f.between_renames_ && i + 1 < count) f.between_renames_();
        }
        if (e) {
            for (std::size_t i = count; i-- > 0;) {
                step& s = steps[i];
                if (s.renamed && !s.backup.empty())
                    std::rename(s.backup.c_str(), s.final_path.c_str());
                else if (s.renamed)
                    unlink(s.final_path.c_str());
                else if (!s.backup.empty())
                    unlink(s.backup.c_str());
            }
        } else {
            remove_backups(steps);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (steps[i].renamed && !e) {
            files[i]->temp_path_.clear(); // renamed: nothing of it to remove
            files[i]->abandon();
        } else {
            if (steps[i].renamed) files[i]->temp_path_.clear();
            files[i]->failed_ = e;
            files[i]->abandon();
        }
    }
    return e;
}

} // namespace dos
