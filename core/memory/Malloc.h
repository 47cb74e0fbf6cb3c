#pragma once
// The one door to the C heap. Pool chunks, large requests, requests of other
// threads and the allocation tracker all reach malloc/free through here, so
// nothing else in the engine calls the C heap directly.

#include <cstddef>

namespace vorn::mox2 {

class Malloc {
public:
    // Sizes are pointer-sized: a request is never narrowed to 32 bits.
    static void* malloc(std::size_t size);
    static void free(void* p);
    // Blocks with an alignment above the C heap's default; released with free().
    static void* alignedMalloc(std::size_t size, std::size_t alignment);
};

} // namespace vorn::mox2
