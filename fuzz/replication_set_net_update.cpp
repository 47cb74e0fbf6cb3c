// fuzz-links: networkables replication world bitstream io console core
// The registry's record reader over arbitrary bytes, with and without a
// client baseline, on a descriptor of simple objects (two crates sharing a
// record and a third one). Byte 0 chooses: bit 0 a baseline (its 1024
// bytes and cursor follow), bit 1 a reset, bit 2 a reference point, bit 3
// mobile nodes, bit 4 armour, bits 5-6 the prediction mode. The rest is the
// record. Each crate is then predicted. Nothing may read outside the
// buffers or leave a non-finite pose on an object.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/objects/Object.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/SimpleObjectNetworkable.h"
#include "net/networkables/tests/WorldDoubles.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;

namespace {

struct Crate {
    Crate(bool mobile, bool armored, io::INetworkableInfo* info)
    {
        if (mobile) {
            auto* node = new nettest::MobileNode();
            object.setComponent(world::IID_IPhysicsNode, node);
            node->release();
        }
        if (armored) {
            auto* armor = new nettest::Armor();
            armor->maxHitPoints = 127;
            object.setComponent(world::IID_IArmor, armor);
            armor->release();
        }
        networkable = static_cast<world::SimpleObjectNetworkable*>(static_cast<world::NetworkableBase*>(
            world::SimpleObjectNetworkable::create(io::IID_INetworkable, nullptr)));
        networkable->m_networkableInfo = info;
        networkable->init(&object);
        object.setComponent(world::IID_INetworkable, static_cast<world::NetworkableBase*>(networkable));
        static_cast<world::NetworkableBase*>(networkable)->release();
    }
    world::Object object;
    world::SimpleObjectNetworkable* networkable = nullptr;
};

bool finitePose(const Mat4& m)
{
    for (const auto& row : m.m)
        for (float f : row)
            if (!std::isfinite(f))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        classManager->setDefaultClass(IID_IMemoryPool, CID_MemoryPool);
        classManager->registerServer(new Module());
        world::NetworkableBase::initMemory();
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 4096)
        return 0;
    const std::uint8_t flags = data[0];
    ++data;
    --size;

    io::BaseLineData baseline;
    const bool withBaseline = flags & 1;
    if (withBaseline) {
        if (size < 1026)
            return 0;
        std::memcpy(baseline.m_data, data, 1024);
        baseline.m_cursor = std::uint16_t(data[1024] | data[1025] << 8);
        data += 1026;
        size -= 1026;
    }

    world::NetworkableInfo info;
    info.setPredictionMode(io::PredictionMode((flags >> 5) & 3));
    Crate a(flags & 8, flags & 16, &info), b(flags & 8, flags & 16, &info), c(flags & 8, false, &info);
    io::NetworkableDescriptor descriptor;
    descriptor.m_properties = {io::UniqueNetProperty{{a.networkable, b.networkable}},
                               io::UniqueNetProperty{{c.networkable}}};
    io::NetworkManager registry;
    io::networkManager = &registry;

    std::vector<unsigned char> buffer(size + 1);
    io::BitStream stream(buffer.data(), unsigned(size));
    stream.setData(data, unsigned(size));
    stream.setMode(io::BSModeRead);
    if (flags & 4)
        stream.setReferencePoint(Vec3(10, -20, 30));
    const bool reset = flags & 2;
    for (float time : {100.0f, 180.0f}) {
        if (withBaseline)
            registry.setNetUpdateDelta(stream, &descriptor, baseline, time, reset);
        else
            registry.setNetUpdate(stream, &descriptor, time, reset);
    }
    for (Crate* crate : {&a, &b, &c}) {
        crate->networkable->predict(250.0f);
        crate->networkable->predict(-5.0f);
        if (!finitePose(crate->object.getAbsoluteTransformation()))
            __builtin_trap();
    }
    io::networkManager = nullptr;
    return 0;
}
