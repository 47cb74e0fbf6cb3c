#pragma once
// What the networkable fuzz targets share: the pools, a pose check, and a
// record read twice behind the registry on a descriptor of its own, then
// predicted at times before, between and far past the records.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/objects/Object.h"
#include "net/bitstream/BitStream.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/Networkable.h"

namespace networkablefuzz {

using namespace vorn::mox2;
using namespace vorn::mox2::world;

inline void startPools()
{
    static const bool ready = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        NetworkableBase::initMemory();
        mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 1024, false, 0);
        return true;
    }();
    (void)ready;
}

inline bool finite(const Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool finitePose(const Mat4& m)
{
    for (const auto& row : m.m)
        for (float f : row)
            if (!std::isfinite(f))
                return false;
    return true;
}

template <typename N>
void readTwice(io::NetworkManager& registry, N* networkable, const std::uint8_t* data, size_t size, bool reset,
               bool reference)
{
    io::NetworkableDescriptor descriptor;
    descriptor.m_properties = {io::UniqueNetProperty{{networkable}}};
    std::vector<unsigned char> buffer(size + 1);
    io::BitStream stream(buffer.data(), unsigned(size));
    stream.setData(data, unsigned(size));
    stream.setMode(io::BSModeRead);
    if (reference)
        stream.setReferencePoint(Vec3(10, -20, 30));
    for (float time : {100.0f, 180.0f})
        registry.setNetUpdate(stream, &descriptor, time, reset);
    for (float time : {250.0f, 230.0f, -5.0f, 5000.0f})
        networkable->predict(time);
}

} // namespace networkablefuzz
