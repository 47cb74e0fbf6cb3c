// The server game with real vehicle positions, entry points, soldiers and
// spawners: the use key enters the nearest position through the installed
// entry-point search and leaves it again, and a map restart resets spawners.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>

#include "DriverTestSupport.h"
#include "GameServerWorldDoubles.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/objects/SpawnPoint.h"
#include "game/QZMainNewRend/server/EventLogger.h"
#include "game/objects/rounds/ObjectSpawner.h"
#include "game/objects/services/VehicleFaces.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/objects/vehicles/EntryPointSearch.h"
#include "game/objects/vehicles/PlayerControlObject.h"

using namespace vorn;
using namespace vorn::mox2::world;
using gametest::Players;
using gametest::RecordingServer;
using mox2::Vec3;
using gametest::namedTemplate;

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    // The empty braces make the end iterator. A file that can't be opened gives an empty string,
    // which then fails the searches for events.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ServerVehicles : public ::testing::Test {
protected:
    void SetUp() override
    {
        drivertest::startEngineOnce();
        server.init();
        // This comes after init, which sets a status of its own.
        server.setStatus(1);
        // The level's grid, as a level load lays it out.
        objectManager->initGrid(mox2::Vec2(-1024.0f, -1024.0f), mox2::Vec2(1024.0f, 1024.0f), 0, Vec3());
    }
    void TearDown() override
    {
        // Each with its children, at once.
        for (IObject* o : made)
            o->immediateDestroy();
        server.close();
    }
    // The cast to the asked-for type is not checked, so the template passed in must be one that
    // creates that type.
    template <class O>
    O* make(const IObjectTemplate* t)
    {
        IObject* o = t->createObject();
        o->init();
        made.push_back(o);
        return static_cast<O*>(o);
    }

    RecordingServer server;
    Players players;
    std::vector<IObject*> made;
};

TEST_F(ServerVehicles, TheUseKeyEntersTheNearestPositionAndLeavesIt)
{
    EXPECT_EQ(qz::getEntryPointSearch(), &entryPointSearch()) << "installed at init";
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "-use-key-events.xml";
    std::remove(path.c_str());
    qz::EventLogger log(false);
    ASSERT_TRUE(log.openFile(path));
    server.m_eventLogger = &log;

    auto* door = namedTemplate<EntryPointTemplate>("UseKeyDoor");
    auto* jeepTemplate = namedTemplate<PlayerControlObjectTemplate>("UseKeyJeep");
    // The door is added once only, as the named template may already have it from an earlier run
    // in the same process.
    if (jeepTemplate->getNoTemplates() == 0)
        jeepTemplate->addTemplate(door->getName());
    // The exit lies 3 along z from the jeep, which stands at z = 0. That is where the soldier is
    // expected after leaving.
    jeepTemplate->setSoldierExitLocation(Vec3(0.0f, 0.0f, 3.0f), Vec3(0.0f, 0.0f, 0.0f));
    PlayerControlObject* near = nullptr;
    // From the soldier at x = 0 the jeeps are 2.0 and 2.5 away, so both lie within the search
    // distance of 3 and only the choice of the nearest tells them apart. The first one made is the
    // nearer.
    for (float x : {2.0f, 2.5f}) {
        auto* jeep = make<PlayerControlObject>(jeepTemplate);
        // Above 0: the grid takes only placed objects.
        jeep->setAbsolutePosition(Vec3(x, 1.0f, 0.0f));
        jeep->updateFlags(OF_HAS_COLLISION | OF_IN_GRID, 0);
        jeep->getChild()->updateFlags(0x200, 0);
        jeep->getChild()->handleUpdate(0.0f, 3); // links the entry point
        if (!near)
            near = jeep;
    }
    // This has to follow the placing and the flags of the jeeps and come before the search, which
    // finds them through the grid.
    objectManager->updateObjectsInGrid(); // as every frame does
    auto* soldier = make<QZSoldier>(namedTemplate<QZSoldierTemplate>("UseKeySoldier"));
    qz::QZPlayer* player = players.add(3);
    soldier->setAbsolutePosition(Vec3(0.0f, 1.0f, 0.0f));
    player->setTeam(1);
    player->setVehicle(soldier, 0);
    // The default vehicle is the player's own body, and it is what the player controls again after
    // leaving the jeep.
    player->setDefaultVehicle(soldier);
    player->setIsAlive(true);
    mox2::io::PlayerInput use;
    use.setEnabled(mox2::io::PIUse, true);
    use.setInput(mox2::io::PIUse, 1.0f);

    // The search is tried on its own first, so a failure here points to the search and not to the
    // handling of the use key.
    ASSERT_EQ(QZfindEntryPoint(soldier->getAbsolutePosition(), 3.0f, 1, true, nullptr, false),
              static_cast<IPlayerControlObject*>(near));
    server.setWorldTime(10.0f);
    server.checkPlayerTriggers(player, use);
    ASSERT_EQ(player->getVehicle(), near);
    EXPECT_TRUE(near->isOccupied());
    // While inside, the soldier is a child of the jeep, and the jeep takes the player's team.
    // Leaving undoes the link, so the parent is null again.
    EXPECT_EQ(soldier->m_parent, near);
    EXPECT_EQ(near->getTeam(), 1);

    server.setWorldTime(11.5f);
    // The same key press now leaves, because the player is already in a vehicle.
    server.checkPlayerTriggers(player, use);
    EXPECT_EQ(player->getVehicle(), soldier);
    EXPECT_FALSE(near->isOccupied());
    EXPECT_EQ(soldier->m_parent, nullptr);
    EXPECT_NEAR(soldier->getAbsolutePosition().z, 3.0f, 1e-4f) << "at the exit";
    log.closeFile();
    server.m_eventLogger = nullptr;

    const std::string text = readAll(path);
    EXPECT_TRUE(std::regex_search(text, std::regex("enterVehicle")));
    // The pattern skips the markup between the parameter's name and its value, so the first digit
    // after pco_id must be 0.
    EXPECT_TRUE(std::regex_search(text, std::regex("pco_id[^0-9]*0")));
    EXPECT_TRUE(std::regex_search(text, std::regex("exitVehicle")));
    std::remove(path.c_str());
    // The player outlives TearDown, so its pointers to the soldier are cleared before the soldier
    // is destroyed there.
    player->setVehicle(nullptr, -1);
    player->setDefaultVehicle(nullptr);
}

TEST_F(ServerVehicles, AMapRestartResetsTheSpawners)
{
    auto* t = namedTemplate<ObjectSpawnerTemplate>("RestartSpawner");
    // The delay and the number are kept in the template. The restart copies them back into the
    // spawner, giving a countdown of 4 and 3 spawns left.
    t->setSpawnDelayAtStart(4.0f);
    t->setNrOfObjectToSpawn(3);
    auto* spawner = make<ObjectSpawner>(t);
    spawner->setStartTeam(1);
    spawner->setTeam(2); // during play: the start team stays
    // The team and the active flag are both moved off their starting values, and the checks below
    // confirm it, so the restart has something to undo.
    spawner->setActive(false);
    ASSERT_EQ(spawner->getTeam(), 2);
    ASSERT_FALSE(spawner->getActive());

    // The test passes no spawner to the server, so the restart has to find it by itself.
    server.restartMap();
    EXPECT_EQ(spawner->getTeam(), 1);
    EXPECT_TRUE(spawner->getActive());
    EXPECT_FLOAT_EQ(spawner->getCountdown(), 4.0f);
    EXPECT_EQ(spawner->getRemainingSpawns(), 3);
}

} // namespace
