// The demo level loaded in one process from the mod's own scripts: its
// three control points stand neutral; a soldier of team 1 alone within the
// crossroads takes it, and from then on team 2 loses tickets at the rate
// the level's conquest script sets, team 1 none.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>

#include "DemoLevelContent.h"
#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "GameServerWorldDoubles.h"
#include "LevelMount.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/world/faces/IPlayerManager.h"
#include "engine/world/objects/ObjectManager.h"
#include "engine/geometry/module/GeometryModule.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "game/QZScoreSystem/ScoreManager.h"
#include "game/objects/rounds/ControlPoint.h"

using namespace vorn;

namespace {

namespace fs = std::filesystem;

// Team 2's ticket loss a minute as the level's conquest script sets it.
float levelLossPerMinute()
{
    const std::string script = drivertest::readFile(fs::path(GAMEHOST_REPO_DIR) / "mods" / "demo" / "content" /
                                                    drivertest::kLevel / "conquest.con");
    std::smatch found;
    if (!std::regex_search(script, found, std::regex(R"(game\.setTicketLostPerMin 2 ([0-9.]+))")))
        return 0.0f;
    return std::stof(found[1].str());
}

class LevelServer : public gametest::TestGameServer {
public:
    using vorn::qz::Game::load;
};

// What the level made goes once its server has: its objects, then their
// templates, and the terrain it installed gives way to the one before.
class LevelCleanUp {
public:
    LevelCleanUp() : m_terrain(mox2::geom::terrainBase)
    {
        if (m_terrain)
            m_terrain->addRef();
    }
    ~LevelCleanUp()
    {
        mox2::world::objectManager->destroyObjects();
        static_cast<mox2::world::ObjectManager*>(mox2::world::objectManager)->deleteAllRegisteredObjects();
        mox2::world::objectTemplateManager->deleteAll();
        if (m_terrain) {
            mox2::geom::setTerrainBase(m_terrain);
            m_terrain->release();
        } else if (mox2::geom::ITerrain* installed = mox2::geom::terrainBase) {
            mox2::geom::terrainBase = nullptr;
            installed->release();
        }
    }

private:
    mox2::geom::ITerrain* m_terrain;
};

TEST(GameServerLevelCapture, ACapturedPointBleedsTheOtherTeamAtTheLevelsRate)
{
    drivertest::startEngineOnce();
    TempDir dir;
    qz::Setup* savedSetup = qz::setup;
    qz::setup = nullptr; // no driver: the archives are the ones mounted here
    qz::IGame* savedGame = qz::game;
    if (!mox2::world::scoreManager)
        mox2::world::setScoreManager(mox2::world::CID_ScoreManager);
    ASSERT_NE(mox2::world::scoreManager, nullptr);
    ASSERT_TRUE(drivertest::mountByTopFolder(drivertest::demoContent()));

    LevelCleanUp cleanUp;
    LevelServer server;
    qz::game = &server;
    server.init();
    server.setGamePlayMode(static_cast<qz::GamePlayMode>(2));
    server.setMaxNrOfPlayers(16); // the rates as the script gives them
    ASSERT_TRUE(server.load("Levels/training_grounds/", "conquest.con", "host"));

    std::map<std::string, mox2::world::ControlPoint*> points;
    for (mox2::world::IObject* object : mox2::world::objectManager->getControlPointVector())
        if (auto* point = dynamic_cast<mox2::world::ControlPoint*>(object))
            points[point->pointTemplate()->getControlPointName()] = point;
    ASSERT_EQ(points.size(), 3u);
    for (const auto& [name, point] : points) {
        EXPECT_EQ(point->getTeam(), 0) << name;
        EXPECT_NE(point->m_networkable, nullptr) << name << " is sent to the clients";
    }
    ASSERT_TRUE(points.count("Crossroads"));
    mox2::world::ControlPoint* crossroads = points["Crossroads"];
    const float perMinute = levelLossPerMinute();
    ASSERT_GT(perMinute, 0.0f);

    // Round start: each team gets its tickets.
    server.resetTimers();
    const float dt = 1.0f / 30.0f;
    auto frame = [&] {
        server.updateGameLogic(dt);
        for (const auto& [name, point] : points)
            point->handleUpdate(dt, 0);
    };
    frame();
    ASSERT_EQ(static_cast<int>(server.getGameStatus()), 1);
    mox2::world::TeamScore& one = *mox2::world::scoreManager->getTeamScore(1);
    mox2::world::TeamScore& two = *mox2::world::scoreManager->getTeamScore(2);
    const int start = two.m_tickets;
    ASSERT_GT(start, 10) << "enough tickets to measure the rate by";
    EXPECT_EQ(one.m_tickets, start);

    // A soldier of team 1 alone at the crossroads.
    gametest::Thing soldier("soldier", nullptr, true);
    soldier.position = crossroads->getAbsolutePosition() + mox2::Vec3(3.0f, 1.0f, 0.0f);
    auto* player = new qz::QZPlayer();
    player->setId(1);
    player->setName("Alpha");
    player->setTeam(1);
    player->setIsAlive(true);
    player->setIsRemote(true);
    player->setVehicle(&soldier, -1);
    mox2::world::playerManager->addPlayer(player);

    // The meter runs to -(conversion time - 1) at one a second.
    const float takes = crossroads->pointTemplate()->getConversionTime() - 1.0f;
    int frames = 0;
    for (; frames < 30 * 60 && crossroads->getTeam() != 1; ++frames)
        frame();
    EXPECT_EQ(crossroads->getTeam(), 1);
    EXPECT_NEAR(static_cast<float>(frames) * dt, takes, 2.0f * dt);
    EXPECT_TRUE(crossroads->isHeld());
    EXPECT_EQ(two.m_tickets, start) << "nobody bled while the point was neutral";
    EXPECT_EQ(one.m_tickets, start);

    // One ticket every 60 / rate seconds from the capture on, for up to half
    // a minute but short of bleeding the team out.
    const int seconds = std::min(30, static_cast<int>(60.0f * static_cast<float>(start - 2) / perMinute));
    ASSERT_GT(seconds, 5);
    for (int i = 0; i < seconds * 30; ++i)
        frame();
    EXPECT_NEAR(start - two.m_tickets, static_cast<int>(perMinute) * seconds / 60, 1);
    EXPECT_EQ(one.m_tickets, start) << "the holder's team bleeds none";

    player->setVehicle(nullptr, -1);
    mox2::world::playerManager->removePlayer(player);
    player->release();
    mox2::world::scoreManager->reset();
    qz::game = savedGame;
    qz::setup = savedSetup;
    mox2::io::fileManager->clearArchives();
}

} // namespace
