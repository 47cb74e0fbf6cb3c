/*
 * Copies the caller's indices into one newly allocated list group, which the caller gives back
 * through DeletePrimitiveGroups.
 */
#include "engine/GeomPatchTerrain/TriangleLists.h"

#include <algorithm>

namespace vorn::mox2::geom {

void SetListsOnly(bool) {}

bool GenerateStrips(const std::uint16_t* indices, std::uint16_t numIndices, PrimitiveGroup** primGroups,
                    std::uint16_t* numGroups)
{
    *primGroups = nullptr;
    *numGroups = 0;
    // Drops a trailing partial triangle: 8 indices keep 6, and 2 keep none, which returns false.
    const unsigned int count = numIndices - numIndices % 3u;
    if (!indices || count == 0)
        return false;
    auto* group = new PrimitiveGroup[1];
    group->type = PT_LIST;
    group->numIndices = count;
    group->indices = new std::uint16_t[count];
    std::copy(indices, indices + count, group->indices);
    *primGroups = group;
    *numGroups = 1;
    return true;
}

void DeletePrimitiveGroups(PrimitiveGroup* primGroups)
{
    // Each group's destructor frees its own index array; null is fine.
    delete[] primGroups;
}

} // namespace vorn::mox2::geom
