// fuzz-links: geometry io
// Height maps from arbitrary bytes: the loader decides side and depth from
// the size alone, then a ray, a height read and the deformations run on
// whatever loaded (or on the empty map) and must stay inside the samples.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "MemoryFileSystem.h"
#include "engine/geometry/terrain/HeightMap.h"
#include "io/files/FileManager.h"
#include "io/module/IoSingletons.h"

using namespace vorn::mox2;
using namespace vorn::mox2::geom;

namespace {

using fuzzing::MemoryFileSystem;

// The largest raw file of any allowed size: 2048 x 2048 16-bit samples.
constexpr size_t kLargestMap = 2u * 2048u * 2048u;

struct Inputs {
    const uint8_t* data;
    size_t size;
    size_t next = 0;
    uint8_t byte() { return size ? data[next++ % size] : 0; }
    // A coordinate around the map, a little beyond both edges.
    float around(int side) { return (static_cast<float>(byte()) / 255.0f) * (side + 4) - 2.0f; }
    template <typename T>
    T raw()
    {
        uint8_t b[4] = {byte(), byte(), byte(), byte()};
        T v;
        std::memcpy(&v, b, sizeof v);
        return v;
    }
    float rawFloat() { return raw<float>(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoryFileSystem fs;
    static io::FileManager* files = [] {
        auto* manager = new io::FileManager();
        manager->setBaseSystem(&fs);
        io::fileManager = manager;
        return manager;
    }();
    (void)files;
    if (size > kLargestMap)
        return 0;
    fs.bytes.assign(reinterpret_cast<const char*>(data), size);

    // Every open answers the same bytes, so an 8-bit map finds a detail
    // file of its own side.
    HeightMap map;
    map.load("levels/fuzz/heightmap");
    const int side = std::max(map.getSizeX(), 1);
    Inputs in{data, size};

    Vec3 out;
    const Vec3 start(in.around(side), static_cast<float>(in.byte()) * 300.0f, in.around(side));
    const Vec3 end(in.around(side), 0.0f, in.around(side));
    const Vec3 dir(end.x - start.x, -static_cast<float>(in.byte()) * 300.0f - 1.0f, end.z - start.z);
    map.intersectRay(start, end, dir, out);
    const Vec3 odd(in.rawFloat(), in.rawFloat(), in.rawFloat());
    map.intersectRay(odd, odd + dir, dir, out);
    map.getHeight(in.raw<int32_t>(), -static_cast<int>(in.byte()));

    HeightMap brush;
    const int brushSide = std::min(map.getSizeX(), 1 << (in.byte() % 4));
    brush.createFromRect(0, 0, brushSide, brushSide, map);
    map.addArea(in.around(side), in.around(side), brush, static_cast<float>(in.byte()) / 16.0f);
    map.subArea(in.rawFloat(), in.around(side), brush);
    map.setArea(in.around(side), in.around(side), brush, in.rawFloat());
    map.setArea(in.around(side), in.rawFloat(), in.rawFloat(), static_cast<float>(in.byte()), in.rawFloat());
    if (map.getSizeX() <= 256)
        map.smoothArea(in.around(side), in.around(side), brush, in.rawFloat());
    return 0;
}
