// A soldier seated in a vehicle position and what his client's ghost
// section names as the object his player controls: the soldier himself in a
// seat where he keeps his own weapons, the position in any other seat.

#include <gtest/gtest.h>

#include <string>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "game/QZMainNewRend/server/GameServerJoin.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/PlayerControlObject.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"
#include "game/objects/vehicles/SeatObject.h"
#include "net/bitstream/BitStream.h"
#include "net/connection/GhostManager.h"
#include "net/connection/tests/GhostDoubles.h"
#include "net/replication/NetworkManager.h"

using namespace vorn;
using namespace vorn::mox2::world;
using mox2::io::BitStream;
using gametest::namedTemplate;

namespace {

// The network id of the controlled object in the ghost section, read as a
// client reads it: tick, record count and control flag, then the control
// state's length, action, flag, position and network id. 0 without one.
unsigned controlledObjectIn(const BitStream& written, int bytes)
{
    if (bytes <= 0)
        return 0;
    BitStream in(1024);
    in.setData(written.getData(), written.getBytesUsed());
    in.setMode(mox2::io::BSModeRead);
    in.readUnsigned(32);
    in.readUnsigned(8);
    if (!in.readBool())
        return 0;
    in.skipBits(12 + 32 + 1 + 2 + 96);
    const unsigned id = in.readUnsigned(16);
    EXPECT_FALSE(in.hasError());
    return id;
}

class ArmedSeat : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        server.init();
        server.setStatus(1);
        m_previousRegistry = mox2::io::networkManager;
        mox2::io::networkManager = &registry;
    }
    void TearDown() override
    {
        mox2::io::networkManager = m_previousRegistry;
        server.close();
    }
    // Gives the object a networkable of its own under id.
    void network(IObject* object, ghosttest::FixedNetworkable& networkable, std::uint16_t id)
    {
        object->m_networkable = &networkable;
        auto* descriptor = new mox2::io::NetworkableDescriptor();
        descriptor->m_properties.push_back(mox2::io::UniqueNetProperty{{&networkable}});
        ASSERT_TRUE(registry.addDescriptor(descriptor, id));
    }
    // The controlled object of the next packet to the player's client.
    unsigned ghostSectionControl(qz::QZPlayer* player)
    {
        qz::ClientPlayerLink link(player);
        qz::GhostManager ghosts;
        ghosts.addGhostable(kSoldierId);
        ghosts.addGhostable(kSeatId);
        player->getActionBuffer()->clear(++m_action);
        ghosts.updatePlayerControlObject(&link, 1);
        ghosts.update(60);
        BitStream stream(1024);
        qz::PacketStatus status;
        return controlledObjectIn(stream, ghosts.transmit(&stream, status, 0));
    }

    static constexpr std::uint16_t kSoldierId = 700;
    static constexpr std::uint16_t kSeatId = 701;
    gametest::RecordingServer server;
    gametest::Players players;
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* m_previousRegistry = nullptr;
    int m_action = 0;
};

TEST_F(ArmedSeat, ASoldierInAnArmedSeatStaysHisPlayersControlledObject)
{
    struct Case {
        const char* name;
        int seatFlags;
        bool armed;
    };
    int playerId = 10;
    for (const Case& c : {Case{"armed", ISeatObjectTemplate::SeatShowWeapons | 1, true}, Case{"passenger", 1, false}}) {
        SCOPED_TRACE(c.name);
        const std::string suffix = std::to_string(c.seatFlags);
        auto* seatTemplate = namedTemplate<SeatObjectTemplate>("ArmedSeatTestSeat" + suffix);
        seatTemplate->setSeatFlags(c.seatFlags);
        auto* carTemplate = namedTemplate<PlayerControlObjectTemplate>("ArmedSeatTestCar" + suffix);
        if (carTemplate->getNoTemplates() == 0)
            carTemplate->addTemplate(seatTemplate->getName());
        IObject* soldierObject = namedTemplate<QZSoldierTemplate>("ArmedSeatTestSoldier")->createObject();
        soldierObject->init();
        auto* soldier = static_cast<QZSoldier*>(soldierObject);
        IObject* carObject = carTemplate->createObject();
        carObject->init();
        auto* car = static_cast<PlayerControlObject*>(carObject);

        qz::QZPlayer* player = players.add(++playerId);
        player->setTeam(1);
        soldier->enter(player, false);
        ASSERT_TRUE(car->tryEnter(player, false));
        ASSERT_EQ(player->getVehicle(), car);
        ASSERT_NE(soldier->m_parent, nullptr);
        ghosttest::FixedNetworkable soldierNet(8, soldier), carNet(8, car);
        network(soldier, soldierNet, kSoldierId);
        network(car, carNet, kSeatId);

        // Before his first input frame in the seat the position is his.
        EXPECT_EQ(ghostSectionControl(player), kSeatId);
        mox2::io::PlayerInput input;
        player->handleInput(input, 1.0f / 30.0f);
        EXPECT_EQ(player->getInArmedSeat(), c.armed);
        EXPECT_EQ(ghostSectionControl(player), c.armed ? kSoldierId : kSeatId);

        // On foot again the soldier is his in either case, the flag not yet
        // cleared or not.
        car->exit(false);
        ASSERT_EQ(player->getVehicle(), soldier);
        EXPECT_EQ(ghostSectionControl(player), kSoldierId);
        player->handleInput(input, 1.0f / 30.0f);
        EXPECT_FALSE(player->getInArmedSeat());

        registry.removeObject(kSoldierId);
        registry.removeObject(kSeatId);
        soldier->m_networkable = nullptr;
        car->m_networkable = nullptr;
        player->setVehicle(nullptr, -1);
        carObject->immediateDestroy();
        soldierObject->immediateDestroy();
    }
}

} // namespace
