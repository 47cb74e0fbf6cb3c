// fuzz-links: GeomPatchTerrain geometry io
// Patch lightmap records from arbitrary bytes: the reader must refuse
// counts the bytes cannot hold, and every bit lookup of what it accepts,
// at fractions inside and outside 0..1, stays inside the runs.
#include <cstddef>
#include <cstdint>

#include "InputStream.h"
#include "engine/GeomPatchTerrain/PatchCell.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::InputStream in(data, size);
    Patch patch;
    patch.init(1, 2, "fuzz");
    if (!patch.load(in.get()))
        return 0;
    static const float fractions[] = {-1.0f, -0.0f, 0.0f, 0.1f, 0.5f, 0.999f, 1.0f, 3.5f, 1e30f};
    int on = 0;
    for (float u : fractions)
        for (float v : fractions)
            on += patch.getLightmapBit(u, v);
    (void)on;
    return 0;
}
