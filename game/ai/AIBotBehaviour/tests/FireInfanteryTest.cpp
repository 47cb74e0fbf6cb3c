// The infantry fire pattern: its geometry helpers, the tactical state
// machine over soldiers and targets in a small world, and the plan it
// builds, printed and compared with the outline of each form.
#include "game/ai/AIBotBehaviour/patterns/BBPFireInfantery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InfantryWorld.h"
#include "engine/world/tests/PlayerFakes.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/objects/soldier/QZSoldier.h"
#include "game/objects/soldier/QZSoldierTemplate.h"
#include "game/ai/AIBotActionPlan/BAPCombiner.h"
#include "game/ai/AIBotActionPlan/BAPFlowControl.h"
#include "game/ai/AIBotActionPlan/BAPLogic.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/actions/BAPWeaponActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIBotActionPlan/BAPWrappers.h"
#include "game/ai/AIBotActionPlan/PrettyPrinter.h"

namespace infantrytest {
namespace {

// Each call takes one raw value and so moves the generator it is given on by one step. Tests that
// want to foresee a draw therefore pass a copy of mox2::Rand and leave the real one where it
// stands.
float uniform(mox2::Random& g) { return mox2::uniformFromRaw(g.getRaw()); }

// The first generator state on the default sequence whose next draws
// satisfy ok.
std::int32_t stateWhere(const std::function<bool(float, float, float)>& ok)
{
    // The search slides along one sequence. walk stands at the candidate state and probe, a copy,
    // looks three draws ahead, so the windows overlap: candidate k is judged on draws k, k+1 and
    // k+2. The state returned is the one before draw a, so code seeded with it meets a, b and c in
    // that order.
    mox2::Random walk;
    // The bound turns a predicate that no state satisfies into a failed test instead of an endless
    // loop.
    for (int k = 0; k < 100000; ++k) {
        mox2::Random probe = walk;
        // The three draws are separate declarators because those are evaluated from left to right.
        // Written as arguments of ok(), their order would be left to the compiler and a, b and c
        // could change places.
        const float a = uniform(probe), b = uniform(probe), c = uniform(probe);
        if (ok(a, b, c))
            return walk.mState;
        walk.getRaw();
    }
    // ADD_FAILURE marks the test as failed but does not leave the function. An ASSERT macro
    // returns without a value and would not compile here, so a default state is handed back and
    // the caller runs on.
    ADD_FAILURE() << "no such state";
    return mox2::Random::kDefaultState;
}

// Two parallel lists: depths[k] belongs to lines[k]. indented() indexes both with one counter, so
// they must keep the same length.
struct Listing {
    std::vector<std::string> lines;
    std::vector<int> depths;
};

// The cast from the script to a statement also takes care of a null plan: a null or foreign script
// gives an empty listing, which compares unequal to any outline and so fails the test without a
// crash.
Listing print(BotScript* plan, Bot* bot)
{
    Listing out;
    auto* root = dynamic_cast<BAPStatement*>(plan);
    if (!root)
        return out;
    PrettyPrinter printer(root, bot);
    std::list<std::string> lines;
    std::list<int> depths;
    printer.getLineStrings(lines);
    printer.getLineDepths(depths);
    out.lines.assign(lines.begin(), lines.end());
    out.depths.assign(depths.begin(), depths.end());
    return out;
}

// Two spaces a level. A line with empty text still gets its padding, so an empty Else branch shows
// up as a line of blanks. The outlines further down hold those blanks too, and an editor that
// strips trailing spaces would break the comparisons.
std::string indented(const Listing& l)
{
    std::string text;
    for (std::size_t k = 0; k < l.lines.size(); ++k)
        text += std::string(static_cast<std::size_t>(2 * l.depths[k]), ' ') + l.lines[k] + "\n";
    return text;
}

// The helpers return references to objects held by unique_ptr, so an earlier soldier, target or
// bot stays where it is when a later one makes its vector grow. The pattern keeps its memory per
// bot id, and state() and data() reach into that memory, to prepare a situation before createPlan
// and to read the result after it.
class FireInfantery : public ::testing::Test {
protected:
    Soldier& soldier(const Vec3& at, bool mobile = true, bool sharedControls = false)
    {
        soldiers.push_back(std::make_unique<Soldier>(w.pool, at, mobile, sharedControls));
        return *soldiers.back();
    }
    Thing& target(const Vec3& at)
    {
        // Targets carry the soldier type bit, which is what the weapon choice and the precision
        // tests start from. A test that needs another kind changes m_types on the record.
        things.push_back(std::make_unique<Thing>(w.pool, 2, 1u << ITSoldier, at));
        return *things.back();
    }
    BotMain& bot(Soldier& s)
    {
        // The id is the number of bots made so far, taken before the new one is added, so ids run
        // 0, 1, 2 within a test. Clearing the vector starts them at 0 again, and a new bot then
        // meets whatever the pattern still holds for that id.
        bots.push_back(w.bot(static_cast<unsigned>(bots.size()), s));
        return *bots.back();
    }
    BBPFireInfantery::FiringState& state(BotMain& b) { return pattern.firingStates[b.getBotId()]; }
    BBPFireInfantery::Data& data(BotMain& b) { return pattern.fireData[b.getBotId()]; }
    // A bot of s on his way to go in front of a portal of t's sector (mode
    // 6, moving), with the weapon in that slot.
    BotMain& onTheWay(Soldier& s, Thing& t, int weapon, const Vec3& to)
    {
        // The order matters. The first init for a bot resets its tactical memory, so mode and
        // phase can only be written afterwards. The target is written as well because createPlan
        // takes a differing target for a new one and clears the memory prepared here.
        BotMain& b = bot(s);
        spot(b, t);
        pattern.init(&b, t.handle, -1, false, false);
        BBPFireInfantery::FiringState& S = state(b);
        S.target = t.handle;
        S.weapon = weapon;
        S.hasPosition = true;
        S.position = to;
        S.arrivalRadius = 1.5f;
        data(b).mode = 6;
        data(b).phase = 1;
        return b;
    }
    // init then createPlan, the plan handed to the bot as the behaviour does.
    BotScript* fire(BotMain& b, Thing& t)
    {
        // Calling init again for a bot already initiated keeps its mode, history and firing state,
        // so repeated calls of fire() act as one continuing fight and not as fresh starts.
        pattern.init(&b, t.handle, -1, false, false);
        return adopt(b, pattern.createPlan(&b));
    }
    BotScript* adopt(BotMain& b, BotScript* plan)
    {
        // createPlan may hand back the very plan the bot already holds, to say that it is to go
        // on. Deleting it then would leave the bot with a dangling pointer, so only a plan that is
        // really different replaces the old one. When both are null nothing happens.
        if (plan != b.getPlan()) {
            delete b.getPlan();
            b.setPlan(plan);
        }
        return plan;
    }

    // Members are destroyed from the last to the first: bots, then things and soldiers, then the
    // pattern and finally the world. Soldiers and things are built on the world's pool, so the
    // world has to stay the first member.
    InfantryWorld w;
    BBPFireInfantery pattern{7};
    std::vector<std::unique_ptr<Soldier>> soldiers;
    std::vector<std::unique_ptr<Thing>> things;
    std::vector<std::unique_ptr<BotMain>> bots;
};

// ------------------------------------------------------------ Geometry

TEST_F(FireInfantery, AwayPositionTriesStraightAwayThenFifteenDegreesMoreOnEitherSideUpToNinety)
{
    // With every point blocked the search runs through all its candidates, and walks records each
    // one in the order it was tried.
    w.ground.blocked = [](const Pos2&) { return true; };
    Vec3 result;
    BBPFireInfantery::calculateAwayPosition(Vec3(3, 0, 4), Vec3(0, 0, 0), 0, result, 15.0f);
    EXPECT_EQ(result, Vec3(3, 0, 4)) << "nothing reachable: the bot stays";
    const std::vector<int> expected{0, 15, -15, 30, -30, 45, -45, 60, -60, 75, -75, 90, -90};
    ASSERT_EQ(w.ground.walks.size(), expected.size());
    const float away = std::atan2(4.0f, 3.0f);
    for (std::size_t k = 0; k < expected.size(); ++k) {
        // Ground points are flat: their y holds the world's z.
        const Pos2& e = w.ground.walks[k];
        // The threat stands at the origin, so this length is the distance from the threat. The 15
        // m count from there and not from the bot, which is already 5 m out.
        EXPECT_NEAR(std::hypot(e.x, e.y), 15.0f, 1e-4f);
        // No wrapping of the angle is needed. Straight away lies at about 53.1 degrees, so the
        // candidates span from about -36.9 to 143.1 and stay within what atan2 returns.
        EXPECT_NEAR((std::atan2(e.y, e.x) - away) * 57.29578f, static_cast<float>(expected[k]), 1e-3f) << k;
    }

    // The first reachable point ends the search.
    w.ground.walks.clear();
    // The walk is recorded before the lambda is asked, so it sees sizes 1, 2 and 3 as blocked and
    // lets the fourth through. That one is the candidate at +30 degrees.
    w.ground.blocked = [&](const Pos2&) { return w.ground.walks.size() < 4; };
    BBPFireInfantery::calculateAwayPosition(Vec3(3, 0, 4), Vec3(0, 0, 0), 0, result, 15.0f);
    EXPECT_EQ(w.ground.walks.size(), 4u);
    EXPECT_EQ(result, Vec3(w.ground.walks[3].x, 0, w.ground.walks[3].y));

    // From and threat almost on one spot: straight away is +x.
    w.ground.walks.clear();
    w.ground.blocked = nullptr;
    BBPFireInfantery::calculateAwayPosition(Vec3(10.2f, 7, 20), Vec3(10, 0, 20), 0, result, 15.0f);
    // 25 is the threat's x of 10 plus 15. Counted from the bot at 10.2 it would be 25.2. The bot's
    // height of 7 is dropped as well: the result lies at y = 0.
    EXPECT_NEAR(result.x, 25.0f, 1e-4f);
    EXPECT_NEAR(result.z, 20.0f, 1e-4f);
    EXPECT_EQ(result.y, 0.0f);
}

TEST_F(FireInfantery, FiringPoseIsTheLowestWithAFreeLineAndItsDistance)
{
    struct Row {
        float distance;
        bool soldierType;
        float blockedBelow; // lines from an eye lower than this are blocked
        bool found;
        SoldierPose pose;
    };
    // With a free line the distance picks the pose: standing at 10 m, crouching at 30, lying at
    // 50. At 50 m a block below 0.5 rules out the lying eye and the next pose up is taken, while a
    // block below 2 rules out the standing one too and nothing is found. The last row has a clear
    // line but a shooter without the soldier type, which also finds nothing.
    const Row rows[] = {
        {10.0f, true, 0.0f, true, SPStanding}, {30.0f, true, 0.0f, true, SPCrouching},
        {50.0f, true, 0.0f, true, SPLying},    {50.0f, true, 0.5f, true, SPCrouching},
        {50.0f, true, 2.0f, false, SPStanding}, {50.0f, false, 0.0f, false, SPStanding},
    };
    for (const Row& row : rows) {
        Soldier& s = soldier(Vec3(0, 0, 0));
        s.record.m_types = row.soldierType ? 1u << ITSoldier : 0u;
        Thing& t = target(Vec3(row.distance, 0, 0));
        w.environment.blocked = [&](const Vec3& from, const Vec3&) { return from.y < row.blockedBelow; };
        // The output starts as the opposite of what is expected, so a function that never writes
        // it fails the row. The same trick serves the flags of getWeaponFiringPosition below.
        bool found = !row.found;
        SoldierPose pose = SPStanding;
        getFiringPose(found, pose, &s.record, &t.record, Vec3(row.distance, 1, 0), false);
        EXPECT_EQ(found, row.found) << row.distance << " " << row.blockedBelow;
        // The pose has no meaning when none was found, so the pose column of those rows is only a
        // filler.
        if (row.found) {
            EXPECT_EQ(pose, row.pose) << row.distance << " " << row.blockedBelow;
        }
    }
    // Skipping the line test ignores what blocks.
    Soldier& s = soldier(Vec3(0, 0, 0));
    Thing& t = target(Vec3(50, 0, 0));
    w.environment.blocked = [](const Vec3&, const Vec3&) { return true; };
    bool found = false;
    SoldierPose pose = SPStanding;
    // The last argument skips the line test. With everything blocked the result is still lying,
    // the pose that 50 m gives on a free line.
    getFiringPose(found, pose, &s.record, &t.record, Vec3(50, 1, 0), true);
    EXPECT_TRUE(found);
    EXPECT_EQ(pose, SPLying);
}

TEST_F(FireInfantery, AttackPortalIsTheCheapestOfTheTargetSector)
{
    House house(w.pool, Vec3(100, 0, 0));
    Soldier& s = soldier(Vec3(60, 0, 0));
    Thing& t = target(Vec3(100, 0, 0));
    Arm& grenade = s.arm(w.kit.grenade);
    // The house is passed in two places, before and after the target's record. Given only in the
    // first place the answer is portal 0. Given in both or in neither there is no portal to attack
    // and the answer is -1.
    EXPECT_EQ(getAttackPortal(&s.record, &grenade, &house.record, nullptr, &t.record, nullptr, nullptr), 0);
    EXPECT_EQ(getAttackPortal(&s.record, &grenade, &house.record, nullptr, &t.record, &house.record, nullptr), -1);
    EXPECT_EQ(getAttackPortal(&s.record, &grenade, nullptr, nullptr, &t.record, nullptr, nullptr), -1);
    // The soldier stands west of the house: the west door is nearer.
    EXPECT_EQ(getAttackPortal(&s.record, &grenade, nullptr, nullptr, &t.record, &house.record, nullptr), 0);
    // From the east the east door is.
    s.place(Vec3(140, 0, 0));
    EXPECT_EQ(getAttackPortal(&s.record, &grenade, nullptr, nullptr, &t.record, &house.record, nullptr), 1);
}

TEST_F(FireInfantery, PortalFiringPositionLiesInTheRangeBandInFrontOfThePortal)
{
    House house(w.pool, Vec3(100, 0, 0));
    Soldier& s = soldier(Vec3(60, 0, 0));
    Thing& t = target(Vec3(100, 0, 0));
    Arm& grenade = s.arm(w.kit.grenade);
    // The function draws its distance from mox2::Rand. The copy yields the same number beforehand,
    // so the exact position can be worked out below instead of only its range.
    mox2::Random copy = mox2::Rand;
    const float r = uniform(copy);
    Vec3 position, direction;
    ASSERT_TRUE(getPortalFiringPosition(position, direction, &s.record, s.mobile, &grenade, &t.record,
                                        &house.record, nullptr, 0));
    // From the door at x = 95 out to 5 to 30 m along -x.
    EXPECT_NEAR(position.x, 95.0f - (5.0f + 25.0f * r), 1e-3f);
    EXPECT_EQ(position.y, 1.0f);
    EXPECT_NEAR(position.z, 0.0f, 1e-5f);
    EXPECT_NEAR(direction.x, 1.0f, 1e-5f);
    EXPECT_FALSE(getPortalFiringPosition(position, direction, &s.record, s.mobile, &grenade, &t.record,
                                         &house.record, nullptr, 2))
        << "no such portal";
    // -1 is what getAttackPortal returns when it finds nothing, so its result can be passed on
    // without a check in between and is turned down here.
    EXPECT_FALSE(getPortalFiringPosition(position, direction, &s.record, s.mobile, &grenade, &t.record,
                                         &house.record, nullptr, -1));
}

TEST_F(FireInfantery, IndirectCloseToPositionsKeepTheAimPointInTheRangeBand)
{
    Soldier& s = soldier(Vec3(0, 0, 0));
    // The record stands at 100 m in every row while the spotted point varies. The aim point
    // follows the spotted point, which shows that the function works from where the target was
    // seen and not from where it is.
    Thing& t = target(Vec3(100, 0, 0));
    Arm& grenade = s.arm(w.kit.grenade); // 5 to 30 m
    struct Row {
        float spotted;
        bool moves;
        float x; // of the position
    };
    // The aim point is 10 m short: e = spotted - 10.
    const Row rows[] = {{12.0f, true, -6.0f}, {25.0f, false, 0.0f}, {60.0f, true, 48.0f}};
    for (const Row& row : rows) {
        Vec3 position(-1, -1, -1), aim;
        EXPECT_EQ(getIndirectWeaponCloseToFiringPositions(position, aim, &s.record, s.mobile, &grenade, &t.record,
                                                          Vec3(row.spotted, 0, 0)),
                  row.moves);
        EXPECT_NEAR(aim.x, row.spotted - 10.0f, 1e-4f);
        if (row.moves) {
            EXPECT_NEAR(position.x, row.x, 1e-4f) << row.spotted;
        }
    }
}

TEST_F(FireInfantery, WeaponFiringPositionTellsWhetherToMove)
{
    Soldier& s = soldier(Vec3(0, 0, 0));
    struct Row {
        float minRange, maxRange, distance;
        bool tooFar, mustMove;
        float x; // of the position, when one is given
    };
    // An x of -1 is the value the position is filled with before the call, so those rows demand
    // that it is left alone. Being out of reach and having to move are told apart: with a minimum
    // of 0 a target at 60 m is reported as too far and asks for no move.
    const Row rows[] = {
        {0.0f, 50.0f, 60.0f, true, false, -1.0f},  // short minimum: out of reach
        {20.0f, 50.0f, 10.0f, false, true, -1.0f}, // too close: no position
        {20.0f, 50.0f, 80.0f, false, true, 63.0f}, // 3 m inside the minimum from the target
        {20.0f, 50.0f, 30.0f, false, false, -1.0f},
    };
    for (const Row& row : rows) {
        WeaponTemplate t;
        t.m_minRange = row.minRange;
        t.m_maxRange = row.maxRange;
        Arm& weapon = s.arm(t);
        // The local name hides the fixture's method, hence the explicit this.
        Thing& target = this->target(Vec3(row.distance, 0, 0));
        bool tooFar = !row.tooFar, mustMove = !row.mustMove;
        Vec3 position(-1, -1, -1);
        getWeaponFiringPosition(tooFar, mustMove, position, &s.record, s.mobile, &weapon, &target.record);
        EXPECT_EQ(tooFar, row.tooFar) << row.distance;
        EXPECT_EQ(mustMove, row.mustMove) << row.distance;
        EXPECT_NEAR(position.x, row.x, 1e-4f) << row.distance;
    }
}

// ---------------------------------------------------------- The tactics

TEST_F(FireInfantery, ADirectWeaponFiresItsDrawnShotCount)
{
    struct Row {
        WeaponTemplate* weapon;
        int magazine; // of the template
        int lowest, highest;
    };
    // The pistol fires 2 + 3r shots, cut to a whole number, so 2 to 4. The burst weapon fires 1 +
    // r times the magazine less one: 1 to 29 for a magazine of 30. A magazine of 0 counts as 10,
    // giving 1 to 9. The draw stays below 1, which is why the upper ends are 4, 29 and 9 and not
    // 5, 30 and 10.
    const Row rows[] = {{&w.kit.pistol, 0, 2, 4}, {&w.kit.rifle, 30, 1, 29}, {&w.kit.rifle, 0, 1, 9}};
    for (const Row& row : rows) {
        for (const std::int32_t seed : {11, 123456789, 987654321}) {
            Soldier& s = soldier(Vec3(0, 0, 0));
            s.arm(*row.weapon);
            // Two rows share the rifle's template, so the magazine size is written anew for each
            // run.
            row.weapon->m_initialAmmo = row.magazine;
            Thing& t = target(Vec3(50, 0, 0));
            BotMain& b = bot(s);
            spot(b, t);
            // The seed is set after the whole set-up, immediately before the copy, so that the
            // copy and createPlan start from the same state.
            mox2::Rand.mState = seed;
            mox2::Random copy = mox2::Rand;
            // The tactic is drawn first and the shot count second. A further draw put before
            // either of them in the pattern would shift the expected count here and the chosen
            // modes in the seeded tests below.
            uniform(copy); // the decision
            const float r = uniform(copy);
            const int expected = row.weapon->m_burst
                                     ? static_cast<int>(1.0f + r * static_cast<float>((row.magazine < 1 ? 10 : row.magazine) - 1))
                                     : static_cast<int>(2.0f + 3.0f * r);
            auto* plan = dynamic_cast<BAPIWFire*>(fire(b, t));
            ASSERT_NE(plan, nullptr);
            EXPECT_EQ(data(b).mode, 1);
            EXPECT_EQ(data(b).phase, 3);
            // The formula repeats the float arithmetic of the pattern, cut included, so the count
            // must match exactly. The bounds after it guard the formula itself.
            EXPECT_EQ(state(b).shots, expected);
            EXPECT_GE(state(b).shots, row.lowest);
            EXPECT_LE(state(b).shots, row.highest);
            EXPECT_EQ(plan->m_target, t.handle);
            EXPECT_EQ(plan->m_firstValue, 0) << "the fire arm's id";
            EXPECT_FALSE(plan->m_firstFlag);
            EXPECT_FALSE(plan->m_secondFlag);
            EXPECT_EQ(plan->parent, &pattern);
        }
    }
}

TEST_F(FireInfantery, ThrowsAreRationedByTheHistoryAndTheCoolDown)
{
    // Moving to a portal (mode 6), the next draws pass over mode 1 (0.2
    // after a move) and would take mode 2 (0.5 with an indirect line).
    const std::int32_t seed = stateWhere([](float a, float b, float) { return a > 0.2f && b < 0.5f; });
    struct Row {
        std::vector<int> history; // newest first
        float sinceThrow;         // seconds since the last throw set-up, cool-down 5
        int mode;
    };
    // A throw is barred while the newest entry is a throw, as in {2, 3} and {3}. In {6, 2} a move
    // came after it, so throwing is allowed again. With an empty history only the clock counts: 3
    // s since the last throw is less than the cool-down of 5 and the bot keeps moving, 5.5 s is
    // enough.
    const Row rows[] = {
        {{}, 60.0f, 2},    {{6, 2}, 60.0f, 2}, {{2, 3}, 60.0f, 6},
        {{3}, 60.0f, 6},   {{}, 3.0f, 6},     {{}, 5.5f, 2},
    };
    w.environment.indirect = true;
    w.timer.gameTime = 100.0f;
    for (const Row& row : rows) {
        Soldier& s = soldier(Vec3(0, 0, 0));
        s.arm(w.kit.pistol);
        s.arm(w.kit.grenade);
        Thing& t = target(Vec3(20, 0, 0));
        // Weapon 1 is the grenade, because slots follow the order in which the soldier was armed.
        // The position 80 m off keeps the move from ending by arrival.
        BotMain& b = onTheWay(s, t, 1, Vec3(-80, 0, 0));
        auto& D = data(b);
        auto& S = state(b);
        // The last call lies 1 s back. After a pause of more than 5 s the pattern would forget the
        // history and the cool-down, and the rows would no longer test the rationing.
        D.lastCall = 99.0f;
        D.decisionTime = 100.0f - row.sinceThrow;
        D.coolDown = 5.0f;
        for (int mode : row.history)
            D.history.push_back({mode});
        mox2::Rand.mState = seed;
        adopt(b, pattern.createPlan(&b));
        EXPECT_EQ(D.mode, row.mode) << row.history.size() << " " << row.sinceThrow;
        if (row.mode == 2) {
            EXPECT_EQ(D.phase, 3);
            // Setting up a throw stamps the current time and draws a new cool-down of 5 to 10 s,
            // so the next throw is held back from this moment on. A throw is a single shot.
            EXPECT_EQ(D.decisionTime, 100.0f);
            EXPECT_GE(D.coolDown, 5.0f);
            EXPECT_LE(D.coolDown, 10.0f);
            EXPECT_EQ(S.shots, 1);
        }
    }
}

TEST_F(FireInfantery, ASoldierTooCloseBacksAwayToTwiceTheMinimumRangePlusFive)
{
    for (const bool open : {true, false}) {
        // An empty function blocks nothing. In the second round every away point is blocked and
        // the search gives back the soldier's own place.
        w.ground.blocked = open ? std::function<bool(const Pos2&)>() : [](const Pos2&) { return true; };
        Soldier& s = soldier(Vec3(2, 0, 0));
        s.arm(w.kit.pistol); // minimum range 5
        Thing& t = target(Vec3(0, 0, 0));
        BotMain& b = bot(s);
        spot(b, t);
        auto* plan = dynamic_cast<BAPIWFire*>(fire(b, t));
        ASSERT_NE(plan, nullptr);
        const auto& S = state(b);
        EXPECT_EQ(data(b).phase, 2);
        EXPECT_TRUE(S.movingAway);
        EXPECT_TRUE(plan->m_secondFlag) << "the root says the bot is backing off";
        EXPECT_TRUE(S.hasLookAt);
        EXPECT_EQ(S.lookAt, Vec3(0, 0, 0)) << "the target where the away point was chosen";
        if (open) {
            // Twice the minimum of 5 plus 5 makes 15 m, counted from the target at the origin.
            // Counted from the soldier at x = 2 it would be 17.
            EXPECT_NEAR(S.position.x, 15.0f, 1e-4f);
            EXPECT_NEAR(S.position.z, 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(S.position, Vec3(2, 0, 0));
        }
    }
}

TEST_F(FireInfantery, HistoryKeepsTheNewestEight)
{
    Soldier& s = soldier(Vec3(0, 0, 0));
    s.arm(w.kit.pistol);
    Thing& t = target(Vec3(30, 0, 0));
    BotMain& b = bot(s);
    spot(b, t);
    pattern.init(&b, t.handle, -1, false, false);
    state(b).target = t.handle;
    auto& D = data(b);
    // Nine entries alternate 6, 5, 6 and so on, and the 7 makes ten. Cut to eight, the list ends
    // with the entry for k = 7, a 5. The front is still the first 6, so this call adds no entry of
    // its own.
    for (int k = 0; k < 9; ++k)
        D.history.push_back({k % 2 ? 5 : 6});
    D.history.push_back({7}); // the oldest
    adopt(b, pattern.createPlan(&b));
    ASSERT_EQ(D.history.size(), 8u);
    EXPECT_EQ(D.history.front().mode, 6);
    EXPECT_EQ(D.history.back().mode, 5);
}

TEST_F(FireInfantery, ANewTargetOrALongPauseClearsTheTacticalMemory)
{
    struct Row {
        bool sameTarget;
        float sinceLastCall;
        bool cleared;
    };
    // The pause that clears the memory lies between 4 and 5.5 s for an unchanged target. Another
    // target clears it even 1 s after the last call. The handle plus one serves only as a value
    // that differs.
    for (const Row row : {Row{true, 4.0f, false}, Row{false, 1.0f, true}, Row{true, 5.5f, true}}) {
        Soldier& s = soldier(Vec3(0, 0, 0));
        s.arm(w.kit.pistol);
        Thing& t = target(Vec3(30, 0, 0));
        BotMain& b = bot(s);
        spot(b, t);
        w.timer.gameTime = 100.0f;
        pattern.init(&b, t.handle, -1, false, false);
        state(b).target = row.sameTarget ? t.handle : t.handle + 1;
        auto& D = data(b);
        D.lastCall = 100.0f - row.sinceLastCall;
        D.history = {{5}, {6}};
        D.coolDown = 7.0f;
        adopt(b, pattern.createPlan(&b));
        EXPECT_EQ(D.history.empty(), row.cleared) << row.sameTarget << " " << row.sinceLastCall;
        EXPECT_EQ(D.coolDown, row.cleared ? 0.0f : 7.0f);
        // The time of the call is stored in every row, cleared or not, since the next pause is
        // measured from it.
        EXPECT_EQ(D.lastCall, 100.0f);
    }
}

TEST_F(FireInfantery, ABotNearItsStoredPositionGetsANewPlanAtEveryCall)
{
    // Nowhere to back away to: the stored position stays where the bot stood.
    w.ground.blocked = [](const Pos2&) { return true; };
    Soldier& s = soldier(Vec3(0, 0, 0));
    // The bound of 5.7 is compared with the squared distance to the stored position. A bot that
    // stays put has 0 and gets a new plan. One that has gone 3 m has 9 and keeps the old plan.
    s.arm(w.kit.pistol); // minimum range 5: the bound is 5.7
    Thing& t = target(Vec3(40, 0, 0));
    BotMain& b = bot(s);
    spot(b, t);
    // Plans come from pools: a kept plan is told by a mark on it.
    auto mark = [](BotScript* plan) { return plan ? &static_cast<BAPIWFire*>(plan)->m_fireMode : nullptr; };
    ASSERT_NE(fire(b, t), nullptr);
    *mark(b.getPlan()) = 99;
    ASSERT_NE(fire(b, t), nullptr);
    // A newly built plan carries -1 in this field, so finding -1 proves the rebuild, and finding
    // 99 further down proves that the marked plan was kept.
    EXPECT_EQ(*mark(b.getPlan()), -1) << "0 < 5.7: rebuilt";
    *mark(b.getPlan()) = 99;
    s.place(Vec3(0, 0, 3));
    ASSERT_NE(fire(b, t), nullptr);
    EXPECT_EQ(*mark(b.getPlan()), 99) << "9 > 5.7: kept";
    // Another behaviour's plan is always replaced.
    delete b.getPlan();
    b.setPlan(new BAPCombinerSerial(3));
    // At 6 m the squared distance is 36, far above the bound, so distance alone would keep the
    // plan. What forces the new one is that the bot's plan is not of the pattern's own kind.
    s.place(Vec3(0, 0, 6));
    ASSERT_NE(fire(b, t), nullptr);
    EXPECT_NE(dynamic_cast<BAPIWFire*>(b.getPlan()), nullptr);
    EXPECT_EQ(data(b).mode, 1);
}

// A soldier whose unit asks for it is fought through the vehicle it sits in,
// once the bot has spotted that vehicle; until then, or when its unit does
// not ask, the soldier itself.
TEST_F(FireInfantery, ASeatedSoldierAskingForItIsFoughtThroughItsVehicle)
{
    // The template is reference counted, so the deleter calls release instead of deleting it. It
    // is declared before the fleet and is therefore destroyed after it, which keeps it alive for
    // the body that ends up among the fleet's roots.
    std::unique_ptr<mox2::world::QZSoldierTemplate, void (*)(mox2::world::QZSoldierTemplate*)> soldierTemplate{
        new mox2::world::QZSoldierTemplate(), [](mox2::world::QZSoldierTemplate* t) { t->release(); }};
    worldtest::FakePlayer sitter("sitter", 50, 2);
    knowledgetest::ScoutCars fleet(2, 1);
    knowledgetest::ScoutCar car = fleet.build(0, Vec3(40, 0, 0));
    car.record->addPlugIn(new Physical());

    AITemplate crewTemplate{"crew"};
    auto* crewUnit = new AITemplateUnit();
    crewUnit->m_alwaysTargetSoldier = true;
    crewTemplate.addPlugIn(crewUnit);
    auto* body = new mox2::world::QZSoldier(soldierTemplate.get());
    AIObject* crew = crewTemplate.createObject(2, body);
    // The body takes its own reference to the AI object. The test then gives up the one it got
    // from createObject, and the pointer stays usable only because the body still holds the
    // object.
    body->setComponent(IID_IAIObject, crew);
    crew->release();
    crew->init();
    const auto crewHandle = static_cast<AIHandle>(crew->createInformation(1));
    Information* crewRecord = resolveInformation(crewHandle);
    ASSERT_NE(crewRecord, nullptr);
    crewRecord->addPlugIn(new Physical());
    // The link the pattern follows is built here: the fake player controls the soldier's body, and
    // the player sits on the car's driver position. From the soldier one gets to the seat and from
    // there to the car.
    sitter.vehicle = body;
    car.driver->enter(&sitter, false);
    ASSERT_TRUE(car.driver->isOccupied());

    Soldier& s = soldier(Vec3(0, 0, 0));
    s.arm(w.kit.pistol);
    BotMain& b = bot(s);
    // Only the soldier is spotted so far. The car is there and occupied, but the bot does not know
    // it yet, so it cannot become the target.
    b.event_SpottedEnemyObject(crewHandle, Vec3(), 0, crewRecord);
    pattern.init(&b, crewHandle, -1, false, false);
    ASSERT_NE(adopt(b, pattern.createPlan(&b)), nullptr);
    EXPECT_EQ(state(b).target, crewHandle) << "the vehicle unseen: the soldier";

    // The first plan has marked the soldier as fired at. The mark is taken off so that the checks
    // below show which record the next call marks.
    b.getSpottedObjectFromHandle(crewHandle)->firedAt = false;
    b.event_SpottedEnemyObject(car.handle(), Vec3(), 0, car.record);
    ASSERT_NE(adopt(b, pattern.createPlan(&b)), nullptr);
    EXPECT_EQ(state(b).target, car.handle());
    EXPECT_TRUE(b.getSpottedObjectFromHandle(car.handle())->firedAt);
    EXPECT_FALSE(b.getSpottedObjectFromHandle(crewHandle)->firedAt);

    // The flag is read anew at each createPlan, so changing it on the unit switches the target
    // back without another init.
    crewUnit->m_alwaysTargetSoldier = false;
    ASSERT_NE(adopt(b, pattern.createPlan(&b)), nullptr);
    EXPECT_EQ(state(b).target, crewHandle) << "a unit that does not ask: the soldier";

    delete b.getPlan();
    b.setPlan(nullptr);
    // The body is taken off the parent it got when it entered the car before the fleet receives it
    // as a root, so it does not belong to two owners.
    body->m_parent->removeChild(body);
    fleet.roots.push_back(body);
}

TEST_F(FireInfantery, ALostTargetEndsTheBurstOnlyAfterItsDrawnLimit)
{
    struct Row {
        float lostFor;
        bool ends;
    };
    // The limit is drawn between 5 and 20 s. 4.9 s lies below every possible draw and 20.5 s above
    // every one, so the outcome does not depend on the generator.
    for (const Row row : {Row{4.9f, false}, Row{20.5f, true}}) {
        Soldier& s = soldier(Vec3(0, 0, 0));
        s.arm(w.kit.pistol);
        Thing& t = target(Vec3(40, 0, 0));
        BotMain& b = bot(s);
        auto& record = spot(b, t);
        w.timer.gameTime = 50.0f;
        ASSERT_NE(fire(b, t), nullptr);
        ASSERT_EQ(data(b).phase, 3);
        // The mark works as a tripwire: setting up a burst writes the baseline again, so a value
        // other than 1000 afterwards means that the old burst ended and a new one began. The mode
        // cannot tell, as it is 1 in both cases.
        data(b).shotsBaseline = 1000; // a fresh burst sets it again
        // The step of 3 m starts the count of time without a shot again. Otherwise 20.5 s on one
        // spot would end the burst as an aiming failure and hide what the lost target does.
        s.place(Vec3(0, 0, 3));
        record.lostSight = true;
        record.lostSightTime = 50.0f;
        w.timer.gameTime = 50.0f + row.lostFor;
        // Within 5 s the data stays; the limit lies between 5 and 20 s.
        data(b).lastCall = w.timer.gameTime;
        fire(b, t);
        EXPECT_EQ(data(b).shotsBaseline != 1000, row.ends) << row.lostFor;
        EXPECT_EQ(data(b).mode, 1);
    }
}

// A trigger held all the while, by a team mate in the line for one, would
// keep a standing bot at his target until it died: 8 s standing without a
// shot is an aiming failure, which ends the burst (a fresh one is set up)
// and has the behaviour leave the target alone a while. A shot or a step of
// more than a metre starts the count again.
TEST(FireInfanteryHeldFire, StandingWithoutAShotFails)
{
    struct Row {
        const char* name;
        std::int32_t shots;
        Vec3 at;
        float time;
        bool fails;
    };
    // The count began at 50 s, so the rows stand for 7.5 and 8.5 s against a limit of 8. The
    // second row has also shifted by 0.5 m on both axes, about 0.71 m in all, which is still less
    // than the metre that would count as a step.
    const Row rows[] = {
        {"standing 7.5 s without a shot", 4, Vec3(0.5f, 0, 0), 57.5f, false},
        {"standing 8.5 s without a shot", 4, Vec3(0.5f, 0, 0.5f), 58.5f, true},
        {"a shot fired", 5, Vec3(), 58.5f, false},
        {"walked 1.5 m", 4, Vec3(0, 0, 1.5f), 58.5f, false},
    };
    for (const Row& row : rows) {
        BBPFireInfantery::Data data;
        data.lastShotCount = 4;
        data.lastShotTime = 50.0f;
        EXPECT_EQ(detectAimingFailure(data, row.shots, row.at, row.time), row.fails) << row.name;
        // This picks the two rows that start the count again, the one with a fifth shot and the
        // one that walked 1.5 m. Both must move the stored time on to the present and not merely
        // report no failure.
        if (row.shots != 4 || row.at.z > 1.0f) {
            EXPECT_EQ(data.lastShotTime, row.time) << row.name << ": the count starts again";
        }
    }
}

TEST_F(FireInfantery, ABurstStandingWithoutAShotEndsAfterEightSeconds)
{
    struct Row {
        float speed; // m/s
        float stood;
        bool ends;
    };
    for (const Row row : {Row{0.0f, 7.5f, false}, Row{0.0f, 8.5f, true}, Row{1.0f, 8.5f, false}}) {
        Soldier& s = soldier(Vec3(0, 0, 0));
        s.arm(w.kit.rifle);
        Thing& t = target(Vec3(40, 0, 0));
        BotMain& b = bot(s);
        spot(b, t);
        w.timer.gameTime = 50.0f;
        ASSERT_NE(fire(b, t), nullptr);
        ASSERT_EQ(data(b).phase, 3);
        data(b).shotsBaseline = 1000; // a fresh burst sets it again
        // Called every 2 s or so, as a bot in the fire behaviour is.
        for (float at = 52.0f; at < 50.0f + row.stood; at += 2.0f) {
            w.timer.gameTime = at;
            data(b).lastCall = at;
            s.place(Vec3(0, 0, row.speed * (at - 50.0f)));
            fire(b, t);
        }
        w.timer.gameTime = 50.0f + row.stood;
        data(b).lastCall = w.timer.gameTime;
        s.place(Vec3(0, 0, row.speed * row.stood));
        fire(b, t);
        EXPECT_EQ(data(b).shotsBaseline != 1000, row.ends) << row.speed << " m/s, " << row.stood << " s";
        EXPECT_EQ(data(b).mode, 1);
        // An ended burst is followed at once by a new one in the same call, so mode and phase look
        // alike in all rows and only the baseline differs.
        EXPECT_EQ(data(b).phase, 3);
    }
}

// A bot that turns from one enemy to the next every few seconds and never
// fires stands as long as one that keeps his target: the count goes on
// across the changes of target.
TEST_F(FireInfantery, TheTimeWithoutAShotGoesOnAcrossTargets)
{
    Soldier& s = soldier(Vec3(0, 0, 0));
    s.arm(w.kit.rifle);
    Thing& one = target(Vec3(40, 0, 0));
    Thing& two = target(Vec3(0, 0, 40));
    BotMain& b = bot(s);
    spot(b, one);
    spot(b, two);
    w.timer.gameTime = 50.0f;
    ASSERT_NE(fire(b, one), nullptr);
    // A change of target clears the history and the cool-down, but this time has to survive it. If
    // it were cleared along with them, a bot switching every 2 s would never reach the limit.
    const float started = data(b).lastShotTime;
    for (const auto& [at, aim] : {std::pair{52.0f, &two}, {54.0f, &one}, {56.0f, &two}}) {
        w.timer.gameTime = at;
        data(b).lastCall = at;
        fire(b, *aim);
        EXPECT_EQ(data(b).lastShotTime, started) << at << " s: the count goes on";
    }
    w.timer.gameTime = 58.5f;
    data(b).lastCall = 58.5f;
    fire(b, two);
    EXPECT_EQ(data(b).lastShotTime, 58.5f) << "8.5 s without a shot: an aiming failure, the count starts again";
}

// A move to a position ends when the bot arrives, or when the decision
// takes another mode: a burst, worth a fifth after a move, beats the draw.
// Standing on the way without a shot does not end it: the time without a
// shot is counted in the firing phases.
TEST_F(FireInfantery, AMoveEndsOnArrivalOrByTheDecisionNotByTheTimeWithoutAShot)
{
    // After a move the burst is weighed at 0.2 against the first draw. One seed draws above it and
    // the move goes on, the other draws below it and the burst takes over.
    const std::int32_t passes = stateWhere([](float a, float, float) { return a > 0.2f; });
    const std::int32_t takes = stateWhere([](float a, float, float) { return a < 0.2f; });
    struct Row {
        const char* name;
        Vec3 position; // to go to
        std::int32_t seed;
        int mode;
        std::size_t history;
    };
    // A position 0.5 m away lies within the arrival radius of 1.5 m that onTheWay sets. Arriving
    // completes the move and puts it into the history. A move broken off by the draw leaves the
    // history empty.
    const Row rows[] = {
        {"on the way, the draw passes over the burst", Vec3(-80, 0, 0), passes, 6, 0},
        {"on the way, the draw takes the burst", Vec3(-80, 0, 0), takes, 1, 0},
        {"arrived", Vec3(0.5f, 0, 0), passes, 1, 1},
    };
    for (const Row& row : rows) {
        Soldier& s = soldier(Vec3(0, 0, 0));
        s.arm(w.kit.rifle);
        Thing& t = target(Vec3(20, 0, 0));
        BotMain& b = onTheWay(s, t, 0, row.position);
        auto& D = data(b);
        w.timer.gameTime = 120.0f;
        D.lastCall = 119.0f;
        // He has stood 20 s where he is without a shot.
        D.lastShotCount = 0;
        // 20 s without a shot is well beyond the 8 s limit, so the move would end here if the
        // moving phase looked at this count. The check on lastShotTime below shows that the phase
        // does not touch it either.
        D.lastShotTime = 100.0f;
        D.lastShotPosition = Vec3(0, 0, 0);
        mox2::Rand.mState = row.seed;
        adopt(b, pattern.createPlan(&b));
        EXPECT_EQ(D.mode, row.mode) << row.name;
        EXPECT_EQ(D.history.size(), row.history) << row.name;
        if (row.mode == 6) {
            EXPECT_EQ(D.phase, 1) << row.name;
            EXPECT_EQ(D.lastShotTime, 100.0f) << row.name;
        }
    }
}

TEST_F(FireInfantery, FailuresKeepOrDropThePlanAsTheyShould)
{
    Soldier& s = soldier(Vec3(0, 0, 0));
    Thing& t = target(Vec3(3, 0, 0));
    BotMain& b = bot(s);
    auto& record = spot(b, t);
    // Without any strength against the target no weapon can be chosen, although the range of 100 m
    // would do. This is a failure of this target and not of the bot: the plan is kept, the target
    // is marked down in its record and the pattern stays initiated.
    WeaponTemplate harmless; // no strength against soldiers
    harmless.m_maxRange = 100.0f;
    s.arm(harmless);
    auto* kept = new BAPCombinerSerial(3);
    b.setPlan(kept);
    pattern.init(&b, t.handle, -1, false, false);
    EXPECT_EQ(pattern.createPlan(&b), kept);
    EXPECT_EQ(record.hitCount, -100);
    EXPECT_TRUE(record.firedAt);
    EXPECT_TRUE(pattern.isInitiated(&b));

    // A target without its physical view: not initiated, plan kept.
    t.record.removePlugIn(IPTPhysical);
    // The failure takes two calls to play out. The first finds the target's physical view gone,
    // ends the initiation and still gives back the old plan. The second finds the bot not
    // initiated, removes the plan and returns null.
    EXPECT_EQ(pattern.createPlan(&b), kept);
    EXPECT_FALSE(pattern.isInitiated(&b));
    // Not initiated: the plan goes.
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_EQ(b.getPlan(), nullptr);

    // A stand form that does not fire builds nothing and leaves no plan.
    Soldier& standing = soldier(Vec3(0, 0, 0), false);
    standing.arm(w.kit.pistol);
    BotMain& still = bot(standing);
    Thing& ahead = target(Vec3(30, 0, 0));
    // createPlanInternal is called directly from here on, with the firing state filled in by hand,
    // because createPlan would choose a weapon and a shot count itself. Zero shots on a bot
    // without a mobile view is the stand form with nothing to fire.
    pattern.init(&still, ahead.handle, -1, false, false);
    state(still).target = ahead.handle;
    state(still).weapon = 0;
    state(still).shots = 0;
    still.setPlan(new BAPCombinerSerial(7));
    EXPECT_EQ(pattern.createPlanInternal(&still, false), nullptr);
    EXPECT_EQ(still.getPlan(), nullptr);
    // These are the five variables every plan begins with: weapon, target, aim valid, aim vector
    // and the zero of the reload test. They are added before it turns out that the form builds
    // nothing, and they are not taken back.
    EXPECT_EQ(still.getScriptContext()->getVariables().size(), 5u) << "the plan variables stay in the context";

    // A firing state without a weapon builds nothing.
    pattern.init(&b, t.handle, -1, false, false);
    state(b).target = t.handle;
    state(b).weapon = -1;
    b.setPlan(new BAPCombinerSerial(7));
    EXPECT_EQ(pattern.createPlanInternal(&b, false), nullptr);
    EXPECT_EQ(b.getPlan(), nullptr);
}

TEST_F(FireInfantery, APortalTacticWithoutAPortalDropsThePlan)
{
    // A grenadier cooling down after a throw, its target in a house without
    // doors: going in front of a door (0.4) is chosen and cannot be set up.
    House house(w.pool, Vec3(100, 0, 0));
    // The house is still a valid sector, only without portals. The tactic can therefore be chosen,
    // since the target is inside, and fails later when a portal is looked for.
    house.geometry.portals.count = 0;
    Soldier& s = soldier(Vec3(60, 0, 0));
    s.arm(w.kit.grenade);
    Thing& t = target(Vec3(100, 0, 0));
    auto* inside = new Mobile();
    // The target is in the house because its mobile view names the house's handle as its sector.
    // Its coordinates alone would not tell the pattern so.
    inside->sector = static_cast<int>(house.handle);
    t.record.addPlugIn(inside);
    BotMain& b = bot(s);
    spot(b, t);
    w.timer.gameTime = 20.0f;
    pattern.init(&b, t.handle, -1, false, false);
    state(b).target = t.handle;
    data(b).lastCall = 19.0f;
    // The last throw was set up at 18 s with a cool-down of 10, so at 20 s throwing is barred
    // until 28 and the choice falls to the door. The last call at 19 s and the matching target
    // keep this memory from being cleared.
    data(b).decisionTime = 18.0f;
    data(b).coolDown = 10.0f;
    b.setPlan(new BAPCombinerSerial(7));
    mox2::Rand.mState = stateWhere([](float a, float, float) { return a < 0.4f; });
    EXPECT_EQ(pattern.createPlan(&b), nullptr);
    EXPECT_EQ(b.getPlan(), nullptr);
    // The mode is already stored when the set-up fails, but the phase stays 0: the tactic is
    // chosen and not begun.
    EXPECT_EQ(data(b).mode, 6);
    EXPECT_EQ(data(b).phase, 0);
    EXPECT_EQ(data(b).portal, -1);
}

TEST_F(FireInfantery, AGrenadierWithoutMobileViewThrowsShortOfWhereTheTargetWasSeen)
{
    // No indirect line at the target itself (0.05, passed over), one short
    // of it (0.5, taken).
    Soldier& s = soldier(Vec3(0, 0, 0), false);
    s.arm(w.kit.grenade);
    Thing& t = target(Vec3(40, 0, 0));
    BotMain& b = bot(s);
    spot(b, t);
    // The target at x = 40 fails this test and the point 10 m short of it, at x = 30, passes. The
    // throw straight at the target is thus out and mode 4, the one that falls short, is left.
    w.environment.indirectTo = [](const Vec3& to) { return to.x < 39.0f; };
    mox2::Rand.mState = stateWhere([](float a, float b, float) { return a >= 0.05f && b < 0.5f; });
    ASSERT_NE(fire(b, t), nullptr);
    EXPECT_EQ(data(b).mode, 4);
    EXPECT_EQ(data(b).phase, 3);
    EXPECT_EQ(state(b).shots, 1);
    EXPECT_TRUE(state(b).hasLookAt);
    EXPECT_NEAR(state(b).lookAt.x, 30.0f, 1e-4f) << "10 m short of the spotted point";
}

TEST_F(FireInfantery, InitResetsTheMemoryOnlyTheFirstTime)
{
    Soldier& s = soldier(Vec3(0, 0, 0));
    BotMain& b = bot(s);
    pattern.init(&b, 5, 2, false, true);
    EXPECT_EQ(pattern.targets[b.getBotId()], 5u);
    EXPECT_EQ(pattern.preferredWeapons[b.getBotId()], 2);
    // The first init sets a cool-down of 10 s.
    EXPECT_EQ(data(b).coolDown, 10.0f);
    EXPECT_FALSE(pattern.firstFlag);
    EXPECT_FALSE(pattern.secondFlag);
    data(b).mode = 3;
    state(b).target = 5;
    pattern.init(&b, 6, 1, true, false);
    // The second init names target 6, yet the firing state still says 5. That difference is what
    // createPlan goes by when it decides whether the target has changed, so init must not
    // overwrite it.
    EXPECT_EQ(data(b).mode, 3);
    EXPECT_EQ(state(b).target, 5u);
    EXPECT_TRUE(pattern.firstFlag);
    EXPECT_EQ(pattern.getImplementationType(), 5);
}

// ----------------------------------------------------------- The plans

// The firing part, shared by every form that fires: pose, then while the
// target lives and shots remain, service (reload) or aim, trigger, count.
const char* const kFirePart = R"(BAPSTParallel
  BAPSTSoldierPose
  BAPSTIf(If)
    BAPSTIf(If)
      BAPSTParallel
        BAPSTIf(If)
          BAPSTTrigger NoTr StrtT 
        BAPSTIf(Else)
          
    BAPSTIf(Else)
      BAPSTSerial
        BAPSTWeaponWrapper
        BAPSTParallel
          BAPSTFinishedWrapper
          BAPSTAimAt
          %TRIGGER% NoTr StrtF 
        BAPSTParallel
          BAPSTIf(If)
            BAPSTParallel
              BAPSTNotifyBot
              BAPSTEvaluate
          BAPSTIf(Else)
            
          BAPSTResetControls
  BAPSTIf(Else)
    BAPSTPlanEnd
)";

// The head every plan starts with: reset, weapon change, reload first.
const char* const kHead = R"(BAPSTSerial
  BAPSTResetControls
  BAPSTChangeWeapon
  BAPSTIf(If)
    BAPSTTrigger NoTr StrtT 
  BAPSTIf(Else)
    
)";

// Moves an outline depth levels to the right and puts the trigger's name in place of the mark,
// which is 9 characters long. Padding goes before every line, blank ones included, as indented()
// does. A line is written only when its line break comes, so the text has to end with one or its
// last line is lost.
std::string shifted(const std::string& text, int depth, const std::string& trigger = "BAPSTTrigger")
{
    std::string out, line;
    const std::string pad(static_cast<std::size_t>(2 * depth), ' ');
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\n') {
            line += text[k];
            continue;
        }
        if (const auto at = line.find("%TRIGGER%"); at != std::string::npos)
            line.replace(at, 9, trigger);
        out += pad + line + "\n";
        line.clear();
    }
    return out;
}

TEST_F(FireInfantery, EachFormPrintsAsItsOutline)
{
    // Stand: no mobile view; with the radio call when the AI value is below 0.1.
    for (const bool radio : {false, true}) {
        Soldier& s = soldier(Vec3(0, 0, 0), false);
        s.arm(w.kit.pistol);
        Thing& t = target(Vec3(40, 0, 0));
        BotMain& b = bot(s);
        spot(b, t);
        // The radio call is drawn from the AI's own generator and not from mox2::Rand, so it has
        // to be seeded separately. The comparison with radio finds a draw below 0.1 for one round
        // and one of 0.1 or more for the other.
        w.aiMain.random.mState = stateWhere([&](float a, float, float) { return (a < 0.1f) == radio; });
        const std::string expected =
            shifted(kHead, 0) + (radio ? "  BAPSTSendMessage\n" : "") + shifted(kFirePart, 1);
        EXPECT_EQ(indented(print(fire(b, t), &b)), expected) << "radio " << radio;
    }
    w.aiMain.random.mState = stateWhere([](float a, float, float) { return a >= 0.1f; });

    // Assault: separate drive and aim inputs, a burst weapon.
    {
        Soldier& s = soldier(Vec3(0, 0, 0));
        // The rifle fires bursts and so gets the continuous trigger in the firing part. The pistol
        // in the other forms keeps the plain one.
        s.arm(w.kit.rifle);
        Thing& t = target(Vec3(50, 0, 0));
        BotMain& b = bot(s);
        spot(b, t);
        const std::string expected = shifted(kHead, 0) + R"(  BAPSTParallel
    BAPSTAimingWrapper
    BAPSTParallel
      BAPSTIf(If)
        BAPSTResetControls
      BAPSTIf(Else)
        BAPSTIf(If)
          BAPSTIf(If)
            BAPSTPlanEnd
          BAPSTIf(Else)
            BAPSTMoveTo
        BAPSTIf(Else)
          BAPSTMoveToObject
      BAPSTIf(If)
        BAPSTLookAt
      BAPSTIf(Else)
)" + shifted(kFirePart, 4, "BAPSTTriggerContinously");
        EXPECT_EQ(indented(print(fire(b, t), &b)), expected);
    }

    // Approach: drive and aim share an input.
    {
        Soldier& s = soldier(Vec3(0, 0, 0), true, true);
        s.arm(w.kit.pistol);
        Thing& t = target(Vec3(50, 0, 0));
        BotMain& b = bot(s);
        spot(b, t);
        const std::string expected = shifted(kHead, 0) + R"(  BAPSTIf(If)
    BAPSTParallel
      BAPSTIf(If)
        BAPSTTrigger NoTr StrtT 
      BAPSTIf(Else)
        BAPSTResetControls
      BAPSTSerial
        BAPSTMoveToObject
        BAPSTIf(If)
          BAPSTLookAt
        BAPSTIf(Else)
          
  BAPSTIf(Else)
    BAPSTParallel
      BAPSTResetControls
)" + shifted(kFirePart, 3);
        EXPECT_EQ(indented(print(fire(b, t), &b)), expected);
    }

    // Charging: the walk to 2 m and the firing run together, standing; a
    // weapon without an activation key and with automatic reload gets no
    // weapon change and no reloading.
    {
        Soldier& s = soldier(Vec3(0, 0, 0), true, true);
        // The charger is a copy, so that the changes do not reach the kit's pistol used by the
        // other forms. A charge possibility of 1 makes the charge certain, whatever is drawn.
        WeaponTemplate charger = w.kit.pistol;
        charger.setChargeTowards(true);
        charger.setChargePossibility(1.0f);
        charger.m_weaponActivate = mox2::io::PINone;
        s.arm(charger).autoReload = true;
        Thing& t = target(Vec3(50, 0, 0));
        BotMain& b = bot(s);
        spot(b, t);
        const std::string expected = R"(BAPSTSerial
  BAPSTResetControls
  BAPSTParallel
    BAPSTParallel
      BAPSTResetControls
      BAPSTParallel
        BAPSTIf(If)
          BAPSTIf(If)
            BAPSTParallel
              BAPSTResetControls
              BAPSTLookAt
          BAPSTIf(Else)
            BAPSTSerial
              BAPSTWeaponWrapper
              BAPSTParallel
                BAPSTAimAt
                BAPSTTrigger NoTr StrtF 
              BAPSTParallel
                BAPSTIf(If)
                  BAPSTParallel
                    BAPSTNotifyBot
                    BAPSTEvaluate
                BAPSTIf(Else)
                  
                BAPSTResetControls
        BAPSTIf(Else)
          BAPSTPlanEnd
    BAPSTParallel
      BAPSTSerial
        BAPSTMoveToObject
        BAPSTIf(If)
          BAPSTLookAt
        BAPSTIf(Else)
          
    BAPSTSoldierPose
)";
        EXPECT_EQ(indented(print(fire(b, t), &b)), expected);
    }

    // Position: a grenadier goes in front of a door of the target's house,
    // then throws from there at the door (one magazine: no reloading).
    {
        House house(w.pool, Vec3(100, 0, 0));
        Soldier& s = soldier(Vec3(60, 0, 0));
        // A single magazine leaves nothing to reload with, so the reload step is missing from the
        // head and from the firing part alike.
        s.arm(w.kit.grenade).m_mags = {3};
        Thing& t = target(Vec3(100, 0, 0));
        auto* inside = new Mobile();
        inside->sector = static_cast<int>(house.handle);
        t.record.addPlugIn(inside);
        BotMain& b = bot(s);
        spot(b, t);
        // Past the first throw (0.05) onto the door (8 / 9).
        mox2::Rand.mState = stateWhere([](float a, float b, float) { return a >= 0.05f && b < 0.88f; });
        // The first plan only walks: the phase is 1 and no shots are set yet. The limit of 0.88 in
        // the seed stays just below 8 / 9, about 0.889, so that rounding cannot tip the choice.
        EXPECT_EQ(indented(print(fire(b, t), &b)), "BAPSTSerial\n  BAPSTResetControls\n  BAPSTChangeWeapon\n  BAPSTMoveTo\n");
        EXPECT_EQ(data(b).mode, 3);
        EXPECT_EQ(data(b).phase, 1);
        EXPECT_EQ(state(b).shots, 0);
        EXPECT_EQ(data(b).portal, 0);

        // Putting the soldier on the chosen position makes the next call see him as arrived. It
        // goes on to phase 3 with one throw, and the plan now holds the walk and the firing part
        // after it.
        s.place(state(b).position);
        // No posture for a throw, nothing to service.
        const std::string fireStep = R"(BAPSTParallel
  BAPSTIf(If)
    BAPSTIf(If)
      BAPSTParallel
    BAPSTIf(Else)
      BAPSTSerial
        BAPSTWeaponWrapper
        BAPSTParallel
          BAPSTAimAt
          BAPSTTrigger NoTr StrtF 
        BAPSTParallel
          BAPSTIf(If)
            BAPSTParallel
              BAPSTNotifyBot
              BAPSTEvaluate
          BAPSTIf(Else)
            
          BAPSTResetControls
  BAPSTIf(Else)
    BAPSTPlanEnd
)";
        EXPECT_EQ(indented(print(fire(b, t), &b)),
                  "BAPSTSerial\n  BAPSTResetControls\n  BAPSTChangeWeapon\n  BAPSTMoveTo\n" + shifted(fireStep, 1));
        EXPECT_EQ(data(b).phase, 3);
        EXPECT_EQ(state(b).shots, 1);
        EXPECT_TRUE(state(b).hasLookAt);
        EXPECT_EQ(state(b).lookAt, Vec3(95, 1, 0)) << "the door's centre";
    }
}

TEST_F(FireInfantery, PlanVariablesComeInTheirOrderAndTheCounterEndsTheFiring)
{
    Soldier& s = soldier(Vec3(0, 0, 0), false);
    s.arm(w.kit.pistol); // two magazines: reloadable
    Thing& t = target(Vec3(40, 0, 0));
    BotMain& b = bot(s);
    spot(b, t);
    auto* plan = dynamic_cast<BAPIWFire*>(fire(b, t));
    ASSERT_NE(plan, nullptr);
    const int shots = state(b).shots;

    // weapon, target, aim valid, aim vector, the reload test's 0; then the
    // firing part: counter, shot count, magazine-empty 0, magazine count,
    // stop 0, count-condition 0, notify 1, counter step 1.
    std::vector<BotScriptVariable*> v(b.getScriptContext()->getVariables().begin(),
                                      b.getScriptContext()->getVariables().end());
    // Thirteen are the five of the head and the eight of the firing part. The checks go by
    // position, so a variable added or moved in the pattern shifts all those after it.
    ASSERT_EQ(v.size(), 13u);
    auto* weapon = dynamic_cast<BAPVariable<Weapon*>*>(v[0]);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->value, s.arms[0].get());
    auto* handle = dynamic_cast<BAPVariable<unsigned int>*>(v[1]);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->value, t.handle);
    ASSERT_NE(dynamic_cast<BAPVariable<bool>*>(v[2]), nullptr);
    auto* aimVector = dynamic_cast<BAPVariable<Vec3>*>(v[3]);
    ASSERT_NE(aimVector, nullptr);
    EXPECT_EQ(aimVector->value, Vec3(0, 1, 0));
    // The list starts at v[4]: the reload test's 0, then the counter in v[5], the drawn shots in
    // v[6], five further values up to the notify 1 in v[11], and the counter's step of 1 in v[12].
    const std::vector<int> ints{0, 0, shots, 0, 0, 0, 0, 1, 1};
    for (std::size_t k = 0; k < ints.size(); ++k) {
        auto* n = dynamic_cast<BAPVariable<int>*>(v[4 + k]);
        ASSERT_NE(n, nullptr) << k;
        EXPECT_EQ(n->value, ints[k]) << k;
    }

    // The firing part runs while fewer shots than drawn are counted.
    auto* root = dynamic_cast<BAPCombinerSerial*>(plan->getInner());
    ASSERT_NE(root, nullptr);
    auto* firing = dynamic_cast<BAPCombinerParallel*>(root->getChildren().back());
    ASSERT_NE(firing, nullptr);
    auto* keep = dynamic_cast<BAPFlowCIf*>(firing->getChildren().back());
    ASSERT_NE(keep, nullptr);
    auto* counter = static_cast<BAPVariable<int>*>(v[5]);
    EXPECT_TRUE(keep->getCondition()->evaluate(&b));
    counter->value = shots - 1;
    EXPECT_TRUE(keep->getCondition()->evaluate(&b));
    counter->value = shots;
    EXPECT_FALSE(keep->getCondition()->evaluate(&b));
    // The counter goes back to 0 first, so that the shots no longer end the firing and only the
    // target's health can.
    counter->value = 0;
    t.physical->health = 0.0f;
    EXPECT_FALSE(keep->getCondition()->evaluate(&b)) << "a dead target ends it";
}

// The first trigger's press condition, depth first.
BAPConAnd* pressOf(BAPStatement* s)
{
    // A branch without a statement gives null here, which simply ends that path of the search.
    if (!s)
        return nullptr;
    if (auto* wrapper = dynamic_cast<BAPInfoWrapper*>(s))
        return pressOf(wrapper->getInner());
    if (auto* combiner = dynamic_cast<BAPCombiner*>(s)) {
        for (BAPStatement* child : combiner->getChildren())
            if (BAPConAnd* p = pressOf(child))
                return p;
        return nullptr;
    }
    // The true side is searched first and the false side only if it yields nothing. The fire
    // trigger sits on the false side of the service branch, so both sides are needed.
    if (auto* branch = dynamic_cast<BAPFlowCIf*>(s)) {
        BAPConAnd* p = pressOf(branch->getTrueStatement());
        return p ? p : pressOf(branch->getFalseStatement());
    }
    // A trigger whose press condition is not a BAPConAnd yields null, and the search goes on past
    // it. This matters because the reload trigger in the head of the plan comes before the one
    // that fires.
    if (auto* t = dynamic_cast<BAPATrigger*>(s))
        return dynamic_cast<BAPConAnd*>(t->m_pressCondition);
    if (auto* t = dynamic_cast<BAPATriggerContinously*>(s))
        return dynamic_cast<BAPConAnd*>(t->m_pressCondition);
    return nullptr;
}

// Returns the first condition of type C among those joined in the fire trigger's press condition,
// or null when there is no such trigger or no such part. This lets a test evaluate one condition
// alone, without aim or range having a say.
template <class C>
C* pressPart(BAPStatement* s)
{
    if (BAPConAnd* all = pressOf(s))
        for (BAPCondition* c : all->getConditions())
            if (auto* found = dynamic_cast<C*>(c))
                return found;
    return nullptr;
}

BAPCConPrecision* precisionOf(BAPStatement* s) { return pressPart<BAPCConPrecision>(s); }

// Whether the segment from a to b passes within radius of p, on the ground.
bool passes(const Vec3& a, const Vec3& b, const Vec3& p, float radius)
{
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    // u is the place along the segment nearest to p, and the length test avoids dividing by zero
    // when both ends coincide. For the line from (0, 0) to (40, 20) and a mate at (20, 10), u is
    // 1000 / 2000 = 0.5 and the distance is 0, so it passes. For the end (40, 0) the nearest point
    // is (20, 0), 10 m off, and it does not.
    float u = len2 > 0.0f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.0f;
    // Without the clamp somebody behind the shooter or beyond the target would count as standing
    // in the line.
    u = std::clamp(u, 0.0f, 1.0f);
    const float ex = a.x + u * dx - p.x, ez = a.z + u * dz - p.z;
    return ex * ex + ez * ez < radius * radius;
}

// The trigger holds fire while a team mate stands between the bot and the
// target where the target is now, not where it stood when the plan was
// built: the target walks behind the team mate while the burst runs.
TEST_F(FireInfantery, TriggerHoldsFireWhileATeamMateStandsInTheLine)
{
    Soldier& s = soldier(Vec3(0, 0, 0), false);
    s.arm(w.kit.rifle);
    const Vec3 mate(20, 0, 10);
    Thing& t = target(Vec3(40, 0, 0));
    BotMain& b = bot(s);
    spot(b, t);
    // Only the team mate stands in the way.
    w.environment.blocked = [&](const Vec3& from, const Vec3& to) { return passes(from, to, mate, 1.0f); };
    auto* plan = dynamic_cast<BAPStatement*>(fire(b, t));
    ASSERT_NE(plan, nullptr);
    auto* line = pressPart<BAPConLineOfFire>(plan);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->evaluate(&b)) << "the line to the target is clear";
    // The condition was built with the target at (40, 0) and is only evaluated again here, with no
    // new plan. The answer can change only if the condition looks up the target's place each time.
    t.place(Vec3(40, 0, 20));
    EXPECT_FALSE(line->evaluate(&b)) << "the team mate now stands in the line";
    t.place(Vec3(40, 0, -20));
    EXPECT_TRUE(line->evaluate(&b)) << "clear again";
    // A target that is gone is tested where it was last known.
    t.place(Vec3(40, 0, 20));
    // The target's object still stands at (40, 20), behind the team mate, but its handle no longer
    // leads to it. The spotted point, (40, 0), is used instead, and that line is clear.
    w.pool.pool().freeHandle(t.handle);
    EXPECT_TRUE(line->evaluate(&b));
}

TEST_F(FireInfantery, PrecisionRadiusFollowsTheTargetSizeAndKind)
{
    struct Row {
        float distance;
        Vec3 extent; // of the target's box
        bool air;
        float radius; // as the condition keeps it, at least 0.2
    };
    // On the ground the radius is 0.4 times the sum of the three extents: 1 + 2 + 1 gives 1.6. For
    // the tiny box that would be 0.12, which is raised to 0.15 and then to the 0.2 the condition
    // keeps at the least. In the air the largest extent counts, 12 in the first case, and never
    // less than 1.
    const Row rows[] = {
        {1.0f, Vec3(1, 2, 1), false, 0.2f},        // 0.07 within 1.5 m
        {40.0f, Vec3(0.1f, 0.1f, 0.1f), false, 0.2f}, // 0.15 at the least
        {40.0f, Vec3(1, 2, 1), false, 1.6f},       // 0.4 x 4
        {40.0f, Vec3(12, 3, 8), true, 12.0f},      // the largest extent
        {40.0f, Vec3(0.5f, 0.5f, 0.5f), true, 1.0f},
    };
    for (const Row& row : rows) {
        Soldier& s = soldier(Vec3(0, 0, 0), false);
        s.arm(w.kit.rifle);
        Thing& t = target(Vec3(row.distance, 0, 0));
        if (row.air)
            t.record.m_types |= 1u << ITAir;
        t.physical->box.min = Vec3(0, 0, 0);
        t.physical->box.max = row.extent;
        BotMain& b = bot(s);
        spot(b, t);
        BAPCConPrecision* p = precisionOf(dynamic_cast<BAPStatement*>(fire(b, t)));
        ASSERT_NE(p, nullptr) << row.distance;
        // The condition stores the radius squared, so the root is taken before comparing.
        EXPECT_NEAR(std::sqrt(p->m_radiusSquared), row.radius, 1e-4f) << row.distance << " " << row.air;
        EXPECT_EQ(p->m_closestApproach, false) << "a burst weapon";
    }
}

} // namespace
} // namespace infantrytest

namespace infantrytest {
namespace {

// 64-bit FNV-1a of a text: the pinned tables keep one number a row.
std::uint64_t digest(const std::string& text)
{
    std::uint64_t h = 14695981039346656037ull;
    // Reading the bytes as unsigned keeps values above 127 from being sign extended in the
    // exclusive or. The product is meant to overflow: unsigned arithmetic wraps at 64 bits.
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string bits(float v)
{
    char out[32];
    // Hexadecimal floating point writes the value without rounding, so a difference in the last
    // bit of a position or a time already changes the digest.
    std::snprintf(out, sizeof out, "%a", static_cast<double>(v));
    return out;
}

std::string bits(const Vec3& v) { return bits(v.x) + "/" + bits(v.y) + "/" + bits(v.z); }

// Everything a call leaves behind: the plan as printed, the firing state
// and the tactical memory.
std::string signature(BotScript* plan, BotMain& b, const BBPFireInfantery::FiringState& S,
                      const BBPFireInfantery::Data& D)
{
    // Any change of this text, be it a new field, another order or another separator, changes
    // every pinned number. The target goes in as its plain handle, so handles given out in another
    // order change the digests too, even when the plan is the same.
    std::string out = plan ? indented(print(plan, &b)) : "null\n";
    out += "S " + std::to_string(S.target) + " " + std::to_string(S.weapon) + " " + std::to_string(S.shots) + " " +
           std::to_string(S.poseFound) + std::to_string(static_cast<int>(S.pose)) + std::to_string(S.mobile) +
           std::to_string(S.movingAway) + std::to_string(S.independentControls) + std::to_string(S.hasPosition) +
           std::to_string(S.checkLineOfFire) + std::to_string(S.hasLookAt) + " " + bits(S.position) + " " +
           bits(S.lookAt) + " " + bits(S.arrivalRadius) + "\n";
    out += "D " + std::to_string(D.mode) + " " + std::to_string(D.phase) + " " + bits(D.lastCall) + " " +
           bits(D.decisionTime) + " " + bits(D.coolDown) + " " + bits(D.portalDirection) + " " +
           std::to_string(D.shotsBaseline) + " " + std::to_string(D.targetSector) + " " + std::to_string(D.portal) +
           " h";
    for (const auto& entry : D.history)
        out += " " + std::to_string(entry.mode);
    return out + "\n";
}

// Fixed situations, each run through four calls a second apart with the
// target walking in between, pinned plan by plan: the pattern's choices
// and plans stay exactly as they are.
TEST_F(FireInfantery, PinnedPlansOverFixedSituations)
{
    // The values are bits that can be added: 5 is rifle and grenade, 6 pistol and grenade, 7 all
    // three. The soldier is armed in this order, so with 5 the grenade is weapon 1 and with 7 it
    // is weapon 2.
    enum Arms { Rifle = 1, Pistol = 2, Grenade = 4 };
    struct Row {
        int arms;
        Vec3 own, target;
        bool mobile, shared, house, indirect, lostSight;
        std::int32_t seed;
        std::uint64_t expected[4];
    };
    // All rows run in one world, and only mox2::Rand is seeded for each of them. The AI's own
    // generator runs on from row to row, so a row put in between can change the digests of those
    // after it, while one added at the end leaves the others alone.
    const Row rows[] = {
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), true, false, false, false, false, 11,
         {0xdc4abbfb2b6beb2dull, 0x6967c70411d8c3f3ull, 0x3d806e46008acef1ull, 0x927901ce57b5e825ull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), true, false, false, false, false, 123456789,
         {0x13c4cbfff73f0f12ull, 0x511ebfe1da34bb72ull, 0xe2e57d20c6301e69ull, 0x0a60de13dee8602dull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), true, false, false, false, false, 987654321,
         {0x0f6db5badcc74393ull, 0xde120ea3ee547e31ull, 0x39db68807b4a6debull, 0x7dc422c998339fb7ull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), false, false, false, false, false, 11,
         {0xad2e49219b4f2d43ull, 0x4b4122498f577a70ull, 0x22d02ed1fe70945bull, 0x8b26144a45e2e4dbull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), false, false, false, false, false, 123456789,
         {0x452e921534952bb5ull, 0xc4527f093d3b1336ull, 0xe775976854b51c01ull, 0x516244b2d203011cull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), false, false, false, false, false, 987654321,
         {0x4f9887b3e176788cull, 0x90a1ebc203c0593full, 0x9face77a9b9fc418ull, 0x006e953eb0583776ull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), true, true, false, false, false, 11,
         {0xbd5a1a9a3218b751ull, 0xe8a43e83c254855eull, 0x47694fb43a46c9bcull, 0xa83d3abf19e13816ull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), true, true, false, false, false, 123456789,
         {0x905201c7e1ef3ea5ull, 0xeb3a3510a76e011bull, 0xa4e571eb0af304ecull, 0x5107ed173b91e466ull}},
        {1, Vec3(0, 0, 0), Vec3(50, 0, 0), true, true, false, false, false, 987654321,
         {0xd1c950e7ed1a131cull, 0xaf000aaab076d73cull, 0x9857e7cd5883ede6ull, 0x5aeaaf83054ac228ull}},
        {1, Vec3(0, 0, 0), Vec3(3, 0, 0), true, false, false, false, false, 11,
         {0xca6389755bef53bdull, 0xc64d44c5989c56beull, 0xc3459c0fe24af5e9ull, 0x18840d44bb2752adull}},
        {1, Vec3(0, 0, 0), Vec3(3, 0, 0), true, false, false, false, false, 123456789,
         {0xd4e18c3d93a79f92ull, 0xbb199f97a591ba31ull, 0x514e54e3bcbf8d52ull, 0x150b44f6ea56e044ull}},
        {1, Vec3(0, 0, 0), Vec3(3, 0, 0), true, false, false, false, false, 987654321,
         {0x3e6c33d6be6c3007ull, 0xa5e750a4280aeef4ull, 0x86b8574d880e1b87ull, 0xbe54036c065eab73ull}},
        {1, Vec3(0, 0, 0), Vec3(150, 0, 0), true, false, false, false, true, 11,
         {0xcdce7b43b7a0bb37ull, 0x918f31557bfd8864ull, 0xb0672f0efe769437ull, 0x2ce251ef87002503ull}},
        {1, Vec3(0, 0, 0), Vec3(150, 0, 0), true, false, false, false, true, 123456789,
         {0x015118643bc784e0ull, 0x6ba0003218a57f53ull, 0x1834366d74b1dd5cull, 0x68fc4e22c2a41e36ull}},
        {1, Vec3(0, 0, 0), Vec3(150, 0, 0), true, false, false, false, true, 987654321,
         {0x54f8da189396e4f9ull, 0xb6d4d4a9d5fea1faull, 0x3d8c3bb529102525ull, 0xda1bb192576748b9ull}},
        {2, Vec3(0, 0, 0), Vec3(30, 0, 0), true, false, false, false, false, 11,
         {0x3956443d1de0cab1ull, 0x531e30e30bf6b012ull, 0xcf2b9609d5d0c6adull, 0x74a7bd1a6c25bed1ull}},
        {2, Vec3(0, 0, 0), Vec3(30, 0, 0), true, false, false, false, false, 123456789,
         {0x945cdd65c8c61e80ull, 0x8c8b6f61b88b2773ull, 0xacd3510bd254d77cull, 0x961251f525231c56ull}},
        {2, Vec3(0, 0, 0), Vec3(30, 0, 0), true, false, false, false, false, 987654321,
         {0xe713e88daac85712ull, 0xcd4bfbe7bcb271b1ull, 0xcf0b16c13434f8d2ull, 0x2155a10e36eeaec4ull}},
        {2, Vec3(0, 0, 0), Vec3(2, 0, 0), true, false, false, false, false, 11,
         {0xebb8a5b2c622677aull, 0x4b974582a49c88dbull, 0xde5803542c82ecb3ull, 0x53337edffbada642ull}},
        {2, Vec3(0, 0, 0), Vec3(2, 0, 0), true, false, false, false, false, 123456789,
         {0xafecd2a1dc4f7b9bull, 0x0f00b2d8cb4ef610ull, 0x0659f911d549328dull, 0x8fd1b7c1e12bcf5full}},
        {4, Vec3(0, 0, 0), Vec3(20, 0, 0), true, false, false, true, false, 11,
         {0x3f8ce1462ee844dbull, 0x4100c42f13bc2d2aull, 0x57dd4420ca3229f7ull, 0x5e571bca1a5e6f21ull}},
        {4, Vec3(0, 0, 0), Vec3(20, 0, 0), true, false, false, true, false, 123456789,
         {0xe9d7109f183593e3ull, 0x0faac51c593dc89aull, 0xf0d228dfb57dbb63ull, 0x1197914b15dd0d47ull}},
        {4, Vec3(0, 0, 0), Vec3(20, 0, 0), false, false, false, false, false, 11,
         {0xae29647f30897225ull, 0x08929650f94183a0ull, 0x2bd863b18093eeb5ull, 0x36460b2359e949b7ull}},
        {4, Vec3(0, 0, 0), Vec3(20, 0, 0), false, false, false, false, false, 123456789,
         {0xd745729512094f87ull, 0xb7066a40f0b0accaull, 0x90e53e8366a387f3ull, 0xf0e7ac9258a58e15ull}},
        {4, Vec3(60, 0, 0), Vec3(100, 0, 0), true, false, true, false, false, 11,
         {0xc591b9a813ecb435ull, 0xbe35a782f9099a07ull, 0x6f819a8dc55b64c7ull, 0x2ad4ffcac3c93d36ull}},
        {4, Vec3(60, 0, 0), Vec3(100, 0, 0), true, false, true, false, false, 123456789,
         {0x155adbb2c2757250ull, 0x962f384f0fd0fa34ull, 0x2ca020c60233a3feull, 0x21831b6ef48385f0ull}},
        {5, Vec3(60, 0, 0), Vec3(100, 0, 0), true, false, true, true, false, 11,
         {0xd785374cf70b8f77ull, 0x866ccb7b3017e584ull, 0x9c198aa378701043ull, 0x994de3ee935e65cdull}},
        {5, Vec3(60, 0, 0), Vec3(100, 0, 0), true, false, true, true, false, 123456789,
         {0xece95f3d63673768ull, 0x831f50bbe25aea5bull, 0x0745d897a558e368ull, 0x5c81479a874bbed4ull}},
        {5, Vec3(0, 0, 0), Vec3(25, 0, 0), true, false, false, true, true, 11,
         {0x9d2769597db56b96ull, 0x6b86445f65a53e5dull, 0xb4f1daba6ce1bf82ull, 0xbe1b5eacd9466376ull}},
        {5, Vec3(0, 0, 0), Vec3(25, 0, 0), true, false, false, true, true, 123456789,
         {0x0552e73983ce3bbbull, 0x208e72e60844afc8ull, 0x431c70dc2d316987ull, 0x413802ddca7c64a1ull}},
        {7, Vec3(0, 0, 0), Vec3(40, 0, 10), true, false, false, true, false, 11,
         {0xd7e6b208dd3c6ebaull, 0xd460be584e85f8a1ull, 0x3eacad77091ffdc6ull, 0x3bb524e3398d0b8aull}},
        {7, Vec3(0, 0, 0), Vec3(40, 0, 10), true, false, false, true, false, 123456789,
         {0x1031dd373533fa71ull, 0xf1f73d1897c7fc8aull, 0x3513b1a57ae35281ull, 0x10a8f320728eb0c3ull}},
        {6, Vec3(0, 0, 0), Vec3(45, 0, 0), false, false, false, false, true, 11,
         {0x9a05431ef4daf1bcull, 0x8689c41b3b7dfd4full, 0xd83a0cea08bc0ea1ull, 0xfa80c3c511bd3bacull}},
        {6, Vec3(0, 0, 0), Vec3(45, 0, 0), false, false, false, false, true, 123456789,
         {0xda371fb559e90063ull, 0xa94348e2fa35d310ull, 0x5138a5724354e95eull, 0xdd1a5ee88576c588ull}},
        {2, Vec3(0, 0, 0), Vec3(70, 0, 0), true, false, false, false, true, 5,
         {0xca479c8b46719b16ull, 0x98a677912e616dddull, 0xdf1c3827a0bde302ull, 0x2801dc44f10b19f6ull}},
        {5, Vec3(0, 0, 0), Vec3(45, 0, 0), true, false, false, true, true, 5,
         {0xc28758fba52ca14aull, 0xdddf2ee2f1972f31ull, 0x8073decb378c3c96ull, 0x3e7bb5b3069355baull}},
        {2, Vec3(0, 0, 0), Vec3(70, 0, 0), true, false, false, false, true, 77,
         {0xf103fab2b49602d5ull, 0x1a4112ced261402eull, 0x4ff3fad5b8741ad5ull, 0x72e54bc75af091b7ull}},
        {5, Vec3(0, 0, 0), Vec3(45, 0, 0), true, false, false, true, true, 77,
         {0x00635704acb2b55dull, 0x32047bfec4c2e296ull, 0xa2fa5923c6b3ededull, 0xdcf407440b20273full}},
        {2, Vec3(0, 0, 0), Vec3(70, 0, 0), true, false, false, false, true, 4242,
         {0x2fbf0d311bb7e60aull, 0x4df9ad4fb923e3f1ull, 0x28f3bfca505b5fd6ull, 0x23813f03f3809a7aull}},
        {5, Vec3(0, 0, 0), Vec3(45, 0, 0), true, false, false, true, true, 4242,
         {0x22b15c94bb06a208ull, 0x8bc144e2be7b6afbull, 0x2cbe72e113658308ull, 0xab2dc6ed31350474ull}},
        {2, Vec3(0, 0, 0), Vec3(70, 0, 0), true, false, false, false, true, 31337,
         {0x9d2a3a719ecdfef4ull, 0x91ffc64eafd88f27ull, 0x5f5f54a204c1e774ull, 0x5c4525449c2fc760ull}},
        {5, Vec3(0, 0, 0), Vec3(45, 0, 0), true, false, false, true, true, 31337,
         {0xfad4a1f0464d9282ull, 0x49a309ba38080d09ull, 0x7d9072229a7a1ebeull, 0x8dcd541bd648f912ull}},
        {2, Vec3(0, 0, 0), Vec3(70, 0, 0), true, false, false, false, true, 2024,
         {0x24f54a583da315cbull, 0x5ccf85403c7dff58ull, 0x76c64b8a9f9baa17ull, 0x1690b98890cb3a11ull}},
        {5, Vec3(0, 0, 0), Vec3(45, 0, 0), true, false, false, true, true, 2024,
         {0x9517cf91a2799fa9ull, 0x2943ab9337d3c422ull, 0x91638e8ca8a495c9ull, 0x49389028f711a85bull}},
        {2, Vec3(0, 0, 0), Vec3(70, 0, 0), true, false, false, false, true, 99999,
         {0x3fe45df326838677ull, 0xeecbf2215f8fdc84ull, 0x54103cdf43762f43ull, 0x6af390513c371acdull}},
        {5, Vec3(0, 0, 0), Vec3(45, 0, 0), true, false, false, true, true, 99999,
         {0x0445d714868681dcull, 0x413b8c9c7bc1254full, 0x9449ceb23c026a4cull, 0x342773280451a068ull}},
    };
    std::string all;
    int r = 0;
    for (const Row& row : rows) {
        // Clearing the bots also starts their ids at 0 again, so every row uses the same slot of
        // the pattern.
        soldiers.clear();
        things.clear();
        bots.clear();
        std::unique_ptr<House> house;
        if (row.house)
            house = std::make_unique<House>(w.pool, row.target);
        Soldier& s = soldier(row.own, row.mobile, row.shared);
        if (row.arms & Rifle)
            s.arm(w.kit.rifle);
        if (row.arms & Pistol)
            s.arm(w.kit.pistol);
        if (row.arms & Grenade)
            s.arm(w.kit.grenade);
        Thing& t = target(row.target);
        if (house) {
            auto* inside = new Mobile();
            inside->sector = static_cast<int>(house->handle);
            t.record.addPlugIn(inside);
        }
        // The world outlives the row, so both settings are written each time and nothing is left
        // over from the row before.
        w.environment.indirect = row.indirect;
        w.environment.blocked = nullptr;
        BotMain& b = bot(s);
        Bot::SpottedObject& record = spot(b, t);
        record.lostSight = row.lostSight;
        // Sight was lost at 0 s and the first call comes at 30 s. A lost target has thus been gone
        // longer than the longest limit of 20 s from the start.
        record.lostSightTime = 0.0f;
        mox2::Rand.mState = row.seed;
        w.timer.gameTime = 30.0f;
        pattern.init(&b, t.handle, -1, false, false);
        // The calls come at 30, 31, 32 and 33 s. The gap of 1 s is far below the pause that clears
        // the memory, so each digest also depends on the calls before it, and one changed choice
        // usually shows in the later calls of the row as well.
        for (int call = 0; call < 4; ++call) {
            BotScript* plan = adopt(b, pattern.createPlan(&b));
            const std::string text = signature(plan, b, state(b), data(b));
            const std::uint64_t h = digest(text);
            char hex[24];
            // The cast makes the argument fit the format, as std::uint64_t is plain unsigned long
            // on some platforms. Sixteen digits and the closing zero fit into the 24 characters.
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
            all += "  row " + std::to_string(r) + " call " + std::to_string(call) + ": 0x" + hex + "\n";
            EXPECT_EQ(h, row.expected[call]) << "row " << r << " call " << call << "\n" << text;
            w.timer.gameTime += 1.0f;
            // The target walks faster than the soldier, 1.5 and 1 m a call against 0.5 on both
            // axes, so distance and direction change between the calls and plans that follow the
            // target are put to use.
            t.place(t.ai.position + Vec3(1.5f, 0, 1.0f));
            s.place(s.ai.position + Vec3(0.5f, 0, 0.5f));
        }
        // The next bot gets id 0 again, and init leaves the memory of an initiated bot as it is.
        // Without this call the next row would start with the history, cool-down and target of
        // this one.
        pattern.unInit(&b); // the next row's bot starts afresh in this slot
        delete b.getPlan();
        b.setPlan(nullptr);
        ++r;
    }
    // The checks above do not stop the test, so all rows have run by now. On a failure the digests
    // found are printed for every row and call, in the table's own number form, ready to be
    // compared with the pinned ones.
    if (::testing::Test::HasFailure())
        std::printf("%s", all.c_str());
}

} // namespace
} // namespace infantrytest
