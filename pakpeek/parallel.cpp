#include "pakpeek/parallel.h"

#include "platform/system/processors.h"
#include "platform/text/field_escapes.h"

#include <new>
#include <system_error>

namespace pakpeek {

namespace {

// Jobs in flight a thread: enough that no thread waits for the next, few enough that the
// results held stay small.
constexpr std::size_t jobs_a_thread = 3;

void add_totals(run_totals& to, const run_totals& from) {
    to.files += from.files;
    to.executables += from.executables;
    to.compressed += from.compressed;
    for (std::size_t i = 0; i < to.packed.size(); ++i) to.packed[i] += from.packed[i];
    to.unreadable += from.unreadable;
    to.passed_over += from.passed_over;
}

} // namespace

job_state::job_state(const run_state& run) : state(run.disk, out, err) {
    state.format = run.format;
    // Every record of a job is one after another: the first of the run loses its comma
    // when it is written (ordered_work::write).
    state.records = 1;
    state.recursive = run.recursive;
    state.identify = run.identify;
    state.summary = run.summary;
    state.archives = run.archives;
    state.archive_lib = run.archive_lib;
    state.archive_budget = run.archive_budget;
    state.utf8_names = run.utf8_names;
    // Read while jobs run, so only what stays the same all the run long: where a walk's
    // typed part ends is in each found file already.
}

ordered_work::ordered_work(run_state& run, std::ostream& out, std::ostream& err, unsigned threads)
    : run_(run), out_(out), err_(err), window_(jobs_a_thread * (threads ? threads : 1)) {
    if (threads <= 1) return;
    source_ = std::make_unique<dos::descriptor_source>();
    // Threads that cannot be had (no memory for their stacks, a limit on processes) leave
    // the work to those that could; with none, it runs on this thread alone.
    try {
        threads_.reserve(threads);
        for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {}
    if (threads_.size() == 1) {
        stop();
        threads_.clear();
    }
}

ordered_work::~ordered_work() {
    stop();
}

void ordered_work::stop() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    work_ready_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

const dos::open_dir& job_state::usable(const dos::open_dir& dir, dos::open_dir& local) const {
    if (handles == nullptr || local.open_copy(*handles, dir.fd()) != 0) return dir;
    return local;
}

void ordered_work::work() {
    // Opens and closes of one table wait for each other's lock: each thread keeps its own.
    const dos::descriptor_source* handles =
        source_->usable() && dos::own_descriptor_table() ? source_.get() : nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        work_ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        --idle_;
        if (stopping_) return;
        run_one(lock, handles);
    }
}

void ordered_work::run_job(slot& s, const dos::descriptor_source* handles) {
    try {
        job_state js(run_);
        js.handles = handles;
        s.fn(js);
        result& r = s.r;
        r.out = js.out.str();
        r.err = js.err.str();
        r.lz_count = js.state.lz_count;
        r.records = js.state.records - 1;
        r.totals = js.state.totals;
        r.incomplete = js.state.incomplete;
        r.examined = js.state.pattern_examined != 0;
        r.found = js.found;
    } catch (const std::bad_alloc&) {
        s.r = result{};
        s.r.out_of_memory = true;
    }
    // The job's captures (the handles of the run's thread among them) are let go in write(),
    // on that thread: a thread with a table of its own could not close them.
}

bool ordered_work::run_one(std::unique_lock<std::mutex>& lock,
                           const dos::descriptor_source* handles) {
    if (waiting_.empty()) return false;
    std::shared_ptr<slot> s = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    run_job(*s, handles);
    lock.lock();
    s->done = true;
    job_done_.notify_all();
    return true;
}

void ordered_work::write(slot& s) {
    s.fn = nullptr;
    result& r = s.r;
    if (r.out_of_memory) throw std::bad_alloc();
    if (run_.format == output_format::json && run_.records == 0 && r.records > 0) {
        const std::string_view lead = dos::json_array_lead(1), first = dos::json_array_lead(0);
        r.out.replace(0, lead.size(), first);
    }
    run_.records += r.records;
    if (!r.err.empty()) err_.write(r.err.data(), static_cast<std::streamsize>(r.err.size()));
    if (!r.out.empty()) out_.write(r.out.data(), static_cast<std::streamsize>(r.out.size()));
    if (!out_) run_.out.setstate(std::ios::badbit);
    run_.lz_count += r.lz_count;
    run_.incomplete = run_.incomplete || r.incomplete;
    if (r.examined) run_.pattern_examined = 1;
    add_totals(run_.totals, r.totals);
    if (s.found && r.found) *s.found = true;
}

void ordered_work::submit(job j, bool* found) {
    if (lost_to_memory_) throw std::bad_alloc();
    auto s = std::make_shared<slot>();
    s->found = found;
    s->fn = std::move(j);
    if (threads_.empty()) {
        // One thread: the job runs and is written at once, as the run always went.
        run_job(*s, nullptr);
        write(*s);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // A full window waits for its oldest job rather than taking one: this thread's work is
    // to keep the others fed.
    while (order_.size() >= window_) {
        job_done_.wait(lock, [this] { return order_.front()->done; });
        std::shared_ptr<slot> front = std::move(order_.front());
        order_.pop_front();
        lock.unlock();
        write(*front);
        lock.lock();
    }
    order_.push_back(s);
    waiting_.push_back(std::move(s));
    const bool wake = idle_ > 0;
    lock.unlock();
    if (wake) work_ready_.notify_one();
}

void ordered_work::settle() {
    try {
        drain();
    } catch (const std::bad_alloc&) {
        // Said when the run's own thread next drains or gives a job, outside of a stream.
        lost_to_memory_ = true;
    }
}

void ordered_work::drain() {
    if (lost_to_memory_) throw std::bad_alloc();
    std::unique_lock<std::mutex> lock(mutex_);
    while (!order_.empty()) {
        if (order_.front()->done) {
            std::shared_ptr<slot> front = std::move(order_.front());
            order_.pop_front();
            lock.unlock();
            write(*front);
            lock.lock();
        } else if (!run_one(lock)) {
            job_done_.wait(lock, [this] { return order_.front()->done; });
        }
    }
}

settle_first::int_type settle_first::overflow(int_type c) {
    if (work_) work_->settle();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return target_->sputc(traits_type::to_char_type(c));
}

std::streamsize settle_first::xsputn(const char* s, std::streamsize n) {
    if (work_) work_->settle();
    return target_->sputn(s, n);
}

int settle_first::sync() {
    if (work_) work_->settle();
    return target_->pubsync();
}

unsigned default_jobs() {
    const unsigned n = dos::processors_available();
    return n == 0 ? 1 : n;
}

} // namespace pakpeek
