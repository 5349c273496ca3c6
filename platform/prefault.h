#pragma once
// Memory about to be filled, asked of the system at once: a block touched a page at a time
// takes a page fault for each page, which on some machines costs as much as thousands of
// instructions; one call can map all of them.
#include <cstddef>

namespace dos {

// Maps the pages that hold bytes bytes from block, ready to be written; their contents do
// not change. Does nothing where the system cannot (it is only a hint).
void prefault(void* block, std::size_t bytes) noexcept;

} // namespace dos
