/*
 * Drives the strategy, condition, prerequisite and landing zone commands through the console and
 * checks each answer together with the state it leaves in the managers. Most tests feed a table of
 * rows to a step runner or a plain loop. A row depends on what the rows before it created or
 * selected, so rows can't be reordered or dropped on their own. The state lives in the singletons
 * StrategyManager, StrategicObjectManager and AILandingZoneManager, which the tests also read
 * directly where an answer is empty or says too little. Several tests end with AI.kill to pin down
 * what is left afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CommandConsole.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIStrategic/StrategicArea.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "game/ai/AIStrategic/StrategyManager.h"

namespace aitest {
namespace {

using namespace vorn;
using namespace vorn::qz::ai;

// Serves both as the console's answer and as the name the zone manager reports when no zone is
// selected, so one text is compared in both places.
constexpr const char* kNoZone = "No valid zone is active";

class AIStrategyCommandsTest : public CommandConsoleTest {
protected:
    // A line, its answer, and the active strategy's and prerequisite's names
    // (or the active condition's and zone's) after it.
    struct Step {
        const char* line;
        const char* answer;
        const char* first;
        // Read by runStrategySteps alone. Strategy rows must therefore fill it in, while condition
        // and zone rows leave it null.
        const char* second = nullptr;
    };
    // Runs the rows in order against the same managers. The names are read from the manager and
    // not through another command, so a right answer with a wrong selection still fails. EXPECT
    // lets the table run on after a failure, so look at the first failing line first; later ones
    // may only follow from it.
    void runStrategySteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            EXPECT_EQ(run(s.line), s.answer) << s.line;
            EXPECT_EQ(strategies().getActiveStrategyName(), s.first) << s.line;
            EXPECT_EQ(strategies().getActivePrerequisiteName(), s.second) << s.line;
        }
    }
    // Works like the strategy runner but compares one name; an empty first name means that no
    // condition is active.
    void runConditionSteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            EXPECT_EQ(run(s.line), s.answer) << s.line;
            EXPECT_EQ(strategies().getActiveConditionName(), s.first) << s.line;
        }
    }
    // Compares the manager's own active zone after each line. Rows that expect no zone must give
    // kNoZone, since the manager answers with that text and not with an empty name.
    void runZoneSteps(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            EXPECT_EQ(run(s.line), s.answer) << s.line;
            EXPECT_EQ(AILandingZoneManager::m_instance->activeZone(), s.first) << s.line;
        }
    }

    static StrategyManager& strategies() { return *StrategyManager::getInstance(); }
    static StrategicObjectManager& areas() { return *StrategicObjectManager::getInstance(); }
    // Creates an area and leaves it active, which the tests use to read its id straight
    // afterwards. ASSERT_TRUE needs a function returning void, and on failure it leaves this
    // helper but not the calling test.
    static void makeArea(const std::string& name)
    {
        ASSERT_TRUE(areas().create(name, mox2::Pos2(0.0f, 0.0f), mox2::Pos2(10.0f, 10.0f), 1.0f, ""));
    }
};

// Reported before the first strategy is created and again after AI.kill. It differs from "NULL",
// which is reported once a selection or creation by name has failed. The text is compared letter
// for letter.
constexpr const char* kKilled = "No Strategiws";
constexpr const char* kNoPrerequisites = "No Prerequisites";

// Pins down that settings belong to the strategy and not to the console: b gets 0.8, 120 and 2.5,
// loses the selection to A and a, and still reads those values when it is selected again.
TEST_F(AIStrategyCommandsTest, StrategiesAreCreatedRefusedSelectedAndListed)
{
    // A new strategy starts at aggression 0.5, time limit 1e+09 and prerequisite weight 1. The
    // list is sorted with capitals first and not by creation: b, A, a are made in that order and
    // listed as A, a, b. Names match by exact case, so selecting B doesn't find b and leaves none
    // active, and the property commands then answer kInactive.
    runStrategySteps({
        {"aiStrategy.getActiveStrategyName", kKilled, kKilled, kNoPrerequisites},
        {"aiStrategy.listStrategies", "", kKilled, kNoPrerequisites},
        {"aiStrategy.aggression", kInactive, kKilled, kNoPrerequisites},
        {"aiStrategy.createStrategy b", "", "b", kNoPrerequisites},
        {"aiStrategy.aggression", "0.5", "b", kNoPrerequisites},
        {"aiStrategy.timeLimit", "1e+09", "b", kNoPrerequisites},
        {"aiStrategy.getPrerequisiteWeight", "1", "b", kNoPrerequisites},
        {"aiStrategy.aggression 0.8", "", "b", kNoPrerequisites},
        {"aiStrategy.timeLimit 120", "", "b", kNoPrerequisites},
        {"aiStrategy.setPrerequisiteWeight 2.5", "", "b", kNoPrerequisites},
        {"aiStrategy.createStrategy A", "", "A", kNoPrerequisites},
        {"aiStrategy.createStrategy a", "", "a", kNoPrerequisites},
        {"aiStrategy.listStrategies", "A\na\nb\n", "a", kNoPrerequisites},
        // A taken name keeps its strategy and leaves none active.
        {"aiStrategy.createStrategy b", "", "NULL", kNoPrerequisites},
        {"aiStrategy.aggression", kInactive, "NULL", kNoPrerequisites},
        {"aiStrategy.getActiveStrategyName", "NULL", "NULL", kNoPrerequisites},
        {"aiStrategy.setActiveStrategy b", "", "b", kNoPrerequisites},
        {"aiStrategy.aggression", "0.8", "b", kNoPrerequisites},
        {"aiStrategy.timeLimit", "120", "b", kNoPrerequisites},
        {"aiStrategy.getPrerequisiteWeight", "2.5", "b", kNoPrerequisites},
        {"aiStrategy.setActiveStrategy B", "", "NULL", kNoPrerequisites},
        {"aiStrategy.getPrerequisiteWeight", kInactive, "NULL", kNoPrerequisites},
        {"aiStrategy.listStrategies", "A\na\nb\n", "NULL", kNoPrerequisites},
    });
    // The active name is "NULL" at this point, so reading kKilled next shows that the kill resets
    // the selection and doesn't merely keep it empty.
    run("AI.kill");
    EXPECT_EQ(run("aiStrategy.getActiveStrategyName"), kKilled);
    EXPECT_EQ(run("aiStrategy.getActivePrerequisiteName"), kNoPrerequisites);
    EXPECT_EQ(run("aiStrategy.listStrategies"), "");
}

// Covers prerequisites as named objects of their own and the two lists of preceding strategies a
// prerequisite or strategy is checked against by name.
TEST_F(AIStrategyCommandsTest, PrerequisitesAndPrecedingStrategies)
{
    // A repeated createPrerequisite P leaves Q active, unlike a repeated strategy name, which
    // clears the selection. Selecting the unknown X gives an empty name and not kNoPrerequisites.
    // The add commands answer 1 for a new entry and 0 for a repeated or unknown one. Defend may be
    // listed before itself, and the required and prohibited lists don't exclude each other.
    runStrategySteps({
        {"aiStrategy.listPrerequisites", "", kKilled, kNoPrerequisites},
        {"aiStrategy.createStrategy Defend", "", "Defend", kNoPrerequisites},
        // Looked up now: a prerequisite made later is not attached.
        {"aiStrategy.setPrerequisite P", "", "Defend", kNoPrerequisites},
        {"aiStrategy.createPrerequisite P", "", "Defend", "P"},
        {"aiStrategy.createPrerequisite Q", "", "Defend", "Q"},
        {"aiStrategy.createPrerequisite P", "", "Defend", "Q"},
        {"aiStrategy.listPrerequisites", "P\nQ\n", "Defend", "Q"},
        {"aiStrategy.setActivePrerequisite X", "", "Defend", ""},
        {"aiStrategy.getActivePrerequisiteName", "", "Defend", ""},
        {"aiStrategy.setActivePrerequisite P", "", "Defend", "P"},
        {"aiStrategy.addRequiredPrecedingStrategy Defend", "1", "Defend", "P"},
        {"aiStrategy.addRequiredPrecedingStrategy Defend", "0", "Defend", "P"},
        {"aiStrategy.addRequiredPrecedingStrategy Nobody", "0", "Defend", "P"},
        {"aiStrategy.addProhibitedPrecedingStrategy Defend", "1", "Defend", "P"},
        {"aiStrategy.addProhibitedPrecedingStrategy Defend", "0", "Defend", "P"},
    });
    // The pointer is kept on purpose: it still reaches Defend further down, after the selection
    // has been cleared and no command can read it.
    Strategy* defend = strategies().getStrategy("Defend");
    // setPrerequisite P ran before P existed. Creating P afterwards must not attach it in
    // hindsight.
    EXPECT_EQ(defend->getPrerequisite(), nullptr);
    // P is the active prerequisite here, so getting Q shows that the command goes by the name
    // given and not by the selection.
    EXPECT_EQ(run("aiStrategy.setPrerequisite Q"), "");
    EXPECT_EQ(defend->getPrerequisite(), strategies().getPrerequisite("Q"));
    // An unknown name isn't ignored: it takes away the Q set just before. The empty answer is the
    // same in both cases, so only the getter tells them apart.
    EXPECT_EQ(run("aiStrategy.setPrerequisite Nothing"), "");
    EXPECT_EQ(defend->getPrerequisite(), nullptr);
    // Three lines tried to add a required strategy, Defend twice and Nobody once; one entry
    // remains.
    EXPECT_EQ(defend->getRequiredPrecedingStrategies().size(), 1u);

    // Without an active strategy the rows that act on it change nothing.
    run("aiStrategy.setActiveStrategy none");
    EXPECT_EQ(run("aiStrategy.setPrerequisite P"), "");
    EXPECT_EQ(run("aiStrategy.addProhibitedPrecedingStrategy Defend"), "0");
    EXPECT_EQ(defend->getPrerequisite(), nullptr);
    EXPECT_EQ(defend->getProhibitedPrecedingStrategies().size(), 1u);
}

// Checks modifiers by tree node, by node and combat strength type, and by strategic object and
// side. Each starts at 1, and a word that can't be resolved also reads 1, so a reading of 1 alone
// doesn't prove that the word is known.
TEST_F(AIStrategyCommandsTest, TreeAndObjectModifiersAndTheirRefusals)
{
    run("aiStrategy.createStrategy S");
    // Bridge 2 without a side sets the sides together, then Owned alone goes to 0.5. Reading
    // Bridge without a side gives 1.5, which fits the mean of 0.5, 2 and 2. The later write of 9
    // for the side Unknown leaves that 1.5 as it is, and clearing brings the readings back to 1.
    const std::vector<std::pair<const char*, const char*>> lines = {
        {"aiStrategy.getTreeModifier TTNTop", "1"},
        {"aiStrategy.getTreeModifierCombatStrength TTNRadar CSTAir", "1"},
        {"aiStrategy.getStrategicObjectsModifier Bridge Hostile", "1"},
        // Registered as floats, answering nothing.
        {"aiStrategy.setTreeModifier TTNTop 2", ""},
        {"aiStrategy.getTreeModifier TTNTop", "2"},
        {"aiStrategy.setTreeModifierCombatStrength TTNTop CSTAir 2", ""},
        {"aiStrategy.getTreeModifierCombatStrength TTNTop CSTAir", "2"},
        // Digits read as their own types: 4 is CSTAir, 5 CSTStructure.
        {"aiStrategy.setTreeModifierCombatStrength TTNTop 4 3", ""},
        {"aiStrategy.getTreeModifierCombatStrength TTNTop CSTAir", "3"},
        {"aiStrategy.getTreeModifierCombatStrength TTNTop 5", "1"},
        // "All" (and any other word) sets all six types of the node.
        {"aiStrategy.setTreeModifierCombatStrength TTNRadar All 0.5", ""},
        {"aiStrategy.getTreeModifierCombatStrength TTNRadar CSTInfantry", "0.5"},
        {"aiStrategy.getTreeModifierCombatStrength TTNRadar CSTStructure", "0.5"},
        {"aiStrategy.getTreeModifierCombatStrength TTNRadar CSTAir", "0.5"},
        // A word that names no node or no single type reads 1 and writes nothing.
        {"aiStrategy.setTreeModifier noNode 7", ""},
        {"aiStrategy.getTreeModifier noNode", "1"},
        {"aiStrategy.setTreeModifierCombatStrength noNode CSTAir 7", ""},
        {"aiStrategy.getTreeModifierCombatStrength TTNRadar All", "1"},
        {"aiStrategy.setStrategicObjectsModifier Bridge 2", ""},
        {"aiStrategy.setStrategicObjectsModifier Bridge 0.5 Owned", ""},
        {"aiStrategy.getStrategicObjectsModifier Bridge", "1.5"},
        {"aiStrategy.getStrategicObjectsModifier Bridge Owned", "0.5"},
        {"aiStrategy.getStrategicObjectsModifier Bridge Neutral", "2"},
        {"aiStrategy.setStrategicObjectsModifier noType 9", ""},
        {"aiStrategy.getStrategicObjectsModifier noType", "1"},
        {"aiStrategy.setStrategicObjectsModifier Bridge 9 Unknown", ""},
        {"aiStrategy.getStrategicObjectsModifier Bridge Unknown", "1"},
        {"aiStrategy.getStrategicObjectsModifier Bridge", "1.5"},
        {"aiStrategy.clearAllStrategicObjectsModifiers", ""},
        {"aiStrategy.getStrategicObjectsModifier Bridge", "1"},
        {"aiStrategy.getStrategicObjectsModifier Bridge Owned", "1"},
        {"aiStrategy.getStrategicObjectsModifier Bridge Neutral", "1"},
        {"aiStrategy.numberOfAttacks -5", ""},
        {"aiStrategy.numberOfAttacks", "-5"},
        {"aiStrategy.numberOfDefences 3", ""},
        {"aiStrategy.numberOfDefences", "3"},
    };
    for (const auto& [line, answer] : lines)
        EXPECT_EQ(run(line), answer) << line;
    Strategy* s = strategies().getStrategy("S");
    // The console reads the count back as -5 while the getter returns it unsigned, so the expected
    // value needs the same conversion.
    EXPECT_EQ(s->getNumberOfAttacks(), static_cast<unsigned>(-5));
    // The 2 was written through TTNTop. An unknown node word that fell back to number 0 would have
    // left 7 here.
    EXPECT_EQ(s->getTreeModifier(TemperatureTreeNode{0}), 2.0f) << "node 0 kept its value";
}

// Modifiers for single areas are recorded by area name and handed to their strategies by
// completeStrategies, because strategies can be described before the areas exist.
TEST_F(AIStrategyCommandsTest, SpecificObjectModifiersWaitForTheirAreas)
{
    run("aiStrategy.createStrategy S");
    // The answer is 1 although there is no area named Hill yet: the entry is recorded, not
    // applied.
    EXPECT_EQ(run("aiStrategy.addSpecificObjectModifier Hill 2.7"), "1");
    run("aiStrategy.setActiveStrategy none");
    // Recorded without a strategy: nothing to give it to.
    EXPECT_EQ(run("aiStrategy.addSpecificObjectModifier Hill 5"), "1");
    // No area exists and one entry has no strategy, so there is nothing to apply. The entries must
    // outlive this call, since the 2.7 is still delivered by a later one.
    EXPECT_EQ(run("aiStrategy.completeStrategies"), "");
    Strategy* s = strategies().getStrategy("S");
    makeArea("Other");
    makeArea("Hill");
    // Hill was made last and is therefore the active area. The modifier is looked up by this id,
    // not by the name.
    const int hill = areas().getActiveArea()->getId();
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(hill), 1.0f) << "nothing before completion";

    run("aiStrategy.setActiveStrategy S");
    // Recorded last so that the coming completion ends on a name that finds no area.
    run("aiStrategy.addSpecificObjectModifier Nowhere 3");
    // Selecting an existing area first makes it visible that completion changes the selection.
    areas().setActive("Other");
    EXPECT_EQ(run("aiStrategy.completeStrategies"), "");
    // The 5 recorded for Hill while no strategy was active must not reach S, although it came
    // after the 2.7.
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(hill), 2.7f) << "kept as given";
    EXPECT_EQ(areas().getActiveArea(), nullptr) << "the last entry names no area";

    // The earlier entries are still on record, so this completion applies 2.7 to Hill again and
    // then 0.5. Ending on Hill also leaves Hill as the active area.
    run("aiStrategy.addSpecificObjectModifier Hill 0.5");
    run("aiStrategy.completeStrategies");
    EXPECT_EQ(s->getSpecificStrategicObjectModifier(hill), 0.5f) << "older entries first, the last one wins";
    EXPECT_EQ(areas().getActive(), "Hill");
}

// Covers creation, defaults, selection and the words for compare and strength. Creation answers 1
// or 0, and a refusal also clears the selection, so a following property line must not reach the
// older condition.
TEST_F(AIStrategyCommandsTest, ConditionsAreCreatedRefusedSelectedAndRefined)
{
    // A new condition starts as Required, with target value 0 and no abort flag; the 100 given at
    // creation isn't what targetValue reads. After the refused duplicates, c1 still reads the 4
    // set before them. The list is sorted with capitals first.
    runConditionSteps({
        {"aiStrategy.listConditions", "", ""},
        {"aiStrategy.targetValue", kInactive, ""},
        {"aiStrategy.createConstantCondition c1 Crisp EqualGreater Friendly Ticket 100", "1", "c1"},
        {"aiStrategy.getActiveConditionName", "c1", "c1"},
        {"aiStrategy.getConditionStrength", "Required", "c1"},
        {"aiStrategy.targetValue", "0", "c1"},
        {"aiStrategy.isAbortCondition", "0", "c1"},
        {"aiStrategy.setConditionStrength AdvisoryPositive", "", "c1"},
        {"aiStrategy.getConditionStrength", "AdvisoryPositive", "c1"},
        {"aiStrategy.targetValue 4", "", "c1"},
        {"aiStrategy.setIsAbortCondition 1", "", "c1"},
        {"aiStrategy.isAbortCondition", "1", "c1"},
        // A taken name, of whatever kind, leaves c1 as it was and none active.
        {"aiStrategy.createHomogenousCondition c1 Fuzzy Equal Both Ticket", "0", ""},
        {"aiStrategy.targetValue", kInactive, ""},
        {"aiStrategy.createAreaCondition c1 B Owned", "0", ""},
        {"aiStrategy.setActiveCondition c1", "", "c1"},
        {"aiStrategy.targetValue", "4", "c1"},
        {"aiStrategy.setActiveCondition nothing", "", ""},
        {"aiStrategy.createHomogenousCondition h Crisp >= Both Ticket", "1", "h"},
        {"aiStrategy.createHomogenousCondition b Crisp noCompare Both Ticket", "1", "b"},
        {"aiStrategy.createHeterogeneousCondition A Crisp Equal Friendly Ticket Ticket", "1", "A"},
        {"aiStrategy.createHeterogeneousCondition a Crisp Equal Friendly Ticket Ticket", "1", "a"},
        {"aiStrategy.listConditions", "A\na\nb\nc1\nh\n", "a"},
        // The fallback strength is stored and has no name to write.
        {"aiStrategy.setConditionStrength noStrength", "", "a"},
        {"aiStrategy.getConditionStrength", "", "a"},
    });
    // The row gave ">=", so this shows that the sign and the word EqualGreater mean the same
    // compare. The casts make both sides plain integers.
    EXPECT_EQ(static_cast<int>(strategies().getCondition("h")->getCompare()),
              static_cast<int>(strategycondition::Compare::EqualGreater));
    // An unknown compare word doesn't refuse the condition: creation answered 1 and this number
    // was stored.
    EXPECT_EQ(static_cast<int>(strategies().getCondition("b")->getCompare()), 9);
    // Two refused lines tried to reuse the name c1 for other kinds; the type shows that the first
    // condition is still there.
    EXPECT_EQ(strategies().getCondition("c1")->getType(), 0);
}

// addCondition answers an empty text whether or not it added something, so the prerequisite's own
// list has to be checked.
TEST_F(AIStrategyCommandsTest, ConditionsJoinTheActivePrerequisiteWithTheirWeights)
{
    run("aiStrategy.createConstantCondition c1 Crisp EqualGreater Friendly Ticket 100");
    // No prerequisite active: nothing to add to.
    EXPECT_EQ(run("aiStrategy.addCondition c1"), "");
    run("aiStrategy.createPrerequisite P");
    // Clears the selection so that the last check can tell whether addCondition selects the
    // condition it looks up.
    run("aiStrategy.setActiveCondition nothing");
    for (const char* line : {"aiStrategy.addCondition c1", "aiStrategy.addCondition c1 0.5",
                             "aiStrategy.addCondition unknown", "aiStrategy.addCondition unknown 2"})
        EXPECT_EQ(run(line), "") << line;
    const auto& listed = strategies().getPrerequisite("P")->getConditions();
    // Two of the four lines name a known condition. This has to be an ASSERT, since front and back
    // on an empty list are undefined.
    ASSERT_EQ(listed.size(), 2u);
    StrategyCondition* c1 = strategies().getCondition("c1");
    // A line without a weight counts as 1. The same condition may be listed twice, here with the
    // weights 1 and 0.5.
    EXPECT_EQ(listed.front(), std::make_pair(c1, 1.0f));
    EXPECT_EQ(listed.back(), std::make_pair(c1, 0.5f));
    EXPECT_EQ(strategies().getActiveCondition(), nullptr) << "adding leaves the active condition alone";
}

// An area condition stores its area by name and gets the id in completeConditions, which can be
// run again after areas have been added.
TEST_F(AIStrategyCommandsTest, AreaConditionsFindTheirAreasOnceTheyExist)
{
    EXPECT_EQ(run("aiStrategy.createAreaCondition a1 B Owned"), "1");
    // The manager hands out the base type. The checked cast also proves that the command made an
    // area condition, which the ASSERT then relies on.
    auto* a1 = dynamic_cast<SCArea*>(strategies().getCondition("a1"));
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(run("aiStrategy.completeConditions"), "");
    // The id stays at -1 while B can't be found, and the failed lookup leaves no area active.
    EXPECT_EQ(a1->getAreaId(), -1);
    EXPECT_EQ(areas().getActiveArea(), nullptr);
    makeArea("X");
    makeArea("B");
    const int b = areas().getActiveArea()->getId();
    // B would be active from its creation. Selecting X first shows that the completion itself
    // selects B.
    areas().setActive("X");
    run("aiStrategy.completeConditions");
    EXPECT_EQ(a1->getAreaId(), b);
    EXPECT_EQ(areas().getActive(), "B");
    // The kill deletes the condition; a later completion must not reach it.
    run("AI.kill");
    // a1 points to a deleted condition from here on and must not be used; the check goes through
    // the console alone.
    EXPECT_EQ(run("aiStrategy.completeConditions"), "");
    EXPECT_EQ(run("aiStrategy.listConditions"), "");
}

// Forcing is kept per side, and the threshold speed lives in the strategic AIs, so the test runs
// it before they exist, with them, and after the kill.
TEST_F(AIStrategyCommandsTest, ForcingDebugAndTheSpeedThreshold)
{
    run("aiStrategy.createStrategy S");
    // S is forced on sides 1 and 2, the sides 3 and 0 are refused, and the unknown T on side 1
    // then undoes the force for that side but leaves side 2 with S.
    const std::vector<std::pair<const char*, const char*>> lines = {
        {"aiStrategy.forceStrategy S 1", "Strategy is activated : S"},
        {"aiStrategy.forceStrategy S 2", "Strategy is activated : S"},
        {"aiStrategy.forceStrategy S 3", "Side must be 1 or 2, current side: 3"},
        {"aiStrategy.forceStrategy S 0", "Side must be 1 or 2, current side: 0"},
        {"aiStrategy.forceStrategy T 1", "No active strategy chosen : T"},
        {"aiStrategy.enableDebug", "0"},
        {"aiStrategy.enableDebug 1", ""},
        {"aiStrategy.enableDebug", "1"},
        // No strategic AIs yet: writes are lost.
        {"aiStrategy.thresholdSpeed", "-1"},
        {"aiStrategy.thresholdSpeed 5", ""},
        {"aiStrategy.thresholdSpeed", "-1"},
    };
    for (const auto& [line, answer] : lines)
        EXPECT_EQ(run(line), answer) << line;
    EXPECT_EQ(strategies().getForcedStrategy(1), nullptr) << "an unknown name releases the side";
    // The order counts: the number of sides is set first, then the AI is initialised and the
    // strategic AIs are created, and only then can a threshold be stored.
    for (const char* line : {"aiSettings.setNSides 2", "AI.init 0", "AI.createSAI", "aiStrategy.thresholdSpeed 5"})
        run(line);
    EXPECT_EQ(run("aiStrategy.thresholdSpeed"), "5") << "both sides' maps once their strategic AIs exist";
    // The force was set before AI.init and still holds after it.
    EXPECT_EQ(strategies().getForcedStrategy(2), strategies().getStrategy("S"));
    run("AI.kill");
    EXPECT_EQ(run("aiStrategy.thresholdSpeed"), kInactive) << "no console object after the kill";
    EXPECT_EQ(strategies().getForcedStrategy(2), nullptr);
    // The table had left debugging at 1, so the kill resets this flag as well.
    EXPECT_EQ(run("aiStrategy.enableDebug"), "0");
}

// Zones differ from strategies in that a name may be taken twice: the second Beach1 is a zone of
// its own and becomes active.
TEST_F(AIStrategyCommandsTest, ZonesAreCreatedListedReselectedAndReshaped)
{
    // Creation orders the corners: 50/80 10/20 is read back as minimum 10/20 and maximum 50/80. A
    // list line holds name, minimum, maximum and direction number, such as 2 for XMax, 1 for ZMin
    // and 4 for an unknown word, in order of creation. Setting a corner later doesn't order them
    // again, so the minimum can end up above the maximum.
    runZoneSteps({
        {"AILandingZone.activeZone", kNoZone, kNoZone},
        {"AILandingZone.listZones", "", kNoZone},
        {"AILandingZone.minCorner", kInactive, kNoZone},
        {"AILandingZone.createLandingZone Beach1 50/80 10/20 XMax", "", "Beach1"},
        {"AILandingZone.activeZone", "Beach1", "Beach1"},
        {"AILandingZone.minCorner", "10/20", "Beach1"},
        {"AILandingZone.maxCorner", "50/80", "Beach1"},
        {"AILandingZone.beachDirection", "LZXMax", "Beach1"},
        {"AILandingZone.listZones", "Beach1 10/20 50/80 2\n", "Beach1"},
        // Refused for the count: nothing is made.
        {"AILandingZone.createLandingZone Beach2 1/1 2/2", "Too few arguments, the min no of arguments is 4!", "Beach1"},
        {"AILandingZone.createLandingZone Cove 0/0 5/5 west", "", "Cove"},
        {"AILandingZone.beachDirection", "LZUndefined", "Cove"},
        {"AILandingZone.createLandingZone Beach1 1/2 3/4 ZMin", "", "Beach1"},
        {"AILandingZone.minCorner", "1/2", "Beach1"},
        {"AILandingZone.listZones", "Beach1 10/20 50/80 2\nCove 0/0 5/5 4\nBeach1 1/2 3/4 1\n", "Beach1"},
        // By name the first zone of a name is found.
        {"AILandingZone.activeZone Cove", "Cove", "Cove"},
        {"AILandingZone.activeZone Beach1", "Beach1", "Beach1"},
        {"AILandingZone.minCorner", "10/20", "Beach1"},
        // The corner properties store as given.
        {"AILandingZone.minCorner 60/90", "", "Beach1"},
        {"AILandingZone.minCorner", "60/90", "Beach1"},
        {"AILandingZone.beachDirection ZMax", "", "Beach1"},
        {"AILandingZone.beachDirection", "LZZMax", "Beach1"},
        {"AILandingZone.activeZone Lagoon", kNoZone, kNoZone},
        {"AILandingZone.maxCorner", kInactive, kNoZone},
    });
    // Beach1 now runs from 60/90 to 50/80 and holds no point; Cove none here.
    AILandingZone* holder = nullptr;
    // The point's x of 55 and z of 85 lie between the stored numbers, so a check that first
    // swapped the corners would wrongly find it inside.
    EXPECT_FALSE(AILandingZoneManager::m_instance->isInsideLandingZone(mox2::Vec3(55.0f, 0.0f, 85.0f), holder));
    run("AI.kill");
    // The zone commands still answer after the kill, with an empty list and the no-zone text, and
    // not with kInactive.
    EXPECT_EQ(run("AILandingZone.listZones"), "");
    EXPECT_EQ(run("AILandingZone.activeZone"), kNoZone);
}

} // namespace
} // namespace aitest
