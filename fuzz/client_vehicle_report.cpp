// fuzz-links: networkables connection events transport replication WorldObjTemplTarvish WorldObjTemplVehicle world geometry bitstream io console core
// A client's ghost sections about what it controls other than its soldier,
// read by the server's ghost manager on a level of 512 m (ground at 2 m,
// water at 1 m), packet after packet, the server's clock a tick further
// for each. Byte 0 chooses, in its low 2 bits, what the client's player
// controls: a vehicle (network id 601), its engine (602), a turret (603) or
// the player's own camera (604); bit 2 starts the engine disabled and not
// running; bits 3 to 5, when not 0, choose instead a part of the vehicle
// that the server owns: 1 a rifle (605), 2 a wheel's spring (606), 3 an
// item (607), 4 a kit (608), 5 a music player (609), 6 a towing winch
// (610). The rest is the packets. After every packet:
// - the vehicle stands inside the level with speeds and turns a vehicle can
//   have and the reports together carried it no faster than any vehicle
//   goes;
// - the engine keeps the server's running and disabled flags and turns
//   within its template's limits;
// - the turret's roll axis, which its player does not turn, stays as the
//   server has it, and its pitch keeps within its limits;
// - the camera stays inside the level;
// - the rifle keeps the server's magazines and zoom, the item and the kit
//   their owner, type, team, enabled state and place, the music player its
//   song and whether it plays, and nothing of them goes out again;
// - the spring stands at its rest with the server's displacement;
// - the winch keeps its own rope where it is, lists no link ids and tows on;
// and every change a report made reaches the other clients: the server's
// next sample flags it, and a watcher that reads only the flagged fields
// holds the vehicle's and the camera's position exactly.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ConnectionSections.h"
#include "NetworkableFuzz.h"
#include "engine/WorldObjTemplVehicle/Engine.h"
#include "engine/WorldObjTemplVehicle/PhysicsEngine.h"
#include "engine/world/cameras/FreeCamera.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/world/objects/RotationalBundle.h"
#include "engine/world/objects/SimpleObject.h"
#include "engine/world/tests/TerrainFake.h"
#include "net/connection/GhostManager.h"
#include "net/connection/tests/GhostDoubles.h"
#include "net/networkables/ClientReportBounds.h"
#include "engine/WorldObjTemplTarvish/MusicPlayer.h"
#include "engine/WorldObjTemplVehicle/PhysicsVehicleParts.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "engine/WorldObjTemplTarvish/Winch.h"
#include "net/networkables/EngineNetworkable.h"
#include "net/networkables/FireArmsNetworkable.h"
#include "net/networkables/ItemNetworkable.h"
#include "net/networkables/MusicPlayerNetworkable.h"
#include "net/networkables/SpringNetworkable.h"
#include "net/networkables/FreeCameraNetworkable.h"
#include "net/networkables/RotationalBundleNetworkable.h"
#include "net/networkables/SimpleObjectNetworkable.h"
#include "net/networkables/WinchNetworkables.h"
#include "net/networkables/tests/GameObjectDoubles.h"
#include "net/networkables/tests/GameObjectFaceDoubles.h"
#include "net/networkables/tests/WorldDoubles.h"
#include "net/replication/NetworkManager.h"
#include "net/replication/NetworkableInfo.h"

using namespace vorn::mox2;
using namespace vorn::mox2::world;

namespace {

constexpr std::uint16_t kVehicleId = 601, kEngineId = 602, kTurretId = 603, kCameraId = 604;
constexpr std::uint16_t kRifleId = 605, kSpringId = 606, kItemId = 607, kKitId = 608, kMusicId = 609;
constexpr std::uint16_t kWinchId = 610;
const Vec3 kSpringRest(1.0f, -0.5f, 0.0f);
const Vec3 kItemPlace(3.0f, 1.0f, -2.0f);
const Vec3 kStart(30.0f, 2.0f, 50.0f);
const Vec3 kTurretStart(5.0f, 0.0f, 7.0f);
constexpr float kPitchMin = -10.0f, kPitchMax = 20.0f;
constexpr float kRollMin = -2.0f, kRollMax = 1.0f, kYawMin = -30.0f, kYawMax = 20.0f;

// A vehicle body with a mobile node, as the server has it or as another
// client sees it.
struct Body {
    Body() : object(&nettest::withoutPhysics(t))
    {
        node = new nettest::MobileNode();
        object.setComponent(IID_IPhysicsNode, node);
        node->release();
    }
    void reset(NetworkableInfo* info)
    {
        Mat4 m;
        m.setPosition(kStart);
        object.setAbsoluteTransformation(m);
        node->positionalSpeed = node->rotationalSpeed = Vec3();
        if (!networkable)
            networkable = nettest::attachNetworkable<SimpleObjectNetworkable>(&object, info);
        networkable->init(&object);
    }
    Vec3 position() const { return object.getAbsoluteTransformation().getPosition(); }
    SimpleObjectTemplate t;
    SimpleObject object;
    nettest::MobileNode* node = nullptr;
    SimpleObjectNetworkable* networkable = nullptr;
};

struct CameraBody {
    CameraBody() : camera(&t) {}
    void reset(NetworkableInfo* info)
    {
        Mat4 m;
        m.setPosition(kStart);
        camera.setAbsoluteTransformation(m);
        if (!networkable)
            networkable = nettest::attachNetworkable<FreeCameraNetworkable>(&camera, info);
        networkable->init(&camera);
    }
    Vec3 position() const { return camera.getAbsoluteTransformation().getPosition(); }
    FreeCameraTemplate t;
    FreeCamera camera;
    FreeCameraNetworkable* networkable = nullptr;
};

EngineTemplate& engineTemplate(EngineTemplate& t)
{
    nettest::withoutPhysics(t);
    t.setEngineType(0x02);
    t.setNumberOfGears(5);
    t.setMinRotation(Vec3(kYawMin, 0.0f, kRollMin));
    t.setMaxRotation(Vec3(kYawMax, 0.0f, kRollMax));
    return t;
}

RotationalBundleTemplate& turretTemplate(RotationalBundleTemplate& t)
{
    nettest::withoutPhysics(t);
    t.setInputToYaw(io::PIYaw);
    t.setInputToPitch(io::PIPitch); // no roll input
    t.setRememberExcessInput(true);
    t.setMaxSpeed(Vec3(2.0f, 1.0f, 1.0f));
    t.setMinRotation(Vec3(0.0f, kPitchMin, 0.0f));
    t.setMaxRotation(Vec3(0.0f, kPitchMax, 0.0f)); // yaw free
    return t;
}

// A winch of three links towing a hook; the registry also names another
// rope's links (611..613).
struct Towing {
    Towing() : winch(&t), hook(&hookT)
    {
        linkT.length = 1.0f;
        t.nbrLinks = 3;
        winch.m_linkTemplate = &linkT;
        for (int i = 0; i < 3; ++i) {
            own[i] = new WireLink(&linkT);
            other[i] = new WireLink(&linkT);
        }
    }
    void reset(NetworkableInfo* info)
    {
        winch.m_links.clear();
        for (int i = 0; i < 3; ++i) {
            own[i]->m_owner = &winch;
            own[i]->setAbsolutePosition(Vec3(30.0f, 9.0f - float(i), 50.0f));
            winch.m_links.push_back(own[i]);
        }
        winch.m_linkNetworkIds.clear();
        winch.m_activeLinkCount = 3;
        winch.m_attachedHook = nullptr;
        winch.m_locatedHook = &hook;
        winch.attachToHook();
        if (!networkable)
            networkable = nettest::attachNetworkable<WinchNetworkable>(&winch, info);
        networkable->init(&winch);
    }
    bool intact() const
    {
        for (int i = 0; i < 3; ++i)
            if (winch.m_links[std::size_t(i)] != own[i] || own[i]->m_owner != &winch ||
                !(own[i]->getAbsolutePosition() == Vec3(30.0f, 9.0f - float(i), 50.0f)))
                return false;
        return winch.m_links.size() == 3 && winch.m_linkNetworkIds.empty() && winch.m_attachedHook == &hook &&
               hook.m_hooked;
    }
    WireLinkTemplate linkT;
    WinchTemplate t;
    HookTemplate hookT;
    Winch winch;
    Hook hook;
    WireLink* own[3] = {};
    WireLink* other[3] = {};
    WinchNetworkable* networkable = nullptr;
};

// The parts of the vehicle whose state is the server's alone.
struct OwnedParts {
    OwnedParts()
        : rifle(30, 3), body(&nettest::withoutPhysics(bodyT)), spring(&nettest::withoutPhysics(springT)),
          item(&nettest::withoutPhysics(itemT)), kit(&nettest::withoutPhysics(itemT)), music(&musicT)
    {
        if (!mMat4MemoryPool)
            mMat4MemoryPool = createMemoryPool("Mat4", sizeof(Mat4), 1024, false, 0);
        body.addChild(&spring);
        rifleNetworkable = nettest::attachNetworkable<FireArmsNetworkable>(&rifle);
        springNetworkable = nettest::attachNetworkable<SpringNetworkable>(&spring);
        itemNetworkable = nettest::attachNetworkable<ItemNetworkable>(&item);
        kitNetworkable = nettest::attachNetworkable<KitNetworkable>(&kit);
        musicNetworkable = nettest::attachNetworkable<MusicPlayerNetworkable>(&music);
    }
    void reset()
    {
        rifle.magazines = {12, 30, 30};
        rifle.zoomed = rifle.ejectRequested = rifle.clipLoaded = false;
        rifleNetworkable->init(&rifle);
        spring.setRelativePosition(kSpringRest);
        spring.springNode()->setRelationToParentPosition(kSpringRest);
        spring.springNode()->m_previousDisplacement = Vec3();
        springNetworkable->init(&spring);
        for (nettest::FakeItem* thing : {&item, &kit}) {
            Mat4 m;
            m.setPosition(kItemPlace);
            thing->setAbsoluteTransformation(m);
            thing->ownerId = 3;
            thing->itemType = 5;
            thing->enabled = true;
            thing->team = 1;
            thing->calls.clear();
        }
        itemNetworkable->init(&item);
        kitNetworkable->init(&kit);
        music.playing = false;
        music.songId = 1;
        musicNetworkable->init(&music);
    }
    nettest::FireArmsDouble rifle;
    FireArmsNetworkable* rifleNetworkable = nullptr;
    SimpleObjectTemplate bodyT;
    SimpleObject body;
    SpringTemplate springT;
    Spring spring;
    SpringNetworkable* springNetworkable = nullptr;
    SimpleObjectTemplate itemT;
    nettest::FakeItem item, kit;
    ItemNetworkable* itemNetworkable = nullptr;
    KitNetworkable* kitNetworkable = nullptr;
    MusicPlayerTemplate musicT;
    MusicPlayer music;
    MusicPlayerNetworkable* musicNetworkable = nullptr;
};

void addDescriptor(io::NetworkManager& registry, io::INetworkable* networkable, std::uint16_t id)
{
    auto* descriptor = new io::NetworkableDescriptor();
    descriptor->m_properties.push_back(io::UniqueNetProperty{{networkable}});
    registry.addDescriptor(descriptor, id);
}

// Built once: the registry keeps raw pointers to the objects.
struct Level {
    Level() : engine(&engineTemplate(engineT)), turret(&turretTemplate(turretT))
    {
        io::networkManager = &registry;
        objectManager = &grid;
        grid.initGrid(Vec2(0.0f, 0.0f), Vec2(512.0f, 512.0f), 5, Vec3());
        ground.water = 1.0f;
        vehicle.reset(&info);
        watcher.reset(&info);
        camera.reset(&info);
        cameraWatcher.reset(&info);
        engineNetworkable = nettest::attachNetworkable<EngineNetworkable>(&engine, &info);
        turretNetworkable = nettest::attachNetworkable<RotationalBundleNetworkable>(&turret, &info);
        addDescriptor(registry, vehicle.networkable, kVehicleId);
        addDescriptor(registry, engineNetworkable, kEngineId);
        addDescriptor(registry, turretNetworkable, kTurretId);
        addDescriptor(registry, camera.networkable, kCameraId);
        addDescriptor(registry, owned.rifleNetworkable, kRifleId);
        addDescriptor(registry, owned.springNetworkable, kSpringId);
        addDescriptor(registry, owned.itemNetworkable, kItemId);
        addDescriptor(registry, owned.kitNetworkable, kKitId);
        addDescriptor(registry, owned.musicNetworkable, kMusicId);
        towing.reset(&info);
        addDescriptor(registry, towing.networkable, kWinchId);
        for (int i = 0; i < 3; ++i)
            registry.getObjectMap()[std::uint16_t(611 + i)] = towing.other[i];
    }
    // Before any object: their physics nodes come from the pools.
    bool pools = (networkablefuzz::startPools(), true);
    io::NetworkManager registry;
    ObjectManager grid;
    worldtest::FakeTerrain ground{2.0f};
    NetworkableInfo info;
    Body vehicle, watcher;
    CameraBody camera, cameraWatcher;
    EngineTemplate engineT;
    Engine engine;
    EngineNetworkable* engineNetworkable = nullptr;
    RotationalBundleTemplate turretT;
    RotationalBundle turret;
    RotationalBundleNetworkable* turretNetworkable = nullptr;
    OwnedParts owned;
    Towing towing;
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

bool within(float v, float lo, float hi) { return v >= lo - 1e-3f && v <= hi + 1e-3f; }

// The server's part as it was, and nothing of it to send on.
void checkOwned(OwnedParts& o)
{
    if (o.rifle.magazines != std::vector<std::int32_t>{12, 30, 30} || o.rifle.zoomed || o.rifle.ejectRequested ||
        o.rifle.clipLoaded)
        __builtin_trap();
    for (const nettest::FakeItem* thing : {&o.item, &o.kit})
        if (!thing->calls.empty() || !(thing->getAbsoluteTransformation().getPosition() == kItemPlace) ||
            thing->ownerId != 3 || thing->itemType != 5 || !thing->enabled || thing->team != 1)
            __builtin_trap();
    if (o.music.playing || o.music.songId != 1)
        __builtin_trap();
    if (!(o.spring.getRelativePosition() == kSpringRest) || !(o.spring.springNode()->m_previousDisplacement == Vec3()))
        __builtin_trap();
    for (io::INetworkable* n : std::initializer_list<io::INetworkable*>{
             o.rifleNetworkable, o.springNetworkable, o.itemNetworkable, o.kitNetworkable, o.musicNetworkable}) {
        unsigned mask = 0;
        n->updateStateMask(&mask);
        if (mask != 0)
            __builtin_trap(); // the history took a client's record
    }
}

// The server's frame: samples the object; answers the flagged bits.
unsigned sample(io::INetworkable* networkable)
{
    unsigned mask = 0;
    networkable->updateStateMask(&mask);
    return mask;
}

// Writes the flagged fields of the server's object and reads them into the
// other client's copy, which must read every bit written.
void sendToAnother(Level& l, io::INetworkable* from, io::INetworkable* to, unsigned mask, float time)
{
    io::BitStream out(512);
    if (!from->getNetUpdate(out, nullptr, mask, io::StatePrecisionFull))
        __builtin_trap(); // the other clients would never hear of it
    const unsigned bits = out.getSizeBits();
    out.setMode(io::BSModeRead);
    l.registry.m_readingClientReport = false;
    to->setNetUpdate(out, time, true, nullptr);
    if (out.hasError() || out.getReadPosition() != bits)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Level& l = level();
    const unsigned kind = data[0] & 3;
    const bool disabled = data[0] & 4;
    const unsigned part = (data[0] >> 3) & 7;
    ++data;
    --size;

    WorldPref::mWorldTime = 0.0;
    l.vehicle.reset(&l.info);
    l.watcher.reset(&l.info);
    l.camera.reset(&l.info);
    l.cameraWatcher.reset(&l.info);
    l.engine.m_running = !disabled;
    l.engine.m_disabled = disabled;
    l.engine.m_angles = Vec3();
    l.engineNetworkable->init(&l.engine);
    l.turret.m_angles = kTurretStart;
    l.turret.m_angularSpeeds = Vec3();
    l.turretNetworkable->init(&l.turret);
    // The first frame: everything goes to the watchers once.
    for (auto [from, to] : {std::pair<io::INetworkable*, io::INetworkable*>{l.vehicle.networkable,
                                                                            l.watcher.networkable},
                            {l.camera.networkable, l.cameraWatcher.networkable}}) {
        sample(from);
        sendToAnother(l, from, to, from->getGhostStateMask(), 0.0f);
    }
    sample(l.engineNetworkable);
    sample(l.turretNetworkable);
    l.owned.reset();
    l.towing.reset(&l.info);
    IObject* controlled[4] = {&l.vehicle.object, &l.engine, &l.turret, &l.camera.camera};
    IObject* owned[5] = {&l.owned.rifle, &l.owned.spring, &l.owned.item, &l.owned.kit, &l.owned.music};
    l.player.vehicle = part == 6 ? &l.towing.winch : part >= 1 && part <= 5 ? owned[part - 1] : controlled[kind];
    sample(l.towing.networkable);

    vorn::qz::GhostManager manager;
    manager.setPlayer(&l.player);
    manager.setClientReady(true);
    int packets = 0;
    const networkables::ClientReportBounds& bounds = networkables::kVehicleBounds;
    const double lead = bounds.speed * networkables::ClientReportBounds::kLagTime + bounds.slack + 1e-2;
    double moved = 0.0;
    Vec3 last = kStart;
    forEachPacket(data, size, [&](io::BitStream& stream) {
        WorldPref::mWorldTime += 1.0 / 30.0;
        const Vec3 engineBefore = l.engine.m_angles;
        const Vec3 turretBefore = l.turret.m_angles;
        const bool ok = manager.processReceivedPacket(&stream);
        if (l.registry.m_readingClientReport)
            __builtin_trap(); // left marked after the read
        const float time = float(++packets) * 33.0f;

        const Vec3 p = l.vehicle.position();
        if (!networkables::insideLevel(p, bounds) || length(l.vehicle.node->positionalSpeed) > bounds.speed ||
            length(l.vehicle.node->rotationalSpeed) > networkables::ClientReportBounds::kMaxAcceleration)
            __builtin_trap();
        moved += networkables::ownMove(last, p);
        last = p;
        if (moved > lead + bounds.speed * (WorldPref::mWorldTime + 1e-9))
            __builtin_trap(); // faster than any vehicle goes
        const unsigned vehicleMask = sample(l.vehicle.networkable);
        sendToAnother(l, l.vehicle.networkable, l.watcher.networkable,
                      vehicleMask & l.vehicle.networkable->getGhostStateMask(), time);
        if (!(l.watcher.position() == p))
            __builtin_trap(); // a move the other clients never see

        const Vec3 c = l.camera.position();
        if (!networkables::insideLevel(c, networkables::kCameraBounds))
            __builtin_trap();
        const unsigned cameraMask = sample(l.camera.networkable);
        sendToAnother(l, l.camera.networkable, l.cameraWatcher.networkable,
                      cameraMask & l.camera.networkable->getGhostStateMask(), time);
        if (!(l.cameraWatcher.position() == c))
            __builtin_trap();

        const Vec3& e = l.engine.m_angles;
        if (l.engine.m_running == disabled || l.engine.m_disabled != disabled || !within(e.z, kRollMin, kRollMax) ||
            !within(e.x, kYawMin, kYawMax) || !std::isfinite(l.engine.engineNode()->m_rpm))
            __builtin_trap();
        const unsigned engineMask = sample(l.engineNetworkable);
        if ((!(e.z == engineBefore.z) && !(engineMask & EngineNetworkable::kRollAngle)) ||
            (!(e.x == engineBefore.x) && !(engineMask & EngineNetworkable::kYawAngle)))
            __builtin_trap();

        const Vec3& a = l.turret.m_angles;
        if (!(a.z == kTurretStart.z) || !within(a.y, kPitchMin, kPitchMax) || !networkablefuzz::finite(a))
            __builtin_trap();
        const unsigned turretMask = sample(l.turretNetworkable);
        for (int axis = 0; axis < 3; ++axis)
            if (!(a[axis] == turretBefore[axis]) && !(turretMask & (RotationalBundleNetworkable::kYawAngle << axis)))
                __builtin_trap();
        checkOwned(l.owned);
        if (!l.towing.intact())
            __builtin_trap(); // the server's rope or tow taken from a client
        sample(l.towing.networkable);
        return ok;
    });
    return 0;
}
