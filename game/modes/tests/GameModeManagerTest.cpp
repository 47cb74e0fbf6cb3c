// The manager's fixed slots and active mode, its insignias, the settings
// paths of the modes (with nothing read or written while the trees have no
// bindings) and the name searches every mode uses.

#include <gtest/gtest.h>

#include "ModesTestSupport.h"
#include "game/modes/GameModeManager.h"

namespace {

using namespace vorn::qz;
using modestest::ModesTest;

// The manager exists between the two base-fixture steps: SetUp builds it once the game, driver
// services and player manager are installed, and TearDown destroys it before they are taken away.
// A new test here can therefore rely on those globals for the manager's whole life.
class ManagerTest : public ModesTest {
protected:
    void SetUp() override
    {
        ModesTest::SetUp();
        m_manager = std::make_unique<GameModeManager>("GameModeSettings.wst", "DefaultGameModeSettings.wst",
                                                      "Texture/insignia");
    }
    void TearDown() override
    {
        m_manager.reset();
        ModesTest::TearDown();
    }
    void addInsignia(const std::string& name)
    {
        // The name alone is filled in, so the team keeps its default, which the insignia test sees
        // as 2. The order of calls fixes the numbers: the first insignia added is number 1.
        auto insignia = std::make_unique<Insignia>();
        insignia->m_name = name;
        m_manager->m_prizeInsignias.push_back(std::move(insignia));
    }

    std::unique_ptr<GameModeManager> m_manager;
};

TEST_F(ManagerTest, FourSlotsTourOfDutyActiveThenEvolutionAfterStartUp)
{
    // This reference dangles once the fixture's pointer is reset further down, so the checks after
    // that point use globals alone.
    GameModeManager& manager = *m_manager;
    ASSERT_EQ(manager.m_gameModes.size(), 4u);
    EXPECT_NE(dynamic_cast<CustomCombat*>(manager.getGameMode(0)), nullptr);
    EXPECT_NE(dynamic_cast<ChallengeMode*>(manager.getGameMode(1)), nullptr);
    EXPECT_NE(dynamic_cast<Evolution*>(manager.getGameMode(2)), nullptr);
    EXPECT_NE(dynamic_cast<TourOfDuty*>(manager.getGameMode(3)), nullptr);
    EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(3));
    EXPECT_EQ(manager.getGameMode(0)->getFileName(), "CustomCombat.wst");
    EXPECT_EQ(manager.getGameMode(1)->getDefaultFileName(), "DefaultChallengeMode.wst");
    EXPECT_EQ(manager.getGameMode(2)->getFileName(), "Evolution.wst");
    EXPECT_EQ(manager.getGameMode(3)->getDefaultFileName(), "DefaultTourOfDuty.wst");
    EXPECT_EQ(getGameModeRules(), &manager) << "the objects reach custom combat while the manager lives";

    // The driver's start-up: nothing is read yet, the constructor's values
    // stay and Evolution is active.
    manager.init();
    // False means that no settings were read, not that the call did nothing: the slot still
    // becomes active, which is why slot 2 is the active one after the two calls.
    EXPECT_FALSE(manager.initGameMode(0));
    EXPECT_FALSE(manager.initGameMode(2));
    EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(2));
    EXPECT_EQ(manager.getCustomCombat()->m_activeTeams[0], 0);
    EXPECT_EQ(manager.getCustomCombat()->m_activeTeams[1], 1);
    EXPECT_TRUE(manager.getEvolution()->m_nextMap.empty());

    // Slot 4 is the first number past the end, -1 lies below the range and 99 is far outside it. A
    // bad slot must leave Evolution active and make the load fail without touching the mode list.
    for (int slot : {4, -1, 99}) {
        manager.setActiveGameMode(slot);
        EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(2)) << slot;
        EXPECT_FALSE(manager.loadData(slot)) << slot;
    }

    // Destroying the manager early lets the test see both globals go back to null. The fixture's
    // own reset in TearDown then finds an empty pointer and does nothing.
    m_manager.reset();
    EXPECT_EQ(getGameModeRules(), nullptr);
    EXPECT_EQ(GameMode::m_activeGameMode, nullptr) << "no pointer outlives the modes";
}

TEST_F(ManagerTest, SettingsPathsDataFolderFirstThenTheSaveFolder)
{
    GameModeManager& manager = *m_manager;
    // Each per-slot operation makes its slot active first.
    EXPECT_FALSE(manager.loadData(0));
    EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(0));
    // The driver logs the path as the modes pass it, before it adds its "settings/" prefix, so the
    // expected text starts with "save/". Comparing the whole vector also proves that the driver
    // was asked for one load path and no more.
    EXPECT_EQ(m_driver.loads, (std::vector<std::string>{"save/GameModeSettings/CustomCombat.wst"}));
    EXPECT_FALSE(manager.saveData(2));
    EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(2));
    EXPECT_EQ(m_driver.saves, (std::vector<std::string>{"save/GameModeSettings/Evolution.wst"}));
    // The save list still holds the one Evolution entry from above, so a reset that fails must not
    // have asked for a save path.
    EXPECT_FALSE(manager.getGameMode(3)->resetData()) << "no defaults, nothing saved";
    EXPECT_EQ(m_driver.saves.size(), 1u);

    // Emptying both logs lets the next checks compare complete lists. The overloads without a slot
    // work on the manager's own file, not on that of the active mode.
    m_driver.loads.clear();
    m_driver.saves.clear();
    EXPECT_FALSE(manager.loadData());
    EXPECT_FALSE(manager.saveData());
    EXPECT_EQ(m_driver.loads, (std::vector<std::string>{"save/GameModeSettings/GameModeSettings.wst"}));
    EXPECT_EQ(m_driver.saves, (std::vector<std::string>{"save/GameModeSettings/GameModeSettings.wst"}));
    ASSERT_EQ(manager.m_gameModes.size(), 4u) << "the modes are back in their slots";
    EXPECT_NE(manager.getEvolution(), nullptr);
    EXPECT_NE(manager.getTourOfDuty(), nullptr);
}

TEST_F(ManagerTest, InsigniasByNameAndNumber)
{
    addInsignia("Bronze");
    addInsignia("Silver");
    GameModeManager& manager = *m_manager;
    // Insignia numbers start at 1, so with two insignias 0 and 3 are the nearest numbers outside
    // the range and both give null.
    EXPECT_EQ(manager.getInsignia(0), nullptr);
    EXPECT_EQ(manager.getInsignia(3), nullptr);
    ASSERT_NE(manager.getInsignia(1), nullptr);
    EXPECT_EQ(manager.getInsignia(1)->m_name, "Bronze");
    EXPECT_EQ(manager.getInsignia(1)->m_team, 2);
    EXPECT_EQ(manager.getInsigniaNbr(manager.getInsignia("silver")), 2);
    EXPECT_EQ(manager.getInsigniaNbr(nullptr), 0);
    // This insignia is not in the manager's list. It gets number 0, the same answer as null, so 0
    // always reads as "no insignia" here.
    Insignia stranger;
    stranger.m_name = "Gold";
    EXPECT_EQ(manager.getInsigniaNbr(&stranger), 0);

    // The three spellings of the name reach the same insignia because the lookup ignores case. The
    // unlock reports true just for the change from locked to unlocked; a repeat or an unknown name
    // gives false.
    EXPECT_FALSE(manager.isInsigniaEnabled("SILVER"));
    EXPECT_TRUE(manager.unlockInsignia("SILVER"));
    EXPECT_TRUE(manager.isInsigniaEnabled("Silver"));
    EXPECT_FALSE(manager.unlockInsignia("Silver")) << "already earned";
    EXPECT_FALSE(manager.unlockInsignia("Gold"));
}

TEST_F(ManagerTest, WonRoundUnlocksTheInsigniaOfTheSinglePlayerMode)
{
    addInsignia("Medal");
    GameModeManager& manager = *m_manager;
    manager.setActiveGameMode(2);

    // An ordinary multiplayer game changes nothing, not even the mode.
    m_game->singlePlayer = 0;
    // The integer overload handles the end of a round, unlike the overload above that takes a
    // name. With singlePlayer at 0 it must return before it switches modes, so slot 2 stays
    // active.
    manager.unlockInsignia(1);
    EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(2));
    EXPECT_FALSE(manager.isInsigniaEnabled("Medal"));

    // Challenge: the active challenge's insignia.
    ChallengeMode& challenges = *manager.getChallengeMode();
    auto map = std::make_unique<ChallengeMode::Map>();
    map->setName("Hill");
    auto challenge = std::make_unique<ChallengeMode::Challenge>();
    challenge->m_playerTeam = 1;
    // The case differs from the "Medal" in the manager's list on purpose, so the unlock also has
    // to go through the lookup that ignores case. The map name "Hill" and the later "hill" do the
    // same for setChallenge.
    challenge->m_insignia = "medal";
    map->m_challenges.push_back(std::move(challenge));
    challenges.m_maps.push_back(std::move(map));
    ASSERT_TRUE(challenges.setChallenge("hill", 1, 0));
    m_game->singlePlayer = 3;
    manager.unlockInsignia(1);
    EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(1));
    EXPECT_TRUE(manager.isInsigniaEnabled("Medal"));

    // The value 3 above led to slot 1, the challenge mode; 2 leads to slot 3, Tour of Duty. The
    // single-player value is thus not a slot number and has to be mapped.
    m_game->singlePlayer = 2;
    manager.unlockInsignia(1);
    EXPECT_EQ(manager.getActiveGameMode(), manager.getGameMode(3));
}

TEST(GameModeSearch, FindNextNeverComparesTheLast)
{
    OwnedList<GMEnableObject> list;
    for (const char* name : {"A", "B", "C"}) {
        list.push_back(std::make_unique<GMEnableObject>());
        list.back()->setName(name);
    }
    // Enabling just the middle element separates the two ways isObjectEnabled gives false: "a" is
    // found but disabled, while "x" is not found.
    list[1]->setEnabled(true);
    struct Case {
        const char* name;
        const char* next;
    };
    // "a" matches A and gives B, and "B" gives C. "C" is the last element and has no successor, so
    // it ends in null exactly as the unknown "D" does.
    for (const Case& c : {Case{"a", "B"}, Case{"B", "C"}, Case{"C", nullptr}, Case{"D", nullptr}}) {
        const GMEnableObject* next = findNextObject(c.name, list);
        // The expected null needs its own branch, because a name cannot be compared with a null
        // pointer. In the other branch a missing result becomes an empty string, so the test fails
        // with a message instead of crashing.
        if (c.next)
            EXPECT_EQ(next ? next->getName() : "", c.next) << c.name;
        else
            EXPECT_EQ(next, nullptr) << c.name;
    }
    EXPECT_EQ(findObject("c", list), list[2].get());
    EXPECT_TRUE(isObjectEnabled("b", list));
    EXPECT_FALSE(isObjectEnabled("a", list));
    EXPECT_FALSE(isObjectEnabled("x", list));

    // Shrinking the list destroys B and C and leaves A as both first and last element, the
    // smallest list in which a search could run past the end.
    list.resize(1);
    EXPECT_EQ(findNextObject("A", list), nullptr) << "one element has no next";
}

} // namespace
