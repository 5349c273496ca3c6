#pragma once
// A hold on a folder's own flock, as the readers of a set take it beside its writer: the
// writer holds it exclusive for a whole run, a reader shared for as long as it reads, so
// that a reader sees the set as it was before a run or as the run left it.
#include <chrono>
#include <functional>
#include <string>

namespace dos {

class folder_lock {
  public:
    folder_lock() = default;
    ~folder_lock() { release(); }
    folder_lock(const folder_lock&) = delete;
    folder_lock& operator=(const folder_lock&) = delete;
    folder_lock(folder_lock&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    folder_lock& operator=(folder_lock&& o) noexcept;

    // Takes the shared lock of the host folder dir, waiting at most wait while another
    // holds it exclusive; before the wait, once, waiting is called (a dialogue shows its
    // screen then). False when it cannot be had in that time, or the folder cannot be
    // opened or locked at all; nothing is held then.
    bool hold_shared(const std::string& dir, std::chrono::milliseconds wait,
                     const std::function<void()>& waiting = {});
    bool held() const { return fd_ >= 0; }
    void release();

  private:
    int fd_ = -1;
};

} // namespace dos
