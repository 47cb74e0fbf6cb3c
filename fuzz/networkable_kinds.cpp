// fuzz-links: networkables replication WorldObjTemplVehicle world bitstream io console core
// The rotational bundle, engine, free camera and spring readers over
// arbitrary bytes, each behind the registry on a descriptor of its own.
// Byte 0 chooses: bits 0-1 the kind (0 bundle, 1 engine, 2 camera,
// 3 spring), bit 2 a reset, bit 3 a reference point, bits 4-5 the
// prediction mode, bits 6-7 the engine type (car, tank, helicopter, both)
// or, for a spring, bit 6 a parent and bit 7 the spring fix off. The rest
// is the record, read twice. Each object is then predicted; nothing may
// read outside the buffers or leave a non-finite state on an object.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/objects/Object.h"
#include "engine/world/objects/RotationalBundle.h"
#include "NetworkableFuzz.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/EngineNetworkable.h"
#include "net/networkables/FreeCameraNetworkable.h"
#include "net/networkables/RotationalBundleNetworkable.h"
#include "net/networkables/SpringNetworkable.h"
#include "net/replication/NetworkManager.h"
#include "net/networkables/tests/WorldDoubles.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

using networkablefuzz::finitePose;
using networkablefuzz::finite;
using networkablefuzz::readTwice;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    networkablefuzz::startPools();
    if (size < 1 || size > 4096)
        return 0;
    const std::uint8_t flags = data[0];
    ++data;
    --size;
    const bool reset = flags & 4;
    const bool reference = flags & 8;

    NetworkableInfo info;
    info.setPredictionMode(io::PredictionMode((flags >> 4) & 3));
    io::NetworkManager registry;
    io::networkManager = &registry;
    switch (flags & 3) {
    case 0: {
        RotationalBundleTemplate t;
        nettest::withoutPhysics(t);
        t.setInputToYaw(io::PIYaw);
        t.setInputToPitch(io::PIPitch);
        t.setInputToRoll(io::PIRoll);
        t.setRememberExcessInput(true);
        t.setMaxSpeed(Vec3(2.0f, 0.0f, 1.0f));
        RotationalBundle bundle(&t);
        auto* n = nettest::attachNetworkable<RotationalBundleNetworkable>(&bundle, &info);
        readTwice(registry, n, data, size, reset, reference);
        if (!finite(bundle.m_angles) || !finite(bundle.m_angularSpeeds) || !finitePose(bundle.getRelativeTransformation()))
            __builtin_trap();
        break;
    }
    case 1: {
        static const unsigned types[4] = {0x02, 0x06, 0x20, 0x24};
        EngineTemplate t;
        nettest::withoutPhysics(t);
        t.setEngineType(int(types[flags >> 6]));
        t.setNumberOfGears(5);
        t.setMinRotation(Vec3(-30.0f, 0.0f, -1.0f));
        t.setMaxRotation(Vec3(30.0f, 0.0f, 1.0f));
        Engine engine(&t);
        auto* n = nettest::attachNetworkable<EngineNetworkable>(&engine, &info);
        readTwice(registry, n, data, size, reset, reference);
        const PhysicsEngine* node = engine.engineNode();
        if (!finite(engine.m_angles) || !std::isfinite(node->m_rpm) || node->m_currentGear < 0 ||
            node->m_currentGear > 5)
            __builtin_trap();
        break;
    }
    case 2: {
        FreeCameraTemplate t;
        FreeCamera camera(&t);
        auto* n = nettest::attachNetworkable<FreeCameraNetworkable>(&camera, &info);
        readTwice(registry, n, data, size, reset, reference);
        if (!finitePose(camera.getAbsoluteTransformation()) || camera.getChaseMode() > 3 ||
            camera.getFollowedPlayerId() < -1 || camera.getFollowedPlayerId() > 254)
            __builtin_trap();
        break;
    }
    default: {
        SimpleObjectTemplate bodyTemplate;
        SimpleObject body(&nettest::withoutPhysics(bodyTemplate));
        SpringTemplate t;
        nettest::withoutPhysics(t);
        Spring spring(&t);
        if (flags & 0x40) {
            body.addChild(&spring);
            spring.setRelativePosition(Vec3(1.0f, -0.5f, 0.0f));
        }
        SpringNetworkable::globalUseSpringFix = !(flags & 0x80);
        auto* n = nettest::attachNetworkable<SpringNetworkable>(&spring, &info);
        readTwice(registry, n, data, size, reset, reference);
        const PhysicsSpring* node = spring.springNode();
        if (!node || !finite(node->m_previousDisplacement) || !finitePose(spring.getRelativeTransformation()) ||
            !finitePose(spring.getAbsoluteTransformation()))
            __builtin_trap();
        if (spring.m_parent)
            body.removeChild(&spring);
        SpringNetworkable::globalUseSpringFix = true;
        break;
    }
    }
    FreeCamera::m_enableFreeCamera = false;
    io::networkManager = nullptr;
    return 0;
}
