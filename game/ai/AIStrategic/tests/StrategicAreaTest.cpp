/*
 * Checks StrategicArea by itself and, through PlainObject, the bookkeeping it shares with
 * StrategicObject: geometry, neighbours, landing zones, flags, statuses per side and the registers
 * of bots. Areas are built directly, without the object manager, while the path maps, the AI
 * environment and the bots are doubles that exist for the length of a test. Control points are
 * looked up in the environment when flags are set, and update() later turns their owner into a
 * status, so the environment has to come first. Tests that touch the shared random state or the
 * landing zone manager put them back in order.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "core/math/Random.h"
#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIBase/InformationType.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIStrategic/StrategicArea.h"
#include "StrategicDoubles.h"

namespace vorn::qz::ai {
namespace {

using mox2::Pos2;
using mox2::Vec2;
using mox2::Vec3;
namespace so = strategicobject;

// The low corner is (0, 0) and the position (10, 20) is the centre, so the rectangle reaches (20,
// 40). The last value is the temperature that the defence test counts with.
StrategicArea corner00()
{
    return StrategicArea("a", Pos2(0.0f, 0.0f), Pos2(10.0f, 20.0f), 5.0f);
}

// An extent is twice the way from the low corner to the position, 20 by 40 here, and the radius is
// half the diagonal, sqrt(10² + 20²).
TEST(StrategicArea, GeometryOfTheRectangle)
{
    // Two search maps, so order positions can be set for indices 0 and 1.
    test::MapsStub paths({"soldier", "tank"});
    StrategicArea a = corner00();
    EXPECT_EQ(a.getType(), 0);
    EXPECT_FLOAT_EQ(a.getXExtent(1), 20.0f);
    EXPECT_FLOAT_EQ(a.getYExtent(2), 40.0f);
    EXPECT_FLOAT_EQ(a.getRadius(1), std::sqrt(500.0f));
    EXPECT_FLOAT_EQ(a.getRadius(2), std::sqrt(500.0f));
    EXPECT_FLOAT_EQ(a.m_vehicleSearchRadius, std::sqrt(500.0f));
    EXPECT_EQ(a.getTacticalStatus(1), 25);
    EXPECT_EQ(a.getOrderPos(1, 1), Pos2(10.0f, 20.0f));
    EXPECT_EQ(a.getStatus(1), Status::Neutral);
    EXPECT_TRUE(a.isAttack(2));
    EXPECT_EQ(a.getAllowedVehicleGroups(), -1);
    EXPECT_EQ(a.getControlPoint(), -1);
    EXPECT_EQ(a.getSecurity(1), 1.0f) << "nothing measured yet";
    EXPECT_EQ(a.getControl(1), 0.0f);

    EXPECT_FALSE(a.setOrderPos(2, Pos2(1.0f, 1.0f))) << "one past the search maps";
    EXPECT_EQ(a.getOrderPos(2, 2), Pos2(10.0f, 20.0f));
    EXPECT_TRUE(a.setOrderPos(1, Pos2(3.0f, 4.0f)));
    EXPECT_EQ(a.getOrderPos(1, 2), Pos2(3.0f, 4.0f));

    // Moves the area for side 2 alone. The low corner stays at 0, so the way to the position grows
    // to 20 and the extent to 40.
    a.setPosition(2, Pos2(20.0f, 20.0f));
    EXPECT_FLOAT_EQ(a.getXExtent(2), 40.0f) << "the side's own position";
    // Without a side the position changes for both. Extents follow a position when asked for,
    // while the radius keeps the value it was built with.
    EXPECT_EQ(a.setPosition(Pos2(1.0f, 1.0f)), 1);
    EXPECT_EQ(a.getPosition(2), Pos2(1.0f, 1.0f));
    EXPECT_FLOAT_EQ(a.getRadius(1), std::sqrt(500.0f)) << "radii keep their values";
}

TEST(StrategicArea, NeighbourOffsetsAreTheSidesPositionsLessItsOwn)
{
    StrategicArea a = corner00();
    StrategicArea b("b", Pos2(20.0f, 0.0f), Pos2(30.0f, 50.0f), 5.0f);
    StrategicArea c("c", Pos2(0.0f, 40.0f), Pos2(10.0f, 60.0f), 5.0f);
    a.addNeighbour(&b);
    a.addNeighbour(&c);
    b.setPosition(2, Pos2(40.0f, 20.0f));
    std::vector<Vec2> offsets;
    a.getNeighbourOffsets(1, offsets);
    ASSERT_EQ(offsets.size(), 2u);
    // From (10, 20) to b at (30, 50). For side 2, b was moved to (40, 20), which gives (30, 0)
    // below.
    EXPECT_EQ(offsets[0], Vec2(20.0f, 30.0f));
    EXPECT_EQ(offsets[1], Vec2(0.0f, 40.0f));
    offsets.clear();
    a.getNeighbourOffsets(2, offsets);
    ASSERT_EQ(offsets.size(), 2u);
    EXPECT_EQ(offsets[0], Vec2(30.0f, 0.0f)) << "each side's own positions";
    offsets.clear();
    a.getNeighbourOffsets(3, offsets);
    EXPECT_TRUE(offsets.empty()) << "no such side";
    offsets.clear();
    b.getNeighbourOffsets(1, offsets);
    EXPECT_TRUE(offsets.empty()) << "neighbours are one way, as added";
}

// At scale 1 the points cover the area's square about its position; a
// smaller scale keeps the low corner and draws short of the high one.
TEST(StrategicArea, RandomPointsStartAtTheLowCornerAndReachAsFarAsTheScale)
{
    // The generator is shared by the whole program: a fixed state makes the statistics repeatable,
    // and the old one is put back at the end.
    const std::int32_t kept = mox2::Rand.mState;
    mox2::Rand.mState = 40130;
    StrategicArea a("a", Pos2(127.0f, 132.0f), Pos2(145.0f, 150.0f), 2.0f);
    // Side 1 sees an area of 36 by 36. For side 2 the position is 33 and 38 from the low corner,
    // which makes it 66 by 76.
    a.setPosition(2, Pos2(160.0f, 170.0f));
    for (float scale : {1.0f, 0.8f, 0.5f}) {
        for (int side : {1, 2}) {
            // Offsets from the area's low corner; the side's position sets the far one.
            const float reach[2] = {scale * a.getXExtent(side), scale * a.getYExtent(side)};
            float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f}, sum[2] = {0.0f, 0.0f};
            constexpr int kDraws = 4000;
            for (int i = 0; i < kDraws; ++i) {
                Vec2 p;
                a.randomizePos(side, scale, p);
                const float offset[2] = {p.x - 127.0f, p.y - 132.0f};
                for (int k = 0; k < 2; ++k) {
                    low[k] = std::min(low[k], offset[k]);
                    high[k] = std::max(high[k], offset[k]);
                    sum[k] += offset[k];
                }
            }
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << " side " << side << " axis " << k);
                // The two bounds allow for rounding, the next two demand that the draws come near
                // both ends, and the mean must lie in the middle. For a reach of 36 that means a
                // lowest value below 1.8, a highest above 34.2 and a mean of 18 give or take 1.08.
                EXPECT_GE(low[k], -1e-3f);
                EXPECT_LE(high[k], reach[k] + 1e-3f);
                EXPECT_LT(low[k], 0.05f * reach[k]);
                EXPECT_GT(high[k], 0.95f * reach[k]);
                EXPECT_NEAR(sum[k] / kDraws, 0.5f * reach[k], 0.03f * reach[k]);
            }
        }
    }
    mox2::Rand.mState = kept;
}

TEST(StrategicArea, InsideWithBoundsOrInThePlayerCircle)
{
    StrategicArea a = corner00();
    struct Case {
        Vec2 p;
        bool inside;
        bool inCircle;
    };
    // The rectangle includes its edges, so (20, 40) is inside and 20.01 is not. The circle about
    // (10, 20) excludes its rim: 40 away at x = 50 is outside, 39.9 is inside. It also takes in
    // (10, -19), which the rectangle does not.
    const Case cases[] = {
        {{20.0f, 40.0f}, true, true},   {{0.0f, 0.0f}, true, true},  {{20.01f, 40.0f}, false, true},
        {{50.0f, 20.0f}, false, false}, {{49.9f, 20.0f}, false, true}, {{10.0f, -19.0f}, false, true},
    };
    for (const Case& c : cases) {
        a.m_playerSensitive = false;
        EXPECT_EQ(a.isInside(c.p), c.inside) << c.p.x << ", " << c.p.y;
        a.m_playerSensitive = true;
        // The height of 99 plays no part; x and z are what is tested.
        EXPECT_EQ(a.isInside(Vec3(c.p.x, 99.0f, c.p.y)), c.inCircle) << c.p.x << ", " << c.p.y;
    }
}

TEST(StrategicArea, FlagsAndTheControlPoint)
{
    SCurve::init();
    StrategicArea a = corner00();
    // Asking for no flags is met by an area that has none.
    EXPECT_TRUE(a.hasObjectTypeFlags(0));
    EXPECT_EQ(a.addObjectTypeFlag(so::ControlPoint), 1 << 16);
    EXPECT_EQ(a.getControlPoint(), -1) << "no AI environment";

    test::PointsEnvironment environment;
    // The first point lies outside the rectangle and the second exactly on its far corner, so the
    // index found must be 1.
    environment.points = {{Vec2(30.0f, 30.0f), 1}, {Vec2(20.0f, 40.0f), 2}};
    EXPECT_EQ(a.addObjectTypeFlag(so::Bridge), (1 << 16) | (1 << 12));
    EXPECT_EQ(a.getControlPoint(), -1) << "only the ControlPoint bit looks it up";
    // Setting replaces the flags, which drops the Bridge bit, and looks the control point up again
    // now that there is an environment.
    EXPECT_EQ(a.setObjectTypeFlags(1 << 16), 1 << 16);
    EXPECT_EQ(a.getControlPoint(), 1) << "the box holds its bounds";
    EXPECT_TRUE(a.hasObjectTypeFlag(so::ControlPoint));
    // All the bits asked for must be present; bit 0 is missing.
    EXPECT_FALSE(a.hasObjectTypeFlags((1 << 16) | 1));

    bool changed = false;
    // The flag is written both ways: a new owner sets it to true, and the next call, with the
    // owner unchanged, sets it back to false.
    a.update(2, nullptr, nullptr, changed);
    EXPECT_EQ(a.getStatus(2), Status::Owned) << "the owner of the control point";
    EXPECT_TRUE(changed);
    a.update(1, nullptr, nullptr, changed);
    EXPECT_EQ(a.getStatus(1), Status::Hostile);
    EXPECT_FALSE(changed);
    environment.points[1].second = 0;
    a.update(2, nullptr, nullptr, changed);
    EXPECT_EQ(a.getStatus(2), Status::Neutral);
    EXPECT_TRUE(changed);
}

TEST(StrategicArea, GravityDefenceAndAttack)
{
    SCurve::init();
    StrategicArea a = corner00();
    const float r = std::sqrt(500.0f);
    // Gravity is the radius over the squared distance, with distances below 1 counted as 1, so 0.5
    // and 1 pull equally.
    EXPECT_FLOAT_EQ(a.gravity(0.5f, 1), r);
    EXPECT_FLOAT_EQ(a.gravity(1.0f, 1), r);
    EXPECT_FLOAT_EQ(a.gravity(10.0f, 2), r / 100.0f);
    // The offset from (10, 20) is (3, 4), so the distance is 5 and the divisor 25; the height of
    // 50 is ignored.
    EXPECT_FLOAT_EQ(a.gravity(Vec3(13.0f, 50.0f, 24.0f), 1), r / 25.0f);
    EXPECT_EQ(a.gravity(1.0f, 3), 0.0f) << "no such side";

    StrategicArea hostile("h", Pos2(30.0f, 0.0f), Pos2(40.0f, 10.0f), 8.0f);
    hostile.setSide(2);
    // Neighbours are one way: this lets a see the hostile area. The attack value below needs the
    // opposite link, so that the hostile area sees a as owned.
    a.addNeighbour(&hostile);
    EXPECT_EQ(a.calculateDefenseNeed(1), 0.0f) << "not held";
    a.setSide(1);
    EXPECT_EQ(a.calculateDefenseNeed(1), 2.0f * 5.0f * 1.5f) << "temperature 5, a hostile neighbour";
    EXPECT_TRUE(a.hasNeighbourWithStatus(Status::Hostile, 1));
    EXPECT_FALSE(a.hasNeighbourWithStatus(Status::Hostile, 0));

    hostile.addNeighbour(&a);
    EXPECT_EQ(hostile.calculateAttackValue(1), 8.0f * 1.25f) << "temperature 8 beside an owned area, no cost";
    EXPECT_EQ(a.calculateAttackValue(1), 0.0f) << "its own area";

    // An area side 1 cannot take by presence alone is worth as much: its
    // control point can be taken all the same.
    test::PointsEnvironment environment;
    // Inside the hostile area, which spans (30, 0) to (50, 20). The environment must hold the
    // point before the flags are set, since that is when it is looked up.
    environment.points = {{Vec2(35.0f, 5.0f), 2}};
    hostile.setObjectTypeFlags(1 << 16);
    ASSERT_EQ(hostile.getControlPoint(), 0);
    hostile.setTakeable(false, 1);
    EXPECT_EQ(hostile.calculateAttackValue(1), 8.0f * 1.25f) << "a control point area side 1 cannot take";
}

TEST(StrategicArea, LandingZonesInAttachOrder)
{
    AILandingZoneManager& zones = *AILandingZoneManager::m_instance;
    // The manager is shared, so zones from elsewhere are removed first and these are removed at
    // the end.
    zones.reset();
    zones.createLandingZone("north", Pos2(0.0f, 30.0f), Pos2(10.0f, 40.0f), LZXMin);
    zones.createLandingZone("south", Pos2(0.0f, -20.0f), Pos2(10.0f, -10.0f), LZXMin);
    StrategicArea a = corner00();
    EXPECT_EQ(a.listLandingZones(), "");
    EXPECT_EQ(a.getClosestLandingZone(Pos2()), nullptr);
    EXPECT_EQ(a.attachLandingZone("west"), "No zone by that name found");
    // Attached in the reverse of their creation order, to tell the two orders apart in the list
    // and in the tie.
    EXPECT_EQ(a.attachLandingZone("south"), "south");
    EXPECT_EQ(a.attachLandingZone("north"), "north");
    EXPECT_EQ(a.listLandingZones(), "south\nnorth\n");
    // At z = 10 the point is 20 from the near edge of both zones.
    EXPECT_EQ(a.getClosestLandingZone(Vec3(5.0f, 0.0f, 10.0f))->getName(), "south") << "equal: the first attached";
    EXPECT_EQ(a.getClosestLandingZone(Pos2(5.0f, 29.0f))->getName(), "north");
    int index = 7;
    // Zone 0 is the one created first, north, but the index handed back is its place among the
    // attached zones, 1. An unknown zone overwrites the index with -1.
    EXPECT_EQ(a.getLandingZone(0, index)->getName(), "north");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(a.getLandingZone(5, index), nullptr);
    EXPECT_EQ(index, -1);
    a.addToLandingZoneUsers(35);
    // Users are kept as 32 bits, so 35 lands on the same bit as 3.
    EXPECT_TRUE(a.isLandingZoneUser(3));
    zones.reset();
}

TEST(StrategicObject, OwnerStatusAndRegisters)
{
    test::PlainObject o;
    EXPECT_EQ(o.getType(), 3);
    EXPECT_EQ(o.getObjectTypeFlags(), 1 << 27);
    EXPECT_EQ(o.getSide(), 0);
    EXPECT_FLOAT_EQ(o.getXExtent(1), 8.0f);
    for (int g = 0; g < 32; ++g)
        EXPECT_TRUE(o.isAllowedVehicleGroup(g));
    // The first group added replaces the initial "all allowed", leaving bit 3 alone, which is 8.
    // Group 32 wraps to bit 0 and makes it 9.
    o.addAllowedVehicleGroup(3);
    EXPECT_EQ(o.getAllowedVehicleGroups(), 8);
    o.addAllowedVehicleGroup(32);
    EXPECT_EQ(o.getAllowedVehicleGroups(), 9) << "modulo 32";
    // This takes a mask, so 1 means group 0; the next check takes a group number, so 1 means bit
    // 1.
    EXPECT_TRUE(o.allowsSomeVehicleGroups(1));
    EXPECT_FALSE(o.isAllowedVehicleGroup(1));

    o.setSide(1);
    o.setSide(0);
    EXPECT_EQ(o.getSide(), 0);
    EXPECT_EQ(o.getStatus(1), Status::Owned) << "until resetStatus";
    o.resetStatus();
    EXPECT_EQ(o.getStatus(1), Status::Neutral);
    EXPECT_EQ(o.getStatus(2), Status::Neutral);

    EXPECT_EQ(o.unregisterAllAvailableAttackers(1), 0);
    o.registerAvailableAttacker(4, 1);
    o.registerAvailableAttacker(2, 1);
    // Registering twice has no effect, because the register is a set.
    o.registerAvailableAttacker(4, 1);
    EXPECT_EQ(o.getNumberOfAvailableBots(true, 1), 2);
    EXPECT_EQ(o.getNumberOfAvailableAttackers(2), 0);
    auto it = o.getAvailableAttackers(1).begin();
    // The iterator is moved on to the next bot, so a caller can go on walking the set after a
    // removal.
    EXPECT_TRUE(o.unregisterAvailableAttacker(it, 1));
    EXPECT_EQ(*it, 4);
    EXPECT_FALSE(o.unregisterAvailableDefender(4, 1));
    EXPECT_EQ(o.unregisterAllAvailableAttackers(1), 1);

    EXPECT_TRUE(o.setAsPresentUnit(3, 2).second);
    EXPECT_FALSE(o.setAsPresentUnit(3, 2).second);
    // Removing a unit that is not present gives the end iterator and leaves unit 3 in place.
    EXPECT_EQ(o.removeAsPresentUnit(9, 2), o.getPresentUnits(2).end());
    EXPECT_TRUE(o.isPresentUnit(3, 2));

    // Another side changes nothing and answers the neutral value.
    o.registerAvailableDefender(1, 3);
    o.setPriority(5, 0);
    EXPECT_EQ(o.getNumberOfAvailableDefenders(3), 0);
    EXPECT_TRUE(o.getAvailableDefenders(3).empty());
    EXPECT_EQ(o.getPriority(0), 0);
    EXPECT_FALSE(o.releaseAssignedUnit(1, 3));
}

TEST(StrategicObject, AssignedPartIsAWholeQuotient)
{
    test::PlainObject o;
    struct Case {
        int wanted, assigned;
        float part;
    };
    // Whole-number division: 3 / 4 gives 0 and 9 / 4 gives 2. With nothing wanted the answer is 1,
    // which avoids a division by zero.
    for (const Case& c : {Case{4, 3, 0.0f}, Case{4, 4, 1.0f}, Case{0, 3, 1.0f}, Case{4, 9, 2.0f}}) {
        o.setWanted(c.wanted, c.assigned, 2);
        EXPECT_EQ(o.getAssignedPartOfWantedStrength(2), c.part) << c.wanted << " " << c.assigned;
    }
}

TEST(StrategicObject, NoHelicopterDefendsAndEveryBotNeedsAUnitRecord)
{
    test::BotsById bots;
    const int heli = bots.add(1u << ITAirHeli, true);
    const int tank = bots.add(1u << ITGround, true);
    const int noUnit = bots.add(0, false);
    test::PlainObject o;
    struct Case {
        int bot;
        bool attacker, booked;
    };
    // The helicopter is booked as an attacker and refused as a defender, so its role decides and
    // not the bot itself. The third bot has no unit view, and id 7 belongs to no bot.
    const Case cases[] = {{heli, true, true},    {heli, false, false},  {tank, false, true},
                          {noUnit, true, false}, {7, true, false}};
    for (const Case& c : cases) {
        // bookBot takes an iterator, so the bot must be in the register first; registering the
        // helicopter a second time does no harm.
        o.registerAvailableAttacker(c.bot, 1);
        auto it = o.getAvailableAttackers(1).find(c.bot);
        EXPECT_EQ(o.bookBot(c.attacker, 1, it), c.booked) << c.bot << " " << c.attacker;
    }
    // Handle 0 leads to no equipment record, so the tank that could be booked above is now
    // refused.
    bots.bots[static_cast<std::size_t>(tank)]->setCurrentEquipment(0);
    auto it = o.getAvailableAttackers(1).find(tank);
    EXPECT_FALSE(o.bookBot(true, 1, it)) << "no record";
}

} // namespace
} // namespace vorn::qz::ai
