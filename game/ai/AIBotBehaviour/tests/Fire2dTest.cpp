// The ground vehicle fire patterns over vehicles and targets in a small
// world: the fire mode chosen, the plan of each mode printed and compared
// with its outline, the precision of the shot, keeping and dropping plans,
// and the driver's range keeping, retreat and support of its gunner.
#include "game/ai/AIBotBehaviour/patterns/BBPFire2d.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FeedingBehaviour.h"
#include "InfantryWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/actions/BAPGroundMoves.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotActionPlan/PrettyPrinter.h"

namespace infantrytest {
namespace {

// Turns a plan into text with two spaces per depth, so that a test can compare its whole shape at
// once. A null plan, or one that is no statement, gives an empty string.
std::string listing(BotScript* plan, Bot* bot)
{
    auto* root = dynamic_cast<BAPStatement*>(plan);
    if (!root)
        return "";
    PrettyPrinter printer(root, bot);
    std::list<std::string> lines;
    std::list<int> depths;
    printer.getLineStrings(lines);
    printer.getLineDepths(depths);
    std::string text;
    // Lines and depths are parallel lists: d moves on once per line, so the printer has to deliver
    // one depth for each line.
    auto d = depths.begin();
    for (const std::string& line : lines)
        text += std::string(static_cast<std::size_t>(2 * *d++), ' ') + line + "\n";
    return text;
}

// Walks the tree in preorder: the statement first, then what it wraps, combines, loops over or
// branches to. A statement of none of these kinds is a leaf. The visitor is passed by value and
// copied on each descent, so a visitor that collects something must capture it by reference.
template <class Visit>
void forEach(BAPStatement* s, Visit visit)
{
    if (!s)
        return;
    visit(s);
    if (auto* wrapper = dynamic_cast<BAPInfoWrapper*>(s))
        forEach(wrapper->getInner(), visit);
    if (auto* c = dynamic_cast<BAPCombiner*>(s))
        for (BAPStatement* child : c->getChildren())
            forEach(child, visit);
    if (auto* w = dynamic_cast<BAPFlowCWhile*>(s))
        forEach(w->getLoopStatement(), visit);
    // Both branches are handed on unchecked; a missing one ends at the null test at the top.
    if (auto* f = dynamic_cast<BAPFlowCIf*>(s)) {
        forEach(f->getTrueStatement(), visit);
        forEach(f->getFalseStatement(), visit);
    }
}

// The first statement of the type, in the printer's order.
template <class T>
T* find(BAPStatement* s)
{
    // forEach cannot be stopped, so the walk goes on after a hit and the guard keeps the first
    // one. The result is null for a null plan or when no statement has the type.
    T* hit = nullptr;
    forEach(s, [&](BAPStatement* x) {
        if (!hit)
            hit = dynamic_cast<T*>(x);
    });
    return hit;
}

// The part of the given kind of a trigger's press condition.
template <class C>
C* pressPart(BAPCondition* press)
{
    // A press condition is either the wanted part itself or an And that holds it. The search goes
    // one level deep: a part inside a nested And is not found. A null condition gives null, as
    // dynamic_cast passes null through.
    if (auto* found = dynamic_cast<C*>(press))
        return found;
    if (auto* all = dynamic_cast<BAPConAnd*>(press))
        for (BAPCondition* c : all->getConditions())
            if (auto* found = dynamic_cast<C*>(c))
                return found;
    return nullptr;
}

// A vehicle body whose first secondary object is the gunner's position.
class Hull : public Body {
public:
    // Starts the iteration over secondary objects: the iterator is 0 when there is a gunner and -1
    // when there is none. The follow-up call below ends it at once, so the hull shows one position
    // at most.
    AIObject* getFirstSecondaryObject(int& it) override
    {
        it = gunner ? 0 : -1;
        return gunner;
    }
    AIObject* getSecondaryObject(int& it) override
    {
        it = -1;
        return nullptr;
    }
    // Not owned. Fire2dDriver::artillery points it at the object of the gunner it has just made.
    AIObject* gunner = nullptr;
};

// Builds vehicles, targets and bots on demand and keeps them for the length of the test. They sit
// behind unique_ptr, so the references the helpers return stay valid while the vectors grow.
// Members are destroyed in reverse order: the bots go before the things and vehicles, and the
// world goes last.
class Fire2d : public ::testing::Test {
protected:
    Fire2d() { w.timer.gameTime = 10.0f; }
    Soldier& vehicle(const Vec3& at, bool mobile = true, bool sharedControls = false)
    {
        vehicles.push_back(std::make_unique<Soldier>(w.pool, at, mobile, sharedControls));
        // The infantry world's soldier serves as a vehicle here, so the type bits of its record
        // are cleared.
        vehicles.back()->record.m_types = 0;
        return *vehicles.back();
    }
    Thing& target(const Vec3& at, std::uint32_t types = 0)
    {
        things.push_back(std::make_unique<Thing>(w.pool, 2, types, at));
        // The box stands on the target's position instead of being centred on it: 2 m wide, 2 m
        // high and 4 m long along z.
        things.back()->physical->box.min = Vec3(-1.0f, 0.0f, -2.0f);
        things.back()->physical->box.max = Vec3(1.0f, 2.0f, 2.0f);
        return *things.back();
    }
    BotMain& bot(Soldier& s)
    {
        // The index is the number of bots made so far, so the rows of a table, which each make a
        // new bot, do not share one.
        bots.push_back(w.bot(static_cast<unsigned>(bots.size()), s));
        return *bots.back();
    }
    // A mobile vehicle with the pistol and a target 40 m away in sight.
    struct Duel {
        // Both members are references, so a test that unpacks a duel with auto [b, t] works on the
        // fixture's own bot and target, not on copies.
        BotMain& b;
        Thing& t;
    };
    Duel duel()
    {
        Soldier& v = vehicle(Vec3(0, 0, 0));
        v.arm(w.kit.pistol);
        Thing& t = target(Vec3(40, 0, 0));
        BotMain& b = bot(v);
        spot(b, t);
        return {b, t};
    }
    // Makes the plan the bot's current one and deletes the one it replaces. A pattern that keeps
    // its plan returns the very pointer the bot holds; without the comparison that plan would be
    // deleted and then set again. A null plan leaves the bot without one.
    BotScript* adopt(BotMain& b, BotScript* plan)
    {
        if (plan != b.getPlan()) {
            delete b.getPlan();
            b.setPlan(plan);
        }
        return plan;
    }
    // One round of the fire behaviour: name the target to the pattern, ask it for a plan and let
    // the bot adopt the answer. Calling it again for the same target shows whether the plan is
    // kept or rebuilt.
    BotScript* fire(BotMain& b, Thing& t, bool correctAim = false)
    {
        pattern.init(&b, t.handle, -1, false, false, correctAim);
        return adopt(b, pattern.createPlan(&b));
    }

    InfantryWorld w;
    BBPFire2d pattern{7};
    std::vector<std::unique_ptr<Soldier>> vehicles;
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<std::unique_ptr<BotMain>> bots;
};

TEST_F(Fire2d, ModeFollowsRangeSightAndIndirectLine)
{
    // Mode 1 fires at a target in sight, 2 fires along the indirect line, 0 drives closer. The
    // limit is 95 m: at 94.9 m sight or an indirect line is enough to fire, while at 95.1 m
    // neither helps, so a mobile vehicle approaches and a fixed one gets no plan.
    struct Case {
        float distance;
        bool mobile, seen, indirect;
        int mode; // -1: no plan
    };
    // The cannon reaches 100 m; 0.95 of it is compared in double precision.
    const Case cases[] = {
        {94.9f, true, true, false, 1},  {94.9f, true, false, true, 2},  {94.9f, true, false, false, 0},
        {94.9f, false, false, false, -1}, {95.1f, true, true, true, 0}, {95.1f, false, true, true, -1},
    };
    for (const Case& c : cases) {
        Soldier& v = vehicle(Vec3(0, 0, 0), c.mobile);
        // A reference, so the new range goes into the kit's own template. The kit belongs to the
        // fixture, which is built afresh for each test.
        WeaponTemplate& cannon = w.kit.pistol;
        cannon.m_maxRange = 100.0f;
        v.arm(cannon);
        Thing& t = target(Vec3(c.distance, 0, 0));
        BotMain& b = bot(v);
        spot(b, t).lostSight = !c.seen;
        w.environment.indirect = c.indirect;
        auto* plan = dynamic_cast<BAPIWFire*>(fire(b, t));
        const std::string label = std::to_string(c.distance) + (c.mobile ? " mobile" : " fixed");
        if (c.mode < 0) {
            EXPECT_EQ(plan, nullptr) << label;
            continue;
        }
        ASSERT_NE(plan, nullptr) << label;
        EXPECT_EQ(plan->m_fireMode, c.mode) << label;
        EXPECT_EQ(plan->m_target, t.handle);
        EXPECT_EQ(plan->m_firstValue, 0) << "the weapon's index";
        // The driver's plan for backing away sets this flag; a plan that fires or approaches has
        // it clear.
        EXPECT_FALSE(plan->m_secondFlag);
    }
}

TEST_F(Fire2d, FixedGunThatCannotHitMarksTheRecordAndDropsItsPlan)
{
    Soldier& v = vehicle(Vec3(0, 0, 0), false);
    v.arm(w.kit.pistol);
    Thing& near = target(Vec3(30, 0, 0));
    Thing& far = target(Vec3(99, 0, 0));
    BotMain& b = bot(v);
    spot(b, near);
    ASSERT_NE(fire(b, near), nullptr);
    // The far target must be unknown to the bot at this point, or the record found below would not
    // prove that the pattern made it.
    ASSERT_EQ(b.getSpottedObjectFromHandle(far.handle), nullptr);

    // The pattern is called directly, not through fire(), because adopt() would delete the old
    // plan itself and hide whether the pattern had dropped it.
    pattern.init(&b, far.handle, -1, false, false);
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_EQ(b.getPlan(), nullptr) << "the old plan goes";
    Bot::SpottedObject* record = b.getSpottedObjectFromHandle(far.handle);
    ASSERT_NE(record, nullptr) << "a record is made to carry the mark";
    EXPECT_TRUE(record->firedAt);
    EXPECT_EQ(record->hitCount, -100);
}

TEST_F(Fire2d, FirePlanOutlineByWeapon)
{
    struct Case {
        const char* name;
        bool burst, autoReload, heat, shared;
        std::string outline;
    };
    // The expected text is put together from blocks that already carry their indentation. The head
    // is common to the three weapons; what follows is the body of its loop. An empty Else branch
    // prints as a line of nothing but spaces, and those spaces count in the comparison.
    const std::string head = "BAPSTParallel\n"
                             "  BAPSTResetControls\n"
                             "  BAPSTSerial\n"
                             "    BAPSTChangeWeapon\n"
                             "    BAPSTIf(If)\n"
                             "      BAPSTTrigger NoTr StrtT \n"
                             "    BAPSTIf(Else)\n"
                             "      \n"
                             "    BAPSTWhile\n"
                             "      BAPSTSerial\n";
    // Stands in the loop just for the weapon without auto reload, ahead of the salvo. The heat
    // weapon has the cool-down block in the same place, and the burst weapon with auto reload
    // starts with the salvo at once.
    const std::string reloadLoop = "        BAPSTWhile\n"
                                   "          BAPSTTrigger NoTr StrtT \n";
    const std::string coolDown = "        BAPSTIf(If)\n"
                                 "          BAPSTSerial\n"
                                 "            BAPSTLookAt\n"
                                 "            BAPSTResetControls\n"
                                 "        BAPSTIf(Else)\n"
                                 "          \n";
    const std::string salvoStart = "        BAPSTWeaponWrapper\n"
                                   "        BAPSTParallel\n"
                                   "          BAPSTAimAt\n"
                                   "          BAPSTWeaponWrapper\n";
    const std::string single = "          BAPSTWhile\n"
                               "            BAPSTTrigger NoTr StrtF \n";
    const std::string burst = "          BAPSTTriggerContinously NoTr StrtF \n";
    const std::string notify = "        BAPSTNotifyBot\n";
    const Case cases[] = {
        {"single shots", false, false, false, false, head + reloadLoop + salvoStart + single + notify},
        {"burst, auto reload", true, true, false, false, head + salvoStart + burst + notify},
        {"heat", false, true, true, false, head + coolDown + salvoStart + single + notify},
    };
    for (const Case& c : cases) {
        // A copy for this row, so its burst flag does not carry over to the next one. The plan is
        // deleted at the end of the row, while this template still exists.
        WeaponTemplate t = w.kit.pistol;
        t.m_burst = c.burst;
        Soldier& v = vehicle(Vec3(0, 0, 0), true, c.shared);
        Arm& arm = v.arm(t);
        arm.autoReload = c.autoReload;
        arm.heat = c.heat;
        Thing& target2 = target(Vec3(40, 0, 0));
        BotMain& b = bot(v);
        spot(b, target2);
        BotScript* plan = fire(b, target2);
        EXPECT_EQ(listing(plan, &b), c.outline) << c.name;
        delete b.getPlan();
        b.setPlan(nullptr);
    }
}

TEST_F(Fire2d, SharedDriveAndAimInputsFireInSeries)
{
    Soldier& v = vehicle(Vec3(0, 0, 0), true, true);
    v.arm(w.kit.pistol);
    Thing& t = target(Vec3(40, 0, 0));
    BotMain& b = bot(v);
    spot(b, t);
    auto* plan = dynamic_cast<BAPIWFire*>(fire(b, t));
    ASSERT_NE(plan, nullptr);
    // The plans in the outlines above have a parallel combiner at this place; with shared inputs
    // driving and aiming cannot run side by side.
    EXPECT_NE(dynamic_cast<BAPCombinerSerial*>(plan->getInner()), nullptr);
}

TEST_F(Fire2d, MoveOutlineAndApproach)
{
    Soldier& v = vehicle(Vec3(0, 0, 0));
    v.arm(w.kit.pistol);
    Thing& t = target(Vec3(80, 0, 0));
    BotMain& b = bot(v);
    // At 80 m the target is beyond 0.95 x 60 = 57 m, so the vehicle has to approach whether or not
    // it sees the target.
    spot(b, t).lostSight = true;
    BotScript* plan = fire(b, t);
    EXPECT_EQ(listing(plan, &b), "BAPSTParallel\n"
                                 "  BAPSTMoveToObject\n"
                                 "  BAPSTLookAt\n");
    auto* move = find<BAPAMoveToObjectFinding>(static_cast<BAPStatement*>(plan));
    ASSERT_NE(move, nullptr);
    // 0.75 x 80 is 60, so the weapon's range gives the smaller value here.
    EXPECT_FLOAT_EQ(move->getApproachDistance(), 57.0f) << "min(0.95 x 60, 0.75 x 80)";
}

TEST_F(Fire2d, PrecisionByTargetKindAndCorrection)
{
    struct Case {
        std::uint32_t types;
        bool correct;
        float minRange, maxRange, distance, p;
    };
    // f = (d - min) / (max - min); p = (5f + 0.1(1 - f)) x max(k x 4, precision 0).
    const Case cases[] = {
        {0, false, 0.0f, 100.0f, 50.0f, 2.55f * 1.5f * 4.0f},
        {0, true, 0.0f, 100.0f, 50.0f, 2.55f * 2.5f * 4.0f},
        {1u << ITAir, true, 0.0f, 100.0f, 50.0f, 2.55f * 0.8f * 4.0f},
        {0, false, 50.0f, 50.0f, 30.0f, 0.1f * 1.5f * 4.0f}, // equal ranges: the near end
    };
    for (const Case& c : cases) {
        WeaponTemplate t = w.kit.pistol;
        t.m_minRange = c.minRange;
        t.m_maxRange = c.maxRange;
        Soldier& v = vehicle(Vec3(0, 0, 0));
        v.arm(t);
        Thing& tgt = target(Vec3(c.distance, 0, 0), c.types);
        BotMain& b = bot(v);
        spot(b, tgt);
        BotScript* plan = fire(b, tgt, c.correct);
        auto* aim = find<BAPAAimAtObject>(static_cast<BAPStatement*>(plan));
        ASSERT_NE(aim, nullptr);
        BAPCConPrecision* precision = nullptr;
        // The first trigger of the plan need not be the one that shoots: in the outlines above the
        // reload triggers come before it. The search therefore goes on until a press condition has
        // a precision part.
        forEach(static_cast<BAPStatement*>(plan), [&](BAPStatement* s) {
            if (auto* t = dynamic_cast<BAPATrigger*>(s); t && !precision)
                precision = pressPart<BAPCConPrecision>(t->m_pressCondition);
        });
        ASSERT_NE(precision, nullptr);
        // The condition stores the square of the radius, hence the root before the comparison.
        EXPECT_NEAR(std::sqrt(precision->m_radiusSquared), c.p, 1e-4f) << c.types << " " << c.correct;
        // Guards the row with equal ranges, where a plain division by max - min would divide by
        // zero.
        EXPECT_FALSE(std::isnan(precision->m_radiusSquared));
        delete b.getPlan();
        b.setPlan(nullptr);
    }
}

// The gun holds fire while a team mate stands between it and where the
// target stands now.
TEST_F(Fire2d, TriggerHoldsFireWhileATeamMateStandsInTheLine)
{
    auto [b, t] = duel();
    const Vec3 mate(20, 0, 10);
    // Measures how far the team mate is from the line of fire. With the target at (40, 0, 0) the
    // nearest point is (20, 0, 0), 10 m from him, and the line is free. With the target at (40, 0,
    // 20) u = 1000 / 2000 = 0.5, the nearest point is (20, 0, 10), where he stands, and the line
    // is blocked.
    w.environment.blocked = [&](const Vec3& from, const Vec3& to) {
        // The segment passes within 1 m of the team mate, on the ground.
        const float dx = to.x - from.x, dz = to.z - from.z;
        const float len2 = dx * dx + dz * dz;
        // Clamping u keeps the nearest point on the segment, so a mate behind the gun or beyond
        // the target does not block. The test on len2 avoids a division by zero when both ends
        // coincide on the ground.
        const float u = std::clamp(len2 > 0.0f ? ((mate.x - from.x) * dx + (mate.z - from.z) * dz) / len2 : 0.0f,
                                   0.0f, 1.0f);
        const float ex = from.x + u * dx - mate.x, ez = from.z + u * dz - mate.z;
        return ex * ex + ez * ez < 1.0f;
    };
    BotScript* plan = fire(b, t);
    BAPConLineOfFire* line = nullptr;
    forEach(static_cast<BAPStatement*>(plan), [&](BAPStatement* s) {
        if (auto* trigger = dynamic_cast<BAPATrigger*>(s); trigger && !line)
            line = pressPart<BAPConLineOfFire>(trigger->m_pressCondition);
    });
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->evaluate(&b));
    // The plan is not rebuilt after the move, so the condition has to take the target's position
    // when it is evaluated, not when it was made.
    t.place(Vec3(40, 0, 20));
    EXPECT_FALSE(line->evaluate(&b)) << "the team mate now stands in the line";
    // Shows that the team mate alone held the fire. It also drops the callback, which refers to
    // the local mate, before that goes out of scope.
    w.environment.blocked = nullptr;
    EXPECT_TRUE(line->evaluate(&b));
    delete b.getPlan();
    b.setPlan(nullptr);
}

TEST_F(Fire2d, KeepsThePlanWhileTargetAndModeStay)
{
    auto [b, t] = duel();
    Bot::SpottedObject& record = *b.getSpottedObjectFromHandle(t.handle);
    // A rebuilt plan may come from the pool at the same address: a mark tells.
    auto* first = dynamic_cast<BAPIWFire*>(fire(b, t));
    ASSERT_NE(first, nullptr);
    // A new plan has -1 here, as the rebuilt one below shows, so 99 is read back just when the old
    // plan was kept.
    first->m_secondValue = 99;
    auto* again = dynamic_cast<BAPIWFire*>(fire(b, t));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_secondValue, 99) << "kept";
    // Losing sight while an indirect line exists moves the mode from 1 to 2, and a changed mode is
    // what forces the rebuild.
    record.lostSight = true;
    w.environment.indirect = true;
    auto* indirect = dynamic_cast<BAPIWFire*>(fire(b, t));
    ASSERT_NE(indirect, nullptr);
    EXPECT_EQ(indirect->m_secondValue, -1) << "rebuilt";
    EXPECT_EQ(indirect->m_fireMode, 2);
}

TEST_F(Fire2d, TargetGoneOrNoWeaponLeavesThePlan)
{
    auto [b, t] = duel();
    BotScript* plan = fire(b, t);
    ASSERT_NE(plan, nullptr);

    w.kit.pistol.setStrength(2, 0); // nothing harms it now
    // Here null means no new plan, and the old one stays with the bot, unlike the fixed gun out of
    // range above. fire() would not do for this check, since adopt() deletes the old plan on null.
    pattern.init(&b, t.handle, -1, false, false);
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_EQ(b.getPlan(), plan);

    pattern.init(&b, 0xDEADu, -1, false, false);
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_EQ(b.getPlan(), plan);
}

TEST_F(Fire2d, NotInitiatedDropsThePlanButKeepsTheContext)
{
    auto [b, t] = duel();
    ASSERT_NE(fire(b, t), nullptr);
    // The variable lives in the bot's script context, not in the plan. Reading its value after the
    // plan is dropped shows that the context was left alone.
    auto* kept = new BAPVariable<int>(b.getScriptContext(), 5);
    pattern.unInit(&b);
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_EQ(b.getPlan(), nullptr);
    EXPECT_EQ(kept->value, 5) << "the context is not cleared";
}

// The count behind both patterns' test for a gun that stands at a target
// without firing.
TEST(Fire2dHeldFire, StandingEightSecondsWithoutAShotFails)
{
    struct Row {
        const char* name;
        std::uint32_t target;
        Vec3 at;
        float fired, time;
        bool fails, restarts;
    };
    // Each row continues a watch that began at 50 s. At 57.5 s the gun has stood for 7.5 s and the
    // count runs on; at 58.5 s it has failed and starts anew. About 0.7 m of movement still counts
    // as standing, 1.5 m does not. The last row has waited 10 s but does not fail, because too
    // long a gap since the last check restarts the count.
    const Row rows[] = {
        {"standing 7.5 s", 7, Vec3(0.5f, 0, 0), 40.0f, 57.5f, false, false},
        {"standing 8.5 s", 7, Vec3(0.5f, 0, 0.5f), 40.0f, 58.5f, true, true},
        {"a shot fired", 7, Vec3(), 51.0f, 58.5f, false, true},
        {"moved 1.5 m", 7, Vec3(0, 0, 1.5f), 40.0f, 58.5f, false, true},
        {"another target", 8, Vec3(), 40.0f, 58.5f, false, true},
        {"not checked for 6 s", 7, Vec3(), 40.0f, 60.0f, false, true},
    };
    for (const Row& row : rows) {
        BBPFire2dBase::HeldFire watch;
        watch.target = 7;
        watch.since = 50.0f;
        watch.lastShot = 40.0f;
        // The last check lies 2 s back, except in the 60 s row, where it lies 6 s back.
        watch.checked = row.time - (row.time >= 60.0f ? 6.0f : 2.0f);
        // The call also updates the watch, so the two checks after it read the new state: since
        // moves to the present time on a restart, and the target becomes the row's target.
        EXPECT_EQ(heldFireFailed(watch, row.target, row.at, row.fired, row.time), row.fails) << row.name;
        EXPECT_EQ(watch.since, row.restarts ? row.time : 50.0f) << row.name;
        EXPECT_EQ(watch.target, row.target) << row.name;
    }
}

// A gunner whose shot never leaves (the line blocked, the aim never
// settling) stood at his target until it died; after 8 s his plan goes and
// the behaviour is told to leave the target alone. Moving or a shot starts
// the count again; a gun that cannot fire from where it stands is a mode
// of its own.
TEST_F(Fire2d, AGunStandingEightSecondsWithoutAShotGivesTheTargetUp)
{
    struct Row {
        const char* name;
        float speed; // m/s
        float shotAt; // < 0: none
        float stood;
        bool fails;
    };
    const Row rows[] = {
        {"7.5 s without a shot", 0.0f, -1.0f, 7.5f, false},
        {"8.5 s without a shot", 0.0f, -1.0f, 8.5f, true},
        {"a shot after 5 s", 0.0f, 55.0f, 8.5f, false},
        {"driving at 1 m/s", 1.0f, -1.0f, 8.5f, false},
    };
    // One source serves the four rows, which is why its record is reset at the start of each.
    test::FeedingBehaviour feeding;
    pattern.setUrgencyGenerator(&feeding);
    for (const Row& row : rows) {
        Soldier& v = vehicle(Vec3(0, 0, 0));
        Arm& gun = v.arm(w.kit.pistol);
        Thing& t = target(Vec3(40, 0, 0));
        BotMain& b = bot(v);
        spot(b, t);
        feeding.record = BBPFeedback{};
        w.timer.gameTime = 50.0f;
        BotScript* first = fire(b, t);
        ASSERT_NE(first, nullptr) << row.name;
        BotScript* last = first;
        // Called every 2 s or so, as a bot in the fire behaviour is.
        for (const float at : {52.0f, 54.0f, 56.0f, 58.0f, 50.0f + row.stood}) {
            // Leaves out calls later than the row's end: a row of 7.5 s skips 58 and ends with
            // 57.5. The gaps stay at 2 s or less, so the pause between checks does not restart the
            // count.
            if (at > 50.0f + row.stood)
                continue;
            w.timer.gameTime = at;
            // At 1 m/s the car moves 2 m between two calls, enough to restart the count. After 8.5
            // s it is still about 41 m from the target, so the fire mode does not change.
            v.place(Vec3(0, 0, row.speed * (at - 50.0f)));
            // The shot is dated 55 s and first noticed by the call at 56 s; from then on too
            // little time passes for a failure.
            if (row.shotAt >= 0.0f && at == 56.0f)
                gun.shoot(row.shotAt);
            last = fire(b, t);
        }
        if (row.fails) {
            EXPECT_EQ(last, nullptr) << row.name;
            EXPECT_EQ(b.getPlan(), nullptr) << row.name;
            EXPECT_EQ(feeding.asked, t.handle) << row.name;
            EXPECT_EQ(feeding.askedBot, static_cast<int>(b.getBotId())) << row.name << ": the gunner's own record";
            EXPECT_FLOAT_EQ(feeding.record.time, 50.0f + row.stood) << row.name;
            EXPECT_NE(fire(b, t), nullptr) << row.name << ": another try gets its own 8 s";
        } else {
            EXPECT_EQ(last, first) << row.name << ": kept";
            // This is the time a fresh feedback record carries, so the pattern has reported
            // nothing.
            EXPECT_EQ(feeding.record.time, -10000.0f) << row.name;
        }
        delete b.getPlan();
        // The delete does not clear the bot's pointer, so it is set to null by hand.
        b.setPlan(nullptr);
    }
}

// ------------------------------------------------------------- Driver

class Fire2dDriver : public Fire2d {
protected:
    // A vehicle whose gunner's position carries the cannon.
    Soldier& artillery(const Vec3& at, bool turnable)
    {
        Soldier& v = vehicle(at);
        // Replaces the gunner of an earlier call, and the single hull is then pointed at the new
        // one. In a table just the vehicle made last is therefore complete.
        gunner = std::make_unique<Soldier>(w.pool, at);
        gunner->arm(w.kit.pistol);
        hull.gunner = &gunner->ai;
        // The hull takes the place of the vehicle's own object in the record, so it needs that
        // object's handle and template. The turnable flag is set in the same template.
        hull.handles[1] = v.ai.handles[1];
        static_cast<AITemplateMobile*>(v.aiTemplate.getPlugIn(AIOMobile))->m_isTurnable = turnable;
        v.record.m_object = &hull;
        hull.m_aiTemplate = &v.aiTemplate;
        return v;
    }
    // The counterpart of fire() for the driver's pattern, with the same rule for kept and replaced
    // plans.
    BotScript* drive(BotMain& b, Thing& t)
    {
        driver.init(&b, t.handle, -1, false, false);
        return adopt(b, driver.createPlan(&b));
    }

    Hull hull;
    std::unique_ptr<Soldier> gunner;
    BBPFire2dDriver driver{9};
};

TEST_F(Fire2dDriver, WithoutGunnerPositionThereIsNoPlan)
{
    auto [b, t] = duel();
    // The vehicle of a duel keeps its own object instead of a hull, so the driver finds no gunner
    // to support.
    EXPECT_EQ(drive(b, t), nullptr);
}

TEST_F(Fire2dDriver, SupportsTheGunnerAndTurnsWhenTurnable)
{
    struct Case {
        bool turnable;
        std::string outline;
    };
    // The two outlines differ in the last branch, where the car neither approaches nor is done: a
    // car that cannot turn on the spot just resets its controls in a loop, while a turnable one
    // has a further If that chooses between this loop and turning.
    const Case cases[] = {
        {false, "BAPSTParallel\n"
                "  BAPSTAimingWrapper\n"
                "  BAPSTIf(If)\n"
                "    \n"
                "  BAPSTIf(Else)\n"
                "    BAPSTIf(If)\n"
                "      BAPSTMoveToObject\n"
                "    BAPSTIf(Else)\n"
                "      BAPSTWhile\n"
                "        BAPSTResetControls\n"},
        {true, "BAPSTParallel\n"
               "  BAPSTAimingWrapper\n"
               "  BAPSTIf(If)\n"
               "    \n"
               "  BAPSTIf(Else)\n"
               "    BAPSTIf(If)\n"
               "      BAPSTMoveToObject\n"
               "    BAPSTIf(Else)\n"
               "      BAPSTIf(If)\n"
               "        BAPSTWhile\n"
               "          BAPSTResetControls\n"
               "      BAPSTIf(Else)\n"
               "        BAPSTTurn\n"},
    };
    for (const Case& c : cases) {
        Soldier& v = artillery(Vec3(0, 0, 0), c.turnable);
        Thing& t = target(Vec3(40, 0, 0));
        BotMain& b = bot(v);
        spot(b, t);
        BotScript* plan = drive(b, t);
        EXPECT_EQ(listing(plan, &b), c.outline) << c.turnable;
        ASSERT_NE(plan, nullptr);
        EXPECT_FALSE(static_cast<BAPIWFire*>(plan)->m_secondFlag);
        // The mark again: a rebuilt plan would not carry 99.
        static_cast<BAPIWFire*>(plan)->m_secondValue = 99;
        auto* again = dynamic_cast<BAPIWFire*>(drive(b, t));
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->m_secondValue, 99) << "kept";
    }
}

TEST_F(Fire2dDriver, TooCloseBacksAwayToTheFarthestReachablePoint)
{
    Soldier& v = artillery(Vec3(0, 0, 0), false);
    Thing& t = target(Vec3(-3, 0, 0)); // the cannon's minimum range is 5
    BotMain& b = bot(v);
    spot(b, t);
    // Straight away (+x) is blocked; 15 degrees off it is open.
    w.ground.blocked = [](const Pos2& p) { return std::fabs(p.y) < 0.1f; };
    BotScript* plan = drive(b, t);
    ASSERT_NE(plan, nullptr);
    EXPECT_TRUE(static_cast<BAPIWFire*>(plan)->m_secondFlag);
    auto* move = find<BAPAMoveToFinding>(static_cast<BAPStatement*>(plan));
    ASSERT_NE(move, nullptr);
    // The point lies 15 m from the target, not from the car. Turned by 15 degrees (0.2617994 rad)
    // it is at x = -3 + 15 cos 15 = 11.49 and z = 3.88 to either side; the test accepts both
    // sides.
    const float R = 2.0f * 5.0f + 5.0f;
    EXPECT_NEAR(std::hypot((*move->getCoordinate()).x + 3.0f, (*move->getCoordinate()).z), R, 1e-3f);
    EXPECT_NEAR(std::fabs(std::atan2((*move->getCoordinate()).z, (*move->getCoordinate()).x + 3.0f)), 0.2617994f, 1e-4f);

    w.ground.blocked = [](const Pos2&) { return true; };
    t.place(Vec3(-2.9f, 0, 0));
    pattern.unInit(&b);
    // Without a plan to keep, the driver has to search again, this time with the whole ground
    // blocked.
    delete b.getPlan();
    b.setPlan(nullptr);
    plan = drive(b, t);
    move = find<BAPAMoveToFinding>(static_cast<BAPStatement*>(plan));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ((*move->getCoordinate()), Vec3(0, 0, 0)) << "nowhere to go: its own position";
}

// The driver holds still while his gunner can aim; a gunner who fired no
// shot (no line to a target known but not seen) kept both standing until
// the target died. After 8 s without a shot, whichever target, the driver
// closes in for 15 s and then holds again; a driver backing away from a
// target too close does not wait on the gun.
TEST_F(Fire2dDriver, HoldingEightSecondsWithoutAShotClosesIn)
{
    struct Row {
        const char* name;
        float distance;
        bool shot, switchTarget;
        bool closesIn;
    };
    const Row rows[] = {
        {"holding, no shot", 40.0f, false, false, true},
        {"holding, no shot, another target", 40.0f, false, true, true},
        {"holding, the gunner fires", 40.0f, true, false, false},
        {"backing away", -3.0f, false, false, false},
    };
    test::FeedingBehaviour feeding;
    driver.setUrgencyGenerator(&feeding);
    for (const Row& row : rows) {
        Soldier& v = artillery(Vec3(0, 0, 0), false);
        Thing& first = target(Vec3(row.distance, 0, 0));
        // As far away as the first target, so switching changes the target but not the distance
        // the mode depends on.
        Thing& second = target(Vec3(0, 0, row.distance));
        BotMain& b = bot(v);
        spot(b, first);
        spot(b, second);
        w.timer.gameTime = 50.0f;
        auto* held = dynamic_cast<BAPIWFire*>(drive(b, first));
        ASSERT_NE(held, nullptr) << row.name;
        // Taken from the first plan, so that one table serves both the rows that hold and the row
        // that backs away.
        const int holdMode = held->m_fireMode;
        BAPIWFire* last = held;
        for (const float at : {52.0f, 54.0f, 56.0f, 58.0f, 58.5f}) {
            w.timer.gameTime = at;
            if (row.shot && at == 56.0f)
                gunner->arms.back()->shoot(55.0f);
            last = dynamic_cast<BAPIWFire*>(drive(b, row.switchTarget && at >= 56.0f ? second : first));
            ASSERT_NE(last, nullptr) << row.name << " at " << at;
        }
        // Unlike the gunner's pattern, the driver's does not report the target as hopeless; it
        // changes what the car does.
        EXPECT_EQ(feeding.record.time, -10000.0f) << row.name << ": the target is kept";
        if (!row.closesIn) {
            EXPECT_EQ(last->m_fireMode, holdMode) << row.name;
            EXPECT_TRUE(row.switchTarget || last == held) << row.name << ": kept";
        } else {
            EXPECT_EQ(last->m_fireMode, 0) << row.name;
            EXPECT_NE(find<BAPAMoveToObjectFinding>(static_cast<BAPStatement*>(last)), nullptr) << row.name;
            Thing& t = row.switchTarget ? second : first;
            // Closing in began at 58.5 s. At 73 s it has lasted 14.5 s and the same plan goes on;
            // at 74 s it has lasted 15.5 s and the car holds again, which starts a new count.
            w.timer.gameTime = 73.0f;
            EXPECT_EQ(drive(b, t), last) << row.name << ": closing in for 15 s";
            w.timer.gameTime = 74.0f;
            auto* again = dynamic_cast<BAPIWFire*>(drive(b, t));
            ASSERT_NE(again, nullptr) << row.name;
            EXPECT_EQ(again->m_fireMode, holdMode) << row.name << ": holds again";
            // Silent again: closing in, until a shot has the car hold for it.
            for (const float at : {76.0f, 78.0f, 80.0f, 82.0f, 82.5f}) {
                w.timer.gameTime = at;
                last = dynamic_cast<BAPIWFire*>(drive(b, t));
            }
            ASSERT_NE(last, nullptr) << row.name;
            EXPECT_EQ(last->m_fireMode, 0) << row.name;
            // Just 1.5 s of the 15 s have passed, so it is the shot at 83 s that ends the closing
            // in, not the time.
            w.timer.gameTime = 84.0f;
            gunner->arms.back()->shoot(83.0f);
            again = dynamic_cast<BAPIWFire*>(drive(b, t));
            ASSERT_NE(again, nullptr) << row.name;
            EXPECT_EQ(again->m_fireMode, holdMode) << row.name << ": the gun fired";
        }
        delete b.getPlan();
        b.setPlan(nullptr);
        // Ends the driver's work for this row's bot; the next row starts with a new bot, a new
        // vehicle and the clock back at 50 s.
        driver.unInit(&b);
    }
}

} // namespace
} // namespace infantrytest
