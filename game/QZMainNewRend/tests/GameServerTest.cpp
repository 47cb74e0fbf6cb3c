// The server game object: its interfaces, its hooks into the network and
// the score library, the option defaults at construction and at init, and
// the options that do more than store.

#include <gtest/gtest.h>

#include "GameServerDoubles.h"
#include "game/QZScoreSystem/IScoreManager.h"
#include "net/connection/GhostManager.h"
#include "net/replication/GameNetworked.h"

using namespace vorn;
using gametest::TestGameServer;

namespace {

TEST(GameServer, AnswersItsInterfacesAndJoinsTheHooksWhileItLives)
{
    // Created on the heap because the reference count owns it: the last release below destroys it,
    // and the hooks can then be checked after its end.
    auto* server = new TestGameServer();
    // The ghost records come from their pools from the first server game on.
    EXPECT_NE(qz::GhostObject::mMemoryPool, nullptr);
    EXPECT_NE(qz::GhostManager::SaveListEntry::mMemoryPool, nullptr);
    EXPECT_NE(qz::GhostManager::GhostSaveBufferEntry::mMemoryPool, nullptr);
    // The casts matter: the server has several base classes, and each hook holds the address of
    // its own base part, which may differ from the address of the whole object.
    EXPECT_EQ(qz::getNetGameHook(), static_cast<qz::INetGameHook*>(server));
    EXPECT_EQ(mox2::world::getGameStatusSource(), static_cast<mox2::world::IGameStatusSource*>(server));
    mox2::IBase* networked = server->queryInterface(qz::IID_IGameNetworked);
    EXPECT_NE(networked, nullptr);
    EXPECT_EQ(networked, server->queryInterface(qz::IID_IGameServer));
    // IGameNetworked and IGameServer answer with one shared pointer, while IGame answers with
    // another. The plain number 1 gives the same answer as IGame, and the client interface gives
    // null.
    EXPECT_NE(networked, server->queryInterface(qz::IID_IGame));
    EXPECT_EQ(server->queryInterface(qz::IID_IGame), static_cast<qz::IGame*>(server));
    EXPECT_EQ(server->queryInterface(1), server->queryInterface(qz::IID_IGame));
    EXPECT_EQ(server->queryInterface(qz::IID_IGameClient), nullptr);
    EXPECT_EQ(qz::getNetGameHook()->getGameObject(), static_cast<qz::IGame*>(server));
    // The world's objects report collisions and damage to it.
    ASSERT_NE(mox2::world::objectGame, nullptr);
    EXPECT_TRUE(mox2::world::objectGame->isGameServer());
    // Set on the server and read back through the world's pointer, which shows that both reach the
    // same object.
    server->setIsAiLevel(true);
    EXPECT_TRUE(mox2::world::objectGame->getIsAiLevel());

    server->setGameStatus(static_cast<qz::GameStatus>(5));
    EXPECT_EQ(mox2::world::getGameStatusSource()->getGameStatus(), 5);

    // An answer of 2 means the count was still 1, so the queries above took no references and need
    // no matching release.
    EXPECT_EQ(server->addRef(), 2);
    EXPECT_EQ(server->release(), 1);
    // This release destroys the server, so from here on only the global hooks may be touched.
    EXPECT_EQ(server->release(), 0);
    EXPECT_EQ(qz::getNetGameHook(), nullptr);
    EXPECT_EQ(mox2::world::getGameStatusSource(), nullptr);
    EXPECT_EQ(mox2::world::objectGame, nullptr);
}

TEST(GameServer, ConstructionDefaultsAndWhatInitSets)
{
    // The checks before init see what the constructor alone has set. Here the server lives on the
    // stack, so no release is called on it.
    TestGameServer server;
    EXPECT_EQ(server.getPort(), 15567);
    EXPECT_EQ(server.getAIRadioID(), -1);
    EXPECT_EQ(server.getTagPlayerId(), -1);
    EXPECT_EQ(server.getVotingTime(), 60.0f);
    EXPECT_EQ(server.getSoldierFFRatio(), 0.3f);
    EXPECT_EQ(server.getVehicleFFRatio(), 0.8f);
    EXPECT_EQ(server.getSoldierFFRatioOnSplash(), 1.0f);
    EXPECT_EQ(server.getMajorVictory(), 0.8f);
    EXPECT_EQ(server.getMinorVictory(), 0.4f);
    // The number is unsigned, so the -1 has to be cast to the largest unsigned value for the
    // comparison.
    EXPECT_EQ(server.getMissionNr(), static_cast<unsigned int>(-1));
    EXPECT_TRUE(server.getAutoSpawnBots());
    EXPECT_EQ(server.getMaxAILodNum(), 7);
    EXPECT_EQ(server.getMaterialToGiveDamage(), 7);
    EXPECT_EQ(server.getAssultTeam(), 0);
    EXPECT_EQ(static_cast<int>(server.getMaxAllowedConnectionType()), 5);
    EXPECT_EQ(static_cast<int>(server.getConnectionType()), 5);
    EXPECT_EQ(server.getNrOfTKToKick(), 5.0f);
    EXPECT_EQ(server.getExpUpForceModifierOnSoldier(), 1.2f);
    EXPECT_TRUE(server.getAllowNoseCam() && server.getExternalViews() && server.getCrossHairCenterPoint());
    EXPECT_EQ(server.getTicketRatio(), 1.0f);
    EXPECT_EQ(server.getTicketLosePerDeath(), 1u);
    // Spawning is off after construction and turned on by init, as the check after init shows.
    EXPECT_FALSE(server.getSpawnPlayers());

    // These three are moved away from their defaults first, so that the checks after init prove
    // that init resets them and doesn't just leave them alone.
    server.setMinNrOfPlayersUsed(true);
    server.setIsAiLevel(true);
    server.hidableUndergrowthMaterials({3});
    EXPECT_TRUE(server.init());
    EXPECT_TRUE(server.getSpawnPlayers());
    EXPECT_TRUE(server.getSpawnWaves());
    EXPECT_EQ(server.getSpawnDelay(), 3.0f);
    EXPECT_EQ(server.getSpawnWaveTime(), 5.0f);
    EXPECT_EQ(server.getSpawnWaveWindow(), 5.0f);
    EXPECT_EQ(server.getTimeToNextWave(), 20.0f);
    EXPECT_EQ(server.getTimeBeforeRestartMap(), 10.0f);
    EXPECT_EQ(server.getRestartDelay(), 10.0f);
    EXPECT_EQ(server.getDamageForBeingOutSideWorld(), 5.0f);
    EXPECT_EQ(server.getMaxNrOfPlayers(), 16);
    EXPECT_EQ(server.getTicketLostAtEndPerMinEffective(), 1000.0f);
    EXPECT_EQ(server.getTimeAllowedOutSideWorld(), 10);
    // The qualified name picks the version of getGameStatus that belongs to Game.
    EXPECT_EQ(static_cast<int>(server.Game::getGameStatus()), 3);
    EXPECT_FALSE(server.getMinNrOfPlayersUsed());
    EXPECT_FALSE(server.getIsAiLevel());
    EXPECT_TRUE(server.gethidableUndergrowthMaterials().empty());
    EXPECT_TRUE(server.close());
    EXPECT_TRUE(server.unload());
}

TEST(GameServer, OptionsThatClampOrSetMoreThanOneValue)
{
    TestGameServer server;
    server.init();
    // The value is held between 1 and 30 and stored under two names: 0 becomes 1, 45 becomes 30
    // and 12.5 stays. Only the first pair spells out its type; the braces after it take the same
    // one.
    for (const auto& [given, stored] : {std::pair{0.0f, 1.0f}, {45.0f, 30.0f}, {12.5f, 12.5f}}) {
        server.setTimeBeforeRestartMap(given);
        EXPECT_EQ(server.getRestartDelay(), stored) << given;
        EXPECT_EQ(server.getTimeBeforeRestartMap(), stored) << given;
    }
    server.setMaxNrOfPlayers(32);
    // The share is applied to the current maximum, which is then overwritten, so repeated calls
    // add up: 32 * 0.5 = 16, and the same call again gives 16 * 0.5 = 8.
    server.setTeamPercentage(0.5f);
    EXPECT_EQ(server.getMaxNrOfPlayers(), 16);
    server.setTeamPercentage(0.5f);
    EXPECT_EQ(server.getMaxNrOfPlayers(), 8);

    // Only teams 1 and 2 attack; any other number clears the assault team.
    server.setAssultTeam(2);
    EXPECT_EQ(server.getAssultTeam(), 2);
    server.setAssultTeam(3);
    EXPECT_EQ(server.getAssultTeam(), 0);

    // One call sets the delay for the start of the game and for the start of a round.
    server.setDelayBeforeStartingGame(7.0f);
    EXPECT_EQ(server.getDelayBeforeStartingGame(), 7.0f);
    EXPECT_EQ(server.getRoundDelayBeforeStartingGame(), 7.0f);
    // The window follows the wave time: init left it at 5 and this call moves it to 9.
    server.setSpawnWaveTime(9.0f);
    EXPECT_EQ(server.getSpawnWaveWindow(), 9.0f);
    server.setMaxNameTagDistance(70.0f, 400.0f);
    EXPECT_EQ(server.getMaxNameTagDistance(), 70.0f);
    EXPECT_EQ(server.getMaxNameTagDistanceScoop(), 400.0f);
    server.setTeamRatio(2.0f, 3.0f);
    EXPECT_EQ(server.getTeamRatio(1), 2.0f);
    EXPECT_EQ(server.getTeamRatio(2), 3.0f);

    // Without a network server the pass-throughs answer nothing.
    EXPECT_EQ(server.getServerAddress(), "");
    EXPECT_EQ(server.getTime(), 0.0f);
    EXPECT_EQ(server.getPacketDropRatio(), 0.0f);
    // Nothing is read back here; the call only has to return without a network server.
    server.setPacketDropRatio(0.5f);
}

TEST(GameServer, NetworkHookPlacesScoutCamerasInTheGamesList)
{
    TestGameServer server;
    // A made-up address that must never be dereferenced. It serves only because placing a camera
    // stores the pointer and the check compares it.
    auto* scout = reinterpret_cast<mox2::world::IObject*>(0x10);
    qz::getNetGameHook()->placeScoutCamera(scout);
    EXPECT_EQ(server.getScoutCameraList(), (qz::ObjectList{scout}));
}

} // namespace
