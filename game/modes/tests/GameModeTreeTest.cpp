// Game-mode settings trees saved and read back through the io module's file
// system, and hand-written trees as a mod ships them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/console/ConsoleObjects.h"
#include "core/tests/TempDir.h"
#include "game/modes/GameModeManager.h"
#include "game/modes/GameModeWrappers.h"
#include "game/modes/tests/ModesTestSupport.h"
#include "io/files/FileManager.h"
#include "io/module/IoModule.h"
#include "io/module/IoSingletons.h"
#include "io/files/UnixFileSystem.h"
#include "reflection/trees/TreeFiles.h"
#include "reflection/wrappers/WrapperMan.h"
#include "reflection/templates/ValueKindLayouts.h"

using namespace vorn;
using namespace vorn::qz;
using namespace vorn::mox2::io;

namespace {

// This fixture puts a real file manager and a GameModeManager behind the process-wide pointers, so
// that saves and loads go through actual files. Whatever SetUp changes globally, TearDown has to
// put back, except for the bindings, which stay registered for the rest of the process.
class TreeTest : public modestest::ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        // The bindings live in the global wrapMan and outlast a single test, so the static
        // initialiser registers them once, in the first SetUp that runs. The wrapper system comes
        // first, then the pair type, then the game-mode records. The '/' given to the pair type is
        // the separator seen in values such as "1/0".
        static const bool bound = [] {
            addWrapperSystemWrappers();
            // The one compound value type the modes use.
            wrapMan->addType(new WTypeIntVec2("BaseVector2<int>", '/'));
            addCustomCombatWrappers();
            return true;
        }();
        (void)bound;
        // The file manager needs a base system underneath it before anything is opened. The
        // previous global manager is remembered so that TearDown can hand it back.
        m_manager->setBaseSystem(m_unix);
        m_previous = fileManager;
        fileManager = m_manager;
        addIOWrappers();
        // Both flags are global, so a test starts from text mode whatever ran before it. A test
        // that wants binary trees has to switch them on itself.
        setEnableBinarySave(false);
        setEnableBinaryLoad(false);
        gameModeManager = &m_modes;
        m_driver.level = "a";
    }
    void TearDown() override
    {
        // The round-trip test ends with both flags on, and a failed ASSERT can leave a test at any
        // point, so the flags are cleared here and not at the end of the test.
        setEnableBinarySave(false);
        setEnableBinaryLoad(false);
        // The global pointers are withdrawn before the objects behind them go: m_modes dies with
        // the fixture, and the file manager is released just below. The manager is released before
        // the file system it sits on.
        gameModeManager = nullptr;
        fileManager = m_previous;
        m_manager->release();
        m_unix->release();
        ModesTest::TearDown();
    }
    static void write(const std::string& path, const std::string& text)
    {
        // Opening a file for writing does not create missing folders, so the parents are made
        // first. An existing file is overwritten.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }

    static std::string read(const std::string& path)
    {
        // A file that cannot be opened yields an empty string, not an error. Callers notice it
        // because their comparison or search then fails.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A mode's data-folder file, as a mod ships it.
    static void shipped(const std::string& file, const std::string& body)
    {
        // The caller passes the body alone; the XML header and the WRAPPER_TREE element are added
        // around it here. File names are given in lower case, matching the names under which the
        // files are found on disk.
        write("qztarvish/game/gamemodesettings/" + file,
              "<?xml version=\"1.0\"?>\n<WRAPPER_TREE VERS = \"1.1\">\n" + body + "\n</WRAPPER_TREE>\n");
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, is there
    // before the others are built and goes last.
    TempDir m_dir;
    IFileSystem* m_unix = static_cast<IFileSystem*>(UnixFileSystem::create(IID_IFileSystem, nullptr));
    IFileManager* m_manager = static_cast<IFileManager*>(FileManager::create(IID_IFileManager, nullptr));
    IFileManager* m_previous = nullptr;
    // As a member, it is constructed before SetUp and destroyed after TearDown. Its constructor
    // and destructor therefore run while the game and the driver services are not installed,
    // unlike in the manager's own tests.
    GameModeManager m_modes{"GameModeSettings.wst", "DefaultGameModeSettings.wst", "Insignias"};
};

} // namespace


TEST_F(TreeTest, CustomCombatRoundTripTextAndBinary)
{
    // The text pass runs first and the binary pass then writes to the same path. State left by the
    // first pass is still in the mode, which is why the lists are emptied before they are filled.
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        setEnableBinarySave(binary);
        setEnableBinaryLoad(binary);
        m_modes.setActiveGameMode(GameModeManager::CustomCombatSlot);
        CustomCombat* cc = m_modes.getCustomCombat();
        cc->m_teams.clear();
        cc->m_vehicleTypes.clear();
        for (const char* name : {"US", "Viet"}) {
            cc->m_teams.push_back(std::make_unique<CustomCombat::Team>());
            cc->m_teams.back()->setName(name);
        }
        // This raw pointer points into m_teams and dies when the list is cleared before the load.
        // It is fetched again through getTeam before its next use.
        CustomCombat::Team* us = cc->m_teams[0].get();
        // Index 1 is the Assault class. The four classes come with the team, so the test adds a
        // kit to one of them and never adds a class.
        us->m_classes[1]->m_kits.push_back(std::make_unique<CustomCombat::Kit>());
        us->m_classes[1]->m_kits.back()->setName("us_rifle");
        us->m_classes[1]->m_kits.back()->setEnabled(true);
        us->m_weapons.push_back(std::make_unique<GMEnableObject>());
        us->m_weapons.back()->setName("m16");
        us->m_weapons.back()->setEnabled(true);
        us->m_skins.push_back(std::make_unique<GMEnableObject2>());
        us->m_skins.back()->setName("jungle");
        cc->m_vehicleTypes.push_back(std::make_unique<CustomCombat::VehicleType>());
        cc->m_vehicleTypes.back()->setName("tank");
        cc->m_vehicleTypes.back()->m_vehicles.push_back(std::make_unique<CustomCombat::Vehicle>());
        CustomCombat::Vehicle* vehicle = cc->m_vehicleTypes.back()->m_vehicles.back().get();
        vehicle->setName("m48");
        vehicle->m_alternative = "t54";
        vehicle->m_changeType = 2;
        vehicle->m_nameId = "TANK_M48";
        // The entries are indexes into m_teams, while getTeam counts from 1. With the values 1 and
        // 0, team 1 is m_teams[1], "Viet", and team 2 is m_teams[0], "US". Swapping the default
        // order shows that the pair itself is stored.
        cc->m_activeTeams[0] = 1;
        cc->m_activeTeams[1] = 0;
        ASSERT_TRUE(cc->saveData());

        if (!binary) {
            // The mode asks for a path with capitals, as in
            // "save/GameModeSettings/CustomCombat.wst", yet the file on disk has a lower-case
            // name. This direct read bypasses the file manager, so it has to spell the path in
            // lower case.
            const std::string text = read("settings/save/gamemodesettings/customcombat.wst");
            EXPECT_NE(text.find("activeTeams = \"1/0\""), std::string::npos) << text;
            // The class names serve as element names in the text. The closing bracket is left out
            // of the search because attributes may follow the name.
            for (const char* name : {"<Scout", "<Assault", "<Heavy_Assault", "<Engineer"})
                EXPECT_NE(text.find(name), std::string::npos) << name;
        }

        // After this the data can come from the file alone. The pair is now 0 and 0, so a load
        // that missed activeTeams would give "US" for team 1 as well, and the check for "Viet"
        // would fail.
        cc->m_teams.clear();
        cc->m_vehicleTypes.clear();
        cc->m_activeTeams[0] = 0;
        // Loading twice leaves one copy of every item.
        ASSERT_TRUE(cc->loadData());
        ASSERT_TRUE(cc->loadData());
        // A load that appended to the lists would give four teams here after two loads, and two
        // vehicle types further down.
        ASSERT_EQ(cc->m_teams.size(), 2u);
        us = cc->getTeam(2);
        ASSERT_NE(us, nullptr);
        EXPECT_EQ(us->getName(), "US");
        ASSERT_EQ(us->m_classes.size(), 4u);
        ASSERT_EQ(us->m_classes[1]->m_kits.size(), 1u);
        EXPECT_TRUE(cc->isKitEnabled("us_rifle", 2));
        EXPECT_TRUE(cc->isWeaponEnabled("us_rifle", 0, 2));
        ASSERT_EQ(us->m_skins.size(), 1u);
        EXPECT_EQ(us->m_skins[0]->getName(), "jungle");
        EXPECT_EQ(cc->getTeam(1)->getName(), "Viet");
        ASSERT_EQ(cc->m_vehicleTypes.size(), 1u);
        ASSERT_EQ(cc->m_vehicleTypes[0]->m_vehicles.size(), 1u);
        vehicle = cc->m_vehicleTypes[0]->m_vehicles[0].get();
        EXPECT_EQ(vehicle->m_alternative, "t54");
        EXPECT_EQ(vehicle->m_changeType, 2);
        EXPECT_EQ(vehicle->m_nameId, "TANK_M48");
    }
}

TEST_F(TreeTest, ShippedCustomCombatClassesAreFixed)
{
    // "Sniper" is not one of the fixed classes, and "Engineer" stands second in the file although
    // its fixed index is 3. Team B has no class list at all.
    shipped("defaultcustomcombat.wst", R"(<gameMode activeTeams = "0/1">
  <teams>
    <A name = "A"><classes>
      <Sniper name = "Sniper"><kits><k1 name = "k1" enabled = "true"></k1></kits></Sniper>
      <Engineer name = "Engineer"><kits><wrench name = "wrench" enabled = "true"></wrench></kits></Engineer>
    </classes></A>
    <B name = "B"></B>
  </teams>
</gameMode>)");
    m_modes.setActiveGameMode(GameModeManager::CustomCombatSlot);
    CustomCombat* cc = m_modes.getCustomCombat();
    // This reads the mode's default file, which is why the shipped name starts with "default". The
    // tests that call loadData on shipped data use the plain name.
    ASSERT_TRUE(cc->loadDefaultData());
    ASSERT_EQ(cc->m_teams.size(), 2u);
    EXPECT_EQ(cc->getTeam(1)->getName(), "A");
    EXPECT_EQ(cc->getTeam(2)->getName(), "B");
    const CustomCombat::Team* a = cc->getTeam(1);
    // The file names two classes, but the team keeps its four. The entries are matched by name, so
    // the wrench kit lands in slot 3, while Sniper is dropped together with its kit k1, as the
    // last check shows.
    ASSERT_EQ(a->m_classes.size(), 4u);
    EXPECT_EQ(a->m_classes[3]->getName(), "Engineer");
    ASSERT_EQ(a->m_classes[3]->m_kits.size(), 1u);
    EXPECT_TRUE(cc->isKitEnabled("wrench", 1));
    EXPECT_FALSE(cc->isKitEnabled("k1", 1));
}

TEST_F(TreeTest, EvolutionScenariosReloadWithoutDanglingDesignation)
{
    shipped("evolution.wst", R"(<gameMode nbrRoundsPlayed = "2" nextMap = "b"
    ticketsLeftTeam1 = "40" victoriesTeam2 = "1">
  <evolutions>
    <evolution_><maps>
      <map_ name = "a" enabled = "true"></map_>
      <map_ name = "b" enabled = "true"></map_>
      <map_ name = "c" enabled = "false"></map_>
    </maps></evolution_>
  </evolutions>
  <playerStats>
    <playerStat_ id = "p1" score = "12" kills = "3" deaths = "1" time = "61.5" team = "2"></playerStat_>
  </playerStats>
</gameMode>)");
    m_modes.setActiveGameMode(GameModeManager::EvolutionSlot);
    Evolution* ev = m_modes.getEvolution();
    ASSERT_TRUE(ev->loadData());
    ASSERT_EQ(ev->m_scenarios.size(), 1u);
    ASSERT_EQ(ev->m_scenarios[0]->m_maps.size(), 3u);
    // The evolution_ record carries no name attribute, yet the scenario answers "a", which is the
    // name of its first map.
    EXPECT_EQ(ev->m_scenarios[0]->getName(), "a");
    EXPECT_EQ(ev->m_nextMap, "b");
    EXPECT_EQ(ev->m_nbrRoundsPlayed, 2);
    // Teams are counted from 1, and the file has separate attributes per team: ticketsLeftTeam1
    // gives 40 for team 1 and victoriesTeam2 gives 1 for team 2.
    EXPECT_EQ(ev->getTicketsLeft(1), 40);
    EXPECT_EQ(ev->getVictories(2), 1);
    ASSERT_EQ(ev->m_playerStats.size(), 1u);
    EXPECT_EQ(ev->m_playerStats[0]->m_id, "p1");
    EXPECT_DOUBLE_EQ(ev->m_playerStats[0]->m_time, 61.5);
    EXPECT_EQ(ev->m_playerStats[0]->m_team, 2);

    // Looking up the scenario that contains map "b" also designates it as the active one. Without
    // this step the null check after the reload would pass even if nothing had been dropped.
    ASSERT_NE(ev->getActiveScenario("b"), nullptr);
    ASSERT_NE(ev->activeScenario(), nullptr);
    // The reload replaces the scenarios: the old designation ends with them.
    ASSERT_TRUE(ev->loadData());
    EXPECT_EQ(ev->m_scenarios.size(), 1u);
    EXPECT_EQ(ev->activeScenario(), nullptr);

    // Saved and read back from the save folder.
    ev->m_nbrRoundsPlayed = 5;
    ASSERT_TRUE(ev->saveData());
    ev->m_nbrRoundsPlayed = 0;
    // The saved file is named directly because loadData looks in the data folder first, where the
    // shipped evolution.wst would win and bring back 2 rounds. The "settings/" prefix is the one
    // the test driver adds to the paths it hands out.
    ASSERT_TRUE(loadGameModeTree("settings/save/GameModeSettings/Evolution.wst", nullptr));
    EXPECT_EQ(ev->m_nbrRoundsPlayed, 5);
    EXPECT_EQ(ev->m_scenarios[0]->m_maps.size(), 3u);
}

TEST_F(TreeTest, ChallengeRulesAreBuiltByTheirCreators)
{
    shipped("defaultchallengemode.wst", R"(<gameMode><maps>
  <a name = "a"><challenges>
    <challenge_ name = "first" enabled = "true" briefing = "go" insignia = "star"
        playerClass = "Engineer" playerKit = "2" playerTeam = "1">
      <subChallenges>
        <subChallenge_ TYPE = "TimeLimit" value = "300"></subChallenge_>
        <subChallenge_ TYPE = "NoSuchRule" value = "1"></subChallenge_>
        <subChallenge_ TYPE = "Kit" name = "x"></subChallenge_>
        <subChallenge_ TYPE = "BotTeamControlPoint" value = "2" secondValue = "bridge"></subChallenge_>
        <subChallenge_ TYPE = "ControlPointPossession" value = "hill" secondValue = "60"></subChallenge_>
        <subChallenge_ TYPE = "MinVehicleDestroyedWithWeapon"
          value = "tank" secondValue = "3" thirdValue = "rpg"></subChallenge_>
      </subChallenges>
    </challenge_>
  </challenges></a>
</maps></gameMode>)");
    m_modes.setActiveGameMode(GameModeManager::ChallengeSlot);
    ChallengeMode* cm = m_modes.getChallengeMode();
    // Being static, the list can be reached from the hook without a capture, but it also survives
    // when the test is repeated in one process, hence the clear.
    static std::vector<std::string> warnings;
    warnings.clear();
    // The result is stored and the old hook put back before anything is asserted. A failing ASSERT
    // returns at once and would otherwise leave this test's hook in place for later tests.
    const auto previousHook = mox2::setConsoleWarningHook([](const std::string& m) { warnings.push_back(m); });
    const bool loaded = cm->loadDefaultData();
    mox2::setConsoleWarningHook(previousHook);
    ASSERT_TRUE(loaded);
    // Each item left out is reported, naming its list.
    ASSERT_EQ(warnings.size(), 2u);
    for (const std::string& w : warnings)
        EXPECT_NE(w.find("\"subChallenges\" was skipped"), std::string::npos) << w;
    ASSERT_EQ(cm->m_maps.size(), 1u);
    ASSERT_EQ(cm->m_maps[0]->m_challenges.size(), 1u);
    // This reference points into the mode's lists and is valid until the next load. After the
    // reload below, the challenge is reached through m_maps again.
    const ChallengeMode::Challenge& c = *cm->m_maps[0]->m_challenges[0];
    EXPECT_EQ(c.getName(), "first");
    EXPECT_EQ(c.m_playerClass, GameMode::Engineer);
    EXPECT_EQ(c.m_playerKit, 2);
    EXPECT_EQ(c.m_briefing, "go");
    // Unknown rules and records that are no rule are left out.
    ASSERT_EQ(c.m_subChallenges.size(), 4u);
    // The remaining rules close up and keep their file order, so records 1, 4, 5 and 6 become
    // indexes 0 to 3. The casts prove that TYPE picked the class.
    auto* limit = dynamic_cast<TimeLimit*>(c.m_subChallenges[0].get());
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->m_value, 300);
    EXPECT_FALSE(limit->m_fulfilled);
    auto* bot = dynamic_cast<BotTeamControlPoint*>(c.m_subChallenges[1].get());
    ASSERT_NE(bot, nullptr);
    EXPECT_EQ(bot->m_secondValue, "bridge");
    auto* held = dynamic_cast<ControlPointPossession*>(c.m_subChallenges[2].get());
    ASSERT_NE(held, nullptr);
    // The same attribute name has a different type per rule: secondValue is the text "bridge" for
    // BotTeamControlPoint and the number 60 here. The created class decides how the text is read.
    EXPECT_EQ(held->m_secondValue, 60);
    auto* three = dynamic_cast<MinVehicleDestroyedWithWeapon*>(c.m_subChallenges[3].get());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->m_value, "tank");
    EXPECT_EQ(three->m_thirdValue, "rpg");

    // Reloading with a started challenge drops the designation with it.
    ASSERT_TRUE(cm->setChallenge("a", 1, 3));
    ASSERT_TRUE(cm->loadDefaultData());
    EXPECT_EQ(cm->activeChallenge(), nullptr);
    EXPECT_EQ(cm->m_maps[0]->m_challenges[0]->m_subChallenges.size(), 4u);
}

TEST_F(TreeTest, ManagerKeepsItsFourModesAndItsInsignias)
{
    // The empty gameModes element is the point of this file: loading it must not empty the four
    // slots, while the prize list is filled from it.
    shipped("defaultgamemodesettings.wst", R"(<gameModeSettings>
  <gameModes></gameModes>
  <prizeInsignias>
    <insignia_ name = "bronze" team = "1" enabled = "false"></insignia_>
    <insignia_ name = "silver" team = "2" enabled = "true"></insignia_>
  </prizeInsignias>
</gameModeSettings>)");
    ASSERT_TRUE(m_modes.loadDefaultData());
    for (int slot = 0; slot < GameModeManager::kSlotCount; ++slot)
        EXPECT_NE(m_modes.getGameMode(slot), nullptr) << slot;
    ASSERT_EQ(m_modes.m_prizeInsignias.size(), 2u);
    EXPECT_TRUE(m_modes.isInsigniaEnabled("silver"));
    // Bronze is disabled in the shipped file, so finding it enabled at the end proves that the
    // value came from the save.
    ASSERT_TRUE(m_modes.unlockInsignia("bronze"));
    ASSERT_TRUE(m_modes.saveData());
    m_modes.m_prizeInsignias.clear();
    // The shipped file carries the default name, so the data folder has no plain
    // gamemodesettings.wst and the load falls through to the one saved just before.
    ASSERT_TRUE(m_modes.loadData());
    ASSERT_EQ(m_modes.m_prizeInsignias.size(), 2u);
    EXPECT_TRUE(m_modes.isInsigniaEnabled("bronze"));
    EXPECT_EQ(m_modes.getInsignia("silver")->m_team, 2);
}

// Every binding each kind of game-mode record shows, in the order the tree
// lists them, with its flags: the whole registration, pinned.
TEST_F(TreeTest, EveryBindingOfTheGameModeRecordsInTheTreesOrder)
{
    std::vector<std::pair<std::string, WNodePtr>> nodes{{"root", Wrapper::RootNodePtr}};
    // The objects have unrelated types, so they are kept as void pointers, with a deleter that
    // casts back to the type they were created with. They must outlive the listing, because the
    // nodes hold bare pointers to them.
    std::vector<std::shared_ptr<void>> kept;
    // The type is deduced from the argument, so a node is registered under exactly the type
    // written at the call. The order of the calls is the order of the listing and thus part of the
    // expected text.
    const auto add = [&]<class T>(const char* label, T* object) {
        kept.emplace_back(object, [](void* p) { delete static_cast<T*>(p); });
        nodes.emplace_back(label, WNodePtr(object, typeid(T*), false, nullptr, typeid(T)));
    };
    // The fixture owns this object, so it is added as a node without going through the helper,
    // which would delete it.
    nodes.emplace_back("GameModeManager",
                       WNodePtr(&m_modes, typeid(GameModeManager*), false, nullptr, typeid(GameModeManager)));
    add("Insignia", new Insignia());
    add("GMEnableObject", new GMEnableObject());
    add("GMEnableObject2", new GMEnableObject2());
    add("TGMObject2<int,bool>", new TGMObject2<int, bool>());
    add("TGMObject2<int,int>", new TGMObject2<int, int>());
    add("CustomCombat", new CustomCombat("a.wst", "b.wst"));
    add("CustomCombat::Team", new CustomCombat::Team());
    add("CustomCombat::Class", new CustomCombat::Class("c"));
    add("CustomCombat::Kit", new CustomCombat::Kit());
    add("CustomCombat::VehicleType", new CustomCombat::VehicleType());
    add("CustomCombat::Vehicle", new CustomCombat::Vehicle());
    add("Evolution", new Evolution());
    add("Evolution::PlayerInfo", new Evolution::PlayerInfo());
    add("Evolution::Scenario", new Evolution::Scenario());
    add("TourOfDuty", new TourOfDuty("a.wst", "b.wst"));
    add("TourOfDuty::Team", new TourOfDuty::Team());
    add("TourOfDuty::Campaign", new TourOfDuty::Campaign());
    add("TourOfDuty::Map", new TourOfDuty::Map());
    add("ChallengeMode", new ChallengeMode("a.wst", "b.wst"));
    add("ChallengeMode::Map", new ChallengeMode::Map());
    add("ChallengeMode::Challenge", new ChallengeMode::Challenge());
    add("TSubChallenge<bool>", new TSubChallenge<bool>(false));
    add("TSubChallenge2<int,bool>", new TSubChallenge2<int, bool>(false));
// One name serves as both label and class, so the two cannot drift apart. A new rule is added by
// one more line here and its lines at the same place in the golden file.
#define GAMEHOST_RULE(Name) add(#Name, new Name(false));
    GAMEHOST_RULE(AIDifficulty)
    GAMEHOST_RULE(NbrOfPlayersPerTeam)
    GAMEHOST_RULE(NoBotRespawningForTeam)
    GAMEHOST_RULE(TimeLimit)
    GAMEHOST_RULE(PlayerControlPoint)
    GAMEHOST_RULE(NoVehicleRespawning)
    GAMEHOST_RULE(BotTeamControlPoint)
    GAMEHOST_RULE(PlayerSpawnGroup)
    GAMEHOST_RULE(BotTeamSpawnGroup)
    GAMEHOST_RULE(BotControlPoint)
    GAMEHOST_RULE(BotSpawnGroup)
    GAMEHOST_RULE(ControlPointCapture)
    GAMEHOST_RULE(ControlPointPossession)
    GAMEHOST_RULE(MinWeaponKill)
    GAMEHOST_RULE(MinVehicleDestroyed)
    GAMEHOST_RULE(MinVehicleDestroyedWithWeapon)
    GAMEHOST_RULE(MaxVehicleDestroyedWithWeapon)
    GAMEHOST_RULE(PlayerDeathLimit)
    GAMEHOST_RULE(TeamMateDeathLimit)
    GAMEHOST_RULE(ControlPointDefense)
    GAMEHOST_RULE(MaxVehicleDestroyed)
    GAMEHOST_RULE(MaxWeaponKill)
#undef GAMEHOST_RULE
    std::ostringstream listing;
    // A binding becomes one line of label, name and flags. The flags are in hexadecimal, so bits
    // with the value 18 print as 12, and the stream is set back to decimal afterwards.
    for (const auto& [label, node] : nodes) {
        std::vector<Wrapper*> found;
        wrapMan->wrappers(node, found);
        for (Wrapper* w : found)
            listing << label << ' ' << w->name() << ' ' << std::hex << static_cast<unsigned>(w->m_flags.bits())
                    << std::dec << '\n';
    }
    // The variable points at the source tree; without it the path starts at the current folder. A
    // golden file that is not found reads as empty text, so the comparison fails.
    const char* src = std::getenv("GAMEHOST_SOURCE_DIR");
    EXPECT_EQ(listing.str(), read(std::string(src ? src : ".") + "/game/modes/tests/golden/bindings.txt"));
}

TEST_F(TreeTest, FixedItemsCannotBeReplacedByAFile)
{
    // Read straight through the tree root, past the manager's own guard.
    shipped("fixed.wst", R"(<gameModeSettings><gameModes>
  <gameMode0 TYPE = "nil"></gameMode0>
  <gameMode2 TYPE = "Evolution"></gameMode2>
</gameModes></gameModeSettings>)");
    // Remembering the address detects a replacement by another object of the same class, which a
    // check for a non-null slot would miss.
    GameMode* first = m_modes.getGameMode(0);
    loadWrapTree("qztarvish/game/gamemodesettings/fixed.wst", true, nullptr, "gameModeSettings");
    EXPECT_EQ(m_modes.getGameMode(0), first);
    EXPECT_NE(m_modes.getCustomCombat(), nullptr);

    shipped("classes.wst", R"(<gameMode><teams><A name = "A"><classes>
  <Scout TYPE = "nil"></Scout><Assault TYPE = "Kit"></Assault>
</classes></A></teams></gameMode>)");
    // Custom combat has to be active before this load, because the tree's root is "gameMode" and
    // the teams are expected to arrive in that mode.
    m_modes.setActiveGameMode(GameModeManager::CustomCombatSlot);
    loadWrapTree("qztarvish/game/gamemodesettings/classes.wst", true, nullptr, "gameMode");
    ASSERT_EQ(m_modes.getCustomCombat()->m_teams.size(), 1u);
    const auto& classes = m_modes.getCustomCombat()->m_teams[0]->m_classes;
    // Scout was given the type "nil" and Assault the type of a kit, yet both keep their places and
    // names. Team A itself is created from the file, as team lists, unlike class lists, may grow.
    ASSERT_EQ(classes.size(), 4u);
    EXPECT_EQ(classes[0]->getName(), "Scout");
    EXPECT_EQ(classes[1]->getName(), "Assault");
}
