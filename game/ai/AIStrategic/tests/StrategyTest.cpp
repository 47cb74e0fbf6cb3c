/*
 * Checks a single Strategy: its defaults, its modifier tables, its prerequisite and abort scores,
 * and the way a StrategicArea weighs its temperature with those modifiers. Positions outside a
 * table are ignored on writing and read as 1, the factor without effect. For the scores,
 * conditions go by pointer into a prerequisite and that into the strategy, so the locals must
 * outlive the calls. The third argument of the two calculate calls is the strategy now running; it
 * decides whether abort conditions count and, for the prerequisite, whether the rules on preceding
 * strategies are met.
 */
#include <gtest/gtest.h>

#include <array>

#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/ai/AIStrategic/Strategy.h"
#include "game/ai/AIStrategic/StrategyCondition.h"
#include "game/ai/AIStrategic/StrategyPrerequisite.h"

namespace {

using namespace vorn::qz::ai;
using SC = StrategyCondition;
using State = std::array<float, SC::kStateEntries>;
namespace so = strategicobject;

TEST(StrategyTest, StartsWithTheDefaults)
{
    // Declared const, so the getters used here have to remain callable on a const strategy.
    const Strategy s("S");
    EXPECT_EQ(s.getName(), "S");
    EXPECT_EQ(s.getAggression(), 0.5f);
    EXPECT_EQ(s.getPrerequisiteWeight(), 1.0f);
    EXPECT_EQ(s.timeLimit, 1.0e9f);
    EXPECT_EQ(s.getAbortLevel(), 0.0f);
    EXPECT_EQ(s.getNumberOfAttacks(), 0u);
    EXPECT_EQ(s.getNumberOfDefences(), 0u);
    EXPECT_EQ(s.getNumberOfAttackConsiderations(), 0u);
    EXPECT_EQ(s.getNumberOfDefenceConsiderations(), 0u);
    EXPECT_EQ(s.getPrerequisite(), nullptr);
    EXPECT_TRUE(s.getRequiredPrecedingStrategies().empty());
    EXPECT_TRUE(s.getProhibitedPrecedingStrategies().empty());
    ASSERT_NE(s.getTemperatureTreeModifiers(), nullptr);
    for (int status = 0; status < Strategy::kStatuses; ++status)
        for (int type = 0; type < Strategy::kObjectTypes; ++type)
            EXPECT_EQ(s.getStrategicObjectsModifier(static_cast<StrategicObjectType>(type), static_cast<Status>(status)),
                      1.0f);
    // No factor was set for any id, so a negative or very large one must give 1 without reaching
    // into storage.
    for (int id : {-1, 0, 7, 100000})
        EXPECT_EQ(s.getSpecificStrategicObjectModifier(id), 1.0f);
}

TEST(StrategyTest, SpecificModifiersGrowWithNoEffect)
{
    Strategy s("S");
    // Setting id 5 first makes the list grow over ids 0 to 4, which must read as 1 and not 0: a
    // factor of 0 would wipe out a temperature. The negative id below is ignored.
    s.setSpecificStrategicObjectModifier(5, 2.5f);
    s.setSpecificStrategicObjectModifier(-1, 3.0f);
    const float expected[] = {1, 1, 1, 1, 1, 2.5f, 1};
    for (int id = 0; id < 7; ++id)
        EXPECT_EQ(s.getSpecificStrategicObjectModifier(id), expected[id]) << id;
    EXPECT_EQ(s.getSpecificStrategicObjectModifier(-1), 1.0f);
    s.setSpecificStrategicObjectModifier(2, 0.5f);
    EXPECT_EQ(s.getSpecificStrategicObjectModifier(2), 0.5f);
    EXPECT_EQ(s.getSpecificStrategicObjectModifier(5), 2.5f);
    // Clearing the type modifiers leaves them.
    s.clearAllStrategicObjectsModifiers();
    EXPECT_EQ(s.getSpecificStrategicObjectModifier(5), 2.5f);
}

TEST(StrategyTest, ObjectModifiersByTypeAndStatus)
{
    Strategy s("S");
    // Without a status the setter writes the factor for every status, as the Hostile read below
    // shows.
    s.setStrategicObjectsModifier(so::Bridge, 2.0f);
    EXPECT_EQ(s.getStrategicObjectsModifier(so::Bridge), 2.0f);
    EXPECT_EQ(s.getStrategicObjectsModifier(so::Bridge, Status::Hostile), 2.0f);
    s.clearAllStrategicObjectsModifiers();
    s.setStrategicObjectsModifier(so::Bridge, 4.0f, Status::Owned);
    // Without a status the getter gives the mean over the statuses: Owned is 4, Hostile and
    // Neutral are 1, so (4 + 1 + 1) / 3 = 2.
    EXPECT_EQ(s.getStrategicObjectsModifier(so::Bridge), 2.0f);
    EXPECT_EQ(s.getStrategicObjectsModifiers(Status::Owned)[so::Bridge], 4.0f);
    EXPECT_EQ(s.getStrategicObjectsModifiers(Status::Neutral)[so::Bridge], 1.0f);

    // Outside the table: reads 1, writes nothing.
    const auto past = static_cast<StrategicObjectType>(Strategy::kObjectTypes);
    s.setStrategicObjectsModifier(past, 9.0f);
    s.setStrategicObjectsModifier(static_cast<StrategicObjectType>(-1), 9.0f, Status::Owned);
    // Unknown is a status without a row in the table, so a valid type does not make this write
    // count.
    s.setStrategicObjectsModifier(so::Safe, 9.0f, Status::Unknown);
    EXPECT_EQ(s.getStrategicObjectsModifier(past), 1.0f);
    EXPECT_EQ(s.getStrategicObjectsModifier(so::Safe, Status::Unknown), 1.0f);
    EXPECT_EQ(s.getStrategicObjectsModifier(so::Safe), 1.0f);
    // Even for a status without a row the pointer can be read over all object types; it leads to
    // ones, not to null.
    const float* unknown = s.getStrategicObjectsModifiers(Status::Unknown);
    for (int type = 0; type < Strategy::kObjectTypes; ++type)
        EXPECT_EQ(unknown[type], 1.0f) << type;
    // Goes over the whole table, because a write with a bad index could have landed in the cell of
    // another type or status. Bridge is left out since its Owned factor is 4 from above.
    for (int status = 0; status < Strategy::kStatuses; ++status)
        for (int type = 0; type < Strategy::kObjectTypes; ++type) {
            if (type == so::Bridge)
                continue;
            EXPECT_EQ(s.getStrategicObjectsModifier(static_cast<StrategicObjectType>(type), static_cast<Status>(status)),
                      1.0f);
        }
}

TEST(StrategyTest, TreeModifiersInsideTheTreeOnly)
{
    Strategy s("S");
    // Refers to the strategy's own tables, so the writes below show up here without the getters in
    // between.
    const TemperatureTreeModifiers& m = *s.getTemperatureTreeModifiers();
    s.setTreeModifier(TTNSuppliesAmmunition, 2.0f);
    s.setTreeModifier(static_cast<TemperatureTreeNode>(41), 3.0f);
    s.setTreeModifier(static_cast<TemperatureTreeNode>(-1), 3.0f);
    EXPECT_EQ(s.getTreeModifier(TTNSuppliesAmmunition), 2.0f);
    EXPECT_EQ(s.getTreeModifier(static_cast<TemperatureTreeNode>(41)), 1.0f);
    for (int node = 0; node < TTNSuppliesAmmunition; ++node)
        EXPECT_EQ(m.nodeModifier[node], 1.0f) << node;

    // As an argument of the setter, CSTNumberOfTypes means every type, so the whole row of this
    // node becomes 4.
    s.setTreeModifierCombatStrength(TTNSuppliesAmmunition, CSTNumberOfTypes, 4.0f);
    // The overload with a type writes to the combat table, not to the plain node factor, and
    // shares its cells with setTreeModifierCombatStrength().
    s.setTreeModifier(TTNTop, CSTAir, 5.0f);
    s.setTreeModifierCombatStrength(TTNTop, static_cast<CombatStrengthType>(7), 6.0f);
    s.setTreeModifierCombatStrength(TTNTop, static_cast<CombatStrengthType>(-1), 6.0f);
    s.setTreeModifierCombatStrength(static_cast<TemperatureTreeNode>(41), CSTAir, 6.0f);
    for (int type = 0; type < CSTNumberOfTypes; ++type) {
        EXPECT_EQ(s.getTreeModifierCombatStrength(TTNSuppliesAmmunition, static_cast<CombatStrengthType>(type)), 4.0f);
        EXPECT_EQ(s.getTreeModifier(TTNTop, static_cast<CombatStrengthType>(type)), type == CSTAir ? 5.0f : 1.0f);
    }
    // When reading, CSTNumberOfTypes names no type and gives 1; it is not a mean over the row,
    // which would be above 1 because of the 5 for CSTAir.
    EXPECT_EQ(s.getTreeModifierCombatStrength(TTNTop, CSTNumberOfTypes), 1.0f);
    EXPECT_EQ(s.getTreeModifierCombatStrength(static_cast<TemperatureTreeNode>(41), CSTAir), 1.0f);
    // The getter answers 1 for node 41 whatever is stored, so the raw rows are read to see that
    // the refused write left no mark.
    for (int row = 41; row < TemperatureTreeModifiers::kCombatRows; ++row)
        for (int type = 0; type < CSTNumberOfTypes; ++type)
            EXPECT_EQ(m.combatModifier[row][type], 1.0f);
}

TEST(StrategyTest, PrecedingStrategiesRuleThePrerequisite)
{
    State own{};
    own[SC::Ticket] = 3.0f;
    // Scores own[Ticket] - 0, i.e. 3.
    SCConstant tickets("t", SC::Fuzzy, SC::EqualGreater, SC::Friendly, SC::Ticket, 0.0f, 0.0f);
    tickets.setConditionStrength(SC::Advisory);
    StrategyPrerequisite p("p");
    p.addCondition(&tickets, 1.0f);

    Strategy a("A");
    Strategy b("B");
    Strategy s("S");
    EXPECT_EQ(s.calculatePrerequisite(own.data(), own.data(), nullptr, 1), 0.0f) << "no prerequisite";
    s.setPrerequisite(&p);
    s.setPrerequisiteWeight(2.0f);
    // The weight scales the prerequisite's sum: 3 * 2 = 6.
    EXPECT_EQ(s.calculatePrerequisite(own.data(), own.data(), nullptr, 1), 6.0f);

    EXPECT_TRUE(s.addRequiredPrecedingStrategy(&a));
    EXPECT_FALSE(s.addRequiredPrecedingStrategy(&a));
    EXPECT_FALSE(s.addRequiredPrecedingStrategy(nullptr));
    // Once a required predecessor is set, the running strategy has to be one of them. Neither
    // another strategy nor none at all will do, and the score is then 0 without regard to the
    // conditions.
    EXPECT_EQ(s.calculatePrerequisite(own.data(), own.data(), &b, 1), 0.0f);
    EXPECT_EQ(s.calculatePrerequisite(own.data(), own.data(), nullptr, 1), 0.0f);
    EXPECT_EQ(s.calculatePrerequisite(own.data(), own.data(), &a, 1), 6.0f);

    Strategy t("T");
    // Shares p with s. The weight belongs to the strategy, so t scores 3 where s scores 6.
    t.setPrerequisite(&p);
    EXPECT_TRUE(t.addProhibitedPrecedingStrategy(&b));
    EXPECT_FALSE(t.addProhibitedPrecedingStrategy(&b));
    EXPECT_EQ(t.calculatePrerequisite(own.data(), own.data(), &b, 1), 0.0f);
    EXPECT_EQ(t.calculatePrerequisite(own.data(), own.data(), &a, 1), 3.0f);
}

TEST(StrategyTest, AbortConditionsCountForTheRunningStrategyOnly)
{
    State own{};
    own[SC::Ticket] = 3.0f;
    // With 3 tickets this crisp test fails: 3 - 1 = 2 is not below 0, so it scores -1. Its
    // strength is still the default Required, so it vetoes wherever it is counted.
    SCConstant fewTickets("f", SC::Crisp, SC::EqualSmaller, SC::Friendly, SC::Ticket, 1.0f, 0.0f);
    fewTickets.setIsAbortCondition(true);
    SCConstant tickets("t", SC::Fuzzy, SC::EqualGreater, SC::Friendly, SC::Ticket, 0.0f, 0.0f);
    StrategyPrerequisite p("p");
    p.addCondition(&tickets, 1.0f);
    p.addCondition(&fewTickets, 1.0f);

    Strategy s("S");
    Strategy other("O");
    s.setPrerequisite(&p);
    // While another strategy runs, the abort condition is skipped and the tickets alone give 3.
    // Once s itself is running, the -1 counts and vetoes the sum to 0.
    EXPECT_EQ(s.calculatePrerequisite(own.data(), own.data(), &other, 1), 3.0f);
    EXPECT_EQ(s.calculatePrerequisite(own.data(), own.data(), &s, 1), 0.0f);

    s.setAbortLevel(0.5f);
    EXPECT_EQ(s.calculateAbortCondition(own.data(), own.data(), &s, 1), 0.5f) << "no abort condition";
    s.setAbortCondition(&p);
    // The result is the abort level minus the sum of the prerequisite set as abort condition: 0.5
    // - 3 = -2.5. When s is running the veto makes that sum 0, which leaves the level of 0.5.
    EXPECT_EQ(s.calculateAbortCondition(own.data(), own.data(), &other, 1), 0.5f - 3.0f);
    EXPECT_EQ(s.calculateAbortCondition(own.data(), own.data(), &s, 1), 0.5f);
}

// Temperature 5 in both sides' fields; each factor a prime, so the product
// shows which were applied.
TEST(StrategyTest, WeighsAnAreasTemperatureByItsKindsStatusAndId)
{
    Strategy s("S");
    s.setStrategicObjectsModifier(so::Bridge, 2.0f, Status::Owned);
    s.setStrategicObjectsModifier(so::Route, 3.0f, Status::Owned);
    s.setStrategicObjectsModifier(so::Front, 5.0f, Status::Owned);
    s.setStrategicObjectsModifier(so::Safe, 7.0f, Status::Owned);
    s.setStrategicObjectsModifier(so::Enemy, 11.0f, Status::Hostile);
    s.setStrategicObjectsModifier(so::Neutral, 13.0f, Status::Neutral);
    s.setStrategicObjectsModifier(so::Front, 17.0f, Status::Hostile);
    s.setStrategicObjectsModifier(so::Bridge, 19.0f, Status::Hostile);

    // Neighbours are added by address, so this area is declared outside the loop and outlives each
    // area tested.
    StrategicArea hostile("h", vorn::mox2::Pos2(30.0f, 0.0f), vorn::mox2::Pos2(40.0f, 10.0f), 1.0f);
    hostile.setSide(2);
    struct Case {
        const char* what;
        int owner; // 0: neutral
        bool hostileNeighbour;
        bool bridgeAndRoute;
        float factor; // for side 1
    };
    // A hostile neighbour turns an owned area from Safe into Front: 5 * 2 * 3 * 5 = 150 against 5
    // * 7 = 35. A hostile area takes Bridge 19 and Enemy 11 but not the Front factor 17, and its
    // Route factor is still 1. For a neutral area the neighbour makes no difference.
    const Case cases[] = {
        {"owned at the front", 1, true, true, 2 * 3 * 5},
        {"owned and safe", 1, false, false, 7},
        {"hostile", 2, false, true, 19 * 11},
        {"neutral", 0, true, false, 13},
    };
    for (const Case& c : cases) {
        StrategicArea a("a", vorn::mox2::Pos2(0.0f, 0.0f), vorn::mox2::Pos2(10.0f, 20.0f), 5.0f);
        // No factor is set for id 4 yet, so it adds nothing to the products in this loop.
        a.setId(4);
        a.setSide(c.owner);
        a.resetStatus();
        if (c.hostileNeighbour)
            a.addNeighbour(&hostile);
        if (c.bridgeAndRoute) {
            a.addObjectTypeFlag(so::Bridge);
            a.addObjectTypeFlag(so::Route);
        }
        // Flags past East are no kinds of area.
        a.addObjectTypeFlag(so::Front);
        EXPECT_EQ(a.updateTemperature(&s, 1), 5.0f * c.factor) << c.what;
        EXPECT_EQ(a.getNonUnitTemperature(1), 5.0f * c.factor) << c.what;
        EXPECT_EQ(a.getTemperature(2), 5.0f) << c.what << ": the other side's stays";
    }

    // The area's own factor, on the values the last weighing left.
    StrategicArea a("a", vorn::mox2::Pos2(0.0f, 0.0f), vorn::mox2::Pos2(10.0f, 20.0f), 5.0f);
    a.setId(4);
    a.setSide(1);
    s.setSpecificStrategicObjectModifier(4, 0.5f);
    EXPECT_EQ(a.updateTemperature(&s, 1), 5.0f * 7.0f * 0.5f);
    // Each weighing starts from the stored temperature, so the factors pile up: 5 * 7 * 0.5 =
    // 17.5, then 17.5 * 3.5 = 61.25. A caller who wants a fresh value must not weigh twice.
    // Without a strategy the stored value comes back unchanged.
    EXPECT_EQ(a.updateTemperature(&s, 1), 5.0f * 7.0f * 0.5f * 7.0f * 0.5f);
    EXPECT_EQ(a.updateTemperature(nullptr, 1), 5.0f * 7.0f * 0.5f * 7.0f * 0.5f);
}

} // namespace
