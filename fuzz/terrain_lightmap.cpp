// fuzz-links: GeomPatchTerrain geometry io
// Patch lightmap records from arbitrary bytes: the reader must refuse
// counts the bytes cannot hold, and every bit lookup of what it accepts,
// at fractions inside and outside 0..1, stays inside the runs.
#include <cstddef>
#include <cstdint>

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
    Patch patch;
    patch.init(1, 2, "fuzz");
    if (patch.load(static_cast<io::IMemStream*>(in))) {
        static const float fractions[] = {-1.0f, -0.0f, 0.0f, 0.1f, 0.5f, 0.999f, 1.0f, 3.5f, 1e30f};
        int on = 0;
        for (float u : fractions)
            for (float v : fractions)
                on += patch.getLightmapBit(u, v);
        (void)on;
    }
    in->release();
    return 0;
}
