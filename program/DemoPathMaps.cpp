// Builds the path-finding maps of the demo level, or checks the ones a mod
// carries. Not part of the server: it starts the server in process in a
// working folder that holds a packed copy of the demo mod (mods/demo/ with
// its archives, as mods/make_archives.py packs it), declares the level's
// search maps and vehicles, and runs the map generation from the level's
// terrain and objects. mods/demo_maps.py prepares the folder.
//
//   demo_path_maps build <working folder> <output folder>
//       writes the map files of training_grounds into the output folder
//   demo_path_maps check <working folder>
//       loads the maps the mod's level carries and checks them: the
//       validation, searches between the two teams' spawn points, and a
//       blocked cell in the sea
//
// The generation also writes its files below the working folder.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/QZMainNewRend/driver/DebugChannel.h"
#include "game/QZMainNewRend/driver/Setup.h"
#include "game/QZSpawnSystem/QZSpawnPoint.h"
#include "game/QZSpawnSystem/QZSpawnPointManager.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"
#include "game/objects/services/IGame.h"

using namespace vorn;
using namespace vorn::qz::ai;
namespace fs = std::filesystem;

namespace {

// The demo level's search maps and vehicles, as its AI script (Init.con)
// declares them: soldiers on the "Infantry" map, the scout car and the
// armoured car on the "Car" map (its first vehicle names the search type).
constexpr int kGridBits = 9;
constexpr unsigned kFirstLevel = 0;
constexpr unsigned kLastLevel = 2;

struct SearchMap {
    const char* name;
    float maxSlope; // degrees
    float brush;
};
// Land, no wading, cut heights 0.5 and 1.5, no second layer.
constexpr SearchMap kSearchMaps[] = {{"Infantry", 30.0f, 0.5f}, {"Car", 20.0f, 1.5f}};

struct Vehicle {
    const char* name;
    unsigned searchMap;
};
constexpr Vehicle kVehicles[] = {{"Soldier", 0}, {"Car", 1}, {"Tank", 1}};
// The search types: the first vehicle of each map.
constexpr const char* kSearchTypes[] = {"Soldier", "Car"};

bool declare(AIPathfinding& pf)
{
    for (const SearchMap& map : kSearchMaps)
        if (!pf.addSearchMap(map.name, false, 0.0f, map.maxSlope, map.brush, 0.5f, 1.5f, false, false, 0.0f, 0.0f,
                             0.0f, kFirstLevel, kLastLevel))
            return false;
    bool ok = true;
    for (const Vehicle& vehicle : kVehicles) {
        const bool created = pf.addSearchType(vehicle.name, vehicle.searchMap, kFirstLevel);
        // Only a map's first vehicle makes its search type.
        ok = ok && created == (std::string(vehicle.name) == kSearchTypes[vehicle.searchMap]);
    }
    return ok;
}

// The map files of the declarations, named as the manager names them.
std::vector<std::string> mapFiles()
{
    std::vector<std::string> files;
    for (const SearchMap& map : kSearchMaps)
        for (unsigned level = kFirstLevel; level <= kLastLevel; ++level) {
            const std::string base = std::string(map.name) + "Level" + std::to_string(level) + "Map";
            files.push_back(base + ".raw");
            files.push_back(base + "8Bit.raw");
        }
    for (const char* type : kSearchTypes) {
        files.push_back(std::string(type) + ".raw");
        files.push_back(std::string(type) + "Info.raw");
    }
    return files;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

class StillClock : public qz::DriverClock {
public:
    void reset() override {}
    double now() override { return 0.0; }
    void sleepUntil(double) override {}
};

// While the maps are being built the level has none yet: that is no fault.
void buildingWarning(mox2::DebugType kind, const std::string& category, const std::string& fileName, int line,
                     const std::string& expression, const std::string& text, const std::string& path)
{
    if (text.rfind("No path-finding maps", 0) == 0)
        return;
    qz::debugCallback(kind, category, fileName, line, expression, text, path);
}

// The server on the packed demo mod of the working folder. Building, the
// level's missing maps are not reported.
class Server {
public:
    Server(const fs::path& folder, bool building)
    {
        if (!fs::is_directory(folder / "mods" / "demo" / "archives"))
            throw std::runtime_error("no packed demo mod in " + folder.string());
        fs::current_path(folder);
        setup = new qz::Setup();
        setup->setClock(&clock);
        setup->applyCommandLine("+overlayPath mods/demo/");
        if (!setup->initEngine())
            throw std::runtime_error("the server did not start on the mod");
        if (building)
            mox2::setDebugCallback(mox2::DT_Warning, buildingWarning);
        const bool started = setup->initWorld() && qz::game;
        mox2::setDebugCallback(mox2::DT_Warning, qz::debugCallback);
        if (!started)
            throw std::runtime_error("the server did not start on the mod");
        MapPos::setSizeInBits(kGridBits, 32, kGridBits);
        MapPos::setScale(1.0f, 1.0f, 1.0f);
    }

    StillClock clock;
    qz::Setup* setup = nullptr;
};

// The spawn points of a team's group, in the order the level made them.
std::vector<mox2::Vec2> spawnPoints(int group)
{
    std::vector<mox2::Vec2> points;
    qz::QZSpawnPointManager* manager = qz::getQZSpawnPointManager();
    if (!manager)
        return points;
    for (mox2::world::ISpawnPoint* point : manager->spawnPoints()) {
        auto* spawn = dynamic_cast<qz::QZSpawnPoint*>(point);
        if (!spawn || (group != 0 && spawn->getGroup() != group))
            continue;
        const mox2::Vec3& p = spawn->getAbsolutePosition();
        points.emplace_back(p.x, p.z);
    }
    return points;
}

int build(const fs::path& folder, const fs::path& output)
{
    std::cout << "demo_path_maps: building path maps of the demo level" << std::endl;
    Server server(folder, true);
    AIPathfinding pf;
    if (!declare(pf))
        throw std::runtime_error("the declarations were refused");
    const std::vector<mox2::Vec2> seeds = spawnPoints(0);
    if (seeds.empty())
        throw std::runtime_error("the level has no spawn points");
    for (unsigned map = 0; map < std::size(kSearchMaps); ++map)
        pf.setMapSpawnPoints(map, seeds);
    std::cout << pf.createAllMaps();
    const fs::path written = folder / lower(AIPathfinding::mapDirectory());
    fs::create_directories(output);
    for (const std::string& file : mapFiles()) {
        const fs::path from = written / lower(file);
        if (!fs::is_regular_file(from))
            throw std::runtime_error("the generation wrote no " + file);
        fs::copy_file(from, output / file, fs::copy_options::overwrite_existing);
    }
    std::cout << "Path-finding maps of " << qz::game->getGameLevelPath() << " written to " << output.string() << "\n";
    return 0;
}

// Goes from one point to another as a bot does: the strategic search over
// the blocks' areas, then a local search to each area's representative
// point in turn and a last one to the goal. Banks that close a camp on
// three sides can leave a single local search across the level short of
// its expansions, which no bot runs.
bool walks(IAIPathfinding& paths, int id, int vehicle, const MapPos& from, const MapPos& to)
{
    MapPos a, b;
    if (!paths.getEncodedMapPos(vehicle, from, a) || !paths.getEncodedMapPos(vehicle, to, b))
        return false;
    std::vector<MapPos> areas(256);
    unsigned short n = 0;
    if (!paths.strategicSearch(id, vehicle, a, b, static_cast<int>(areas.size()), areas.data(), n, 1.0f) || n == 0)
        return false;
    std::vector<MapPos> path(1024);
    MapPos at = from;
    const auto leg = [&](const MapPos& goal, float radius) {
        unsigned short count = 0;
        if (!paths.localSearch(id, vehicle, at, goal, radius, static_cast<int>(path.size()), path.data(), count) ||
            count == 0)
            return false;
        at = path[count - 1u];
        return true;
    };
    // The first area is the start's own, the last the goal's.
    for (unsigned short i = 1; i + 1 < n; ++i) {
        MapPos point;
        paths.getStrategicPositionFromEncMapPos(vehicle, areas[i], point);
        if (!leg(point, 10.0f))
            return false;
    }
    return leg(to, 1.0f);
}

int check(const fs::path& folder)
{
    Server server(folder, false);
    AIPathfinding pf;
    IAIPathfindingSetup& setup = *IAIPathfindingSetup::instance;
    IAIPathfinding& paths = *IAIPathfinding::instance;
    if (!declare(pf) || !setup.loadMaps()) {
        std::cout << "The maps do not load.\n";
        return 1;
    }
    int failures = 0;
    auto expect = [&](bool ok, const std::string& what) {
        std::cout << (ok ? "ok: " : "FAILED: ") << what << "\n";
        failures += ok ? 0 : 1;
    };
    const std::string report = setup.validateMaps();
    expect(report.empty(), "validateMaps answers \"\"" + (report.empty() ? std::string() : ": " + report));
    const std::vector<mox2::Vec2> team1 = spawnPoints(1), team2 = spawnPoints(2);
    expect(!team1.empty() && !team2.empty(), "both teams have spawn points");
    if (team1.empty() || team2.empty())
        return 1;
    const MapPos from = MapPos::fromWorld(team1.front().x, 0.0f, team1.front().y);
    const MapPos to = MapPos::fromWorld(team2.front().x, 0.0f, team2.front().y);
    expect(paths.isValidPosition(0, from) && paths.isValidPosition(0, to), "the spawn points are open");
    expect(!paths.isValidPosition(0, mox2::Vec2(500.0f, 500.0f)), "(500, 500) in the sea is blocked");
    setup.setNAStarResources(1);
    int id = -1;
    expect(paths.requireAStar(id), "an engine is leased");
    std::vector<MapPos> path(1024);
    unsigned short count = 0;
    expect(walks(paths, id, 0, from, to), "local searches along the strategic areas join the teams' spawn points");
    MapPos a, b;
    expect(paths.getEncodedMapPos(0, from, a) && paths.getEncodedMapPos(0, to, b), "both lie in strategic areas");
    expect(paths.strategicSearch(id, 0, a, b, static_cast<int>(path.size()), path.data(), count, 1.0f) && count > 0,
           "a strategic search joins them");
    // The scout car (vehicle 1) drives between the camps too.
    expect(paths.isValidPosition(1, from) && paths.isValidPosition(1, to), "the spawn points are open to cars");
    expect(walks(paths, id, 1, from, to), "a car's local searches along its strategic areas join them");
    paths.releaseAStar(id);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    int result = 2;
    try {
        if (args.size() == 3 && args[0] == "build")
            result = build(fs::absolute(args[1]), fs::absolute(args[2]));
        else if (args.size() == 2 && args[0] == "check")
            result = check(fs::absolute(args[1]));
        else
            std::cerr << "usage: demo_path_maps build <working folder> <output folder>\n"
                         "       demo_path_maps check <working folder>\n";
    } catch (const std::exception& error) {
        std::cerr << "demo_path_maps: " << error.what() << "\n";
        result = 1;
    }
    std::cout.flush();
    vorn::qz::flushStandardError();
    // The server's objects are left to the process's end.
    std::_Exit(result);
}
