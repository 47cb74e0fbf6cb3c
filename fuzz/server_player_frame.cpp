// fuzz-links: QZMainNewRend
// One player's frames from arbitrary client actions. Each 16-byte record is
// an action as a client sends it (six axes of 12 bits, little-endian 16-bit
// words whose top bits pace the frame, then a 32-bit word of buttons) put
// in the player's buffer; a frame takes the oldest, as the server frame
// does, and runs the player update and its triggers on a soldier standing
// by a two-seat vehicle with an entry point, cameras and seat switches.
#include <cstdint>
#include <cstring>

// The test server's doubles override one overload of several.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#include "game/QZMainNewRend/tests/GameServerWorldDoubles.h"
#pragma clang diagnostic pop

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto* soldierClass = new playertest::ClassTemplate(mox2::world::CID_QZSoldierTemplate, "FuzzSoldier");
    static auto* seatClass = new playertest::ClassTemplate(mox2::world::CID_PlayerControlObjectTemplate, "FuzzSeat");
    gametest::worldLog().clear();

    gametest::RecordingServer server;
    server.init();
    server.setStatus(1);
    gametest::EntryPoints entries;
    Thing soldier("soldier", soldierClass, true);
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
    soldier.cameras = {&view};
    driver.cameras = {&view};
    entries.found = &driver;

    auto* player = new qz::QZPlayer();
    player->setId(1);
    player->setTeam(1);
    player->setIsRemote(true);
    player->setIsAlive(true);
    player->setDefaultCamera(&freeCamera);
    soldier.enter(player, false);
    player->setDefaultVehicle(&soldier);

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
        if (pace & 0x1000)
            continue;
        worldTime += 0.25f * static_cast<float>(pace >> 13);
        server.setWorldTime(worldTime);
        server.simulatePlayerUpdate(player, 1.0f / 30.0f, 3);
        mox2::world::IObject* vehicle = player->getVehicle();
        if (vehicle != &soldier && vehicle != &driver && vehicle != &gunner)
            __builtin_trap();
        if (view.viewMode < 0 || view.viewMode > 19)
            __builtin_trap();
        gametest::worldLog().clear();
    }
    player->setVehicle(nullptr, -1);
    player->release();
    return 0;
}
