/*
 * Sends "AIStrategicArea" commands as text through a console and checks the answers, the active
 * area and the script that saveAll writes. Commands act on whichever area is active, so the tables
 * of lines run in order and each line relies on the state left by those before it. The fixture
 * starts the AI module, puts its own game and file manager in the global pointers and restores the
 * old ones at the end. Saved scripts land in a temporary folder, where they are compared with
 * golden files, with literal text or with a second save made after running the script back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/OldConsole.h"
#include "core/console/ConsoleObjects.h"
#include "core/tests/TempDir.h"
#include "game/ai/AI/AIConsole.h"
#include "game/ai/AI/AILODManager.h"
#include "game/ai/AI/AIModule.h"
#include "game/ai/AI/commands/AICommandShape.h"
#include "game/ai/AI/tests/AIDoubles.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/objects/tests/NullGame.h"
#include "io/files/FileManager.h"
#include "io/files/UnixFileSystem.h"
#include "io/module/IoSingletons.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// A console line, the answer it must give, and the active area afterwards.
struct Line {
    const char* line;
    const char* answer;
    // Null means the active area is not checked after this line, while an empty string demands
    // that no area is active.
    const char* active = nullptr;
};

// Search maps with vehicle names; positions off x < 0 are not valid.
class AreaPaths : public ConsolePaths {
public:
    // Matches the whole name, case included, and gives the index of the first match. An unknown
    // name gives -1.
    int getVehicleIndex(const std::string& name) override
    {
        for (std::size_t i = 0; i < vehicles.size(); ++i)
            if (vehicles[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    // Only x is looked at, so 12.5/-3 is valid and -5/5 is not.
    bool isValidPosition(int, const mox2::Vec2& p) override { return p.x >= 0.0f; }
};

// The "AIStrategicArea" commands as a level script gives them, through the
// console over the real strategic object and landing-zone managers; the
// level's folder lies in a fresh temporary directory.
class AIStrategicAreaCommandsTest : public ::testing::Test {
protected:
    AIStrategicAreaCommandsTest()
    {
        // The fixture is built anew for each test, but the command list must be registered once
        // per process. The static initialiser runs on the first construction only.
        static const bool filed = mox2::mainConsoleObjects().registerConsoleObjects(aiList());
        (void)filed;
        module.reset();
        // The member game hides the global of the same name inside this class, hence the qualified
        // name. The old pointer is kept so that the destructor can put it back.
        previousGame = qz::game;
        qz::game = &game;
        previousFiles = mox2::io::fileManager;
        unixFiles = static_cast<mox2::io::IFileSystem*>(
            mox2::io::UnixFileSystem::create(mox2::io::IID_IFileSystem, nullptr));
        files = static_cast<mox2::io::IFileManager*>(
            mox2::io::FileManager::create(mox2::io::IID_IFileManager, nullptr));
        // The manager gets its base system before it is published in the global pointer, so nobody
        // can reach it half set up.
        files->setBaseSystem(unixFiles);
        mox2::io::fileManager = files;
    }
    ~AIStrategicAreaCommandsTest() override
    {
        // The module is shut down first, while the game and file manager it ran with are still in
        // place. The global pointers go back to their old values, the file one before files is
        // released, so it never points to a released manager.
        module.kill();
        mox2::io::fileManager = previousFiles;
        files->release();
        unixFiles->release();
        qz::game = previousGame;
        // Deleted by hand so that no instance carries over into the next test. Deleting a null
        // pointer does nothing, so a test that never had one is fine.
        delete AILODManager::m_instance;
    }

    // Gives back only the text the console wrote. The result of handleCommand is not looked at, so
    // a refused command is recognised by its answer, such as the one kept in unknown.
    std::string run(const std::string& line)
    {
        std::string text;
        console.handleCommand(line, text, mox2::fullAccess);
        return text;
    }
    // The checks do not stop the run, so after one mismatch the later lines still execute. The
    // command is added to the message, and the first failure is usually the one to read, since
    // later lines build on it.
    void runAll(const std::vector<Line>& lines)
    {
        for (const Line& l : lines) {
            EXPECT_EQ(run(l.line), l.answer) << l.line;
            if (l.active) {
                EXPECT_EQ(manager().getActive(), l.active) << l.line;
            }
        }
    }
    // Runs a script line by line and drops the answers. Empty lines and those that start with
    // "rem" are skipped; rfind with position 0 can match only at the start of the line.
    void runScript(const std::string& text)
    {
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            if (!line.empty() && line.rfind("rem", 0) != 0)
                run(line);
            start = end + 1;
        }
    }
    // Looked up at each call and not kept, because tests kill and reset the module in the middle
    // of a body.
    StrategicObjectManager& manager() { return *StrategicObjectManager::getInstance(); }
    std::string saved() { return TempDir::get("levels/camp/ai/strategicareas.con"); }

    // Declared first and therefore destroyed last, after the module and the console.
    TempDir dir;
    Module module;
    mox2::io::OldConsole console;
    // The path ends in a slash; "ai/strategicareas.con" follows it in the file that saved() reads.
    gametest::LevelPathGame game{"levels/camp/"};
    qz::IGame* previousGame = nullptr;
    mox2::io::IFileManager* previousFiles = nullptr;
    mox2::io::IFileSystem* unixFiles = nullptr;
    mox2::io::IFileManager* files = nullptr;
    // A member and not a temporary, because the tables store the pointer from c_str() and the text
    // must live until runAll is done.
    const std::string unknown = "Method is not active!";
};

TEST_F(AIStrategicAreaCommandsTest, CreateSelectAndTheValuesOfANewArea)
{
    // Area A spans 0/0 to 30/40. Its position is the second corner, and its radius of 50 is the
    // distance between the two, the root of 900 + 1600. Flags read -1 with no active area but 0
    // for an area without flags. A failed create or setActive clears the active area instead of
    // keeping the old one. Names differ by case and are listed in byte order, so "A" comes before
    // "a", and "a" before "b" although b was created first.
    runAll({
        {"AIStrategicArea.getActive", "", ""},
        {"AIStrategicArea.getObjectTypeFlags", "-1"},
        {"AIStrategicArea.getNeighbours", ""},
        {"AIStrategicArea.create A 0/0 30/40 5", "1", "A"},
        {"AIStrategicArea.getPosition", "30/40"},
        {"AIStrategicArea.getTopLeftCorner", "0/0"},
        {"AIStrategicArea.vehicleSearchRadius", "50"},
        {"AIStrategicArea.getBasicTemperature", "5"},
        {"AIStrategicArea.getObjectTypeFlags", "0"},
        {"AIStrategicArea.isTakeable 1", "1"},
        {"AIStrategicArea.isTakeable 2", "1"},
        {"AIStrategicArea.category", "0"},
        {"AIStrategicArea.getSide", "0"},
        {"AIStrategicArea.getStatus 2", "Neutral"},
        {"AIStrategicArea.getTemperature 1", "5"},
        {"AIStrategicArea.getNumberOfPresentUnits 1", "0"},
        {"AIStrategicArea.showNeighbours", "0"},
        // A taken name leaves A as it was and no area active.
        {"AIStrategicArea.create A 1/1 2/2 1", "0", ""},
        {"AIStrategicArea.setPosition 3/3", unknown.c_str()},
        {"AIStrategicArea.getSide", unknown.c_str()},
        {"AIStrategicArea.listLandingZones", unknown.c_str()},
        {"AIStrategicArea.getObjectTypeFlags", "-1"},
        {"AIStrategicArea.setActive A", "1", "A"},
        {"AIStrategicArea.getPosition", "30/40"},
        {"AIStrategicArea.setActive Nowhere", "0", ""},
        {"AIStrategicArea.create b 0/0 1/1 0", "1", "b"},
        {"AIStrategicArea.create a 0/0 1/1 0", "1", "a"},
        {"AIStrategicArea.list", "A\na\nb\n"},
        // The manager's switches run without an active area.
        {"AIStrategicArea.drawVeahicleSearchRadi", "0"},
        {"AIStrategicArea.drawVeahicleSearchRadi 1", ""},
        {"AIStrategicArea.drawVeahicleSearchRadi", "1"},
        {"AIStrategicArea.enableDebug 1", "1"},
        {"AIStrategicArea.enableDebug 0", "0"},
    });
}

TEST_F(AIStrategicAreaCommandsTest, NeighboursFlagsStatusAndSide)
{
    // B is created first because a neighbour must already exist: the unknown C answers 0. Adding B
    // twice lists it twice. Flag values are powers of two: Flank is number 1 in the mapping and so
    // has the value 2, and setObjectTypeFlags 6 replaces the whole set. Status and side are tied
    // together: Owned for side 1 makes the side 1, and setSide 2 makes the status for side 2
    // Owned.
    runAll({
        {"AIStrategicArea.create B 0/0 10/10 1", "1"},
        {"AIStrategicArea.create A 0/0 30/40 5", "1"},
        {"AIStrategicArea.addNeighbour B", "1"},
        {"AIStrategicArea.addNeighbour B", "1"},
        {"AIStrategicArea.addNeighbour C", "0"},
        {"AIStrategicArea.getNeighbours", "B\nB\n"},
        {"AIStrategicArea.removeObjectTypeFlag Flank", "2"},
        {"AIStrategicArea.removeObjectTypeFlag Flank", "0"},
        {"AIStrategicArea.addObjectTypeFlag Nothing", "-1"},
        {"AIStrategicArea.addObjectTypeFlag ControlPoint", "65536"},
        {"AIStrategicArea.setObjectTypeFlags 6", "6"},
        {"AIStrategicArea.removeAllObjectTypeFlags", ""},
        {"AIStrategicArea.getObjectTypeFlags", "0"},
        {"AIStrategicArea.setStatus 2 Hostile", "Hostile"},
        {"AIStrategicArea.setStatus 1 Owned", "Owned"},
        {"AIStrategicArea.getSide", "1"},
        {"AIStrategicArea.setStatus 2 Nonsense", "Unknown"},
        {"AIStrategicArea.getStatus 2", "Unknown"},
        {"AIStrategicArea.setSide 2", ""},
        {"AIStrategicArea.getSide", "2"},
        {"AIStrategicArea.getStatus 2", "Owned"},
        // Neutral waits for the level's reset.
        {"AIStrategicArea.setSide 0", ""},
        {"AIStrategicArea.getStatus 2", "Owned"},
        // Sides other than 1 and 2 change nothing and read the neutral value.
        {"AIStrategicArea.setTakeable 3 0", ""},
        {"AIStrategicArea.isTakeable 3", "0"},
        {"AIStrategicArea.setTakeable 2 0", ""},
        {"AIStrategicArea.isTakeable 2", "0"},
        {"AIStrategicArea.getTemperature 0", "0"},
        {"AIStrategicArea.getNumberOfAssignedUnits 3", "0"},
        {"AIStrategicArea.removeAllNeighbours", ""},
        {"AIStrategicArea.getNeighbours", ""},
    });
    // The reset applies the neutral side that setSide 0 left pending: side 2 read Owned until now
    // and reads Neutral afterwards. The area itself stays active.
    manager().resetAreas();
    runAll({{"AIStrategicArea.getStatus 2", "Neutral"}, {"AIStrategicArea.getSide", "0"}});
    // The full list is long, so only its first line is compared; "1 Flank" and the line break make
    // exactly 8 characters.
    EXPECT_EQ(run("AIStrategicArea.getObjectTypeFlagMapping").substr(0, 8), "1 Flank\n");
}

TEST_F(AIStrategicAreaCommandsTest, OrderPositionsFollowThePathFinder)
{
    // Constructing the object is enough for the commands to use it; it is not passed to anything.
    AreaPaths paths;
    // One vehicle but two maps, so map 1 is listed with an empty name.
    paths.vehicles = {{"Tank", "", "", true, 0, 0}};
    paths.maps = 2;
    // An order position is refused without an active area, for an unknown vehicle and for an
    // invalid position. Map 1 still lists 30/40 after setPosition 1/1: it keeps the position the
    // area was created with, and moving the area does not carry it along.
    runAll({
        {"AIStrategicArea.setOrderPosition Tank 5/5", "0"},
        {"AIStrategicArea.listOrderPositions", ""},
        {"AIStrategicArea.create A 0/0 30/40 5", "1"},
        {"AIStrategicArea.setOrderPosition Boat 5/5", "0"},
        {"AIStrategicArea.setOrderPosition Tank -5/5", "0"},
        {"AIStrategicArea.setOrderPosition Tank 12.5/-3", "1"},
        {"AIStrategicArea.setPosition 1/1", "1"},
        // The second map has no vehicle, so no name.
        {"AIStrategicArea.listOrderPositions", "0 Tank 12.5/-3\n1  30/40\n"},
    });
}

TEST_F(AIStrategicAreaCommandsTest, UnitsZonesCategoriesAndSensitivity)
{
    // Groups are numbered as they are created: Foot 0, Air 1, Ground 2. Categories can be created
    // without an active area, and a repeated name takes a new number, so Front is both 0 and 2 and
    // a search by name finds 0. Attaching Beach does nothing yet because no such landing zone
    // exists.
    runAll({
        {"aiSettings.setNVehiclesTypes 5", ""},
        {"aiSettings.setVehicle 3 Tank", ""},
        {"aiSettings.setVehicle 4 Jeep", ""},
        {"aiSettings.setVehicle 0 Boat", ""},
        {"aiSettings.createVehicleGroup Foot", ""},
        {"aiSettings.createVehicleGroup Air", ""},
        {"aiSettings.createVehicleGroup Ground", ""},
        {"aiSettings.addVehicleToVehicleGroup 3 Ground", ""},
        {"aiSettings.addVehicleToVehicleGroup 4 Ground", ""},
        // No active area: nothing changes.
        {"AIStrategicArea.addAllowedUnit Tank", ""},
        {"AIStrategicArea.createNewCategory Front", ""},
        {"AIStrategicArea.createNewCategory Rear", ""},
        {"AIStrategicArea.createNewCategory Front", ""},
        {"AIStrategicArea.getCategoryFromName Rear", "1"},
        {"AIStrategicArea.getCategoryFromName Front", "0"},
        {"AIStrategicArea.getCategoryName 2", "Front"},
        {"AIStrategicArea.getCategoryName 7", ""},
        {"AIStrategicArea.getCategoryFromName Side", "-1"},
        {"AIStrategicArea.create A 0/0 30/40 5 Rear", "1"},
        {"AIStrategicArea.category", "1"},
        {"AIStrategicArea.addAllowedUnit Tank", ""},
        {"AIStrategicArea.addExpelledUnit Tank", ""},
        {"AIStrategicArea.addLandingZoneUnit Boat", ""},
        // Unknown names mark nothing (no bit 31).
        {"AIStrategicArea.addAllowedUnit Bike", ""},
        {"AIStrategicArea.addExpelledUnit Bike", ""},
        {"AIStrategicArea.addLandingZoneUnit Bike", ""},
        {"AIStrategicArea.attachLandingZone Beach", ""},
        {"AIStrategicArea.listLandingZones", ""},
        {"AIStrategicArea.playerRadi 25", ""},
        {"AIStrategicArea.showNeighbours 1", ""},
        {"AIStrategicArea.showNeighbours", "1"},
    });
    StrategicArea& area = *manager().getActiveArea();
    // Allowed units are stored by group and expelled ones by type. Tank is kind 3 in group 2, so
    // the first mask is 1 << 2 = 4 and the second 1 << 3 = 8.
    EXPECT_EQ(area.getAllowedVehicleGroups(), 4);
    EXPECT_EQ(area.getExpelledVehicleTypes(), 8);
    EXPECT_TRUE(area.isLandingZoneUser(0));
    EXPECT_FALSE(area.isLandingZoneUser(31));
    EXPECT_FALSE(area.m_playerSensitive);
    EXPECT_EQ(area.m_playerRadi, 25.0f);
    // Foot is group 0, so its bit joins the mask: 4 | 1 = 5.
    run("AIStrategicArea.addAllowedVehicleGroup Foot");
    EXPECT_EQ(area.getAllowedVehicleGroups(), 5);

    // Now that the zone exists the same command finds it, and attaching twice lists it twice. The
    // last two lines show that removeAllNeighbours drops the attached landing zones as well.
    AILandingZoneManager::m_instance->createLandingZone("Beach", mox2::Pos2(0, 0), mox2::Pos2(5, 5), LZXMax);
    runAll({
        {"AIStrategicArea.attachLandingZone Beach", ""},
        {"AIStrategicArea.attachLandingZone Beach", ""},
        {"AIStrategicArea.listLandingZones", "Beach\nBeach\n"},
        {"AIStrategicArea.removeAllNeighbours", ""},
        {"AIStrategicArea.listLandingZones", ""},
    });
}

// Reads from the source tree under GAMEHOST_REPO_DIR, not from the temporary folder. The name
// "full" leads to strategic_areas_full.con.
std::string golden(const std::string& name)
{
    return TempDir::get(std::string(GAMEHOST_REPO_DIR) + "/game/ai/AI/tests/scripts/strategic_areas_" + name +
                        ".con");
}

// The set-ups of the golden scripts (tests/strategic_areas_script.py), made
// by commands; landing zones straight in their manager.
struct Layout {
    // The middle part of the golden file's name, also printed when a check fails.
    const char* golden;
    std::vector<const char*> lines;
    bool shore = false;
};

const std::vector<Layout>& layouts()
{
    // Tank is put in no group by hand and so stays in group 0, Ground, while Boat is moved to
    // group 1, Sea.
    static const std::vector<const char*> vehicles = {
        "aiSettings.setNVehiclesTypes 2",   "aiSettings.setVehicle 0 Tank",
        "aiSettings.setVehicle 1 Boat",     "aiSettings.createVehicleGroup Ground",
        "aiSettings.createVehicleGroup Sea", "aiSettings.addVehicleToVehicleGroup 1 Sea"};
    // The first list is taken by value, so the shared vehicle commands stay unchanged for the next
    // layout that starts with them.
    auto with = [](std::vector<const char*> first, const std::vector<const char*>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    // The order within a layout counts. Categories, groups and neighbours are created before a
    // command names them; "camps" therefore creates its five areas first and then returns to four
    // of them with setActive, Beacon being still active from its creation. In "full", Bay gets
    // category 9 although only one category has been created.
    static const std::vector<Layout> all = {
        {"empty", {}},
        {"groups", with(vehicles, {"AIStrategicArea.create Hill 0/0 50/50 2", "AIStrategicArea.setSide 2",
                                   "AIStrategicArea.addAllowedVehicleGroup Sea",
                                   "AIStrategicArea.vehicleSearchRadius 70.8"})},
        {"categories",
         {"AIStrategicArea.createNewCategory Front", "AIStrategicArea.createNewCategory Rear",
          "AIStrategicArea.create Hill 0/0 50/50 2 Rear", "AIStrategicArea.setTakeable 1 0",
          "AIStrategicArea.create Dale -10/-10 5.5/7.25 1e-05 Front", "AIStrategicArea.addNeighbour Hill",
          "AIStrategicArea.attachLandingZone Shore"},
         true},
        {"full",
         with(vehicles,
              {"AIStrategicArea.createNewCategory Front", "AIStrategicArea.create Camp 0/0 120.5/-48 1.5e+06 Front",
               "AIStrategicArea.setSide 1", "AIStrategicArea.addObjectTypeFlag North",
               "AIStrategicArea.addObjectTypeFlag ControlPoint", "AIStrategicArea.addObjectTypeFlag Front",
               "AIStrategicArea.addAllowedVehicleGroup Sea", "AIStrategicArea.addExpelledUnit Tank",
               "AIStrategicArea.addLandingZoneUnit Boat", "AIStrategicArea.setTakeable 2 0",
               "AIStrategicArea.create Bay 10/10 20/20 0.25", "AIStrategicArea.category 9",
               "AIStrategicArea.vehicleSearchRadius 40.2", "AIStrategicArea.vehicleSearchRadius 40",
               "AIStrategicArea.addNeighbour Camp", "AIStrategicArea.attachLandingZone Shore"}),
         true},
        {"camps",
         {"AIStrategicArea.create Base1 26/50 30/53 1", "AIStrategicArea.addObjectTypeFlag Base",
          "AIStrategicArea.setSide 1", "AIStrategicArea.create Base2 46/50 50/53 1",
          "AIStrategicArea.addObjectTypeFlag Base", "AIStrategicArea.setSide 2",
          "AIStrategicArea.create Crossroads 34/60 40/66 2", "AIStrategicArea.addObjectTypeFlag ControlPoint",
          "AIStrategicArea.create Quarry 110/190 120/200 2", "AIStrategicArea.addObjectTypeFlag ControlPoint",
          "AIStrategicArea.create Beacon 250/290 260/300 2", "AIStrategicArea.addObjectTypeFlag ControlPoint",
          "AIStrategicArea.addNeighbour Quarry", "AIStrategicArea.setActive Quarry",
          "AIStrategicArea.addNeighbour Crossroads", "AIStrategicArea.addNeighbour Beacon",
          "AIStrategicArea.setActive Crossroads", "AIStrategicArea.addNeighbour Base1",
          "AIStrategicArea.addNeighbour Base2", "AIStrategicArea.addNeighbour Quarry",
          "AIStrategicArea.setActive Base1", "AIStrategicArea.addNeighbour Crossroads",
          "AIStrategicArea.setActive Base2", "AIStrategicArea.addNeighbour Crossroads"}},
    };
    return all;
}

TEST_F(AIStrategicAreaCommandsTest, SaveAllWritesTheGoldenScripts)
{
    for (const Layout& layout : layouts()) {
        // Starts every layout from an empty module, so areas, categories and vehicle names of the
        // one before cannot leak into its script.
        module.kill();
        module.reset();
        // Must come after the reset, which sets up the manager it is stored in, and before the
        // commands, since attachLandingZone finds only zones that exist.
        AILandingZoneManager::m_instance->createLandingZone("Shore", mox2::Pos2(1, 2), mox2::Pos2(3, 4), LZZMin);
        for (const char* line : layout.lines)
            run(line);
        EXPECT_EQ(run("AIStrategicArea.saveAll"), "1") << layout.golden;
        const std::string expected = golden(layout.golden);
        // Stops at an empty golden text, so that a file that could not be read is not mistaken for
        // a script to compare with.
        ASSERT_FALSE(expected.empty()) << layout.golden;
        EXPECT_EQ(saved(), expected) << layout.golden;
    }
}

TEST_F(AIStrategicAreaCommandsTest, ASavedScriptRunsBackToTheSameScript)
{
    // The values are picked to be hard to write and read back: negative and fractional corners, a
    // temperature of 1e-05, a category other than the first, a side, and one area that names
    // another as its neighbour.
    runAll({
        {"aiSettings.setNVehiclesTypes 1", ""},
        {"aiSettings.setVehicle 0 Tank", ""},
        {"aiSettings.createVehicleGroup Ground", ""},
        {"AIStrategicArea.createNewCategory Front", ""},
        {"AIStrategicArea.createNewCategory Rear", ""},
        {"AIStrategicArea.create Hill 0/0 50/50 2 Rear", "1"},
        {"AIStrategicArea.setSide 2", ""},
        {"AIStrategicArea.addObjectTypeFlag Base", "8"},
        {"AIStrategicArea.addLandingZoneUnit Tank", ""},
        {"AIStrategicArea.setTakeable 1 0", ""},
        {"AIStrategicArea.create Dale -10/-10 5.5/7.25 1e-05 Front", "1"},
        {"AIStrategicArea.addNeighbour Hill", "1"},
        {"AIStrategicArea.addAllowedVehicleGroup Ground", ""},
    });
    ASSERT_EQ(run("AIStrategicArea.saveAll"), "1");
    // Copied now, because the second saveAll writes to the same path.
    const std::string first = saved();
    module.kill();
    module.reset();
    // The vehicle types come from the level's settings script, as before.
    runScript("aiSettings.setNVehiclesTypes 1\naiSettings.setVehicle 0 Tank\n");
    runScript(first);
    ASSERT_EQ(run("AIStrategicArea.saveAll"), "1");
    EXPECT_EQ(saved(), first);
    // Two equal scripts could both lack an area, so one full line is looked up as well. It also
    // pins how the numbers are written.
    EXPECT_NE(first.find("aiStrategicArea.create Dale -10/-10 5.5/7.25 1e-05 Front\n"), std::string::npos);
}

TEST_F(AIStrategicAreaCommandsTest, NamesThatWouldNotReadBackAreLeftOut)
{
    // The areas are made through the manager and not by command, since a name with a space or a
    // quote would not pass through a console line as one word.
    StrategicObjectManager& m = manager();
    for (const char* name : {"two words", "quo\"te", "tab\tbed", "v_name", "c_name"})
        ASSERT_TRUE(m.create(name, mox2::Pos2(0, 0), mox2::Pos2(1, 1), 0.0f, ""));
    ASSERT_TRUE(m.create("Kept", mox2::Pos2(0, 0), mox2::Pos2(1, 1), 0.0f, ""));
    // Kept is the active area, as the last one created, so it receives the neighbour. The link
    // exists in memory, but the expected script has no addNeighbour line, because it would name an
    // area that the script does not create.
    ASSERT_TRUE(m.addNeighbour("two words"));
    EXPECT_EQ(m.getActiveArea()->getNeighbours().size(), 1u);
    ASSERT_EQ(run("AIStrategicArea.saveAll"), "1");
    EXPECT_EQ(saved(), "rem *** Create strategic areas ***\n"
                       "aiStrategicArea.create Kept 0/0 1/1 0\n\n"
                       "aiStrategicArea.setActive Kept\n"
                       "aiStrategicArea.setSide 0\n\n");
}

TEST_F(AIStrategicAreaCommandsTest, SaveAllRefusesAPathOutsideTheRootAndKeepsTheOldFile)
{
    // Known content at the save path, so that an attempt that truncates or replaces the file shows
    // up at the end.
    TempDir::put("levels/camp/ai/strategicareas.con", "old\n");
    // An empty path, an absolute one and one that climbs out with "..": each must make saveAll
    // answer 0.
    for (const char* path : {"", "/etc/", "../up/"}) {
        game.path = path;
        EXPECT_EQ(run("AIStrategicArea.saveAll"), "0") << path;
    }
    // The path is valid again, so the missing file manager is the only reason left for the next
    // refusal.
    game.path = "levels/camp/";
    mox2::io::fileManager = nullptr;
    EXPECT_EQ(run("AIStrategicArea.saveAll"), "0");
    mox2::io::fileManager = files;
    EXPECT_EQ(saved(), "old\n");
}

} // namespace
} // namespace aitest
