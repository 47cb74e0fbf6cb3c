// fuzz-links: GeomPatchTerrain geometry io
// Terrain cell meshes from arbitrary bytes: the stream reader must refuse
// what the bytes cannot hold, and a mesh it accepts writes back to the same
// bytes with every index inside its vertices.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/GeomPatchTerrain/PatchCell.h"
#include "io/MemStream.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    auto* in = new io::MemStream();
    in->write(data, static_cast<unsigned>(size));
    in->seek(io::SOBegin, 0);
    PatchCellGeometry mesh;
    if (mesh.read(static_cast<io::IMemStream*>(in))) {
        const unsigned used = in->getPosition();
        const std::uint16_t *positions = nullptr, *indices = nullptr;
        const int vertices = mesh.getVertexPositions(positions);
        const int count = mesh.getIndices(indices);
        for (int i = 0; i < count; ++i)
            if (indices[i] >= vertices)
                __builtin_trap();
        auto* out = new io::MemStream();
        mesh.write(static_cast<io::IMemStream*>(out));
        if (out->getSize() != used || std::memcmp(out->getPtr(), data, used) != 0)
            __builtin_trap();
        out->release();
    }
    in->release();
    return 0;
}
