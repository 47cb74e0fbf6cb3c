// The game's services: the map listing with its votes, the pre-cache
// script, the bounds test, scout cameras, the remote admin switch and the
// version texts.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "GameDoubles.h"
#include "GameServerDoubles.h"
#include "SettingsScriptSupport.h"
#include "engine/geometry/module/GeometryModule.h"
#include "engine/geometry/terrain/NullTerrain.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZMainNewRend/server/GameDriver.h"
#include "net/replication/NetworkManager.h"

using namespace vorn;
using drivertest::WarningCapture;
using gametest::CountingTemplate;
using gametest::TestGame;

namespace {

class GameServices : public drivertest::SettingsScriptTest {};

TEST_F(GameServices, MapListingNumbersEntriesAndShowsVotesWhereThereAreAny)
{
    TestGame game;
    EXPECT_EQ(game.listMaps(), "");
    // The listing prints the mode's own name, not the text a level was added with: ctf goes in and
    // GPM_CTF comes out.
    setup.addLevel("alpha_island", "GPM_CQ", "demo");
    setup.addLevel("Bravo", "ctf", "demo");
    setup.addLevel("charlie-2", "GPM_TDM", "demo");
    // Nine is no mode the listing has a name for. The entry was added as GPM_TDM, so printing
    // GPM_CQ shows the fallback at work and not a leftover of the first value.
    setup.m_mapList.back().gamePlayMode = static_cast<qz::GamePlayMode>(9);
    // Entry numbers start at 0, so this gives Bravo two votes. Its line alone ends in NumVotes;
    // the others get no NumVotes:0.
    game.setMapVotes(1, 2);
    EXPECT_EQ(game.listMaps(), "Map:0 'alpha_island' Mod:demo GPM:GPM_CQ\n"
                               "Map:1 'Bravo' Mod:demo GPM:GPM_CTF NumVotes:2\n"
                               "Map:2 'charlie-2' Mod:demo GPM:GPM_CQ\n");
}

// The game reaches the driver only through the side the driver handed over:
// a stand-in there answers the map cycle and hears the remote console's
// switch; with none handed over both are skipped.
class StandInDriver final : public qz::IGameDriver {
public:
    void loadAdminSettings() override {}
    bool isGeneratingMD5() override { return false; }
    void loadMapArchives() override {}
    const std::uint8_t* getLevelChecksum(int) override { return nullptr; }
    matchmaking::StatsRecorder* getStatsRecorder() override { return nullptr; }
    const std::list<qz::campaign_desc_t>& getMapList() override { return maps; }
    void enableRemoteAdmin(const std::string& password) override { remote = password; }
    void disableRemoteAdmin() override { remote = "off"; }
    void setGameServer(qz::IDriverGameServer* server) override { gameServer = server; }
    qz::IDriverGameServer* getGameServer() override { return gameServer; }
    bool runLevel(const qz::campaign_desc_t& level) override
    {
        ran = level.levelName;
        return true;
    }

    std::list<qz::campaign_desc_t> maps;
    std::string remote;
    qz::IDriverGameServer* gameServer = nullptr;
    std::string ran;
};

TEST_F(GameServices, TheGameAsksOnlyTheSideTheDriverHandedOver)
{
    ASSERT_NE(qz::gameDriver(), nullptr); // the driver's own, handed over when it started
    // The driver side is global and standIn lives on this test's stack. The pointer is kept here
    // and put back at the end, or later tests would call into a dead object.
    qz::IGameDriver* const handed = qz::gameDriver();
    StandInDriver standIn;
    standIn.maps.push_back({"delta", "demo", qz::GPM_TDM});
    qz::setGameDriver(&standIn);
    TestGame game;
    EXPECT_EQ(game.listMaps(), "Map:0 'delta' Mod:demo GPM:GPM_TDM\n");
    EXPECT_TRUE(game.enableRemoteAdmin("pw1"));
    EXPECT_EQ(standIn.remote, "pw1");
    EXPECT_FALSE(setup.m_remoteAdminEnabled);
    game.disableRemoteAdmin();
    EXPECT_EQ(standIn.remote, "off");

    // The server game registers its driver side there, runs a voted map
    // through it and takes its side back when it goes.
    {
        // The inner block ends the server's life before the last check on gameServer, since its
        // destructor is what takes the registration back.
        gametest::TestGameServer server;
        server.init();
        EXPECT_EQ(standIn.gameServer, server.driverLink());
        server.changeMap(0);
        EXPECT_EQ(standIn.ran, "delta");
    }
    EXPECT_EQ(standIn.gameServer, nullptr);

    qz::setGameDriver(nullptr);
    // With no driver side the listing is empty, yet switching remote admin on still succeeds: the
    // game keeps the password itself and the driver is just not told.
    EXPECT_EQ(game.listMaps(), "");
    EXPECT_TRUE(game.enableRemoteAdmin("pw2"));
    EXPECT_EQ(game.getRemoteConsolePassword(), "pw2");
    qz::setGameDriver(handed);
}

TEST_F(GameServices, RemoteAdminPasswordIsCheckedAndNeverLogged)
{
    TestGame game;
    const std::string refused[] = {"", "123456789", "pass word", "pw\ngame.x", "p;w"};
    for (const std::string& password : refused) {
        WarningCapture warnings;
        EXPECT_FALSE(game.enableRemoteAdmin(password)) << password;
        EXPECT_FALSE(game.getRemoteConsoleActive());
        EXPECT_FALSE(setup.m_remoteAdminEnabled);
        EXPECT_NE(warnings.text().find("remote admin password"), std::string::npos);
        // Searching for an empty text finds it at position 0, never npos, so the check that the
        // warning leaves the password out would fail for it.
        if (!password.empty()) {
            EXPECT_EQ(warnings.text().find(password), std::string::npos) << password;
        }
    }
    // Exactly eight characters, the longest accepted length, with the dot, underscore and hyphen
    // that are allowed.
    EXPECT_TRUE(game.enableRemoteAdmin("a.b_c-12"));
    EXPECT_TRUE(game.getRemoteConsoleActive());
    EXPECT_EQ(game.getRemoteConsolePassword(), "a.b_c-12");
    EXPECT_TRUE(setup.m_remoteAdminEnabled);
    EXPECT_EQ(setup.m_remoteAdminPassword, "a.b_c-12");
    // Nine characters, one over the limit. A refused change must leave the accepted password in
    // force, and switching off below clears the active flags but keeps the password text.
    EXPECT_FALSE(game.enableRemoteAdmin("toolong12"));
    EXPECT_EQ(game.getRemoteConsolePassword(), "a.b_c-12");
    game.disableRemoteAdmin();
    EXPECT_FALSE(game.getRemoteConsoleActive());
    EXPECT_FALSE(setup.m_remoteAdminEnabled);
    EXPECT_EQ(game.getRemoteConsolePassword(), "a.b_c-12");
}

TEST_F(GameServices, PreCacheScriptListsTheTableInIdOrder)
{
    TestGame game;
    game.levelPath = "level/";
    TempDir::put("level/keep", "");
    // writePrecache reads its table from the global network manager, so a local one takes that
    // place and gives the test an empty table. The old pointer goes back before registry is
    // destroyed.
    mox2::io::NetworkManager registry;
    mox2::io::NetworkManager* previous = mox2::io::networkManager;
    mox2::io::networkManager = &registry;
    auto& table = registry.getPreCacheMap();
    ASSERT_TRUE(game.writePrecache());
    // The file system writes new names in lower case.
    EXPECT_EQ(TempDir::get("level/precache.con"),
              "Rem\nRem PreCache Objects\nRem\n\nObject.active __QZ_NONE__\nObject.active __QZ_NONE__\n");

    // Created before first, so it is expected to hold the lower id. It goes into the table last
    // and its name sorts last, so its place at the front of the script can come from the id alone.
    auto* second = new CountingTemplate(38014, "precacheSecond");
    auto* first = new CountingTemplate(38014, "precacheFirst");
    table[static_cast<std::int32_t>(first->getId())] = true;
    table[static_cast<std::int32_t>(second->getId())] = true;
    ASSERT_TRUE(game.writePrecache());
    EXPECT_EQ(TempDir::get("level/precache.con"),
              "Rem\nRem PreCache Objects\nRem\n\nObject.active __QZ_NONE__\n"
              "Object.create precacheSecond\nObject.delete\nObject.create precacheFirst\nObject.delete\n"
              "Object.active __QZ_NONE__\n");
    for (CountingTemplate* t : {first, second}) {
        mox2::world::objectTemplateManager->unregisterTemplate(t);
        t->release();
    }

    TempDir::put("blocked", ""); // a file where the folder would be
    game.levelPath = "blocked/";
    EXPECT_FALSE(game.writePrecache());
    mox2::io::networkManager = previous;
}

class PatchedTerrain : public mox2::geom::NullTerrain {
public:
    float getSizeX() const override { return 100.0f; }
    float getSizeZ() const override { return 50.0f; }
    int getMaterial(float x, float z) const override { return x >= 10.0f && x < 20.0f && z < 10.0f ? 7 : 1; }
};

TEST(GameBounds, AreaBoundsAreInclusiveAndMaterialSevenIsOut)
{
    drivertest::startEngineOnce();
    mox2::geom::ITerrain* previous = mox2::geom::terrainBase;
    // The extra reference keeps the old terrain alive while another one fills the slot; it is
    // given back once the old one is in place again.
    if (previous)
        previous->addRef();
    auto* terrain = new PatchedTerrain();
    mox2::geom::setTerrainBase(terrain);
    TestGame game;
    struct Case {
        float x, z;
        bool out;
    };
    // The far corner 100,50 still counts as inside. The points 15,5 and 15,20 share an x, but the
    // second has left the material 7 patch, so the patch and not the size puts the first one out.
    const Case terrainCases[] = {{0, 0, false},   {100, 50, false}, {-0.01f, 5, true}, {100.5f, 5, true},
                                 {5, 50.5f, true}, {15, 5, true},   {15, 20, false}};
    for (const Case& c : terrainCases)
        EXPECT_EQ(game.isOutOfBounds(mox2::Vec3(c.x, 0, c.z)), c.out) << c.x << "," << c.z;
    // The arguments are a corner and a size, not two corners: x runs from 20 to 20 + 30 = 50 and z
    // from 5 to 5 + 10 = 15. That is why 50,15 is inside and 50.01,10 is out.
    game.setActiveCombatArea(20, 5, 30, 10);
    const Case areaCases[] = {{50, 15, false}, {20, 5, false}, {50.01f, 10, true}, {30, 4.9f, true}, {19, 6, true}};
    for (const Case& c : areaCases)
        EXPECT_EQ(game.isOutOfBounds(mox2::Vec3(c.x, 0, c.z)), c.out) << c.x << "," << c.z;
    if (previous) {
        mox2::geom::setTerrainBase(previous);
        previous->release();
    } else if (mox2::geom::terrainBase == terrain) {
        // No terrain, as the test found it (the slot's reference goes).
        mox2::geom::terrainBase = nullptr;
        terrain->release();
    }
    // Gives up the test's own reference from new, which is separate from the one the slot held.
    terrain->release();
}

TEST(GameScoutCameras, PlacingKeepsOneEntryAtTheFront)
{
    TestGame game;
    // Made-up addresses serve as identities. They must not be dereferenced, so the test holds as
    // long as placing a camera just stores and compares pointers.
    auto* first = reinterpret_cast<mox2::world::IObject*>(0x10);
    auto* second = reinterpret_cast<mox2::world::IObject*>(0x20);
    game.placeScoutCamera(first);
    game.placeScoutCamera(second);
    // The list goes from first, to second first, to first second: placing a known camera moves it
    // to the front and adds no second entry.
    game.placeScoutCamera(first);
    EXPECT_EQ(game.getScoutCameraList(), (qz::ObjectList{first, second}));
}

TEST(GameVersion, VersionTextsAndNumber)
{
    EXPECT_EQ(qz::Game::getVersionNumber(), "v1.21");
    EXPECT_EQ(qz::Game::getFullVersion(), "QZTarvish v1.21");
    EXPECT_EQ(std::string(qz::getVersionNumber()), "v1.21");
    EXPECT_EQ(qz::QZGameVersionNumber, 1210);
}

} // namespace
