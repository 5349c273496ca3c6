#pragma once
// Memory about to be filled, asked of the system at once: a block touched a page at a time
// takes a page fault for each page, which on some machines costs as much as thousands of
// instructions; one call can map all of them.
#include <cstddef>
#include <initializer_list>

namespace dos {

// Maps the pages that hold bytes bytes from block, ready to be written; their contents do
// not change. Does nothing where the system cannot (it is only a hint).
void prefault(void* block, std::size_t bytes) noexcept;

// The same for several blocks: one call maps them all where the pages between them are few
// (as for blocks allocated one after another), one call each otherwise.
struct memory_block {
    void* start;
    std::size_t bytes;
};
void prefault(std::initializer_list<memory_block> blocks) noexcept;

} // namespace dos
