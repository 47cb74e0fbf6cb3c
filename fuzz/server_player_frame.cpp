// fuzz-links: QZMainNewRend
// One player's frames from arbitrary client actions. Each 16-byte record is
// an action as a client sends it (six axes of 12 bits, little-endian 16-bit
// words whose top bits pace the frame, then a 32-bit word of buttons) put
// in the player's buffer; a frame takes the oldest, as the server frame
// does, and runs the player update and its triggers on a real soldier
// standing by a two-seat vehicle with an entry point, cameras and seat
// switches. A record queued without a frame is also read as four raw floats
// (throttle, strafe, look x, look y) handed straight to the soldier, so
// values the wire cannot carry (NaN, infinities, huge) reach it too. Nothing
// that is not finite may reach the soldier's physics.
#include <cmath>
#include <cstdint>
#include <cstring>

// The test server's doubles override one overload of several.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#include "game/QZMainNewRend/tests/GameServerWorldDoubles.h"
#pragma clang diagnostic pop
#include "core/classes/ClassManager.h"
#include "core/module/CoreModule.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/physics/PhysicsNode.h"
#include "engine/world/physics/PointResponsePhysics.h"
#include "engine/world/module/WorldIds.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"

namespace {

using namespace vorn;
using gametest::Thing;

std::uint16_t word16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t word32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

float float32(const std::uint8_t* p)
{
    const std::uint32_t bits = word32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Keeps the surface speed the soldier asks for, off the physics pools.
class SurfaceResponse : public mox2::world::StaticResponsePhysics {
public:
    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p) { ::operator delete(p); }
    void setSurfacePositionalSpeed(const mox2::Vec3& v) override { surface = v; }
    const mox2::Vec3& getSurfacePositionalSpeed() override { return surface; }
    mox2::Vec3 surface;
};

bool finite(const mox2::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void checkPhysics(mox2::world::QZSoldier* soldier, mox2::world::PhysicsNode* node, SurfaceResponse* response)
{
    const mox2::Mat4& m = soldier->getAbsoluteTransformation();
    for (int r = 0; r < 4; ++r)
        if (!finite(m.getRow(r)))
            __builtin_trap();
    if (!finite(node->getPositionalAcceleration()) || !finite(node->getPositionalSpeed()) ||
        !finite(node->getRotationalSpeed()) || !finite(response->surface) ||
        !std::isfinite(node->getGravityModifier()) || !std::isfinite(soldier->getAimPitch()) ||
        !std::isfinite(soldier->getAimYaw()))
        __builtin_trap();
    for (int i = 0; i < mox2::io::kPlayerInputCount; ++i)
        if (!std::isfinite(soldier->getPlayerInput().value(i)))
            __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto* soldierClass = [] {
        // The soldier's physics parts come from pools.
        mox2::classManager->registerServer(new mox2::Module());
        mox2::classManager->setDefaultClass(mox2::IID_IMemoryPool, mox2::CID_MemoryPool);
        auto* t = new mox2::world::QZSoldierTemplate();
        t->turnLeftAngle = t->turnRightAngle = 45.0f;
        t->pointUpAngle = t->pointDownAngle = 30.0f;
        return t;
    }();
    static auto* seatClass = new playertest::ClassTemplate(mox2::world::CID_PlayerControlObjectTemplate, "FuzzSeat");
    gametest::worldLog().clear();

    gametest::RecordingServer server;
    server.init();
    server.setStatus(1);
    gametest::EntryPoints entries;
    auto* soldier = static_cast<mox2::world::QZSoldier*>(soldierClass->createObject());
    soldier->init();
    auto* node = new mox2::world::PhysicsNode();
    node->setCompositeObject(soldier);
    soldier->setComponent(mox2::world::IID_IPhysicsNode, node);
    node->release();
    auto* response = new SurfaceResponse();
    soldier->setComponent(mox2::world::IID_IResponsePhysics, response);
    response->release();
    Thing jeep("jeep", seatClass, true);
    Thing driver("driver", seatClass, true);
    Thing gunner("gunner", seatClass, true);
    Thing freeCamera("camera", nullptr, true);
    playertest::FakeCamera view;
    jeep.adopt(driver);
    jeep.adopt(gunner);
    jeep.seats = {{0, &driver}, {1, &gunner}};
    driver.pcoId = 0;
    gunner.pcoId = 1;
    gunner.allowedSeats = {0};
    driver.attachNetworkable();
    soldier->getCameras().push_back(&view);
    driver.cameras = {&view};
    entries.found = &driver;

    auto* player = new qz::QZPlayer();
    player->setId(1);
    player->setTeam(1);
    player->setIsRemote(true);
    player->setIsAlive(true);
    player->setDefaultCamera(&freeCamera);
    soldier->enter(player, false);
    player->setDefaultVehicle(soldier);

    float worldTime = 0.0f;
    int number = 0;
    for (std::size_t offset = 0; offset + 16 <= size; offset += 16) {
        const std::uint8_t* record = data + offset;
        qz::PlayerAction action;
        for (int axis = 0; axis < qz::PlayerAction::kAxisCount; ++axis)
            action.axes[axis] = word16(record + 2 * axis) & 0x0FFF;
        action.buttons = word32(record + 12);
        action.number = number++;
        player->getActionBuffer()->pushBack(action);
        // The top bits of the first word: bit 12 queues the action without
        // a frame, bits 13 to 15 step the world clock in quarter seconds.
        const std::uint16_t pace = word16(record);
        if (pace & 0x1000) {
            mox2::io::PlayerInput raw;
            const mox2::io::PlayerInputMap which[4] = {mox2::io::PIThrottle, mox2::io::PIYaw,
                                                       mox2::io::PIMouseLookX, mox2::io::PIMouseLookY};
            for (int i = 0; i < 4; ++i) {
                raw.setEnabled(which[i], true);
                raw.setInput(which[i], float32(record + 4 * i));
            }
            if (player->getVehicle() == soldier) {
                soldier->handlePlayerInput(player, raw, 1.0f / 30.0f);
                soldier->handleUpdate(1.0f / 30.0f, 3);
                checkPhysics(soldier, node, response);
            }
            continue;
        }
        worldTime += 0.25f * static_cast<float>(pace >> 13);
        server.setWorldTime(worldTime);
        server.simulatePlayerUpdate(player, 1.0f / 30.0f, 3);
        mox2::world::IObject* vehicle = player->getVehicle();
        checkPhysics(soldier, node, response);
        if (vehicle != soldier && vehicle != &driver && vehicle != &gunner)
            __builtin_trap();
        if (view.viewMode < 0 || view.viewMode > 19)
            __builtin_trap();
        gametest::worldLog().clear();
    }
    soldier->exit(false);
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
    player->release();
    soldier->destroy();
    // A registered soldier goes with the manager's next sweep.
    if (mox2::world::objectManager)
        mox2::world::objectManager->destroyObjects();
    else
        soldier->release();
    return 0;
}
