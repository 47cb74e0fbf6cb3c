// fuzz-links: GeomPatchTerrain geometry io
// Terrain cell meshes from arbitrary bytes: the stream reader must refuse
// what the bytes cannot hold, and a mesh it accepts writes back to the same
// bytes with every index inside its vertices.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "InputStream.h"
#include "engine/GeomPatchTerrain/PatchCell.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::InputStream in(data, size);
    PatchCellGeometry mesh;
    if (!mesh.read(in.get()))
        return 0;
    const unsigned used = in.memory().getPosition();
    const std::uint16_t *positions = nullptr, *indices = nullptr;
    const int vertices = mesh.getVertexPositions(positions);
    const int count = mesh.getIndices(indices);
    for (int i = 0; i < count; ++i)
        if (indices[i] >= vertices)
            __builtin_trap();
    fuzzing::InputStream out(nullptr, 0);
    mesh.write(out.get());
    if (out.memory().getSize() != used || std::memcmp(out.memory().getPtr(), data, used) != 0)
        __builtin_trap();
    return 0;
}
