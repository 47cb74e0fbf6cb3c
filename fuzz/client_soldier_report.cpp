// fuzz-links: networkables connection events transport replication WorldObjTemplTarvish WorldObjTemplVehicle world geometry bitstream io console core
// A client's ghost sections about its own soldier, read by the server's
// ghost manager on a level of 512 m (ground at 2 m, water at 1 m), packet
// after packet, the server's clock a tick further for each. After every
// packet the soldier must stand inside the level with a speed a soldier
// can have, the reports together must have carried him across the ground
// and up no further than he runs in the time plus the lag allowed, and
// the record the server then writes of him for another client must read
// back as exactly the bits it holds.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ConnectionSections.h"
#include "NetworkableFuzz.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/tests/TerrainFake.h"
#include "net/connection/GhostManager.h"
#include "net/connection/tests/GhostDoubles.h"
#include "net/networkables/ClientReportBounds.h"
#include "net/networkables/QZSoldierNetworkable.h"
#include "net/networkables/tests/GameObjectDoubles.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr std::uint16_t kOwnId = 600;
const Vec3 kStart(30.0f, 2.0f, 50.0f);

// Built once: the registry keeps raw pointers to the soldier.
struct Level {
    Level()
    {
        networkablefuzz::startPools();
        io::networkManager = &registry;
        objectManager = &grid;
        grid.initGrid(Vec2(0.0f, 0.0f), Vec2(512.0f, 512.0f), 5, Vec3());
        ground.water = 1.0f;
        soldier = new nettest::SoldierDouble();
        soldier->place(kStart);
        networkable = nettest::attachNetworkable<QZSoldierNetworkable>(soldier, &info);
        auto* descriptor = new io::NetworkableDescriptor();
        descriptor->m_properties.push_back(io::UniqueNetProperty{{networkable}});
        registry.addDescriptor(descriptor, kOwnId);
        player.vehicle = soldier;
        // The other client's view of the soldier.
        watcher = new nettest::SoldierDouble();
        watcherNetworkable = nettest::attachNetworkable<QZSoldierNetworkable>(watcher, &info);
    }
    io::NetworkManager registry;
    ObjectManager grid;
    worldtest::FakeTerrain ground{2.0f};
    NetworkableInfo info;
    nettest::SoldierDouble* soldier = nullptr;
    QZSoldierNetworkable* networkable = nullptr;
    nettest::SoldierDouble* watcher = nullptr;
    QZSoldierNetworkable* watcherNetworkable = nullptr;
    ghosttest::FakeClientPlayer player;
};

Level& level()
{
    static Level* made = new Level();
    return *made;
}

double length(const Vec3& v)
{
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

// The server's record of the soldier, read by the other client's soldier.
void sendToAnother(Level& l, float time)
{
    unsigned mask = 0;
    l.networkable->updateStateMask(&mask);
    io::BitStream out(512);
    if (!l.networkable->getNetUpdate(out, nullptr, QZSoldierNetworkable::kGhostStateMask, io::StatePrecisionFull))
        return;
    const unsigned bits = out.getSizeBits();
    out.setMode(io::BSModeRead);
    l.registry.m_readingClientReport = false;
    l.watcherNetworkable->setNetUpdate(out, time, true, nullptr);
    if (out.hasError() || out.getReadPosition() != bits)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Level& l = level();
    l.soldier->place(kStart);
    l.soldier->node->positionalSpeed = Vec3();
    WorldPref::mWorldTime = 0.0;
    l.networkable->init(l.soldier);
    vorn::qz::GhostManager manager;
    manager.setPlayer(&l.player);
    manager.setClientReady(true);
    int packets = 0;
    const networkables::ClientReportBounds& bounds = networkables::kSoldierBounds;
    const double topSpeed = l.soldier->topSpeed;
    // The most the reports may move him by his own means since the start.
    const double lead = topSpeed * networkables::ClientReportBounds::kLagTime + bounds.slack + 1e-3;
    double moved = 0.0;
    Vec3 last = kStart;
    forEachPacket(data, size, [&](io::BitStream& stream) {
        WorldPref::mWorldTime += 1.0 / 30.0;
        const bool ok = manager.processReceivedPacket(&stream);
        if (l.registry.m_readingClientReport)
            __builtin_trap(); // left marked after the read
        const Vec3 p = l.soldier->getAbsolutePosition();
        const Vec3& v = l.soldier->node->positionalSpeed;
        if (!networkables::insideLevel(p, bounds) || length(v) > bounds.speed ||
            std::sqrt(double(v.x) * v.x + double(v.z) * v.z) >
                topSpeed + networkables::ClientReportBounds::kSpeedSlack + 1e-3)
            __builtin_trap();
        moved += networkables::ownMove(last, p);
        last = p;
        if (moved > lead + topSpeed * (WorldPref::mWorldTime + 1e-9))
            __builtin_trap(); // faster than he runs
        sendToAnother(l, float(++packets) * 33.0f);
        return ok;
    });
    return 0;
}
