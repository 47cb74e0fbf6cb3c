/*
 * Checks the StrategyManager, which keeps strategies, prerequisites and conditions by name and
 * remembers one active entry of each kind for later calls to work on. The tests follow the path of
 * a configuration: create calls register and select an entry, set and add calls tie entries
 * together, and the two complete calls turn recorded area names into areas once those exist.
 * Creation order matters, because the most recent successful create decides what the next call
 * changes. The area tests work on the program-wide StrategicObjectManager, so their fixture
 * empties it around each test.
 */
#include <gtest/gtest.h>

#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"

namespace {

using namespace vorn::qz::ai;
using SC = StrategyCondition;

TEST(StrategyManagerTest, PublishesItselfWhileItLives)
{
    // Kept for the end of the test, since the manager below replaces the published instance and
    // the tests share one process.
    StrategyManager* before = StrategyManager::getInstance();
    {
        StrategyManager manager;
        EXPECT_EQ(StrategyManager::getInstance(), &manager);
    }
    // The destructor leaves null behind; it does not bring back the instance that was published
    // before.
    EXPECT_EQ(StrategyManager::getInstance(), nullptr);
    // This call also publishes the manager it returns, as the next check shows, and a second call
    // returns the same one.
    StrategyManager* program = StrategyManager::programInstance();
    EXPECT_EQ(StrategyManager::getInstance(), program);
    EXPECT_EQ(StrategyManager::programInstance(), program);
    StrategyManager::setInstance(before);
}

TEST(StrategyManagerTest, CreatesAndSelectsStrategiesByExactName)
{
    StrategyManager m;
    EXPECT_EQ(m.getActiveStrategyName(), "");
    EXPECT_TRUE(m.createStrategy("A"));
    Strategy* a = m.getActiveStrategy();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getName(), "A");
    EXPECT_EQ(m.getActiveStrategyName(), "A");
    // A mark on the first strategy, to show further down that the refused duplicate left it as it
    // was.
    a->setAggression(0.8f);

    // A duplicate is refused and also deselects: the active name turns into "NULL", unlike the
    // empty name of a new manager. Code that goes on configuring after a false result would
    // therefore reach no strategy.
    EXPECT_FALSE(m.createStrategy("A"));
    EXPECT_EQ(m.getActiveStrategyName(), "NULL");
    EXPECT_EQ(m.getActiveStrategy(), nullptr);
    EXPECT_EQ(m.getStrategy("A"), a);
    EXPECT_EQ(a->getAggression(), 0.8f);

    EXPECT_EQ(m.setActiveStrategy("A"), a);
    // Names are case sensitive, and a selection that fails clears the active strategy instead of
    // keeping A.
    EXPECT_EQ(m.setActiveStrategy("a"), nullptr);
    EXPECT_EQ(m.getActiveStrategyName(), "NULL");
    EXPECT_EQ(m.getStrategy("a"), nullptr);

    EXPECT_TRUE(m.createStrategy("b"));
    EXPECT_TRUE(m.createStrategy("ab"));
    EXPECT_TRUE(m.createStrategy("a"));
    // Byte order puts capitals before small letters and a prefix before the longer name, whatever
    // the order of creation. A newline follows the last name too.
    EXPECT_EQ(m.listStrategies(), "A\na\nab\nb\n");
}

TEST(StrategyManagerTest, ListsEachKindInByteOrderInItsOwnNameSpace)
{
    StrategyManager m;
    EXPECT_EQ(m.listStrategies(), "");
    EXPECT_EQ(m.listPrerequisites(), "");
    EXPECT_EQ(m.listConditions(), "");
    // Created out of order and with a prefix pair, so that a listing in creation order would fail.
    // The same name can be used once in each kind.
    for (const char* name : {"b", "a", "ab"}) {
        EXPECT_TRUE(m.createStrategy(name));
        EXPECT_TRUE(m.createPrerequisite(name));
        EXPECT_TRUE(m.createHomogenousCondition(name, SC::Crisp, SC::Equal, SC::Both, SC::Ticket));
    }
    EXPECT_EQ(m.listStrategies(), "a\nab\nb\n");
    EXPECT_EQ(m.listPrerequisites(), "a\nab\nb\n");
    EXPECT_EQ(m.listConditions(), "a\nab\nb\n");
}

TEST(StrategyManagerTest, ForcesAStrategyOnSideOneOrTwo)
{
    StrategyManager m;
    m.createStrategy("A");
    Strategy* a = m.getStrategy("A");
    EXPECT_EQ(m.forceStrategy("A", 1), "Strategy is activated : A");
    EXPECT_EQ(m.getForcedStrategy(1), a);
    EXPECT_EQ(m.forceStrategy("A", 2), "Strategy is activated : A");
    // An unknown name does more than fail: it takes the forced strategy away from side 1. Side 2
    // keeps its own.
    EXPECT_EQ(m.forceStrategy("zz", 1), "No active strategy chosen : zz");
    EXPECT_EQ(m.getForcedStrategy(1), nullptr);
    EXPECT_EQ(m.getForcedStrategy(2), a);
    // A side other than 1 or 2 is refused before anything changes, so both slots read the same
    // afterwards; asking for such a side gives null.
    EXPECT_EQ(m.forceStrategy("A", 3), "Side must be 1 or 2, current side: 3");
    EXPECT_EQ(m.forceStrategy("A", -1), "Side must be 1 or 2, current side: -1");
    EXPECT_EQ(m.getForcedStrategy(1), nullptr);
    EXPECT_EQ(m.getForcedStrategy(2), a);
    EXPECT_EQ(m.getForcedStrategy(0), nullptr);
    EXPECT_EQ(m.getForcedStrategy(3), nullptr);
}

TEST(StrategyManagerTest, ConfiguresTheActiveStrategy)
{
    StrategyManager m;
    // Without an active strategy nothing happens.
    m.setPrerequisite("P");
    EXPECT_FALSE(m.addRequiredPrecedingStrategy("A"));
    EXPECT_FALSE(m.addProhibitedPrecedingStrategy("A"));

    m.createStrategy("A");
    m.createPrerequisite("P");
    // S has to be created last. Creating selects, and the calls below configure the active
    // strategy, with A only as the one referred to.
    m.createStrategy("S");
    Strategy* s = m.getActiveStrategy();
    m.setPrerequisite("P");
    EXPECT_EQ(s->getPrerequisite(), m.getPrerequisite("P"));
    // An unknown name is not ignored: it removes the prerequisite P set above.
    m.setPrerequisite("Q");
    EXPECT_EQ(s->getPrerequisite(), nullptr);
    EXPECT_TRUE(m.addRequiredPrecedingStrategy("A"));
    // False covers two cases, a strategy that is already in the set and a name that does not
    // exist.
    EXPECT_FALSE(m.addRequiredPrecedingStrategy("A"));
    EXPECT_FALSE(m.addRequiredPrecedingStrategy("Z"));
    // A is already a required predecessor. The two sets are kept apart, and adding to one does not
    // look at the other.
    EXPECT_TRUE(m.addProhibitedPrecedingStrategy("A"));
    EXPECT_FALSE(m.addProhibitedPrecedingStrategy("Z"));
    EXPECT_EQ(s->getRequiredPrecedingStrategies().count(m.getStrategy("A")), 1u);
    EXPECT_EQ(s->getProhibitedPrecedingStrategies().size(), 1u);
    // The result says nothing about whether Area1 exists, because the name is looked up only in
    // completeStrategies().
    EXPECT_TRUE(m.addSpecificObjectModifier("Area1", 2.0f));
}

TEST(StrategyManagerTest, PrerequisitesTakeConditionsByName)
{
    StrategyManager m;
    m.createHomogenousCondition("C", SC::Crisp, SC::Equal, SC::Both, SC::Ticket);
    m.addCondition("C");  // no active prerequisite: nothing

    EXPECT_TRUE(m.createPrerequisite("P"));
    StrategyPrerequisite* p = m.getActivePrerequisite();
    // Unlike a duplicate strategy, a duplicate prerequisite leaves the active one selected.
    EXPECT_FALSE(m.createPrerequisite("P"));
    EXPECT_EQ(m.getActivePrerequisite(), p);
    EXPECT_EQ(m.getActivePrerequisiteName(), "P");

    m.addCondition("C");
    // The same condition may be added again with another weight and then counts as a second pair.
    // The unknown name below adds nothing, so the size stays 2.
    m.addCondition("C", 0.5f);
    m.addCondition("missing");
    ASSERT_EQ(p->getConditions().size(), 2u);
    EXPECT_EQ(p->getConditions().front().first, m.getCondition("C"));
    EXPECT_EQ(p->getConditions().front().second, 1.0f);
    EXPECT_EQ(p->getConditions().back().second, 0.5f);

    // A failed selection clears the active prerequisite, and its name then reads as empty, not as
    // "NULL".
    EXPECT_EQ(m.setActivePrerequisite("p"), nullptr);
    EXPECT_EQ(m.getActivePrerequisiteName(), "");
    EXPECT_EQ(m.setActivePrerequisite("P"), p);
}

TEST(StrategyManagerTest, CreatesConditionsOfEachKind)
{
    StrategyManager m;
    EXPECT_TRUE(m.createConstantCondition("K", SC::Fuzzy, SC::EqualGreater, SC::Enemy, SC::Time, 2.0f));
    EXPECT_EQ(m.getActiveConditionName(), "K");
    // The manager hands out base pointers. The cast gives null unless the create call built
    // exactly this kind of condition, hence the ASSERT before its use.
    auto* k = dynamic_cast<SCConstant*>(m.getActiveCondition());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->getCompareType(), SC::Fuzzy);
    EXPECT_EQ(k->getCompare(), SC::EqualGreater);
    EXPECT_EQ(k->getConditionSide(), SC::Enemy);
    EXPECT_EQ(k->getConditional(), SC::Time);
    EXPECT_EQ(k->getConstantValue(), 2.0f);
    // Target, strength and abort flag are not arguments of the create call. They start at 0,
    // Required and false, and can be changed on the condition afterwards.
    EXPECT_EQ(k->getTargetValue(), 0.0f);
    EXPECT_EQ(k->getConditionStrength(), SC::Required);
    EXPECT_FALSE(k->isAbortCondition());

    EXPECT_TRUE(m.createHeterogeneousCondition("X", SC::Crisp, SC::Quotient, SC::Both, SC::Air, SC::AntiAir));
    auto* x = dynamic_cast<SCHeterogeneous*>(m.getCondition("X"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->getSecondConditional(), SC::AntiAir);
    EXPECT_TRUE(m.createAreaCondition("Z", "Area1", Status::Hostile));
    auto* z = dynamic_cast<SCArea*>(m.getActiveCondition());
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->getAreaName(), "Area1");
    // The area is known by name only at this point; -1 stays until completeConditions() finds it.
    EXPECT_EQ(z->getAreaId(), -1);
    EXPECT_EQ(z->getAreaStatus(), Status::Hostile);

    // A name of any kind that exists: false, the first kept, none active.
    EXPECT_FALSE(m.createConstantCondition("X", SC::Crisp, SC::Equal, SC::Friendly, SC::Ticket, 0.0f));
    EXPECT_EQ(m.getActiveCondition(), nullptr);
    EXPECT_EQ(m.getActiveConditionName(), "");
    EXPECT_EQ(m.getCondition("X"), x);
    EXPECT_FALSE(m.createAreaCondition("K", "Area2", Status::Owned));
    EXPECT_EQ(m.getCondition("K"), k);

    EXPECT_EQ(m.setActiveCondition("K"), k);
    EXPECT_EQ(m.setActiveCondition("k"), nullptr);
    EXPECT_EQ(m.getActiveConditionName(), "");
}

TEST(StrategyManagerTest, RefusesAConditionalThatNamesNoStateEntry)
{
    StrategyManager m;
    // The first index past the state vector; valid conditionals run from 0 to kStateEntries - 1.
    // The heterogeneous cases put it in either position, since both operands have to be checked.
    const auto past = static_cast<SC::Conditional>(SC::kStateEntries);
    const auto negative = static_cast<SC::Conditional>(-1);
    m.createStrategy("S");
    EXPECT_FALSE(m.createConstantCondition("K", SC::Crisp, SC::Equal, SC::Friendly, past, 0.0f));
    EXPECT_FALSE(m.createHomogenousCondition("H", SC::Crisp, SC::Equal, SC::Both, negative));
    EXPECT_FALSE(m.createHeterogeneousCondition("X", SC::Crisp, SC::Equal, SC::Both, SC::Air, past));
    EXPECT_FALSE(m.createHeterogeneousCondition("Y", SC::Crisp, SC::Equal, SC::Both, past, SC::Air));
    EXPECT_EQ(m.listConditions(), "");
    EXPECT_EQ(m.getActiveCondition(), nullptr);
    // The refused call did not take the name K, so it is still free.
    EXPECT_TRUE(m.createConstantCondition("K", SC::Crisp, SC::Equal, SC::Friendly, SC::UnitConstant, 0.0f));
}

TEST(StrategyManagerTest, ResetDeletesEverything)
{
    // Runs with one, two and three entries of each kind, each time on a new manager.
    for (int n = 1; n <= 3; ++n) {
        StrategyManager m;
        for (int i = 0; i < n; ++i) {
            const std::string name(1, static_cast<char>('a' + i));
            m.createStrategy(name);
            m.createPrerequisite(name);
            m.createConstantCondition(name, SC::Crisp, SC::Equal, SC::Friendly, SC::Ticket, 0.0f);
            // All kinds of condition share one set of names, so the area condition needs a name
            // other than the constant's.
            m.createAreaCondition(name + "area", "Area1", Status::Owned);
            m.addSpecificObjectModifier("Area1", 2.0f);
        }
        // Both slots point at a strategy that reset() deletes, so they have to be cleared along
        // with it or they would dangle.
        m.forceStrategy("a", 1);
        m.forceStrategy("a", 2);
        m.setEnableDebug(true);
        EXPECT_TRUE(m.reset());
        EXPECT_EQ(m.listStrategies(), "");
        EXPECT_EQ(m.listPrerequisites(), "");
        EXPECT_EQ(m.listConditions(), "");
        // The names left by reset() differ from those of a new manager or a failed selection. They
        // are compared as exact text, so a change in the manager has to be made here as well.
        EXPECT_EQ(m.getActiveStrategyName(), "No Strategiws");
        EXPECT_EQ(m.getActiveStrategy(), nullptr);
        EXPECT_EQ(m.getActivePrerequisiteName(), "No Prerequisites");
        EXPECT_EQ(m.getActivePrerequisite(), nullptr);
        EXPECT_EQ(m.getActiveCondition(), nullptr);
        EXPECT_EQ(m.getForcedStrategy(1), nullptr);
        EXPECT_EQ(m.getForcedStrategy(2), nullptr);
        EXPECT_FALSE(m.isDebugEnabled());
        // Ready for the next configuration.
        EXPECT_TRUE(m.createStrategy("a"));
    }
}

// The program's area registry, emptied after each test.
class StrategyManagerAreasTest : public ::testing::Test {
protected:
    // Emptied before the test as well, because areas left by other code in the process would shift
    // the ids: the tests count on Area1, created second, getting id 1.
    StrategyManagerAreasTest() : areas(*StrategicObjectManager::getInstance()) { areas.reset(); }
    ~StrategyManagerAreasTest() override { areas.reset(); }

    void createArea(const std::string& name)
    {
        // ASSERT_TRUE returns from this function only, so a failure here is recorded but the
        // calling test runs on.
        ASSERT_TRUE(areas.create(name, vorn::mox2::Pos2(0.0f, 0.0f), vorn::mox2::Pos2(10.0f, 10.0f), 1.0f, ""));
    }

    StrategicObjectManager& areas;
    StrategyManager m;
};

TEST_F(StrategyManagerAreasTest, CompleteStrategiesGivesTheRecordedModifiersTheirAreas)
{
    m.createStrategy("S");
    Strategy* s = m.getActiveStrategy();
    m.addSpecificObjectModifier("Area1", 2.0f);
    // Recorded although no such area will exist. It is the last record, so its failed look-up is
    // what leaves no area active further down.
    m.addSpecificObjectModifier("Nowhere", 3.0f);
    m.setActiveStrategy("none");
    EXPECT_TRUE(m.addSpecificObjectModifier("Area0", 9.0f)) << "no strategy active: dropped, not looked up";
    createArea("Area0");
    createArea("Area1");
    const int id = areas.getStrategicAreas().at("Area1")->getId();
    ASSERT_EQ(id, 1);
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(id), 1.0f) << "nothing before completeStrategies";

    // Selects a known area first, so that the null seen afterwards can only come from the
    // look-ups.
    areas.setActive("Area0");
    m.completeStrategies();
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(id), 2.0f);
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(0), 1.0f);
    EXPECT_EQ(areas.getActiveArea(), nullptr) << "left at the last name looked up";

    // The records stay: a second call applies them again.
    s->setSpecificStrategicObjectModifier(id, 1.0f);
    // S was deselected above and must be active again, or the record for Area0 would be dropped
    // like the first one.
    m.setActiveStrategy("S");
    m.addSpecificObjectModifier("Area0", 4.0f);
    m.completeStrategies();
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(id), 2.0f);
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(0), 4.0f);
    // Area0 was recorded after Area1 and Nowhere, so it is looked up last and stays selected.
    EXPECT_EQ(areas.getActive(), "Area0");
}

TEST_F(StrategyManagerAreasTest, AreaConditionsFindTheirAreaByName)
{
    m.createAreaCondition("Held", "Area1", Status::Owned);
    m.createAreaCondition("Lost", "Area1", Status::Hostile);
    m.createAreaCondition("Gone", "Nowhere", Status::Owned);
    createArea("Area0");
    createArea("Area1");
    StrategicArea* area1 = areas.getStrategicAreas().at("Area1");
    area1->setSide(1);
    auto* held = dynamic_cast<SCArea*>(m.getCondition("Held"));
    auto* lost = dynamic_cast<SCArea*>(m.getCondition("Lost"));
    auto* gone = dynamic_cast<SCArea*>(m.getCondition("Gone"));
    ASSERT_TRUE(held && lost && gone);
    EXPECT_EQ(held->compare(nullptr, nullptr, 1), -1.0f) << "no area before completeConditions";

    areas.setActive("Area0");
    m.completeConditions();
    // Null means that Nowhere came last. The conditions are thus completed in the order of
    // creation here; in byte order Gone would have come first.
    EXPECT_EQ(areas.getActiveArea(), nullptr) << "left at the last name looked up";
    EXPECT_EQ(held->getAreaId(), area1->getId());
    EXPECT_EQ(gone->getAreaId(), -1);
    // The last argument is the side that asks. Area1 belongs to side 1, so it is Owned for side 1
    // and Hostile for side 2. A condition whose area was not found scores -1.
    EXPECT_EQ(held->compare(nullptr, nullptr, 1), 1.0f);
    EXPECT_EQ(held->compare(nullptr, nullptr, 2), -1.0f);
    EXPECT_EQ(lost->compare(nullptr, nullptr, 2), 1.0f);
    EXPECT_EQ(gone->compare(nullptr, nullptr, 1), -1.0f);
    // Looks up this one condition's area again, which selects Area1 as a side effect.
    EXPECT_EQ(held->updateArea(), area1->getId());
    EXPECT_EQ(areas.getActive(), "Area1");
}

TEST_F(StrategyManagerAreasTest, AResetForgetsWhatWaitsForAreas)
{
    m.createStrategy("S");
    m.addSpecificObjectModifier("Area1", 2.0f);
    m.createAreaCondition("Held", "Area1", Status::Owned);
    m.reset();
    createArea("Area0");
    createArea("Area1");
    areas.setActive("Area0");
    // Neither reaches the deleted strategy or condition, nor looks an area up.
    m.completeStrategies();
    m.completeConditions();
    // A look-up moves the selection, so Area0 still being active shows that none took place.
    EXPECT_EQ(areas.getActive(), "Area0");

    // A new configuration completes as the first did.
    m.createStrategy("S");
    m.addSpecificObjectModifier("Area1", 3.0f);
    m.completeStrategies();
    EXPECT_EQ(m.getStrategy("S")->getSpecificStrategicObjectModifier(1), 3.0f);
}

} // namespace
