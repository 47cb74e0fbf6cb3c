// The keep-or-replace protocol as every movement pattern runs it: what an
// uninitiated bot, another behaviour's plan, an invalidated own plan and a
// bot beyond the arrays get; the registry's names; the counting
// expressions a pattern may build.
#include <climits>
#include <cstring>
#include <string>
#include <typeinfo>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "PatternWorld.h"
#include "game/ai/AIBot/WaypointList.h"
#include "game/ai/AIBotBehaviour/patterns/BBPGotoWaypoint.h"
#include "game/ai/AIBotBehaviour/patterns/BBPIdle.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"
#include "game/ai/AIBotBehaviour/BehaviourRegistrations.h"

namespace patterntest {
namespace {

// One row of the protocol tables: how to initiate a pattern class, and where its treatment of the
// old root differs from the rest.
struct Kind {
    const char* name;
    // Initiates the pattern for the bot and gives the bot what it plans for.
    std::function<void(PlanGenerator*, PlanBot&)> init;
    // True where createPlan returns null for an uninitiated bot but leaves the old root in
    // bot.plan.
    bool uninitiatedKeepsRoot; // the caller deletes it
    // True where createPlan returns a new plan while bot.plan still points at the old one, so the
    // caller must delete that before storing the new one.
    bool otherRootLeft;        // another behaviour's valid root is the caller's
};

std::list<Vec3> points(const Vec3& p) { return {p}; }

// Members are built in the order they are declared, so the point lists must stay above the
// waypoint lists that are constructed from them.
struct Lists {
    std::list<Vec3> ground = points(Vec3(100, 0, 0));
    std::list<Vec3> air = points(Vec3(100, 50, 0));
    WPMoveTo moveTo{5.0f, 0, ground, -1};
    WPAltitudeMoveTo altitude{5.0f, 10.0f, 30.0f, 0, air};
};

// The init functions share no signature, so each row casts to its own class. The static_cast
// checks nothing at run time: the name, from which the registry makes the object, and the cast
// type in the row must agree. Both BBPGotoWaypoint rows use one init through their common base.
const Kind kKinds[] = {
    {"BBPIdle2d", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPIdle2d*>(p)->init(&b); }, false, true},
    {"BBPIdle3d", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPIdle3d*>(p)->init(50.0f, &b); }, false, false},
    {"BBPIdleInfantery", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPIdleInfantery*>(p)->init(&b); }, false,
     false},
    {"BBPRoam2d", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPRoam2d*>(p)->init(&b, Vec3(50, 0, 0)); }, true,
     false},
    {"BBPRoam3d", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPRoam3d*>(p)->init(b.equipment, &b); }, false,
     true},
    {"BBPScout", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPScout*>(p)->init(Vec3(1, 0, 0), &b); }, false,
     false},
    {"BBPScoutInfantery",
     [](PlanGenerator* p, PlanBot& b) { static_cast<BBPScoutInfantery*>(p)->init(Vec3(1, 0, 0), &b); }, false, false},
    {"BBPGotoWaypoint2d", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPGotoWaypoint*>(p)->init(&b); }, false,
     false},
    {"BBPGotoWaypoint3d", [](PlanGenerator* p, PlanBot& b) { static_cast<BBPGotoWaypoint*>(p)->init(&b); }, false,
     true},
};

class PatternProtocolTest : public ::testing::Test, public PatternWorld {
protected:
    // Makes the pattern through the registry by name, as the id's behaviour would own it; the
    // caller owns the result.
    std::unique_ptr<PlanGenerator> make(const Kind& kind, int id)
    {
        std::unique_ptr<PlanGenerator> p(makePlanGenerator(kind.name, id));
        EXPECT_NE(p, nullptr) << kind.name;
        return p;
    }
    // A bot in a vehicle with a ground waypoint list.
    PlanBot& planningBot(int id = 0)
    {
        // Each call adds a new bot and vehicle that live until the fixture ends, so no row of a
        // table inherits a plan or variables from the row before.
        PlanBot& b = bot(Vec3(), kAll, id);
        b.waypoints = &lists.moveTo;
        return b;
    }
    // Aircraft follow the altitude list.
    static void prepare(const Kind& kind, PlanBot& b, Lists& lists)
    {
        // Runs after planningBot, replacing the ground list that it set for every bot.
        if (std::string(kind.name) == "BBPGotoWaypoint3d")
            b.waypoints = &lists.altitude;
    }
    Lists lists;
};

TEST_F(PatternProtocolTest, UninitiatedBotIsLeftWithoutPlanOrVariables)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto pattern = make(kind, 3);
        PlanBot& b = planningBot();
        prepare(kind, b, lists);
        int deaths = 0;
        // The root carries the pattern's own id 3, so it does not count as another behaviour's
        // plan; only the missing init can be the reason for dropping it.
        b.plan = new MarkedRoot(3, &deaths);
        new BAPVariable<int>(&b.context, 1);
        EXPECT_EQ(pattern->createPlan(&b), nullptr);
        EXPECT_TRUE(b.context.getVariables().empty());
        // The two checks go together: a row that keeps the root expects 0 deaths and a plan still
        // set, any other row 1 death and a null plan.
        EXPECT_EQ(deaths, kind.uninitiatedKeepsRoot ? 0 : 1);
        EXPECT_EQ(b.plan == nullptr, !kind.uninitiatedKeepsRoot);
        EXPECT_FALSE(pattern->isInitiated(&b)) << "asking never initiates";
    }
}

TEST_F(PatternProtocolTest, AnotherBehavioursPlanAndAnInvalidatedOwnPlanAreReplaced)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        // The same class serving another behaviour built the plan.
        auto other = make(kind, 4);
        auto pattern = make(kind, 3);
        PlanBot& b = planningBot();
        prepare(kind, b, lists);
        // Both patterns are initiated for the same bot, because createPlan gives an uninitiated
        // one null and there would be no foreign plan to replace.
        kind.init(other.get(), b);
        kind.init(pattern.get(), b);
        BotScript* foreign = other->createPlan(&b);
        ASSERT_NE(foreign, nullptr);
        EXPECT_EQ(foreign->parent, other.get());
        b.plan = foreign;
        // The lists are shared by all rows. With their changed flags cleared, a new waypoint
        // cannot be the cause of the replacement, which leaves the plan's owner as the reason.
        lists.moveTo.m_changed = lists.altitude.m_changed = false;

        BotScript* mine = pattern->createPlan(&b);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->parent, pattern.get());
        // The id shows whose plan it is: 4 would mean that the foreign plan had been handed back.
        EXPECT_EQ(dynamic_cast<BAPStatement*>(mine)->getBehaviourId(), 3);
        EXPECT_EQ(b.plan != nullptr, kind.otherRootLeft) << "who deletes another behaviour's root";
        // A plan still set means that the pattern left the foreign root to its caller, so it is
        // deleted here. In the other rows createPlan has already deleted it, and a second delete
        // would free it twice.
        if (b.plan)
            delete foreign;
        b.plan = mine;

        // Invalidated, the own plan goes too: a kept root would keep its
        // parent link (pool memory is reused, so addresses tell nothing).
        int sentinel = 0;
        // Marks the old root with an address no pattern has, so finding the pattern as parent
        // afterwards proves that the root was built anew.
        mine->parent = &sentinel;
        b.invalidatePlan();
        BotScript* next = pattern->createPlan(&b);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->parent, pattern.get());
        // The same ownership rule holds for the pattern's own invalidated root: delete it only if
        // createPlan left it in place.
        if (b.plan)
            delete mine;
        b.plan = next;
        b.planInvalid = false;
    }
}

TEST_F(PatternProtocolTest, BotBeyondTheArraysIsRefused)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        auto pattern = make(kind, 3);
        PlanBot& b = planningBot(4); // the arrays hold bots 0 to 3
        prepare(kind, b, lists);
        // The init is refused without an error, so the bot stays uninitiated and createPlan has to
        // cope with an id outside the arrays.
        kind.init(pattern.get(), b);
        EXPECT_FALSE(pattern->isInitiated(&b));
        int deaths = 0;
        b.plan = new MarkedRoot(3, &deaths);
        EXPECT_EQ(pattern->createPlan(&b), nullptr);
        // Here every row deletes the root, even BBPRoam2d, which leaves it in place for an
        // uninitiated bot that lies within the arrays.
        EXPECT_EQ(b.plan, nullptr);
        EXPECT_EQ(deaths, 1);
    }
}

TEST_F(PatternProtocolTest, RegistryNamesTheClassesAndTheirInitKinds)
{
    struct Case {
        const char* name;
        int type; // getType or getRoamType, -1 for neither
    };
    // Idle and roam types overlap, 1 and 2 occurring in both, so a number has meaning only
    // together with the base class that the casts below find.
    const Case cases[] = {{"BBPIdle2d", 1}, {"BBPIdle3d", 2},  {"BBPIdleInfantery", 3},
                          {"BBPRoam2d", 1}, {"BBPRoam3d", 2},  {"BBPScout", -1},
                          {"BBPScoutInfantery", -1}, {"BBPGotoWaypoint2d", -1}, {"BBPGotoWaypoint3d", -1}};
    for (const Case& c : cases) {
        std::unique_ptr<PlanGenerator> p(makePlanGenerator(c.name, 6));
        ASSERT_NE(p, nullptr) << c.name;
        auto* pattern = dynamic_cast<BBPPattern*>(p.get());
        ASSERT_NE(pattern, nullptr);
        // The mangled name holds the class name after its length.
        const std::string mangled = typeid(*pattern).name();
        // Relies on the Itanium C++ name mangling, where a class in a namespace ends as length,
        // name and E: BBPIdle2d, nine letters, appears as "9BBPIdle2dE". Length and E keep
        // BBPScout, "8BBPScoutE", from matching BBPScoutInfantery.
        EXPECT_NE(mangled.find(std::to_string(std::strlen(c.name)) + c.name + "E"), std::string::npos) << mangled;
        EXPECT_EQ(pattern->behaviourId, 6);
        // A class that lost its idle or roam base would fall to the last branch and fail there,
        // since its row holds a type other than -1.
        if (auto* idle = dynamic_cast<BBPIdle*>(p.get()))
            EXPECT_EQ(idle->getType(), c.type) << c.name;
        else if (auto* roam = dynamic_cast<BBPRoam*>(p.get()))
            EXPECT_EQ(roam->getRoamType(), c.type) << c.name;
        else
            EXPECT_EQ(c.type, -1) << c.name;
    }
    // An unknown name gives null and not a default pattern, so callers have to check the result.
    EXPECT_EQ(makePlanGenerator("BBPGotoWaypointInfantry", 1), nullptr);
}

TEST(PlanExpressionTest, IntegerLessThanAtItsEdges)
{
    struct Case {
        int left, right;
        bool expected;
    };
    // Equal values test that the comparison is strict, the pairs of -1 and 0 that it is signed,
    // and the last pair that it does not subtract, since INT_MIN - INT_MAX overflows an int.
    const Case cases[] = {{2, 2, false}, {-1, 0, true}, {0, -1, false}, {INT_MIN, INT_MAX, true}};
    for (const Case& c : cases) {
        BAPVariable<int> left(nullptr, c.left);
        BAPVariable<int> right(nullptr, c.right);
        // The operands are plain variables without a context, so the expression can be evaluated
        // with no bot at all.
        EXPECT_EQ(BAPConOpLessThan<int>(nullptr, &left, nullptr, &right).evaluate(nullptr), c.expected)
            << c.left << " < " << c.right;
    }
}

} // namespace
} // namespace patterntest
