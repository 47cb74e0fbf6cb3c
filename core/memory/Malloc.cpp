/*
 * Forwards to the C library's heap, fitting alignedMalloc's arguments to what posix_memalign
 * accepts.
 */
#include "core/memory/Malloc.h"

#include <cstdlib>

namespace vorn::mox2 {

void* Malloc::malloc(std::size_t size)
{
    return std::malloc(size);
}

void Malloc::free(void* p)
{
    std::free(p);
}

void* Malloc::alignedMalloc(std::size_t size, std::size_t alignment)
{
    // posix_memalign refuses alignments smaller than a pointer.
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* p = nullptr;
    // No bytes become one, since posix_memalign may answer null for none.
    if (posix_memalign(&p, alignment, size == 0 ? 1 : size) != 0)
        return nullptr;
    return p;
}

} // namespace vorn::mox2
