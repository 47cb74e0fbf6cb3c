// The reduced-detail move entries on a real bot whose vehicle stands at
// (50, 0, 50) facing +z on flat ground: one step from (position, heading,
// target, frame time, template) to the transformation written into the AI
// object, for light, medium, boat and soldier steps and the object moves.

#include <cmath>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIPlanInterpreter/EntryCatalogue.h"
#include "game/ai/AIPlanInterpreter/ReducedDetailEntries.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"

namespace {

using namespace groundtest;
using vorn::mox2::Mat4;

// A bot on a strategic path of one node, or of none; beside it a local
// path of two positions, or of none.
class LodBot : public PathBot {
public:
    using PathBot::PathBot;
    // The length alone tells whether there is a path, since the position below stays 0 either way.
    int getStrategicPathLength() const override { return hasPath ? 1 : 0; }
    int getStrategicPathPosition() const override { return 0; }
    // Ignores the index, so the node is returned whichever one is asked for.
    MapPos getStrategicPathCoord(int) const override { return node; }
    int getLocalPathLength() const override { return hasLocalPath ? 2 : 0; }
    int getLocalPathPosition() const override { return hasLocalPath ? 0 : -1; }
    // Only index 1 yields the end. A step led by the first position would head for a default
    // MapPos instead, so the tests notice which one is used.
    MapPos getLocalPathCoord(int index) const override { return index == 1 ? localEnd : MapPos{}; }
    bool hasPath = true;
    bool hasLocalPath = false;
    MapPos node;
    MapPos localEnd;
};

// Positions here are around 50 to 100, where floats are spaced by less than 1e-5; the tolerance
// covers rounding but not a wrong factor. The two names only label a failure.
void expectNear(const Vec3& a, const Vec3& b, const char* what, const char* row)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what << " " << row;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what << " " << row;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what << " " << row;
}

// Members are destroyed in reverse order, so the bot and the vehicle go before the world whose
// pool and factory they came from. Keep the world declared ahead of them.
class ReducedDetailTest : public ::testing::Test {
protected:
    ReducedDetailTest()
    {
        world.player.setIsAlive(true);
        // With a frame time of one second, a speed reads directly as the distance of one step.
        world.timer.increase = 1.0f;
        bot->setCurrentEquipment(vehicle.handle);
        for (int n = 0; n < io::PlayerInput::kCount; ++n)
            bot->getInput().setEnabled(n, true);
        // The vehicle rests 0.75 above the ground, so on flat ground at 0 this height needs no
        // correction.
        vehicle.at(Vec3(50.0f, 0.75f, 50.0f));
    }
    // Success starts true, so a false result was set by the entry, while a true one only says that
    // it wasn't cleared. The pair is (success, finished).
    std::pair<bool, bool> run(BAPEntry& entry, BotScript* statement)
    {
        bool success = true, finished = false;
        EXPECT_TRUE(entry.execute(statement, bot.get(), success, finished));
        return {success, finished};
    }
    // A live reference into the vehicle, not a snapshot: the next step or placement changes what
    // it shows.
    const Mat4& written() const { return vehicle.ai.transformation; }

    test::AIMainStub aiMain;
    bottest::BotWorld world{1};
    MapDouble map;
    Car vehicle{world.pool, Vec3(50.0f, 0.0f, 50.0f)};
    std::unique_ptr<LodBot> bot = world.makeBot<LodBot>(3);
};

TEST_F(ReducedDetailTest, CatalogueRowsMakeTheReducedEntries)
{
    for (const char* name : {"MoveToLight", "MoveToLightSoldier", "MoveToMedium", "MoveToMediumBoat",
                             "MoveToMediumSoldier", "MoveToObjectMedium", "MoveToObjectMediumBoat",
                             "MoveToObjectMediumSoldier"}) {
        const EntryCatalogueRow* row = findCatalogueRow(name);
        // Stops the test here, as a missing row or factory would be dereferenced just below.
        ASSERT_TRUE(row && row->make) << name;
        std::unique_ptr<BAPEntry> entry(row->make());
        EXPECT_EQ(entry->getTargetId(), row->type) << name;
    }
}

// A step covers 0.6 of the top speed when the point is ahead, 10 * 0.6 = 6, and a fifth of that,
// 1.2, when the vehicle has to turn. Position and heading are separate: while turning, the vehicle
// slides straight toward the point and its nose swings by step / radius only.
TEST_F(ReducedDetailTest, MediumStepPlacesTheVehicleTowardThePoint)
{
    const float off = 0.12f; // a turning step of 0.2 x 0.6 x 10 over radius 10
    // The near point is 0.3 away with a removal distance of 0.1, so it isn't reached yet. The step
    // of 6 passes it and ends at 50.5 instead of 50.3, while a point 3 away is hit exactly.
    // Heights are tested at speed 0: from 10 the vehicle sinks by 0.5, and from 0.9, only 0.15 too
    // high, it goes straight to 0.75.
    struct Case {
        const char* what;
        Vec3 from;
        Pos2 target;
        float maxSpeed, turnRadius, removal, slope;
        Vec3 position, forward;
    } cases[] = {
        {"straight ahead", Vec3(50, 0.75f, 50), Pos2(50, 80), 10, 10, 1, 0, Vec3(50, 0.75f, 56), Vec3(0, 0, 1)},
        {"maxSpeed 0 stays", Vec3(50, 0.75f, 50), Pos2(50, 80), 0, 10, 1, 0, Vec3(50, 0.75f, 50), Vec3(0, 0, 1)},
        {"exactly behind: heading at once, slow", Vec3(50, 0.75f, 50), Pos2(50, 20), 10, 10, 1, 0,
         Vec3(50, 0.75f, 48.8f), Vec3(0, 0, -1)},
        {"off the tail: one turning step", Vec3(50, 0.75f, 50), Pos2(50.5f, 20), 10, 10, 1, 0,
         Vec3(50 + 1.2f * 0.5f / std::sqrt(900.25f), 0.75f, 50 - 1.2f * 30 / std::sqrt(900.25f)),
         Vec3(std::sin(off), 0, std::cos(off))},
        {"beside: slides straight, turns by step / radius", Vec3(50, 0.75f, 50), Pos2(80, 50), 10, 10, 1, 0,
         Vec3(50 + 10 * 0.2f * 0.6f, 0.75f, 50), Vec3(std::sin(off), 0, std::cos(off))},
        {"turnRadius below 1 counts as 1: the turn is the step", Vec3(50, 0.75f, 50), Pos2(80, 50), 10, 0.2f, 1, 0,
         Vec3(51.2f, 0.75f, 50), Vec3(std::sin(1.2f), 0, std::cos(1.2f))},
        {"past a far point: on it", Vec3(50, 0.75f, 50), Pos2(50, 53), 10, 10, 1, 0, Vec3(50, 0.75f, 53),
         Vec3(0, 0, 1)},
        {"past a near point: half a nose on", Vec3(50, 0.75f, 50), Pos2(50, 50.3f), 10, 10, 0.1f, 0,
         Vec3(50, 0.75f, 50.5f), Vec3(0, 0, 1)},
        {"dropped from above sinks by one radius", Vec3(50, 10, 50), Pos2(50, 80), 0, 10, 1, 0,
         Vec3(50, 9.5f, 50), Vec3(0, 0, 1)},
        {"within two radii snaps to the ground", Vec3(50, 0.9f, 50), Pos2(50, 80), 0, 10, 1, 0,
         Vec3(50, 0.75f, 50), Vec3(0, 0, 1)},
    };
    EntryMoveToMedium entry;
    for (const Case& c : cases) {
        // The previous case wrote a new transformation, so heading and place are set again each
        // time.
        vehicle.heading(Vec3(0, 0, 1));
        vehicle.at(c.from);
        vehicle.mobile->m_maxSpeed = c.maxSpeed;
        vehicle.mobile->m_turnRadius = c.turnRadius;
        world.environment.slope = c.slope;
        PointMove move(c.target, c.removal);
        // A non-zero status, so the 0 checked afterwards must come from the step.
        move.setStatus(4);
        // Stands for input left over from full-detail driving; the reduced step moves the vehicle
        // itself and has to clear it.
        bot->getInput().setInput(io::PIThrottle, 1.0f);
        EXPECT_EQ(run(entry, &move), std::pair(true, false)) << c.what;
        expectNear(written().getRow(3), c.position, c.what, "position");
        expectNear(written().getRow(2), c.forward, c.what, "forward");
        EXPECT_EQ(move.getStatus(), 0) << c.what;
        EXPECT_EQ(bot->getInput().value(io::PIThrottle), 0.0f) << c.what << ": drive inputs let go";
    }
    // At the point: no placement, finished at the end of the path.
    const int placed = vehicle.ai.transformationsSet;
    // The last case left the vehicle at (50, 50), so this point is 0.2 away and within the removal
    // distance of 1.
    PointMove here(Pos2(50.2f, 50), 1.0f);
    bot->endOfPath = true;
    EXPECT_EQ(run(entry, &here), std::pair(true, true));
    // The counter catches even a write of the same transformation, which comparing positions would
    // miss.
    EXPECT_EQ(vehicle.ai.transformationsSet, placed);
    // An invalid move also finishes, but without success.
    here.valid = false;
    EXPECT_EQ(run(entry, &here), std::pair(false, true));
}

TEST_F(ReducedDetailTest, MediumGroundTiltsAndAmphibiousVehiclesFloat)
{
    EntryMoveToMedium entry;
    PointMove move(Pos2(50, 80), 1.0f);
    world.environment.slope = 0.1f;
    // The slope puts the ground at x = 50 at height 5, so the vehicle starts below it at 0.75. It
    // is lifted to 5.75 in this one step, unlike a vehicle too high, which sinks by 0.5 per step.
    run(entry, &move);
    Vec3 n(-0.1f, 1, 0);
    n.normalize();
    expectNear(written().getRow(1), n, "slope", "up");
    EXPECT_NEAR(written().getRow(3).y, 5.0f + 0.75f, 1e-4f);
    // Amphibious: the water surface counts as ground.
    world.environment.slope = 0.0f;
    world.environment.water = 3.0f;
    vehicle.record.m_types |= 1u << ITAmfibious;
    // Starts at its floating height, water 3 plus 0.75. If the ground at 0 counted instead, it
    // would be 3 too high and sink to 3.25.
    vehicle.at(Vec3(50, 3.75f, 50));
    run(entry, &move);
    EXPECT_NEAR(written().getRow(3).y, 3.75f, 1e-4f);
}

TEST_F(ReducedDetailTest, MediumBoatFloatsInDeepWaterAndLetsTheSpawnerGo)
{
    EntryMoveToMediumBoat entry;
    world.environment.water = 5.0f;
    // Facing along x toward the point, the boat needs no turn, and its right axis becomes (0, 0,
    // -1).
    vehicle.heading(Vec3(1, 0, 0));
    PointMove move(Pos2(80, 50), 1.0f);
    EXPECT_EQ(run(entry, &move), std::pair(true, false));
    // Boats cover 0.9 of the top speed per step, so 9 here, and rise at once to the surface at 5
    // plus 0.75.
    expectNear(written().getRow(3), Vec3(50 + 10 * 0.9f, 5.75f, 50), "deep", "position");
    expectNear(written().getRow(1), Vec3(0, 1, 0), "deep", "up");
    expectNear(written().getRow(0), Vec3(0, 0, -1), "deep", "right");
    // Checked after a single step, so the release happens on the first placement.
    EXPECT_EQ(vehicle.ai.releases, 1);
    // Shallow water puts it on the terrain by its box: without the
    // physical plug-in that holds the box, the statement ends.
    world.environment.water = 0.5f;
    EXPECT_EQ(run(entry, &move), std::pair(false, true));
}

TEST_F(ReducedDetailTest, MediumSoldierWalksByPoseAndLiesLowerTilted)
{
    EntryMoveToMediumSoldier entry;
    world.environment.slope = 0.1f;
    // Crouching halves the standing step of 10 and lying quarters it. Lying also lowers the body
    // by 0.5 and tilts it with the slope; the other poses stay upright. Without a pose this entry
    // stays put but still reports success.
    struct Case {
        const char* what;
        int pose;
        float along, drop;
        bool tilted;
    } cases[] = {
        {"standing", 1, 10, 0, false},
        {"crouching", 2, 5, 0, false},
        {"lying", 3, 2.5f, 0.5f, true},
        {"no pose", 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        vehicle.heading(Vec3(0, 0, 1));
        vehicle.at(Vec3(50, 5.75f, 50));
        vehicle.ai.soldierPose = c.pose;
        PointMove move(Pos2(50, 80), 1.0f);
        EXPECT_EQ(run(entry, &move), std::pair(true, false)) << c.what;
        expectNear(written().getRow(3), Vec3(50, 5.75f - c.drop, 50 + c.along), c.what, "position");
        // An upright body has an up axis with x exactly 0, so any other value means that it
        // follows the slope.
        EXPECT_EQ(written().getRow(1).x != 0.0f, c.tilted) << c.what;
    }
}

// Light steps follow the bot's path and not the statement's point, which is left at (0, 0), far
// from every expected position. They cover 0.65 of the top speed, 6.5 here.
TEST_F(ReducedDetailTest, LightStepsWalkTheStrategicPath)
{
    EntryMoveToLight light;
    EntryMoveToLightSoldier soldier;
    PointMove move(Pos2(0, 0), 1.0f);
    bot->node.x = 50;
    bot->node.z = 100;
    world.environment.slope = 0.1f;
    vehicle.at(Vec3(50, 7.0f, 50)); // 2 above the path-finding ground
    EXPECT_EQ(run(light, &move), std::pair(true, false));
    // The slope rises along x only, so moving along z keeps the height. The 2 above the ground are
    // kept as well; nothing pulls the vehicle down to a resting height.
    expectNear(written().getRow(3), Vec3(50, 7.0f, 50 + 6.5f), "light", "position");
    // The ground's change is carried: moving along x climbs.
    bot->node.x = 100;
    bot->node.z = 50;
    vehicle.at(Vec3(50, 7.0f, 50));
    run(light, &move);
    // 6.5 along x on a slope of 0.1 raises the ground by 0.65, which is added to the old height of
    // 7.
    expectNear(written().getRow(3), Vec3(56.5f, 7.65f, 50), "light up the slope", "position");
    // On the node: no way to go, no horizontal move.
    vehicle.at(Vec3(100, 12.0f, 50));
    // The direction to the node has length zero here, so this also covers the division a
    // normalization would do.
    run(light, &move);
    expectNear(written().getRow(3), Vec3(100, 12.0f, 50), "on the node", "position");
    // No strategic path: the end of the local path leads.
    bot->hasPath = false;
    bot->hasLocalPath = true;
    bot->localEnd.x = 100;
    bot->localEnd.z = 150;
    vehicle.at(Vec3(100, 12.0f, 50));
    // The local path ends straight ahead along z, so x and the height of 12 stay as they are.
    run(light, &move);
    expectNear(written().getRow(3), Vec3(100, 12.0f, 56.5f), "along the local path", "position");
    // No path at all: waits.
    bot->hasLocalPath = false;
    const int placed = vehicle.ai.transformationsSet;
    // Waiting counts as running: success without finishing, and no transformation is written.
    EXPECT_EQ(run(light, &move), std::pair(true, false));
    EXPECT_EQ(vehicle.ai.transformationsSet, placed);
    // A soldier whose record reports no pose neither moves nor succeeds.
    bot->hasPath = true;
    vehicle.at(Vec3(50, 5.0f, 50));
    vehicle.ai.soldierPose = 0;
    // Differs from the medium soldier, which reports success without a pose. The statement isn't
    // finished either, so it can go on once a pose is there.
    EXPECT_EQ(run(soldier, &move), std::pair(false, false));
    expectNear(written().getRow(3), Vec3(50, 5.0f, 50), "soldier without pose", "position");
    vehicle.ai.soldierPose = 1;
    run(soldier, &move);
    // A standing soldier covers the full 10 per step and climbs 10 * 0.1 = 1, staying upright on
    // the slope.
    expectNear(written().getRow(3), Vec3(60, 6.0f, 50), "standing soldier", "position");
    expectNear(written().getRow(1), Vec3(0, 1, 0), "standing soldier", "up");
}

TEST_F(ReducedDetailTest, MediumObjectMovesRunArcsAndNeverFinishOnArrival)
{
    EntryMoveToObjectMedium entry;
    Thing target{world.pool, Vec3(80, 0, 50), 1.0f};
    ObjectMove follow(target.handle, 1.0f);
    // Beside: the heading turns by step / turnRadius and the vehicle moves
    // along it, not straight at the point.
    run(entry, &follow);
    // The slow step of 1.2 over a radius of 10. The vehicle ends near (50.14, 51.19), where the
    // move to a point would have slid to (51.2, 50).
    const float turn = 1.2f / 10.0f;
    expectNear(written().getRow(2), Vec3(std::sin(turn), 0, std::cos(turn)), "arc", "forward");
    expectNear(written().getRow(3), Vec3(50 + 1.2f * std::sin(turn), 0.75f, 50 + 1.2f * std::cos(turn)), "arc",
               "position");
    // A step past the point puts it there, however near.
    target.at(Vec3(50, 0, 50.4f));
    vehicle.heading(Vec3(0, 0, 1));
    vehicle.at(Vec3(50, 0.75f, 50));
    ObjectMove close(target.handle, 0.1f);
    run(entry, &close);
    // The target is 0.4 ahead and the step would go beyond it. The vehicle lands on 50.4 itself,
    // not half a nose further on as in the move to a point.
    expectNear(written().getRow(3), Vec3(50, 0.75f, 50.4f), "past", "position");
    // Within the removal distance: running, successful, unmoved.
    const int placed = vehicle.ai.transformationsSet;
    // The vehicle now stands on the target, yet the move isn't finished: the object may go on, and
    // the follower has to be ready to start again.
    EXPECT_EQ(run(entry, &follow), std::pair(true, false));
    // 0.5 to the side is still within the removal distance of 1, so the vehicle doesn't correct
    // for it.
    target.at(Vec3(50.5f, 0, 50.4f));
    EXPECT_EQ(run(entry, &follow), std::pair(true, false));
    EXPECT_EQ(vehicle.ai.transformationsSet, placed);
    // Gone: finished, successfully, for all three.
    ObjectMove gone(kNoHandle, 1.0f);
    EntryMoveToObjectMediumBoat boat;
    EntryMoveToObjectMediumSoldier soldier;
    // The casts give the list one element type, which can't be deduced from three different entry
    // classes.
    for (BAPEntry* e : {static_cast<BAPEntry*>(&entry), static_cast<BAPEntry*>(&boat),
                        static_cast<BAPEntry*>(&soldier)})
        EXPECT_EQ(run(*e, &gone), std::pair(true, true));
}

TEST_F(ReducedDetailTest, NoVehicleOrTemplateEndsUnsuccessfully)
{
    PointMove move(Pos2(50, 80), 1.0f);
    EntryMoveToMedium medium;
    EntryMoveToLight light;
    vehicle.aiTemplate.getPlugIn(AIOMobile); // present: the step runs
    EXPECT_EQ(run(medium, &move), std::pair(true, false));
    // A record whose AI object has no template lacks the mobile part.
    vehicle.ai.m_aiTemplate = nullptr;
    EXPECT_EQ(run(medium, &move), std::pair(false, true));
    EXPECT_EQ(run(light, &move), std::pair(false, true));
    // Restored so that the missing vehicle is the only reason for the next failure.
    vehicle.ai.m_aiTemplate = &vehicle.aiTemplate;
    bot->setCurrentEquipment(kNoHandle);
    EXPECT_EQ(run(medium, &move), std::pair(false, true));
}

} // namespace
