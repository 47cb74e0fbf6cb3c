// Interrupt controls, info wrappers and value wrappers: their flags, masks
// and payloads in one table, ownership of the inner statement, the commands
// the controls give the bot, the weapon values, and the aiming wrapper
// leading a moving target for a bot whose soldier holds the gun.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "ArmedFixture.h"
#include "PlanFixture.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"

namespace plantest {
namespace {

using Flags = std::pair<bool, bool>;
using vorn::mox2::Vec3;

// Each row wraps a fresh scripted statement and goes through the same checks: id, mask, default,
// parent, one step, then deletion. The info wrappers must pass the inner mask and flags through
// unchanged. The finished wrappers report mask 0 and put their own value in place of the inner
// finished flag, so an inner (true, false) becomes (true, true) when built with true.
TEST_F(PlanTest, WrappersReportTheirTypesMasksAndFlags)
{
    // Nonzero, so that a mask handed on from the inner statement can be told from a wrapper's own
    // 0.
    constexpr std::uint64_t kInner = 0x30;
    struct Case {
        const char* what;
        // A std::function and not a plain function pointer, because several of the lambdas capture
        // p.
        std::function<BAPStatement*(BAPStatement* inner)> make;
        BAPStatementType id;
        int infoType;        // -1: not an info wrapper
        std::uint64_t mask;  // around an inner statement with mask 0x30
        Flags flags;         // the inner statement reports (true, false)
    };
    const Vec3 p(1, 2, 3);
    const Case cases[] = {
        {"fire", [](BAPStatement* s) { return new BAPIWFire(5, true, false, 7, 8, s, 4); }, BAPSTInfoWrapper, 0,
         kInner, {true, false}},
        {"move to", [&](BAPStatement* s) { return new BAPIWMoveTo(p, s, 4); }, BAPSTInfoWrapper, 1, kInner,
         {true, false}},
        {"idle", [&](BAPStatement* s) { return new BAPIWIdle(p, s, 4); }, BAPSTInfoWrapper, 3, kInner, {true, false}},
        {"roam", [](BAPStatement* s) { return new BAPIWRoam(9, s, 4); }, BAPSTInfoWrapper, 4, kInner, {true, false}},
        {"scout", [&](BAPStatement* s) { return new BAPIWScout(p, s, 4); }, BAPSTInfoWrapper, 5, kInner,
         {true, false}},
        {"take cover", [&](BAPStatement* s) { return new BAPIWTakeCover(p, s, 4); }, BAPSTInfoWrapper, 6, kInner,
         {true, false}},
        {"change", [](BAPStatement* s) { return new BAPIWChange(9, s, 4); }, BAPSTInfoWrapper, 7, kInner,
         {true, false}},
        {"finished true", [](BAPStatement* s) { return new BAPWrapperFinished(s, true); }, BAPSTFinishedWrapper, -1,
         0, {true, true}},
        {"finished false", [](BAPStatement* s) { return new BAPWrapperFinished(s, false); }, BAPSTFinishedWrapper,
         -1, 0, {true, false}},
    };
    for (const Case& c : cases) {
        int deaths = 0;
        // Held by a raw pointer because the wrapper takes the statement over and deletes it; a
        // delete here would free it twice. The counter lives outside both objects, so it can still
        // be read after they are gone.
        auto* inner = new ScriptedStatement({{true, false}}, kInner, 'i', nullptr, &deaths);
        std::unique_ptr<BAPStatement> wrapper(c.make(inner));
        EXPECT_EQ(wrapper->getId(), c.id) << c.what;
        EXPECT_EQ(wrapper->getControls(), c.mask) << c.what;
        EXPECT_TRUE(wrapper->hasDefault()) << c.what;
        EXPECT_EQ(inner->parent, wrapper.get()) << c.what << " adopts its statement";
        // The cast to BAPInfoWrapper holds only for rows with an info type; the finished rows
        // carry -1 and skip it.
        if (c.infoType >= 0) {
            EXPECT_EQ(static_cast<BAPInfoWrapper*>(wrapper.get())->getInfoType(), c.infoType) << c.what;
            EXPECT_EQ(wrapper->getBehaviourId(), 4) << c.what;
        }
        EXPECT_EQ(step(wrapper.get()), c.flags) << c.what;
        EXPECT_EQ(inner->runs, 1u) << c.what;
        // The deletion comes last because inner dangles afterwards: parent and runs have to be
        // read before it.
        wrapper.reset();
        EXPECT_EQ(deaths, 1) << c.what << " deletes its statement";
    }

    // The constructor's 7 and 8 must land in the first and second value in that order, while the
    // fire mode starts at -1. Deleting the wrapper also deletes the statement made inline.
    auto* fire = new BAPIWFire(5, true, false, 7, 8, new ScriptedStatement({{true, true}}), 4);
    EXPECT_EQ(fire->m_fireMode, -1);
    EXPECT_EQ((std::vector<int>{fire->m_firstValue, fire->m_secondValue}), (std::vector<int>{7, 8}));
    delete fire;

    // The plain wrapper (type 8) passes the run on but leaves the statement
    // to whoever made it.
    int deaths = 0;
    // A stack object here, since the plain wrapper does not own it. It has to be declared before
    // the inner block so that it outlives the wrapper pointing at it.
    ScriptedStatement inner({{false, true}}, kInner, 'i', nullptr, &deaths);
    {
        BAPInfoWrapper plain(&inner, 2);
        EXPECT_EQ(plain.getInfoType(), 8);
        EXPECT_EQ(plain.getControls(), kInner);
        // No adoption: the parent pointer stays null, unlike in the table above.
        EXPECT_EQ(inner.parent, nullptr);
        EXPECT_EQ(step(&plain), Flags(false, true));
    }
    // Read after the wrapper has gone but while inner still lives, so a count of 0 shows that the
    // wrapper's destructor left it alone.
    EXPECT_EQ(deaths, 0);
}

// With no statement to run there is no result to report, so only the finished flag is written.
// Trying both presets shows that success is neither forced to true nor to false.
TEST_F(PlanTest, AFinishedWrapperWithoutStatementLeavesSuccessAlone)
{
    BAPWrapperFinished wrapper(nullptr, true);
    for (bool preset : {true, false}) {
        bool success = preset, finished = false;
        EXPECT_TRUE(wrapper.execute(bot.get(), success, finished));
        EXPECT_EQ(success, preset);
        EXPECT_TRUE(finished);
    }
}

TEST_F(PlanTest, AFinishedWrapperHoldsOrEndsItsSerialCombiner)
{
    // Held: the statement finishes at every step, the wrapper never does.
    std::string log;
    // The serial combiner moves on only when its current statement reports finished. The wrapper
    // turns each finished report of a into false, so three steps run a three times and b is not
    // reached.
    BAPCombinerSerial held(3);
    held.addStatement(new BAPWrapperFinished(new ScriptedStatement({{true, true}}, 0, 'a', &log), false));
    held.addStatement(new ScriptedStatement({{true, true}}, 0, 'b', &log));
    for (int i = 0; i < 3; ++i)
        step(&held);
    EXPECT_EQ(log, "aaa");

    // Ended after one step although the statement did not finish.
    log.clear();
    // The reverse case: a never reports finished itself, but the wrapper does so for it after the
    // first step, and the second step therefore runs b.
    BAPCombinerSerial ended(3);
    ended.addStatement(new BAPWrapperFinished(new ScriptedStatement({{true, false}}, 0, 'a', &log), true));
    ended.addStatement(new ScriptedStatement({{true, false}}, 0, 'b', &log));
    step(&ended);
    step(&ended);
    EXPECT_EQ(log, "ab");
}

// A control does its work through the bot's state: one step issues the command and reports success
// and finished together. None of them claims a control mask.
TEST_F(PlanTest, InterruptControlsCommandTheBotAndFinish)
{
    BAPICChangeVehicle change(42);
    BAPICScout scout;
    BAPICTurnLock lock(true), unlock(false);
    for (BAPStatement* control : std::initializer_list<BAPStatement*>{&change, &scout, &lock, &unlock}) {
        EXPECT_EQ(control->getControls(), 0u);
        EXPECT_TRUE(control->hasDefault());
    }
    EXPECT_EQ((std::vector<int>{change.getId(), scout.getId(), lock.getId()}), (std::vector<int>{26, 27, 28}));

    EXPECT_EQ(step(&change), Flags(true, true));
    EXPECT_EQ(bot->getChangeTarget(), 42u);
    // Checked before the scout control runs, so that the true seen afterwards can only come from
    // that step and not from the vehicle change.
    EXPECT_FALSE(bot->getIsScouting());
    EXPECT_EQ(step(&scout), Flags(true, true));
    EXPECT_TRUE(bot->getIsScouting());
    EXPECT_EQ(step(&lock), Flags(true, true));
    EXPECT_TRUE(bot->getPlanLock());
    // Unlocking has to follow locking; on an unlocked bot the false below would prove nothing.
    EXPECT_EQ(step(&unlock), Flags(true, true));
    EXPECT_FALSE(bot->getPlanLock());
}

TEST_F(PlanTest, ATakeCoverWrapperFromAHandleTakesTheCoversPosition)
{
    bottest::Vehicle cover(world.pool, 1u << ITGround, 0);
    cover.ai.position = Vec3(4, 5, 6);
    BAPIWTakeCover known(cover.handle, new ScriptedStatement({{true, true}}), 1);
    EXPECT_TRUE(known.m_hasObject);
    EXPECT_EQ(known.m_position, Vec3(4, 5, 6));
    EXPECT_EQ(known.m_coverObject, cover.handle);

    // A handle that does not resolve leaves the position at the origin, yet m_hasObject is still
    // true. The flag tells that a handle was given, not that an object was found.
    BAPIWTakeCover stale(kNoHandle - 1, new ScriptedStatement({{true, true}}), 1);
    EXPECT_TRUE(stale.m_hasObject);
    EXPECT_EQ(stale.m_position, Vec3(0, 0, 0));

    BAPIWTakeCover atPoint(Vec3(1, 1, 1), new ScriptedStatement({{true, true}}), 1);
    EXPECT_FALSE(atPoint.m_hasObject);
}

// The enemy moves at 8 and the shooter at 3 along z, so the expected direction is computed for a
// target 100 away on x with a relative velocity of 5. Using the enemy's own speed would lead too
// far.
TEST_F(Aiming, TheWrapperLeadsAMovingTargetFromTheRelativeVelocity)
{
    enemyView->speed = Vec3(0, 0, 8);
    shooterView->speed = Vec3(0, 0, 3);
    BAPWrapperAiming wrapper(aimVector, aimValid, soldier.handle, enemy.handle, true);
    EXPECT_EQ(wrapper.getControls(), 0u);
    EXPECT_EQ(step(&wrapper), Flags(true, false)) << "keeps running";

    bool valid = false;
    const Vec3 expected = expectedDirection(Vec3(100, 0, 0), Vec3(0, 0, 5), valid);
    ASSERT_TRUE(valid);
    EXPECT_TRUE(aimValid->value);
    EXPECT_EQ(aimVector->value, expected);
    EXPECT_GT(aimVector->value.z, 0.0f) << "leads the target";
    EXPECT_GT(aimVector->value.y, 0.0f) << "allows for the drop";

    // A sighting aims at the sense point in the target's frame.
    bot->event_SpottedEnemyObject(enemy.handle, Vec3(0, 1.5f, 0), 0xFFFFFFFFu, &enemy.record);
    setTime(11.0f);
    // The last argument decides whether aiming goes on: true kept the first wrapper unfinished
    // after its step, false makes this one finish at once.
    BAPWrapperAiming once(aimVector, aimValid, soldier.handle, enemy.handle, false);
    EXPECT_EQ(step(&once), Flags(true, true));
    EXPECT_GT(aimVector->value.y, expected.y) << "aims 1.5 m higher";
}

// Each row breaks one link of the chain from shooter through control view, armament and active
// weapon to target. A broken link must end the wrapper as failed and finished, even though it was
// asked to keep running.
TEST_F(Aiming, WhatDoesNotResolveFailsAndWritesNothing)
{
    // The two helpers are complementary: this one has a control view but no armament, the next one
    // an armament but no control view.
    bottest::Vehicle unarmed(world.pool, 1u << ITSoldier, 0);
    unarmed.record.addPlugIn(new IPIControlInfo(&unarmed.record));
    bottest::Vehicle uncontrolled(world.pool, 1u << ITSoldier, 0);
    uncontrolled.record.addPlugIn(new ArmamentView(&uncontrolled.record));
    struct Case {
        const char* what;
        AIHandle shooter, target;
        int activeSlot;
    };
    const Case cases[] = {
        {"stale shooter", kNoHandle - 1, enemy.handle, 0},
        {"no control view", uncontrolled.handle, enemy.handle, 0},
        {"no armament", unarmed.handle, enemy.handle, 0},
        {"no active weapon", soldier.handle, enemy.handle, 3},
        {"stale target", soldier.handle, kNoHandle - 1, 0},
    };
    for (const Case& c : cases) {
        // The armament is shared between rows, so the slot is set every time; otherwise slot 3
        // would leak from the fourth row into the fifth and hide the stale target.
        armament->active = c.activeSlot;
        BAPWrapperAiming wrapper(aimVector, aimValid, c.shooter, c.target, true);
        EXPECT_EQ(step(&wrapper), Flags(false, true)) << c.what;
        // The same variable serves all the rows, so one stray write would also show in the rows
        // after it.
        EXPECT_EQ(aimVector->value, Vec3(9, 9, 9)) << c.what;
    }
}

TEST_F(Aiming, TheWeaponWrapperCopiesTheFirstMagazineOrTheHeat)
{
    BAPVariable<Weapon*>* held = new BAPVariable<Weapon*>(&context, weapon);
    // The presets of -5 differ from every expected result, so a wrapper that writes nothing is
    // noticed.
    BAPVariable<int>* count = new BAPVariable<int>(&context, -5);
    BAPVariable<float>* heat = new BAPVariable<float>(&context, -5.0f);
    BAPWrapperWeapon magazines(BAPWrapperWeapon::MagazineCount, count, held, false);
    BAPWrapperWeapon warmth(BAPWrapperWeapon::Heat, heat, held, true);
    EXPECT_EQ(magazines.getControls(), 0u);

    // Only the first magazine counts: 12 is expected, not 30 and not the sum of 42.
    gun->getAmmo() = {12, 30};
    gun->setHeat(0.4f);
    EXPECT_EQ(step(&magazines), Flags(true, true));
    EXPECT_EQ(count->value, 12);
    EXPECT_EQ(step(&warmth), Flags(true, false));
    EXPECT_EQ(heat->value, 0.4f);

    // An empty list must overwrite the earlier 12 with 0 instead of leaving the old count
    // standing.
    gun->getAmmo().clear();
    step(&magazines);
    EXPECT_EQ(count->value, 0) << "no magazines";
}

} // namespace
} // namespace plantest
