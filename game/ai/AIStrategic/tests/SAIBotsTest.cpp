// Side 1's bot records over areas A - B - C: the moves between free,
// available, assigned and dead, with the invariant of a placed bot checked
// after each; the answers for a bot without record; removal and teleport.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/ai/AIKnowledge/AIPlayer.h"
#include "game/ai/AIStrategic/StrategyManager.h"
#include "SideWorld.h"

namespace vorn::qz::ai {
namespace {

// Puts a bot's state into one word by asking the side's sets, the bot's record and the objects'
// lists separately and comparing them. A test that expects a state thereby also checks that the
// three agree.
class SAIBots : public ::testing::Test {
protected:
    // Where the bot stands, in words: "free@A", "attacker@A", "defender@B",
    // "assigned@A>C", "dead", "unplaced" or "none"; a broken invariant
    // answers what broke.
    std::string state(int id)
    {
        SAI::BotInfo* r = world.sai.getBotInfo(id);
        if (!r)
            return "none";
        const bool free = world.sai.isBotFree(id);
        const bool assigned = world.sai.isBotAssigned(id);
        int present = 0;
        int available = 0;
        int assignedAt = 0;
        std::string at;
        bool attacker = false;
        // Counts over all objects, not just the bot's own, so that an entry left behind at a
        // former area shows up as a second one.
        for (StrategicObject* o : world.objects()->getStrategicObjects()) {
            present += o->isPresentUnit(id, 1);
            if (o->getAvailableAttackers(1).count(id) || o->getAvailableDefenders(1).count(id)) {
                ++available;
                attacker = o->getAvailableAttackers(1).count(id) != 0;
                at = name(o->getId());
            }
            assignedAt += o->getAssignedUnits(1).count(id) != 0;
        }
        bool dead = false;
        // The dead list holds pairs of bot and target; only the bot matters here.
        for (const auto& [bot, target] : world.sai.getDeadBots())
            dead = dead || bot == id;
        // A bot without a place may be in no set and no list and may have no order. The dead list
        // alone tells a dead bot from one that was never placed.
        if (r->currentObject == -1) {
            if (free || assigned || present || available || assignedAt || r->orderedObject != -1)
                return "broken: placed nowhere but listed";
            return dead ? "dead" : "unplaced";
        }
        // A placed bot is present at exactly one object, the one its record names.
        if (present != 1 || !world.objects()->getStrategicObject(r->currentObject)->isPresentUnit(id, 1))
            return "broken: present " + std::to_string(present);
        const std::string here = name(r->currentObject);
        if (free)
            return assigned || available || assignedAt || r->orderedObject != -1 ? "broken: free" : "free@" + here;
        if (!assigned)
            return "broken: in no set";
        // With an order, the bot is in one assigned list, that of its target, and available
        // nowhere. It still counts as present where it stands, which may be another area.
        if (r->orderedObject != -1) {
            StrategicObject* target = world.objects()->getStrategicObject(r->orderedObject);
            if (available || assignedAt != 1 || !target->getAssignedUnits(1).count(id))
                return "broken: assigned";
            return "assigned@" + here + ">" + name(r->orderedObject);
        }
        // Without an order the bot is in the side's assigned set but still waits to be collected:
        // it is in the available lists of the area where it stands, and in no assigned list.
        if (available != 1 || at != here || assignedAt)
            return "broken: available";
        return (attacker ? "attacker@" : "defender@") + here;
    }
    // Turns an object id into its letter: 0 is A, 2 is C.
    static std::string name(int id) { return std::string(1, static_cast<char>('A' + id)); }
    // A registered soldier of side 1 in the area.
    int placed(StrategicArea* at)
    {
        const int id = world.soldier(at);
        // Adding merely queues the bot; the record comes with prepare, so the two calls belong
        // together.
        world.sai.addBot(&world.bots[id]);
        world.prepare();
        return id;
    }
    void collect(int id, StrategicObject* into, bool attacker)
    {
        // The iterator has to come from the area where the bot stands now, not from the one that
        // collects him.
        StrategicObject* from = world.objects()->getStrategicObject(world.sai.getBotCurrentPos(id));
        auto it = from->getAvailableBots(attacker, 1).find(id);
        // A failed assertion leaves this helper, not the test, so the bot is then simply not
        // assigned.
        ASSERT_NE(it, from->getAvailableBots(attacker, 1).end());
        world.sai.assignBot(it, into->getId(), id, attacker);
    }

    test::SideWorld world;
};

TEST_F(SAIBots, ABotMovesThroughItsStatesAndKeepsTheInvariant)
{
    const int id = placed(world.A);
    // The record is kept through death and return, so this one pointer serves all the steps.
    SAI::BotInfo* r = world.sai.getBotInfo(id);
    ASSERT_NE(r, nullptr);
    StrategicObject* C = world.C;
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* state;
    };
    // Each step starts from the state the one before it left, so their order matters. "Given back"
    // returns the bot to the available attackers, "released" makes him free. After "alive again"
    // he is at A, though he died at B: occupy moved his record but not his position, and a
    // returning bot is placed by position.
    const Step steps[] = {
        {"registered alive", [] {}, "free@A"},
        {"assign as attacker", [&] { r->assign(true, world.sai); }, "attacker@A"},
        {"collected by C", [&] { collect(id, C, true); }, "assigned@A>C"},
        {"given back, not released", [&] { r->removeAssigned(C, false, world.sai); }, "attacker@A"},
        {"collected again", [&] { collect(id, C, true); }, "assigned@A>C"},
        {"released by C", [&] { EXPECT_EQ(world.sai.releaseUnitsFromObject(C->getId(), 1), 1); }, "free@A"},
        {"assign as defender", [&] { r->assign(false, world.sai); }, "defender@A"},
        {"moves to B", [&] { r->occupy(world.A, world.B, world.sai); }, "defender@B"},
        {"freed from available", [&] { r->free(true, world.sai); }, "free@B"},
        {"assign and collect", [&] { r->assign(false, world.sai); collect(id, C, false); }, "assigned@B>C"},
        {"dies", [&] { world.sai.setBotIsDead(id); }, "dead"},
        {"alive again", [&] { world.sai.setBotIsAlive(id); }, "free@A"},
        {"attacker, then new vehicle", [&] {
             // The position now lies in C. The change of equipment drops the role and places the
             // bot anew by position.
             r->assign(true, world.sai);
             world.bots.record(id).m_position = mox2::Vec3(200.0f, 0.0f, 0.0f);
             world.sai.setBotHasChangedEquipment(id);
         }, "free@C"},
        {"collected, then new vehicle", [&] {
             // The same from the assigned state: the order to A is dropped too, and x = 100 puts
             // the bot in B.
             r->assign(true, world.sai);
             collect(id, world.A, true);
             world.bots.record(id).m_position = mox2::Vec3(100.0f, 0.0f, 0.0f);
             world.sai.setBotHasChangedEquipment(id);
         }, "free@B"},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(state(id), s.state) << s.what;
    }
}

TEST_F(SAIBots, TheDeadKeepTheirTargetUntilAlive)
{
    const int id = placed(world.A);
    SAI::BotInfo* r = world.sai.getBotInfo(id);
    r->assign(true, world.sai);
    collect(id, world.C, true);
    world.sai.setBotIsDead(id);
    using Dead = std::list<std::pair<std::int32_t, std::int32_t>>;
    // Death clears the order and the target's assigned list, so the pair in the dead list is the
    // one place that still knows C.
    EXPECT_EQ(world.sai.getDeadBots(), (Dead{{id, world.C->getId()}}));
    EXPECT_EQ(world.sai.getBotOrderedPos(id), -1);
    EXPECT_EQ(world.C->getNumberOfAssignedUnits(1), 0);

    // The call is checked against the bot's own dead flag: while that is set, he stays in the
    // list.
    world.bots[id].dead = true;
    world.sai.setBotIsAlive(id);
    EXPECT_EQ(state(id), "dead") << "still dead";
    world.bots[id].dead = false;
    world.sai.setBotIsAlive(id);
    EXPECT_TRUE(world.sai.getDeadBots().empty());
    // He comes back free where he stands and is not given back to C.
    EXPECT_EQ(state(id), "free@A");

    // Registered dead: spawn target -1, in the transition phase, nowhere.
    const int late = world.soldier(world.B);
    // Set before the bot is added, so that registration already finds him dead.
    world.bots[late].dead = true;
    world.sai.addBot(&world.bots[late]);
    world.prepare();
    EXPECT_EQ(world.sai.getDeadBots(), (Dead{{late, -1}}));
    EXPECT_TRUE(world.bots[late].transition);
    EXPECT_EQ(state(late), "dead");

    // Removing the dead bot takes its entry and its record, nothing else.
    world.sai.removeBot(&world.bots[late]);
    EXPECT_TRUE(world.sai.getDeadBots().empty());
    EXPECT_EQ(world.sai.getBotInfo(late), nullptr);
    EXPECT_EQ(state(id), "free@A");
    // A placed bot also has to leave the area's present list and the free set.
    world.sai.removeBot(&world.bots[id]);
    EXPECT_EQ(world.A->getNumberOfPresentUnits(1), 0);
    EXPECT_TRUE(world.sai.getFreeBots().empty());
}

TEST_F(SAIBots, BotsWithoutRecordGetTheNeutralAnswers)
{
    // Added but not prepared, so he has no record yet. The other ids were never added; one is
    // negative and one is large.
    const int pending = world.soldier(world.A);
    world.sai.addBot(&world.bots[pending]);
    for (int id : {pending, 7, -3, 1000}) {
        // -22 and -44 differ from the -1 that a bot with a record gives when he has no place or no
        // order.
        EXPECT_EQ(world.sai.getBotCurrentPos(id), -22) << id;
        EXPECT_EQ(world.sai.getBotOrderedPos(id), -44) << id;
        EXPECT_EQ(world.sai.getBotLastOrderedPos(id), -1) << id;
        EXPECT_FALSE(world.sai.hasChangedEquipment(id));
        EXPECT_FALSE(world.sai.foundDeadBot(id));
        // Both calls have to pass over a bot without record; the empty dead list below shows that
        // nothing was entered.
        world.sai.setBotIsDead(id);
        world.sai.setBotHasChangedEquipment(id);
    }
    EXPECT_TRUE(world.sai.getDeadBots().empty());
    EXPECT_EQ(world.sai.releaseUnitsFromObject(world.B->getId(), 1), 0);
    EXPECT_EQ(world.sai.releaseUnitsFromObject(-1, 1), 0);

    // A bot that goes before it is registered is never registered.
    world.sai.removeBot(&world.bots[pending]);
    world.prepare();
    EXPECT_EQ(world.sai.getBotInfo(pending), nullptr);

    // A bot of a record without unit view stays unplaced.
    const int bare = world.soldier(world.A);
    // Taken away before registration: the bot gets his record, but no area can be found for him.
    world.bots.record(bare).removePlugIn(IPTUnit);
    world.sai.addBot(&world.bots[bare]);
    world.prepare();
    EXPECT_EQ(state(bare), "unplaced");
    EXPECT_EQ(world.sai.getBotCurrentPos(bare), -1);
}

TEST_F(SAIBots, ATeleporterDiesAndGoesToTheChosenGroup)
{
    // The group lies at C, while the bot stands at A and is sent to B, so the three places cannot
    // be mistaken for each other.
    world.environment.addGroup(1, 5, 200.0f, 0.0f);
    const int id = placed(world.A);
    SAI::BotInfo* r = world.sai.getBotInfo(id);
    r->assign(false, world.sai);
    collect(id, world.B, false);
    AIPlayer player;
    world.bots[id].player = &player;
    // Registering just queues the id; the teleport itself happens in prepare, which also empties
    // the queue.
    world.sai.registerTeleporter(id);
    world.sai.registerTeleporter(9); // no record: nothing
    world.settings.respawn[0] = false; // only the teleport books a group
    world.prepare();
    EXPECT_TRUE(world.sai.getTeleporters().empty());
    EXPECT_TRUE(world.bots[id].transition);
    EXPECT_EQ(state(id), "dead");
    EXPECT_EQ(world.sai.getDeadBots().front().second, world.B->getId()) << "back where it was sent";
    EXPECT_EQ(world.environment.teleported, std::vector<AIPlayer*>{&player});
    EXPECT_EQ(world.sai.getSpawnsToPoint(5), 1) << "the group is booked";

    // Without a group the teleporter stays where it is.
    world.sai.setBotIsAlive(id);
    // With its one group closed, side 1 has nowhere to send him.
    world.environment.closed.insert(5);
    world.sai.registerTeleporter(id);
    world.prepare();
    EXPECT_EQ(state(id), "free@A");
    // The one entry is from the first teleport.
    EXPECT_EQ(world.environment.teleported.size(), 1u);
}

// Three bots cover an available attacker, an available defender and one already collected by
// another area.
TEST_F(SAIBots, AStrategyChangeFreesEveryBotOfTheSide)
{
    const int a = placed(world.A);
    const int b = placed(world.B);
    const int c = placed(world.C);
    world.sai.getBotInfo(a)->assign(true, world.sai);
    world.sai.getBotInfo(b)->assign(false, world.sai);
    world.sai.getBotInfo(c)->assign(true, world.sai);
    collect(c, world.A, true);
    // The constructor makes this manager the current instance, so it has to exist before
    // strategies are created and chosen.
    StrategyManager strategies;
    strategies.createStrategy("one");
    strategies.createStrategy("two");
    // The side is given both strategies, so that forcing the second makes a real choice between
    // two.
    world.sai.addStrategy(strategies.getStrategy("one"));
    world.sai.addStrategy(strategies.getStrategy("two"));
    // Forcing takes the scores out of the choice, so the outcome is known.
    strategies.forceStrategy("two", 1);
    world.sai.chooseStrategy();
    ASSERT_EQ(world.sai.getActiveStrategy(), strategies.getStrategy("two"));
    EXPECT_EQ(state(a), "free@A");
    EXPECT_EQ(state(b), "free@B");
    // Freed at C, where he stands, and not at A, which had collected him.
    EXPECT_EQ(state(c), "free@C");
    EXPECT_TRUE(world.sai.getAssignedBots().empty());
}

} // namespace
} // namespace vorn::qz::ai
