/*
 * Sends the path-finding commands to the console as text and checks both the answers and what the
 * commands leave behind: settings, vehicles, blocked cells and map files. The fixture gives each
 * test a fake terrain, a level folder and a module that was just reset; startAI() then creates the
 * path-finding object, without which most map commands are accepted but do nothing. declare() adds
 * search map 0 and vehicle 0, and the create, save and load commands work on these. CreatedFiles
 * records the order in which files appear in the map folder, and listing() shows what is there in
 * the end.
 */
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AIPathFinding/AIPathfinding.h"
#include "game/ai/AIPathFinding/tests/PathFixtures.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;
namespace fs = std::filesystem;

constexpr const char* kInactive = "Method is not active!";
// Where the file system puts the level's maps: its names in lower case.
const fs::path kMapFolder = "levels/flat/pathfinding";

std::string lower(std::string text)
{
    // The cast to unsigned char matters because tolower is undefined for negative values, which a
    // plain char can hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The files created in a folder, in the order of their creation.
class CreatedFiles {
public:
    explicit CreatedFiles(const fs::path& folder)
    {
        // A watch can be placed only on a folder that exists, so it is created first.
        fs::create_directories(folder);
        // Non-blocking, so that names() comes back when no event is left instead of waiting for
        // the next one.
        m_fd = inotify_init1(IN_NONBLOCK);
        // Only creation is reported. Writing over an existing file gives no event, so a folder has
        // to be emptied before a second run can be observed.
        inotify_add_watch(m_fd, folder.c_str(), IN_CREATE);
    }
    ~CreatedFiles() { close(m_fd); }
    // Reading takes the events out of the queue, so a further call would return just the names
    // that came after this one.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        // The events are read in place through a cast pointer, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buffer[8192];
        // One read can return several events. On an empty queue it fails with -1, which ends the
        // loop.
        for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // The length is 0 for an event that carries no name.
                if (event->len)
                    out.emplace_back(event->name);
                // Records vary in size: len counts the name with its padding, so header plus len
                // leads to the next record.
                p += sizeof(inotify_event) + event->len;
            }
        return out;
    }

private:
    int m_fd = -1;
};

// The sorted listing of a folder, nothing when it does not exist.
std::vector<std::string> listing(const fs::path& folder)
{
    std::vector<std::string> out;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            out.push_back(entry.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to be comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// A console line and its answer.
struct Line {
    const char* line;
    const char* answer;
};

// The path-finding commands as a level script gives them: through the
// console, over the AI's own objects, on a 256 x 256 level, flat but for a
// steep ridge across it at x 100 to 104, whose folder lies in a fresh
// temporary folder.
class PathfindingCommandsTest : public ::testing::Test {
protected:
    PathfindingCommandsTest()
    {
        // A static local is initialised once per process, so the commands are registered by the
        // first test and shared by the later ones.
        static const bool filed = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
        (void)filed;
        module.reset();
        IAISettingsModifier::instance->setWorldMapSize(256.0f, 256.0f);
        // The band is half open: x 100 is steep and x 104 is flat again. The slope is more than
        // the 45 degrees that map "m" accepts, so the ridge cuts the level in two.
        terrain.slopeAt = [](float x, float) { return x >= 100.0f && x < 104.0f ? 1.5f : 0.0f; };
    }
    // Runs before the members are destroyed, so the terrain, the files and the level still exist
    // while the module is emptied.
    ~PathfindingCommandsTest() override { module.reset(); }

    std::string run(const std::string& line)
    {
        std::string text;
        console.handleCommand(line, text, mox2::fullAccess);
        return text;
    }
    void runLines(const std::vector<Line>& lines)
    {
        for (const Line& l : lines)
            EXPECT_EQ(run(l.line), l.answer) << l.line;
    }
    // Left out of the constructor because one test needs the commands without a path-finding
    // object.
    void startAI() { run("AI.init 0"); }
    // Search map "m" (land, 45 degrees, brush 1) and vehicle "v" using it.
    void declare()
    {
        run("AI.addSearchMap m 0 0 45 1 0.5 1.5 0 0 0/0/0");
        // The zeros name map 0 and level 0, so on a fresh path-finding object the map has to be
        // added first.
        run("AI.addSearchType v 0 0");
    }

    worldtest::FakeTerrain terrain;
    pathtest::FileScope files;
    pathtest::LevelScope level;
    Module module;
    mox2::io::OldConsole console;
};

TEST_F(PathfindingCommandsTest, DefinitionsSwitchesAndSearchTypes)
{
    startAI();
    // The rows share state and depend on their order. Vehicle B asks for the same map and level as
    // A, so it adds no search type, answers 0 and reports A as its strategic map. C is added
    // without a type, D to G are refused, and the count therefore stays at 3. A slope declared as
    // 45 reads back as 45 * pi / 180 = 0.785398, whereas setSearchMapMaxSlope stores its number as
    // given.
    runLines({
        // A fresh path-finding object.
        {"AI.getNSearchMaps", "0"},
        {"AI.getNSearchTypes", "0"},
        {"AI.getNVehicles", "0"},
        {"AI.numAStarResources", "0"},
        {"AI.pathfindingDebugLevel", "0"},
        {"AI.mapLandscapeRendering", "1"},
        {"AI.mapFloodingRendering", "1"},
        {"AI.mapObjectsRendering", "1"},
        {"AI.mapTriRemovalRendering", "1"},
        {"AI.mapObjectLocalRendering", "0"},
        {"AI.aiMeshRendering", "0"},
        {"AI.checkStrategicPositionForAll 5/0/5", "1"},
        // Object local is bit 4 alone.
        {"AI.mapObjectLocalRendering 1", ""},
        {"AI.mapObjectLocalRendering", "1"},
        {"AI.mapLandscapeRendering", "1"},
        {"AI.mapTriRemovalRendering", "1"},
        {"AI.mapFloodingRendering 0", ""},
        {"AI.mapFloodingRendering", "0"},
        {"AI.mapObjectsRendering", "1"},
        {"AI.drawAIPathFindingMap 7 9", "1"},
        {"AI.compileAIMeshes", ""},
        {"AI.pathfindingDebugLevel 3", ""},
        {"AI.pathfindingDebugLevel", "3"},
        // The slope is declared in degrees and set in radians.
        {"AI.addSearchMap m 0 2 45 1 0.5 1.5 1 0 0/0/0", ""},
        {"AI.getSearchMapMaxSlope 0", "0.785398"},
        {"AI.setSearchMapMaxSlope 0 45", ""},
        {"AI.getSearchMapMaxSlope 0", "45"},
        {"AI.getWaterDepth 0", "2"},
        {"AI.getBrush 0", "1"},
        {"AI.addSearchMap n 1 3 10 2 0.5 1.5 1 1 1/2/3", ""},
        {"AI.getNSearchMaps", "2"},
        {"AI.getBrush 3", "0"},
        {"AI.setBrush 3 2", ""},
        {"AI.setBrush 1 4", ""},
        {"AI.getBrush 1", "4"},
        {"AI.getBrush 0", "1"},
        // Types per map and level; -1 adds a vehicle without one.
        {"AI.addSearchType A 0 0", "1"},
        {"AI.addSearchType B 0 0", "0"},
        {"AI.getNSearchTypes", "1"},
        {"AI.getNVehicles", "2"},
        {"AI.getVehicleStrategicMapName 1", "A"},
        {"AI.getVehicleLocalMapName 1", "m"},
        {"AI.getVehicleName 1", "B"},
        {"AI.addSearchType C -1 0", "0"},
        {"AI.getVehicleName 2", "C (Not used)"},
        {"AI.getVehicleLocalMapName 2", "Vehicle is not used"},
        {"AI.getVehicleStrategicMapName 2", "Vehicle is not used"},
        {"AI.addSearchType D 2 0", "0"},
        {"AI.addSearchType E -2 0", "0"},
        // No level above the map's coarsest; a negative one is far above.
        {"AI.addSearchType F 0 3", "0"},
        {"AI.addSearchType G 0 -1", "0"},
        {"AI.getNVehicles", "3"},
        {"AI.getVehicleName -1", "Invalid vehicle id"},
        {"AI.getVehicleLocalMapName 3", "Invalid vehicle id"},
        {"AI.addSearchType H 1 2", "1"},
        {"AI.getNSearchTypes", "2"},
    });
}

TEST_F(PathfindingCommandsTest, AStarResourcesAreBounded)
{
    startAI();
    // A count outside the range is dropped without a message, so the 4 set before it must still be
    // there. Lowering the count to 2 is allowed.
    runLines({
        {"AI.numAStarResources 4", ""},
        {"AI.numAStarResources", "4"},
        {"AI.numAStarResources -1", ""},
        {"AI.numAStarResources 1025", ""},
        {"AI.numAStarResources", "4"},
        {"AI.numAStarResources 2", ""},
        {"AI.numAStarResources", "2"},
    });
}

TEST_F(PathfindingCommandsTest, WithoutPathFindingTheMapCommandsDoNothingSilently)
{
    // startAI() is left out on purpose. An empty answer or a 0 means that the command ran and
    // found nothing to work on, while kInactive means that the command itself is not available.
    runLines({
        {"AI.getNVehicles", "0"},
        {"AI.numAStarResources", "0"},
        {"AI.numAStarResources 3", ""},
        {"AI.getVehicleName 0", ""},
        {"AI.getVehicleStrategicMapName 0", ""},
        {"AI.addSearchType v -1 0", "0"},
        {"AI.addSearchMap m 0 0 45 1 0.5 1.5 0 0 0/0/0", ""},
        {"AI.getSmoothing 0", "0"},
        {"AI.getSmoothingLevel 0", "0"},
        {"AI.setSmoothing 0 3", ""},
        {"AI.setSmoothingLevel 0 1", ""},
        {"AI.setLocalLevelCost 0 1/2", ""},
        {"AI.setMapSpawnPoints 0 1/2", ""},
        {"AI.createMaps 0", ""},
        {"AI.createSearchMaps 0", ""},
        {"AI.createSearchTypes 0", ""},
        // The whole-map builds and loads are accepted too, and stop silently.
        {"AI.clearMaps", ""},
        {"AI.createAllMaps", ""},
        {"AI.createAllSearchMaps", ""},
        {"AI.saveAllSearchMaps", ""},
        {"AI.createAllSearchTypes", ""},
        {"AI.validateMaps", ""},
        {"AI.loadMaps", ""},
        {"AI.loadEdited8BitMaps", ""},
        {"AI.loadSearchMaps", ""},
        {"AI.loadSearchTypes", ""},
        // The map settings are the path-finding object's own.
        {"AI.getBrush 0", kInactive},
        {"AI.mapLandscapeRendering", kInactive},
        {"AI.checkStrategicPositionForAll 1/0/1", kInactive},
    });
    // None of the accepted builds got as far as creating the level's folder.
    EXPECT_FALSE(fs::exists("levels"));
    // After the shutdown even the commands that answered 0 or nothing above report that they are
    // inactive.
    EXPECT_EQ(run("AI.kill"), "AI shut down.");
    EXPECT_EQ(run("AI.getNVehicles"), kInactive);
    EXPECT_EQ(run("AI.createAllMaps"), kInactive);
}

TEST_F(PathfindingCommandsTest, SmoothingLevelCostsAndSpawnPoints)
{
    startAI();
    run("AI.addSearchMap m 0 0 45 1 0.5 1.5 0 0 0/0/0");
    // A smoothing level has two bounds. Level 3 is refused for vehicle 0 because 2 is the
    // coarsest, and level 0 is refused for vehicle 1 because its own search type starts at level
    // 1. The value 4000000000 is beyond a signed 32-bit number and must survive unchanged. The
    // vehicles end up as v 0, w 1, u 2 and x 3, the indices used further down.
    runLines({
        {"AI.addSearchType v 0 0", "1"},
        {"AI.getSmoothing 0", "5"},
        {"AI.getSmoothingLevel 0", "0"},
        {"AI.setSmoothingLevel 0 2", ""},
        {"AI.getSmoothingLevel 0", "2"},
        {"AI.setSmoothingLevel 0 3", ""},
        {"AI.getSmoothingLevel 0", "2"},
        {"AI.addSearchType w 0 1", "1"},
        {"AI.getSmoothingLevel 1", "1"},
        {"AI.setSmoothingLevel 1 0", ""},
        {"AI.getSmoothingLevel 1", "1"},
        {"AI.getSmoothing 5", "0"},
        {"AI.setSmoothing 5 9", ""},
        {"AI.setSmoothing 0 0", ""},
        {"AI.getSmoothing 0", "0"},
        {"AI.setSmoothing 0 4000000000", ""},
        {"AI.getSmoothing 0", "4000000000"},
        {"AI.addSearchType u -1 0", "0"},
        {"AI.getSmoothing 2", "0"},
        {"AI.addSearchType x 0 0", "0"},
    });
    // The reference ends with the vehicle, so it must not be used after the clearMaps below.
    const Vehicle& shared = *IAIPathfinding::instance->getVehicle(0);
    // The cases run on one another's results. "7" changes the first of {2, 1, 0} and keeps the
    // rest, a fourth number is dropped, and "5/x/3" stops at the x: the 5 is taken, 2 and 1 remain
    // from the case before, and the 3 is ignored.
    const std::pair<const char*, std::vector<unsigned>> costs[] = {
        {"7", {7, 1, 0}}, {"9/8/7/6", {9, 8, 7}}, {"4/2/1", {4, 2, 1}}, {"5/x/3", {5, 2, 1}}};
    EXPECT_EQ(shared.mLevelCosts, (std::vector<unsigned>{2, 1, 0}));
    for (const auto& [text, expected] : costs) {
        EXPECT_EQ(run(std::string("AI.setLocalLevelCost 0 ") + text), "");
        EXPECT_EQ(shared.mLevelCosts, expected) << text;
        // Vehicle 3 was added with the same map and level as vehicle 0, so the two must always
        // show the same costs.
        EXPECT_EQ(IAIPathfinding::instance->getVehicle(3)->mLevelCosts, expected) << "same search type";
    }
    // Vehicle 2 has no search type, so there is nothing to set and the costs of the others must
    // not move.
    run("AI.setLocalLevelCost 2 1/1/1");
    EXPECT_EQ(shared.mLevelCosts, (std::vector<unsigned>{5, 2, 1})) << "a vehicle without a type";

    run("AI.clearMaps");
    // Clearing removes the vehicles but not the path-finding object: the rendering switch still
    // answers with its value and not with kInactive.
    runLines({{"AI.getNVehicles", "0"}, {"AI.getSmoothing 0", "0"}, {"AI.mapLandscapeRendering", "1"}});
    run("AI.addSearchMap m 0 0 45 1 0.5 1.5 0 0 0/0/0");
    // Numbering starts again at 0, and the same map and level count as a new search type.
    runLines({{"AI.addSearchType z 0 0", "1"}, {"AI.getVehicleName 0", "z"}});
}

TEST_F(PathfindingCommandsTest, SpawnPointsReplaceTheListAndFloodTheirSideOfTheRidge)
{
    startAI();
    declare();
    IAIPathfinding& paths = *IAIPathfinding::instance;
    // One position on either side of the ridge at x 100 to 104.
    const MapPos west{50, 0, 50}, east{200, 0, 50};
    struct Case {
        const char* line;
        bool westOpen, eastOpen;
    };
    // Points are written x/z. Both points of the first line lie west of the ridge, so only the
    // west opens. The second line would leave the west open too if it added to the list instead of
    // replacing it.
    const Case cases[] = {
        {"AI.setMapSpawnPoints 0 50/50,60/200", true, false},
        {"AI.setMapSpawnPoints 0 200/50", false, true},
        // Neither index names a map: the last list stays.
        {"AI.setMapSpawnPoints -1 50/50", false, true},
        {"AI.setMapSpawnPoints 1 50/50", false, true},
        {"AI.setMapSpawnPoints 0 10/20,210/40", true, true},
    };
    for (const Case& c : cases) {
        run(c.line);
        // The flood is part of the build, so the positions are checked after the search maps have
        // been made from the new list.
        run("AI.createSearchMaps 0");
        EXPECT_EQ(paths.isValidPosition(0, west), c.westOpen) << c.line;
        EXPECT_EQ(paths.isValidPosition(0, east), c.eastOpen) << c.line;
    }
    // The last list has a spawn point on each side, so it is the slope and not a missing flood
    // that closes this position.
    EXPECT_FALSE(paths.isValidPosition(0, MapPos{101, 0, 50})) << "the ridge itself";
}

TEST_F(PathfindingCommandsTest, BuildsWriteTheLevelFilesInOrderAndPrintNothing)
{
    startAI();
    declare();
    // Neither this count nor the switch below has its starting value, so the check after clearMaps
    // can tell whether they were kept.
    run("AI.numAStarResources 2");
    run("AI.mapFloodingRendering 0");
    // The order of a first build: the levels, their images, the strategic
    // map and its information map.
    const std::vector<std::string> built = {"mLevel0Map.raw",     "mLevel1Map.raw",     "mLevel2Map.raw",
                                            "mLevel0Map8Bit.raw", "mLevel1Map8Bit.raw", "mLevel2Map8Bit.raw",
                                            "v.raw",              "vInfo.raw"};
    std::vector<std::string> expected;
    for (const std::string& name : built)
        expected.push_back(lower(name));
    {
        // The watch has to be in place before the command runs, or the first files would be
        // missed.
        CreatedFiles created(kMapFolder);
        EXPECT_EQ(run("AI.createAllMaps"), "");
        EXPECT_EQ(created.names(), expected);
    }
    // A sorted copy, because the save further down is compared with the order of creation again.
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    // Compares the whole folder, so an extra file would fail as well as a missing one.
    EXPECT_EQ(listing(kMapFolder), sorted);

    // Saving writes the same files again, in the same order.
    fs::remove_all(kMapFolder);
    {
        // Creates the removed folder anew, so every file written by the save counts as a creation.
        CreatedFiles created(kMapFolder);
        EXPECT_EQ(run("AI.saveAllSearchMaps"), "");
        EXPECT_EQ(created.names(), expected);
    }
    for (const char* quiet : {"AI.validateMaps", "AI.createSearchMaps 0", "AI.createSearchTypes 0", "AI.createMaps 0",
                              "AI.loadMaps", "AI.loadSearchMaps", "AI.loadSearchTypes", "AI.loadEdited8BitMaps",
                              "AI.createAllSearchMaps", "AI.createAllSearchTypes"})
        EXPECT_EQ(run(quiet), "") << quiet;
    run("AI.clearMaps");
    EXPECT_EQ(listing(kMapFolder), sorted) << "clearing touches no file";
    runLines({{"AI.numAStarResources", "2"}, {"AI.mapFloodingRendering", "0"}});

    // A vehicle out of range or unused builds nothing.
    fs::remove_all(kMapFolder);
    // The definitions went with clearMaps. The vehicles are now v as 0 and the unused u as 1, so
    // index 5 is out of range and index 1 has nothing to build.
    declare();
    run("AI.addSearchType u -1 0");
    run("AI.createMaps 5");
    run("AI.createMaps 1");
    EXPECT_FALSE(fs::exists(kMapFolder));
}

TEST_F(PathfindingCommandsTest, LoadingStopsAtTheFirstFileThatFails)
{
    startAI();
    declare();
    run("AI.createAllMaps");
    // Counts the blocked cells of one level. Levels 0 and 2 are compared because they lie on
    // either side of level 1, whose file is taken away later.
    auto blocked = [](int level) {
        return pathtest::countSet(*IAIPathfinding::instance->getVehicle(0)->getLocalMap()->getLevelMap(level), 256);
    };
    // The ridge parts the block of x 64 to 127 into two areas; a map that
    // was not read has one.
    auto areasApart = [] {
        MapPos west, east;
        IAIPathfinding::instance->getEncodedMapPos(0, MapPos{90, 0, 10}, west);
        IAIPathfinding::instance->getEncodedMapPos(0, MapPos{110, 0, 10}, east);
        return west.y != east.y;
    };
    const int ridge0 = blocked(0), ridge2 = blocked(2);
    // A level that was not read counts 0, so the counts of the built map must be above 0 for the
    // later comparisons to mean anything.
    ASSERT_GT(ridge0, 0);
    ASSERT_GT(ridge2, 0);
    ASSERT_TRUE(areasApart());

    // A fresh definition of the same names reads the saved files back.
    run("AI.clearMaps");
    declare();
    run("AI.loadMaps");
    EXPECT_EQ(blocked(0), ridge0);
    EXPECT_EQ(blocked(2), ridge2);
    EXPECT_TRUE(areasApart());

    run("AI.clearMaps");
    declare();
    // Loading goes level by level and then to the strategic map, so a gap at level 1 should leave
    // level 0 read and everything behind it untouched.
    fs::remove(kMapFolder / "mlevel1map.raw");
    run("AI.loadMaps");
    EXPECT_EQ(blocked(0), ridge0) << "level 0 read";
    EXPECT_EQ(blocked(2), 0) << "nothing after the missing level";
    EXPECT_FALSE(areasApart()) << "no strategic map read";

    // With one of two maps missing no strategic map is written at all.
    run("AI.addSearchMap k 0 0 45 1 0.5 1.5 0 0 0/0/0");
    run("AI.addSearchType w 1 0");
    // The earlier build left this file, so it is removed first; otherwise its presence would say
    // nothing about the command below.
    fs::remove(kMapFolder / "v.raw");
    run("AI.createAllSearchTypes");
    EXPECT_FALSE(fs::exists(kMapFolder / "v.raw"));
    EXPECT_FALSE(fs::exists(kMapFolder / "w.raw"));
}

TEST_F(PathfindingCommandsTest, RefusedNamesDefineNothingAndWriteNothing)
{
    startAI();
    // One character over the limit, since a name of 64 is accepted further down.
    const std::string tooLong(65, 'a');
    for (const std::string& name : {std::string("../x"), std::string(".hidden"), tooLong, std::string("a/b")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run("AI.addSearchMap " + name + " 0 0 45 1 0.5 1.5 0 0 0/0/0"), "");
        EXPECT_EQ(run("AI.getNSearchMaps"), "0");
    }
    run("AI.addSearchMap m 0 0 45 1 0.5 1.5 0 0 0/0/0");
    for (const std::string& name : {std::string("../x"), std::string(".hidden"), tooLong}) {
        EXPECT_EQ(run("AI.addSearchType " + name + " 0 0"), "0") << name;
        // The name is checked for a vehicle without a search map too, although such a vehicle
        // builds no files.
        EXPECT_EQ(run("AI.addSearchType " + name + " -1 0"), "0") << name;
    }
    EXPECT_EQ(run("AI.getNVehicles"), "0");
    EXPECT_EQ(run("AI.addSearchType " + std::string(64, 'b') + " 0 0"), "1") << "64 characters pass";
    run("AI.mapFloodingRendering 0");
    // Building after the refusals shows that none of the refused names left a definition that
    // would now be written.
    run("AI.createAllMaps");
    // A name with "../" would have put its files beside the map folder, so the level folder may
    // contain that folder and nothing else.
    EXPECT_EQ(listing("levels/flat"), std::vector<std::string>{"pathfinding"});
    EXPECT_EQ(listing("levels"), std::vector<std::string>{"flat"});
    EXPECT_FALSE(fs::exists("x.raw"));
    EXPECT_FALSE(fs::exists("levels/flat/xlevel0map.raw"));
    // One map and one search type make eight files: three levels, their three images, the
    // strategic map and its information map.
    EXPECT_EQ(listing(kMapFolder).size(), 8u);
}

} // namespace
} // namespace aitest
