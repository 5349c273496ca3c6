#pragma once
// Descriptor tables of threads. Threads of one process share one table, and every open and
// close takes its lock: threads that open and close many files each keep a table of their
// own, and take the handles they need from the process's through a pidfd.
namespace dos {

class descriptor_source {
  public:
    // The table of the calling thread (the one that keeps the process's), as a source.
    descriptor_source();
    ~descriptor_source();
    descriptor_source(const descriptor_source&) = delete;
    descriptor_source& operator=(const descriptor_source&) = delete;
    // Whether copies can be taken at all (pidfd_getfd, Linux 5.6).
    bool usable() const { return pidfd_ >= 0; }
    // A copy, in the calling thread's table, of descriptor fd of the source's; -1 when none.
    int copy(int fd) const;

  private:
    int pidfd_ = -1;
};

// Gives the calling thread a table of its own, a copy of the one it shared; false when the
// system does not.
bool own_descriptor_table();

} // namespace dos
