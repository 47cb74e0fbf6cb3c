#pragma once
// The vertex-cache reordering step the cell meshes are built with. The
// server never draws them, so this layer hands back the same triangles as
// one triangle list, in the order given; only lists are made.

#include <cstdint>

namespace vorn::mox2::geom {

enum PrimType { PT_LIST, PT_STRIP, PT_FAN };

struct PrimitiveGroup {
    PrimType type = PT_LIST;
    unsigned int numIndices = 0;
    std::uint16_t* indices = nullptr;

    PrimitiveGroup() = default;
    ~PrimitiveGroup() { delete[] indices; }
    PrimitiveGroup(const PrimitiveGroup&) = delete;
    PrimitiveGroup& operator=(const PrimitiveGroup&) = delete;
};

// Only lists are made whatever is asked; kept so the callers read as usual.
void SetListsOnly(bool listsOnly);
// One group, a triangle list of the numIndices / 3 whole triangles of
// indices in their order. False (no groups) for no indices.
bool GenerateStrips(const std::uint16_t* indices, std::uint16_t numIndices, PrimitiveGroup** primGroups,
                    std::uint16_t* numGroups);
// Frees what GenerateStrips handed out.
void DeletePrimitiveGroups(PrimitiveGroup* primGroups);

} // namespace vorn::mox2::geom
