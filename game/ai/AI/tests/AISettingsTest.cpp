/*
 * Drives an AISettings object through its setters, getters and reset, and compares each answer
 * with a fixed value. Each test body builds its own settings on the stack, and construction also
 * makes them the instance behind the two global interface pointers. Counting doubles add to an int
 * in the test body when they are deleted, so ownership can be checked even after the settings are
 * gone. Order matters: the counts of kinds and behaviours must be set before table entries are
 * added, and the first entry command fixes the size of the interpreter pool.
 */
#include <gtest/gtest.h>

#include "AIDoubles.h"
#include "core/math/RenderView.h"
#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/objects/services/QZPlayer.h"
#include "game/ai/AI/AISettings.h"
#include "game/ai/AI/BotRadio.h"
#include "game/ai/AIBase/interfaces/AIRadio.h"
#include "game/ai/AIBase/tests/NullRadio.h"
#include "game/ai/AIBase/BotBehaviour.h"
#include "game/ai/AIBase/interfaces/PlanGenerator.h"
#include "game/ai/AIPlanInterpreter/ActionEntries.h"
#include "game/ai/AIPlanInterpreter/BAPInterpreter.h"

namespace aitest {
namespace {

using namespace vorn::qz;

// Behaviours and generators that count their deletions.
struct CountedBehaviour : BotBehaviour {
    // The counter is held by reference and written in the destructor, so it has to outlive the
    // object. The tests declare it outside the scope that ends the settings.
    explicit CountedBehaviour(int& deleted) : BotBehaviour(nullptr, nullptr), m_deleted(deleted) {}
    ~CountedBehaviour() override { ++m_deleted; }
    float calculateUrgency(Bot*, bool, float) override { return 0.0f; }
    int& m_deleted;
};
struct CountedGenerator : PlanGenerator {
    explicit CountedGenerator(int& deleted) : m_deleted(deleted) {}
    ~CountedGenerator() override { ++m_deleted; }
    BotScript* createPlan(Bot*) override { return nullptr; }
    bool isInitiated(Bot*) override { return false; }
    void unInit(Bot*) override {}
    void forceInitiated(Bot*) override {}
    int& m_deleted;
};

// Nothing hands this radio to the settings: constructing one is enough for their reset to reach
// it, as the radio test shows. That is why a test can write a bare new and still expect a
// deletion.
class CountedRadio : public vorn::qz::ai::test::NullRadio {
public:
    explicit CountedRadio(int& deleted) : m_deleted(deleted) {}
    ~CountedRadio() override { ++m_deleted; }
    // The increment comes first, so the very first call compares 1 with 0 and already reports
    // success.
    bool reset() override { return ++resets > 0; }
    int resets = 0;

private:
    int& m_deleted;
};

// The fixture is built before the test body and destroyed after it, so the guard spans the whole
// life of the settings each body creates.
class AISettingsTest : public ::testing::Test {
    ProgramSettingsGuard m_guard;
};

TEST_F(AISettingsTest, DefaultsAtConstructionAndAfterReset)
{
    AISettings s;
    EXPECT_EQ(IAISettings::instance, &s);
    EXPECT_EQ(IAISettingsModifier::instance, &s);
    struct Values {
        int bots, kinds, behaviours, grid, sides;
        float view, stats, skill, frequency;
    };
    // Takes a fresh snapshot at each call. The initialisers follow the member order of Values,
    // five ints and then four floats; two swapped ints would still compile and be checked against
    // the wrong default.
    auto read = [&] {
        return Values{s.getMaxNBots(),    s.getNVehiclesTypes(),          s.getNBehaviours(),
                      s.getInformationGridDimension(), s.getNSides(), s.getViewDistance(),
                      s.getStatsViewDistance(), s.getBotSkill(), s.getSAIUpdateFrequency()};
    };
    // The update frequency is a parameter because it is the one default that differs: 35 after
    // construction, 2 after a reset.
    auto expectDefaults = [&](float frequency) {
        const Values v = read();
        EXPECT_EQ(v.bots, -1);
        EXPECT_EQ(v.kinds, -1);
        EXPECT_EQ(v.behaviours, -1);
        EXPECT_EQ(v.grid, 32);
        EXPECT_EQ(v.sides, 0);
        EXPECT_EQ(v.view, 600.0f);
        EXPECT_EQ(v.stats, 512.0f);
        EXPECT_EQ(v.skill, 0.75f);
        EXPECT_EQ(v.frequency, frequency);
        EXPECT_EQ(s.getWorldMapSizeX(), 0.0f);
        EXPECT_EQ(s.getStandardPersonality(1), nullptr);
        EXPECT_EQ(s.getStandardMoralAdmin(2), nullptr);
    };
    expectDefaults(35.0f);
    EXPECT_EQ(s.getNBattleStrengths(), 6);
    EXPECT_EQ(s.getNStrategicStrengths(), 2);
    EXPECT_FALSE(s.hasActiveRenderer());
    // Classes 0 to 5 have a value, for example 15 for class 3. An index on either side of that
    // range answers 0.
    const float armour[] = {1, 3, 8, 15, 6, 20};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s.getArmourClassValue(i), armour[i]);
    EXPECT_EQ(s.getArmourClassValue(6), 0.0f);
    EXPECT_EQ(s.getArmourClassValue(-1), 0.0f);

    // The settings hand back this very address, so the array has to live as long as they may be
    // asked for it. The numbers set below differ from their defaults, which gives reset something
    // to undo.
    float weights[3] = {};
    s.setMaxNBots(8);
    s.setNVehiclesTypes(4);
    s.setNBehaviours(300);
    s.setNSides(2);
    s.setBotSkill(0.5f);
    s.setWorldMapSize(1024, 2048);
    s.setStandardPersonality(weights, 1);
    s.createVehicleGroup("boats");
    s.addVehicleToVehicleGroup(2, "boats");
    s.setRespawnAllowed(1, false);
    s.setBotsHaveSpawnedSide1(true);
    EXPECT_EQ(s.getNBehaviours(), 300);
    EXPECT_EQ(s.getStandardPersonality(1), weights);
    EXPECT_TRUE(s.reset());
    expectDefaults(2.0f);
    // Groups, the group of each kind and the respawn flags survive.
    EXPECT_EQ(s.getVehicleGroup("boats"), 0);
    // The number of kinds is back at -1 here, yet kind 2 still answers, so this lookup does not
    // depend on the stored count.
    EXPECT_EQ(s.getVehicleGroup(2), 0);
    EXPECT_EQ(s.getNumberOfVehicleGroups(), 1);
    // This reads false only if both facts outlast the reset: the ban on side 1 and the note that
    // its bots have spawned.
    EXPECT_FALSE(s.isRespawnAllowed(1));
}

TEST_F(AISettingsTest, AViewDistanceReachesThePlayersOfActiveBots)
{
    AISettings s;
    BotManagerDouble bots;
    std::vector<std::unique_ptr<vorn::qz::QZPlayer>> players;
    std::vector<std::unique_ptr<AIPlayer>> views;
    std::vector<mox2::rend::RenderView*> renderViews;
    // Each bot gets the full chain from bot to AIPlayer to QZPlayer to RenderView, starting at
    // 100, so a view that was passed over can be told from one that was set.
    for (int i = 0; i < 3; ++i) {
        bots.add(1);
        players.push_back(std::make_unique<vorn::qz::QZPlayer>());
        renderViews.push_back(new mox2::rend::RenderView());
        renderViews.back()->setViewDistance(100.0f);
        players.back()->setRenderView(renderViews.back());
        // The AIPlayer is built on a raw pointer. Since views is declared after players, it is
        // destroyed first and its entries never outlast the players they point to.
        views.push_back(std::make_unique<AIPlayer>(players.back().get()));
        bots.bots.back()->player = views.back().get();
    }
    bots.bots[1]->deactivated = true;
    bots.add(2); // without a player
    // The new distance must skip the deactivated bot 1 and get past the bot that has no player:
    // views 0 and 2 go from 100 to 321, view 1 keeps 100.
    s.setViewDistance(321.0f);
    EXPECT_EQ(s.getViewDistance(), 321.0f);
    EXPECT_EQ(renderViews[0]->getViewDistance(), 321.0f);
    EXPECT_EQ(renderViews[1]->getViewDistance(), 100.0f);
    EXPECT_EQ(renderViews[2]->getViewDistance(), 321.0f);
    // The views were created with a bare new, so the test gives up its own reference to each.
    for (mox2::rend::RenderView* view : renderViews)
        view->release();
}

TEST_F(AISettingsTest, VehicleNamesAndGroups)
{
    AISettings s;
    // No count is set yet, so the name is dropped instead of being stored for later.
    s.setVehicle(0, "x");
    EXPECT_EQ(s.getVehicle("x"), -1);
    s.setNVehiclesTypes(4);
    // Kinds 0 to 3 read group 0 as soon as the count is set, although no group has been created.
    // Kind 4 lies past the count and reads -1.
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(s.getVehicleGroup(kind), 0);
    EXPECT_EQ(s.getVehicleGroup(4), -1);
    // The order is deliberate. Naming kind 1 after kind 3 loses the name of kind 3 when asked by
    // number, while asking by name still finds 3.
    s.setVehicle(3, "a");
    s.setVehicle(1, "b");
    EXPECT_EQ(s.getVehicle(3), "");
    EXPECT_EQ(s.getVehicle("a"), 3);
    EXPECT_EQ(s.getVehicle(1), "b");
    EXPECT_EQ(s.getVehicle(4), "");
    s.setVehicle(4, "c");
    EXPECT_EQ(s.getVehicle("c"), -1);

    // A repeated name adds a second group, and a lookup by name finds the first. So "h", created
    // next, gets index 2.
    s.createVehicleGroup("g");
    s.createVehicleGroup("g");
    EXPECT_EQ(s.getNumberOfVehicleGroups(), 2);
    EXPECT_EQ(s.getVehicleGroup("g"), 0);
    s.createVehicleGroup("h");
    s.addVehicleToVehicleGroup(1, "h");
    EXPECT_EQ(s.getVehicleGroup(1), 2);
    EXPECT_EQ(s.getVehicleGroupName(2), "h");
    EXPECT_EQ(s.getVehicleGroupName(3), "");
    // An unknown group name and a kind past the count both leave the table alone, so kind 1 stays
    // in group 2.
    s.addVehicleToVehicleGroup(1, "none");
    s.addVehicleToVehicleGroup(9, "h");
    EXPECT_EQ(s.getVehicleGroup(1), 2);
    // A smaller count drops the surplus kinds; a negative one is stored only.
    s.setNVehiclesTypes(2);
    EXPECT_EQ(s.getVehicleGroup(2), -1);
    s.setNVehiclesTypes(-1);
    EXPECT_EQ(s.getNVehiclesTypes(), -1);
    EXPECT_EQ(s.getVehicleGroup(1), 2);
}

TEST_F(AISettingsTest, RespawnRuleOfTheSides)
{
    AISettings s;
    // The call answers with the flag just stored for sides 1 and 2, and with false for another
    // side. A ban shows only once bots of that side have spawned, so side 1 still reads as allowed
    // on the next line.
    EXPECT_FALSE(s.setRespawnAllowed(1, false));
    EXPECT_TRUE(s.isRespawnAllowed(1));
    s.setBotsHaveSpawnedSide1(true);
    EXPECT_FALSE(s.isRespawnAllowed(1));
    // Allowing side 2 lifts the ban on side 1 as well: side 1 read false just before this call and
    // reads true after it.
    EXPECT_TRUE(s.setRespawnAllowed(2, true));
    EXPECT_TRUE(s.isRespawnAllowed(1));
    EXPECT_FALSE(s.setRespawnAllowed(3, true));
    EXPECT_TRUE(s.isRespawnAllowed(3));
    s.setBotsHaveSpawnedSide2(true);
    EXPECT_TRUE(s.isRespawnAllowed(2));
}

TEST_F(AISettingsTest, TablesAreSizedOnceAndOwnWhatTheyHold)
{
    int behavioursDeleted = 0, generatorsDeleted = 0;
    {
        AISettings s;
        // With no counts set the settings do not take the behaviour over. The test deletes it
        // itself and then zeroes the counter, so that later totals count only what the settings
        // delete.
        auto* early = new CountedBehaviour(behavioursDeleted);
        // Counts unset: nothing prepared, nothing stored.
        EXPECT_EQ(s.addBehaviour(0, 0, early), 0);
        EXPECT_EQ(s.getBehaviour(0, 0), nullptr);
        delete early;
        behavioursDeleted = 0;

        s.setNVehiclesTypes(2);
        s.setNBehaviours(3);
        auto* first = new CountedBehaviour(behavioursDeleted);
        auto* second = new CountedBehaviour(behavioursDeleted);
        EXPECT_EQ(s.addBehaviour(1, 2, first), 2);
        EXPECT_EQ(s.getBehaviour(1, 2), first);
        EXPECT_EQ(s.getDefaultBehaviour(1), nullptr);
        // The default names an entry already in the table, not a second object, so reset deletes
        // it once: first and second together make the 2 expected below.
        s.setDefaultBehaviour(1, 2);
        EXPECT_EQ(s.getDefaultBehaviour(1), first);
        s.addBehaviour(0, 0, second);
        // Outside the prepared table: ignored.
        EXPECT_EQ(s.getBehaviour(2, 0), nullptr);
        EXPECT_EQ(s.getBehaviour(0, 3), nullptr);
        EXPECT_EQ(s.getBehaviour(-1, 0), nullptr);
        // A larger count later leaves the table as it was prepared.
        s.setNBehaviours(5);
        s.addBehaviour(0, 4, nullptr);
        EXPECT_EQ(s.getBehaviour(0, 4), nullptr);

        auto* generator = new CountedGenerator(generatorsDeleted);
        EXPECT_EQ(s.addGenerator(1, 1, generator), 1);
        EXPECT_EQ(s.getPlanGenerator(1, 1), generator);
        EXPECT_EQ(s.getPlanGenerator(1, 0), nullptr);
        EXPECT_EQ(s.getPlanInterpreter(0), nullptr);
        EXPECT_EQ(s.addInterpreterEntry(0, nullptr), 0);

        EXPECT_TRUE(s.reset());
        EXPECT_EQ(behavioursDeleted, 2);
        EXPECT_EQ(generatorsDeleted, 1);
        EXPECT_EQ(s.getBehaviour(1, 2), nullptr);
        EXPECT_EQ(s.getDefaultBehaviour(1), nullptr);

        // Reset put the counts back to unset, so the tables can be prepared again, here for one
        // kind and one behaviour. What they hold is left for the destructor to delete: 2 + 1
        // behaviours and 1 + 1 generators.
        s.setNVehiclesTypes(1);
        s.setNBehaviours(1);
        s.addBehaviour(0, 0, new CountedBehaviour(behavioursDeleted));
        s.addGenerator(0, 0, new CountedGenerator(generatorsDeleted));
    }
    EXPECT_EQ(behavioursDeleted, 3);
    EXPECT_EQ(generatorsDeleted, 2);
}

TEST_F(AISettingsTest, OneInterpreterPerVehicleKindFromTheFirstEntryCommand)
{
    AISettings s;
    ai::EntrySendMessage entry;
    EXPECT_EQ(s.addInterpreterEntry(0, &entry), 0) << "no vehicle kinds yet";
    s.setNVehiclesTypes(2);
    EXPECT_EQ(s.getPlanInterpreter(0), nullptr) << "built by the first entry command";
    // The command names kind 1 only, but it builds the pool for both kinds, so kind 0 has an
    // interpreter too.
    EXPECT_EQ(s.activateDefaultInterpreter(1, ai::BAPSTIdle, ai::BLLMedium), 1);
    auto* first = dynamic_cast<ai::BAPInterpreter*>(s.getPlanInterpreter(0));
    auto* second = dynamic_cast<ai::BAPInterpreter*>(s.getPlanInterpreter(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getStatementTypeCount(), 32);
    // The default was activated for BLLMedium and shows up under BLLLight as the single bit of
    // BAPSTIdle. The entry below behaves alike: added at BLLMedium it is found at BLLLight, and
    // removal at BLLFull clears it there.
    EXPECT_EQ(second->getMask(ai::BLLLight), 1u << ai::BAPSTIdle);

    EXPECT_EQ(s.addInterpreterEntry(0, ai::BLLMedium, &entry), 1);
    EXPECT_EQ(first->getEntry(ai::BAPSTSendMessage, ai::BLLLight), &entry);
    EXPECT_EQ(s.removeInterpreterEntry(0, ai::BLLFull, &entry), 1);
    EXPECT_EQ(first->getEntry(ai::BAPSTSendMessage, ai::BLLLight), nullptr);

    // A kind the pool does not hold (the unit template's 777 for none, or
    // one named after the pool was built) has no interpreter.
    s.setNVehiclesTypes(5);
    s.setVehicle(4, "late");
    // The count is 5 by now, but the pool was built for 2, so kinds 2 and 4 have no interpreter
    // although the count covers them.
    for (int kind : {2, 4, 777, -1}) {
        EXPECT_EQ(s.getPlanInterpreter(kind), nullptr) << kind;
        EXPECT_EQ(s.addInterpreterEntry(kind, &entry), 0) << kind;
        EXPECT_EQ(s.activateDefaultInterpreter(kind, ai::BAPSTIdle, ai::BLLFull), 0) << kind;
    }
    EXPECT_TRUE(s.reset());
    EXPECT_EQ(s.getPlanInterpreter(0), nullptr);
}

TEST_F(AISettingsTest, TheRadioIsReplacedAndGoesWithTheSettings)
{
    int deleted = 0;
    {
        AISettings s;
        auto* radio = new CountedRadio(deleted);
        EXPECT_TRUE(s.reset());
        EXPECT_EQ(radio->resets, 1);
        // The old radio goes before the new one is made.
        s.setMaxNBots(16);
        EXPECT_EQ(deleted, 1);
        // The cast proves that the replacement is a real BotRadio, one row per bot, and no longer
        // the counting double.
        auto* made = dynamic_cast<BotRadio*>(AIRadio::m_instance);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->rows(), 16);
        EXPECT_EQ(s.getMaxNBots(), 16);
        // Only storing: the radio stays.
        s.resetMaxNBots(32);
        EXPECT_EQ(s.getMaxNBots(), 32);
        EXPECT_EQ(AIRadio::m_instance, made);
        EXPECT_EQ(made->rows(), 16);
        // Puts a counting radio in the place of the made one, so that the end of the scope shows
        // the settings deleting whichever radio is current: the count goes from 1 to 2.
        delete made;
        new CountedRadio(deleted);
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(AIRadio::m_instance, nullptr);
}

TEST_F(AISettingsTest, ChallengeRulesReachTheSettingsWhileTheyLive)
{
    // Read before any settings exist here, to show that constructing them changes what the getter
    // returns.
    IChallengeAISettings* program = getChallengeAISettings();
    {
        AISettings s;
        IChallengeAISettings* face = getChallengeAISettings();
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face, program);
        face->resetMaxNBots(12);
        face->setRespawnAllowed(2, false);
        EXPECT_EQ(s.getMaxNBots(), 12);
        // Without this the ban set through the interface would not show, because it takes effect
        // only after the side's bots have spawned.
        s.setBotsHaveSpawnedSide2(true);
        EXPECT_FALSE(s.isRespawnAllowed(2));
    }
    EXPECT_EQ(getChallengeAISettings(), nullptr);
}

} // namespace
} // namespace aitest
