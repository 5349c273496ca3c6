#pragma once
// Settings of the whole process for a program that reads many small files, each through
// a library that allocates and frees its buffers and asks the time zone again: made once
// at the start, before any thread is started.
namespace dos {

// Names the system's time zone file in TZ when TZ is unset, which is what the C library
// takes then: with TZ unset it looks at the file again on each local time asked for.
void settle_time_zone();

// Keeps freed memory of up to some tens of megabytes in the process rather than giving it
// back and asking for it again with each file.
void keep_freed_memory();

} // namespace dos
