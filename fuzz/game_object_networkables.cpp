// fuzz-links: networkables replication WorldObjTemplVehicle world bitstream io console core
// The projectile, item, kit and control point readers over arbitrary bytes,
// each behind the registry on a descriptor of its own. Byte 0 chooses: bits
// 0-1 the kind (0 projectile, 1 item, 2 kit, 3 control point), bit 2 a
// reset, bit 3 a reference point, bits 4-5 the prediction mode, bits 6-7 the
// projectile's make (plain, cluster, sticky scout, flame-ground cluster).
// The rest is the record, read twice. Each object is then predicted;
// nothing may read outside the buffers or leave a non-finite pose, and the
// small fields must arrive within their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "core/memory/IMemoryPool.h"
#include "engine/world/objects/Object.h"
#include "NetworkableFuzz.h"
#include "net/bitstream/BitStream.h"
#include "net/networkables/ControlPointNetworkable.h"
#include "net/networkables/ItemNetworkable.h"
#include "net/networkables/ProjectileNetworkable.h"
#include "net/networkables/tests/GameObjectFaceDoubles.h"
#include "net/networkables/tests/WorldDoubles.h"
#include "net/replication/GameNetworked.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

using networkablefuzz::finitePose;
using networkablefuzz::readTwice;

// A game that takes scout cameras.
class ScoutHook : public vorn::qz::INetGameHook {
public:
    IBase* getGameObject() override { return nullptr; }
    void placeScoutCamera(IObject*) override { ++scouts; }
    int scouts = 0;
};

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
    ScoutHook hook;
    vorn::qz::setNetGameHook(&hook);
    nettest::StillTemplate t;
    switch (flags & 3) {
    case 0: {
        const int make = flags >> 6;
        nettest::FakeProjectile projectile(&t, make == 1 || make == 3);
        projectile.sticky = make == 2;
        projectile.damageType = make == 2 ? 3 : 1;
        projectile.flameGround = make == 3;
        // Something to stick to, under an id whose low 16 bits may come in.
        nettest::FakeProjectile wall(&t);
        registry.getObjectMap()[1] = &wall;
        nettest::MobileNode* node = new nettest::MobileNode();
        projectile.setComponent(IID_IPhysicsNode, node);
        node->release();
        auto* n = nettest::attachNetworkable<ProjectileNetworkable>(&projectile, &info);
        readTwice(registry, n, data, size, reset, reference);
        if (!finitePose(projectile.getAbsoluteTransformation()) || !finitePose(projectile.stickTransformation) ||
            !std::isfinite(projectile.launchPosition.x) || projectile.team < 0 || projectile.team > 3 ||
            projectile.shooterId < -255 || projectile.shooterId > 255 || !std::isfinite(node->positionalSpeed.x))
            __builtin_trap();
        break;
    }
    case 1:
    case 2: {
        nettest::FakeItem item(&t);
        ItemNetworkableBase* n = (flags & 3) == 1
                                     ? static_cast<ItemNetworkableBase*>(
                                           nettest::attachNetworkable<ItemNetworkable>(&item, &info))
                                     : nettest::attachNetworkable<KitNetworkable>(&item, &info);
        readTwice(registry, n, data, size, reset, reference);
        if (!finitePose(item.getAbsoluteTransformation()))
            __builtin_trap();
        if ((flags & 3) == 2 && (item.ownerId < -1 || item.ownerId > 510 || item.team < -1 || item.team > 14))
            __builtin_trap();
        break;
    }
    default: {
        nettest::FakeControlPoint point(&t);
        auto* n = nettest::attachNetworkable<ControlPointNetworkable>(&point, &info);
        readTwice(registry, n, data, size, reset, reference);
        if (!(point.captureMeter >= -1800.0f && point.captureMeter <= 1800.0f) || point.team < -7 ||
            point.team > 7 || point.playerMargin < -7 || point.playerMargin > 7 || point.underAttack < -7 ||
            point.underAttack > 7)
            __builtin_trap();
        break;
    }
    }
    vorn::qz::setNetGameHook(nullptr);
    io::networkManager = nullptr;
    return 0;
}
