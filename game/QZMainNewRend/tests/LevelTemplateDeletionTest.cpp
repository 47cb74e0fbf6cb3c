// The commands that delete templates, run on the demo level loaded in one
// process: the level's objects, and what they made (the camp fire emitter's
// smoke puffs, the vehicles' parts), still point at their object templates,
// geometry templates and networkable records; the level must play on, and
// objects made afterwards too. Each run is a child process of its own, as a
// loaded level cannot be taken out of the world again.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DemoLevelContent.h"
#include "DriverTestSupport.h"
#include "GameServerDoubles.h"
#include "LevelMount.h"
#include "console/Console.h"
#include "engine/world/faces/IObject.h"
#include "engine/world/faces/IObjectManager.h"
#include "engine/world/faces/IObjectTemplate.h"
#include "engine/effects/lod/LodInterfaces.h"
#include "engine/geometry/module/GeometryModule.h"
#include "io/module/IoModule.h"
#include "game/QZScoreSystem/ScoreManager.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "engine/world/faces/IMaterialManager.h"
#include "engine/world/module/WorldModule.h"
#include "net/connection/ClientConnection.h"
#include "net/replication/NetworkManager.h"
#include "io/module/IoSingletons.h"

using namespace vorn;

namespace {

class LevelServer : public gametest::TestGameServer {
public:
    using vorn::qz::Game::load;
    using GameServer::findNetworkableObjects;
    using GameServer::m_clientConnections;
};

std::string run(const std::string& line)
{
    std::string result;
    mox2::io::mainConsole->executeLine(line + "\n", result, false, false, false, true, true);
    return result;
}

// The network ids under which the network manager holds one of the objects.
std::vector<std::uint16_t> networkIdsOf(const std::vector<std::uint32_t>& ids)
{
    std::vector<std::uint16_t> out;
    const mox2::world::ObjectIdMap& registered = mox2::world::objectManager->getAllRegisteredObjects();
    for (const auto& [networkId, object] : mox2::io::networkManager->getObjectMap())
        for (std::uint32_t id : ids)
            if (const auto found = registered.find(id); found != registered.end() && found->second == object)
                out.push_back(networkId);
    return out;
}

std::vector<std::uint32_t> gridObjectsOf(const mox2::world::IObjectTemplate* t)
{
    std::vector<std::uint32_t> ids;
    for (const auto& [id, object] : mox2::world::objectManager->getAllObjectsFromGrid())
        if (object && object->m_template == t)
            ids.push_back(id);
    return ids;
}

[[noreturn]] void fail(const char* why)
{
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
}

// Loads the level with a client connected, plays a second, runs the lines, plays two more seconds
// and checks what the lines must have done.
void playAfter(const std::vector<std::string>& lines)
{
    drivertest::startEngineOnce();
    TempDir dir;
    qz::setup = nullptr; // no driver: the archives are the ones mounted here
    // The game's managers, as the driver's start-up makes them after the
    // modules: the level's spawn groups and the mod's materials need them.
    if (!mox2::world::scoreManager)
        mox2::world::setScoreManager(mox2::world::CID_ScoreManager);
    if (!qz::getQZSpawnPointManager())
        mox2::world::setSpawnPointManager(qz::CID_QZSpawnPointManager);
    if (!mox2::world::materialManager)
        mox2::world::setMaterialManager(mox2::world::CID_MaterialManager);
    if (!drivertest::mountByTopFolder(drivertest::demoContent()))
        fail("the demo content is not mounted");
    if (!mox2::io::networkManager)
        mox2::io::networkManager = new mox2::io::NetworkManager(); // the child's own, gone with it
    LevelServer server;
    qz::game = &server;
    server.init();
    server.setGamePlayMode(static_cast<qz::GamePlayMode>(2));
    if (!server.load("Levels/training_grounds/", "conquest.con", "host"))
        fail("the level does not load");
    server.findNetworkableObjects(); // as the game port's opening does

    // A connected client: the server frame then walks the replicated objects.
    server.m_clientConnections[1] = new qz::ClientConnection();
    const float dt = 1.0f / 30.0f;
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i)
            server.update(1, dt);
    };
    // The level's cars come from spawners once a round runs: one parked by
    // the road as a level script would place it.
    run("Object.create DemoScoutCar");
    run("Object.absolutePosition 145/2/114");
    run("Object.active __QZ_NONE__");
    server.findNetworkableObjects();
    const mox2::world::IObjectTemplate* car = mox2::world::objectTemplateManager->getTemplate("DemoScoutCar");
    const std::vector<std::uint32_t> cars = car ? gridObjectsOf(car) : std::vector<std::uint32_t>();
    if (cars.empty())
        fail("the level has no scout car");
    const std::vector<std::uint16_t> carNetworkIds = networkIdsOf(cars);
    if (carNetworkIds.empty())
        fail("the scout cars are not replicated");
    const std::size_t objects = mox2::world::objectManager->getAllRegisteredObjects().size();
    play(30);

    bool deletesCar = false, deletesAll = false, deletesGeometry = false, deletesSelectors = false,
         deletesInfo = false;
    for (const std::string& line : lines) {
        run(line);
        deletesCar = deletesCar || line == "ObjectTemplate.delete DemoScoutCar";
        deletesAll = deletesAll || line == "ObjectTemplate.loadAll";
        deletesGeometry = deletesGeometry || line == "GeometryTemplate.deleteAll";
        deletesSelectors = deletesSelectors || line == "LodSelectorTemplate.deleteAll";
        deletesInfo = deletesInfo || line == "NetworkableInfo.deleteInfo VehicleInfo";
    }
    play(60);

    // The registries forget what they deleted; the objects made of it, and
    // those made after, play on.
    if (deletesGeometry && (mox2::geom::geometryTemplateManager->getTemplate("demo_vehicle_body") ||
                            mox2::geom::geometryTemplateManager->getTemplate("TrainingTerrain")))
        fail("a geometry template is still listed");
    if (deletesSelectors && (mox2::world::lodSelectorTemplateManager->getActive() ||
                             mox2::world::lodSelectorTemplateManager->getTemplate("WatchtowerLod")))
        fail("a level-of-detail selector template is still listed");
    if (deletesInfo && mox2::io::networkableInfoManager->getInfo("VehicleInfo"))
        fail("the vehicles' networkable record is still listed");

    const mox2::world::ObjectIdMap& registered = mox2::world::objectManager->getAllRegisteredObjects();
    for (std::uint32_t id : cars)
        if (deletesCar && registered.count(id))
            fail("a scout car of the level is still there");
    for (std::uint16_t networkId : carNetworkIds)
        if (deletesCar && mox2::io::networkManager->getObjectMap().count(networkId))
            fail("a deleted scout car is still replicated");
    if (deletesCar && mox2::world::objectTemplateManager->getTemplate("DemoScoutCar"))
        fail("the scout car template is still listed");
    if (deletesAll && run("ObjectTemplate.list") != "")
        fail("templates are still listed");
    if (!deletesAll && !mox2::world::objectTemplateManager->getTemplate("DemoCampFireSmoke"))
        fail("a template that was not deleted is gone");
    if (mox2::world::objectManager->getAllRegisteredObjects().size() * 2 < objects)
        fail("most of the level went with the templates");
    std::_Exit(0);
}

TEST(LevelTemplateDeletion, TheLevelPlaysOnAfterItsTemplatesAreDeleted)
{
    const std::vector<std::vector<std::string>> cases = {
        {"ObjectTemplate.delete DemoScoutCar"},
        {"ObjectTemplate.loadAll"},
        {"ObjectTemplate.delete DemoScoutCar", "ObjectTemplate.loadAll"},
        // Geometries and the terrain point at their templates, which the
        // registry forgets without freeing; a car or soldier made then has
        // none.
        {"GeometryTemplate.deleteAll", "Object.create DemoScoutCar", "Object.create DemoSoldier"},
        // Each selector copies its template's thresholds and path: the
        // watchtower keeps its own; one made then has none.
        {"LodSelectorTemplate.deleteAll", "Object.create Watchtower"},
        // The registry forgets the record; networkables keep theirs, and a
        // car made then has none and is not replicated.
        {"NetworkableInfo.deleteInfo VehicleInfo", "NetworkableInfo.deleteInfo SoldierInfo",
         "Object.create DemoScoutCar"},
    };
    for (const auto& lines : cases)
        EXPECT_EXIT(playAfter(lines), ::testing::ExitedWithCode(0), "") << lines.back();
}

} // namespace
