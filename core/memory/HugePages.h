#pragma once
// Backing the C heap with huge pages. A server's tick walks tens of
// megabytes of objects after every sleep; with 4 KiB pages most of those
// walks miss the address cache first. Kernels that give huge pages only to
// memory that asks for them (the "madvise" setting) are asked here.

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorn::mox2 {

struct AddressRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The whole huge pages inside each mapping of the C heap in a
// /proc/<pid>/maps text: the "[heap]" and the private read-write mappings
// without a name that large blocks get. A thread's stack (a nameless
// mapping right behind its inaccessible guard) is left out. A mapping
// smaller than one huge page gives none; a line not well formed is passed
// over.
std::vector<AddressRange> heapHugePageRanges(std::string_view maps, std::uintptr_t hugePageSize);

// Asks for huge pages over this process's heap mappings as they stand and has what it
// holds already moved into them; the heap's later growth is asked for by the
// next call. Returns the bytes asked for, 0 where the kernel or the heap
// gives nothing to ask.
std::uint64_t adviseHeapHugePages();

} // namespace vorn::mox2
