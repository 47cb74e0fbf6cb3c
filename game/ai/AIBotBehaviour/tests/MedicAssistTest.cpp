/*
 * Builds plans for healing with a medic pack and takes the resulting statement trees apart. A test
 * first loads the kit through carry(), then calls heal(), which hands the patient and weapon index
 * 0 to the pattern and asks it for a plan. The tree is then walked by child index and
 * dynamic_cast, so the indices also pin down the order of the steps. A plan for an unchanged
 * patient is kept, so loops that want a new one drop the old one between rounds.
 */
#include "game/ai/AIBotBehaviour/patterns/BBPMedicAssist.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CoverWorld.h"
#include "MedicKit.h"
#include "game/ai/AIBotActionPlan/actions/BAPBasicActions.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"
#include "game/ai/AIKnowledge/Weapon.h"

namespace vorn::qz::ai {
namespace {

using covertest::child;
using covertest::operand;
using mox2::Pos2;
using mox2::Vec3;
namespace io = mox2::io;

using medictest::Kit;
using medictest::MedicPack;

class MedicAssistTest : public covertest::CoverTest {
protected:
    MedicAssistTest()
    {
        own.record.addPlugIn(new knowledgetest::CountingView(IPTUnit, nullptr));
        kit = new Kit(&own.record);
        own.record.addPlugIn(kit);
        enemy.physical->radius = 1.0f; // the patient
        enemy.ai.position = Vec3(20, 0, 0);
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            bot->getInput().setEnabled(i, true);
    }
    // The kit holds raw pointers into packs. The unique_ptr keeps a pack at its address while the
    // vector grows, so the returned reference stays good, but the two lists have to be cleared
    // together.
    MedicPack& carry(float ammo, float maxRange = 10.0f, io::PlayerInputMap activate = io::PIMenuSelect4)
    {
        packs.push_back(std::make_unique<MedicPack>(ammo, maxRange, activate));
        kit->weapons.push_back(packs.back().get());
        return *packs.back();
    }
    AITemplateMobile& mobile() { return *static_cast<AITemplateMobile*>(own.aiTemplate.getPlugIn(AIOMobile)); }
    // Null comes back both when there is no plan and when the plan's root is of another type, so a
    // null check on the result covers both.
    BAPIWFire* heal(AIHandle patient)
    {
        medic.init(patient, 0, bot.get());
        return dynamic_cast<BAPIWFire*>(plan(medic));
    }

    Kit* kit;
    std::vector<std::unique_ptr<MedicPack>> packs;
    BBPMedicAssist medic{6};
};

TEST_F(MedicAssistTest, TriggerMasksAreTheInputBitInThirtyTwoBitsWidenedWithTheSign)
{
    EXPECT_EQ(inputMask(io::PIFire), 1u << 8);
    EXPECT_EQ(inputMask(io::PINone), 1u << 23); // 55 wraps to bit 23
    // The shift reaches bit 31, which gives 0x80000000. As a signed 32-bit number that is
    // negative, so widening it to 64 bits fills the upper half with ones.
    EXPECT_EQ(inputMask(io::PICameraMode2), 0xffffffff80000000ull);
}

TEST_F(MedicAssistTest, HealingOneselfSelectsThePackAndLoopsWithoutMoving)
{
    carry(3);
    BAPIWFire* root = heal(own.handle);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->parent, static_cast<void*>(&medic));
    EXPECT_EQ(root->m_target, own.handle);
    EXPECT_FALSE(root->m_firstFlag);
    EXPECT_EQ(root->m_firstValue, 0);
    EXPECT_EQ(root->m_secondValue, -1);
    BAPStatement* body = root->getInner();
    // With oneself as the patient there are two steps, select and loop. Another patient gets four,
    // with the move at index 1 and a control reset at index 2 before the loop.
    ASSERT_EQ(dynamic_cast<BAPCombiner*>(body)->getChildren().size(), 2u);
    BAPStatement* select = child(body, 0);
    EXPECT_NE(dynamic_cast<BAPAResetControls*>(child(select, 0)), nullptr);
    auto* trigger = dynamic_cast<BAPATrigger*>(child(select, 1));
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->m_input, io::PIMenuSelect4);
    auto* loop = dynamic_cast<BAPFlowCWhile*>(child(body, 1));
    ASSERT_NE(loop, nullptr);
    EXPECT_NE(dynamic_cast<BAPConObjectHealth*>(loop->getCondition()), nullptr);
    auto* use = dynamic_cast<BAPFlowCIf*>(loop->getLoopStatement());
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(dynamic_cast<BAPATrigger*>(use->getTrueStatement())->m_input, io::PIFire);
    EXPECT_EQ(use->getFalseStatement(), nullptr);
}

TEST_F(MedicAssistTest, AnotherPatientIsReachedAtRadiusAndNineTenthsOfTheRange)
{
    struct Case {
        float maxSpeed, range, reach;
    };
    // The reach is the patient's radius of 1 plus nine tenths of the range: 1 + 9 = 10, 1 + 18 =
    // 19 and 1 + 3.6 = 4.6.
    for (const Case c : {Case{3, 10, 10}, Case{6, 20, 19}, Case{10, 4, 4.6f}}) {
        mobile().m_maxSpeed = c.maxSpeed;
        // Both lists are emptied so that the pack added next sits at index 0, the weapon index
        // heal() passes on.
        packs.clear();
        kit->weapons.clear();
        carry(3, c.range);
        BAPIWFire* root = heal(enemy.handle);
        ASSERT_NE(root, nullptr);
        BAPStatement* body = root->getInner();
        auto* move = dynamic_cast<BAPAMoveToObjectFinding*>(child(body, 1));
        ASSERT_NE(move, nullptr);
        EXPECT_FLOAT_EQ(move->getApproachDistance(), c.reach);
        EXPECT_EQ(move->getMaxSpeed(), c.maxSpeed);
        auto* within = dynamic_cast<BAPConObjectDistance*>(operand(move->getBreakCondition(), 1));
        ASSERT_NE(within, nullptr);
        EXPECT_NE(dynamic_cast<BAPConObjectMoved*>(move->getReplanCondition()), nullptr);
        auto* reset = dynamic_cast<BAPAResetControls*>(child(body, 2));
        ASSERT_NE(reset, nullptr);
        EXPECT_TRUE(reset->getResetMovement() && reset->getResetAiming() && reset->getResetActions());
        auto* loop = dynamic_cast<BAPFlowCWhile*>(child(body, 3));
        ASSERT_NE(loop, nullptr);
        // Healing another patient loops on three joined conditions, where healing oneself loops on
        // the health condition alone.
        EXPECT_EQ(dynamic_cast<BAPConAnd*>(loop->getCondition())->getConditions().size(), 3u);
        auto* use = dynamic_cast<BAPFlowCIf*>(loop->getLoopStatement());
        EXPECT_NE(dynamic_cast<BAPALookAtObject*>(child(use->getTrueStatement(), 0)), nullptr);
        EXPECT_NE(dynamic_cast<BAPATrigger*>(child(use->getTrueStatement(), 1)), nullptr);
        // The false branch keeps the medic looking at the patient while the pack is not triggered.
        // The self-healing plan has no false branch.
        EXPECT_NE(dynamic_cast<BAPALookAtObject*>(use->getFalseStatement()), nullptr);
        // The patient is the same in the next round, so a plan left in place could be handed back
        // with this round's reach.
        BBPPattern::dropPlan(bot.get());
    }
}

TEST_F(MedicAssistTest, APatientReachedWithoutPathFindingIsApproachedFromBehind)
{
    auto* unit = new AITemplateUnit();
    unit->m_useNoPathfindingToGetToObject = true;
    enemy.aiTemplate.addPlugIn(unit);
    carry(3, 10);
    // The point behind the patient, radius + range - 1 = 10 along -z.
    for (bool valid : {true, false}) {
        // The traces double answers with validPoint or with nothing valid, and records the end
        // points it was asked about.
        traces.valid = valid;
        traces.validPoint = Pos2(20, -4);
        BAPIWFire* root = heal(enemy.handle);
        ASSERT_NE(root, nullptr);
        // Pos2 carries world x and z, so y stands for z here. The search starts at the patient,
        // (20, 0), and ends at (20, -10).
        EXPECT_EQ(traces.validFrom.x, 20.0f);
        EXPECT_EQ(traces.validFrom.y, 0.0f);
        EXPECT_EQ(traces.validTo.x, 20.0f);
        EXPECT_EQ(traces.validTo.y, -10.0f);
        // This is a move to a fixed coordinate, a different action from the move to an object that
        // an ordinary patient gets.
        auto* move = dynamic_cast<BAPAMoveToFinding*>(child(root->getInner(), 1));
        ASSERT_NE(move, nullptr);
        // Nothing valid on the way: the patient's own spot.
        EXPECT_EQ(move->getCoordinate()->z, valid ? -4.0f : 0.0f);
        BBPPattern::dropPlan(bot.get());
    }
}

TEST_F(MedicAssistTest, PlanKeptForTheSamePatientAndNoneWithoutAUsablePack)
{
    carry(3, 10, io::PINone);
    BAPIWFire* root = heal(enemy.handle);
    ASSERT_NE(root, nullptr);
    // A pack without an activation input is not selected by a trigger.
    EXPECT_NE(dynamic_cast<BAPAResetControls*>(child(root->getInner(), 0)), nullptr);
    int mark = 0;
    // The address of a local serves as a tag. A newly built plan has the pattern as its parent, so
    // the tag is found again just when heal() returns the very same plan, and it is gone once the
    // patient changes.
    root->parent = &mark;
    EXPECT_EQ(heal(enemy.handle)->parent, static_cast<void*>(&mark));
    EXPECT_NE(heal(own.handle)->parent, static_cast<void*>(&mark));

    // An empty pack: no plan, the old one gone.
    packs.front()->m_ammo = 0;
    EXPECT_EQ(heal(enemy.handle), nullptr);
    EXPECT_EQ(bot->getPlan(), nullptr);
    // An unknown patient, or no unit view of one's own: no plan either.
    packs.front()->m_ammo = 3;
    EXPECT_EQ(heal(AIHandle(12345)), nullptr);
    // This comes last because the removed view is not put back, and with the ammunition at 3 again
    // the missing view is what prevents the plan.
    own.record.removePlugIn(IPTUnit);
    EXPECT_EQ(heal(enemy.handle), nullptr);
}

TEST_F(MedicAssistTest, BuildingReleasesEveryInput)
{
    carry(3);
    // Starting from 1 everywhere shows that the zeros found below come from building the plan and
    // not from the initial state.
    for (float& v : bot->getInput().m_values)
        v = 1.0f;
    ASSERT_NE(heal(enemy.handle), nullptr);
    for (io::PlayerInputMap i : {io::PIThrottle, io::PIMouseLookX, io::PIFire})
        EXPECT_EQ(bot->getInput().m_values[i], 0.0f) << i;
}

} // namespace
} // namespace vorn::qz::ai
