#pragma once
// Files and archives read on several threads while the report stays, byte for byte, the
// report of a run on one: each job writes its report lines, its lines on err and its counts
// into a state of its own, and the results are written out in the order in which the jobs
// were given, by the thread that gives them. At most a window of jobs is in flight, so the
// memory held does not grow with the tree.
#include "pakpeek/run_state.h"
#include "platform/files/open_dir.h"
#include "platform/system/descriptors.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <thread>
#include <vector>

namespace pakpeek {

// The state a job works in: the run's settings, and a report, lines on err and counts of
// its own. found is what the job tells its pattern.
struct job_state {
    explicit job_state(const run_state& run);
    std::ostringstream out, err;
    run_state state;
    bool found = false;
    bool out_of_memory = false;
    // Set when the job runs on a thread with a descriptor table of its own: the handles
    // that the run's thread opened are taken from there (the handle()).
    const dos::descriptor_source* handles = nullptr;
    // The directory that dir holds, on a handle the job may use: dir itself, or its copy
    // in this thread's table, kept in local.
    const dos::open_dir& usable(const dos::open_dir& dir, dos::open_dir& local) const;
};

class ordered_work {
  public:
    using job = std::function<void(job_state&)>;
    // threads 1 runs every job at once on the calling thread. out and err are the streams
    // that the run's own state writes to through settle_first (below).
    ordered_work(run_state& run, std::ostream& out, std::ostream& err, unsigned threads);
    ~ordered_work();
    ordered_work(const ordered_work&) = delete;
    ordered_work& operator=(const ordered_work&) = delete;

    // Gives a job; its results are written after those of every job given before it. When
    // the window is full, waits for the oldest, writing what is done. found, when given, is
    // set on this thread once the job's found is.
    void submit(job j, bool* found = nullptr);
    // Writes the results of every job given; what the caller writes next follows them.
    void drain();
    // drain() for a stream buffer, which must not throw: a job that ran out of memory is
    // said by the next drain() or submit().
    void settle();
    bool parallel() const { return !threads_.empty(); }

  private:
    // What a job left, taken from its state on the thread that ran it.
    struct result {
        std::string out, err;
        std::int64_t lz_count = 0, records = 0;
        run_totals totals;
        bool incomplete = false, examined = false, found = false, out_of_memory = false;
    };
    struct slot {
        job fn;
        bool* found = nullptr;
        bool done = false;
        result r;
    };
    void run_job(slot& s, const dos::descriptor_source* handles);
    void write(slot& s);
    void work();
    void stop();
    // Runs one job that no thread has taken; false when there is none. Holds lock on entry
    // and on return.
    bool run_one(std::unique_lock<std::mutex>& lock,
                 const dos::descriptor_source* handles = nullptr);

    run_state& run_;
    std::ostream &out_, &err_;
    std::size_t window_;
    std::mutex mutex_;
    std::condition_variable work_ready_, job_done_;
    std::deque<std::shared_ptr<slot>> order_;   // given and not yet written, oldest first
    std::deque<std::shared_ptr<slot>> waiting_; // given and not yet taken
    std::unique_ptr<dos::descriptor_source> source_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0; // threads waiting for a job
    bool lost_to_memory_ = false;
    bool stopping_ = false;
};

// A stream buffer for the run's own state when jobs run on other threads: every write
// first writes out the results of the jobs given before it, so that the run's own lines
// keep their places among the jobs' lines.
class settle_first : public std::streambuf {
  public:
    settle_first(std::streambuf* target, ordered_work*& work) : target_(target), work_(work) {}

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    std::streambuf* target_;
    ordered_work*& work_;
};

// How many threads a run uses when -j does not say: the processors it may run on.
unsigned default_jobs();

} // namespace pakpeek
