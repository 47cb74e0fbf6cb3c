// The movement decision as a table: a vehicle at (50, 50) facing +z (its
// right, the positive steering side, is +x), a free box and obstacles
// chosen per row, one step from a given status.

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/ai/AIBase/tests/AIMainStub.h"
#include "game/ai/AIBase/tests/BotStub.h"
#include "game/ai/AIPlanInterpreter/MovementDecision.h"
#include "game/ai/AIPlanInterpreter/tests/GroundWorld.h"

namespace {

using namespace groundtest;

// Float, not double, on purpose of the pinned test: the angles built from these constants reach
// the decision as input, so a change of precision or rounding here can move the last bits of the
// pinned steering values.
constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;

// The unit direction d degrees from the nose toward the right.
Vec2 off(float degrees) { return Vec2(std::sin(degrees * kDeg), std::cos(degrees * kDeg)); }

struct Obstacle {
    Vec3 at;
    float radius;
    // False keeps the circle in the bot's list but leaves it without a body. The rows with the
    // circle of radius 6 at (55, 60) show the difference: with a body the status drops from 9 to
    // 0, without one it stays 9.
    bool body = true;
};

// Filled by position, so a new field belongs after the existing ones, with a default, or the rows
// shift their values into the wrong members.
struct Row {
    const char* what;
    int status;
    // In the vehicle's ground plane: x is to the right, y along the nose. A zero vector stands for
    // no wanted direction and expects a steering of 1.
    Vec2 wanted;
    Pos2 boxMin, boxMax;
    // False makes the box probe fail, whatever the two corners say.
    bool boxed;
    float turnRadius;
    float speed; // along the nose
    // The nose line is x = 50. A circle of radius 5 at x = 55 just touches it; radius 6 at (55,
    // 60) crosses it from z = 60 - sqrt(36 - 25), about 56.7, which is 6.7 ahead of the vehicle.
    std::vector<Obstacle> obstacles;
    int wantStatus;
    float wantDrive;
    // Radians, positive to the right: -0.9599 is about 55 degrees to the left.
    float wantSteering;
    float radius = 1.0f;
};

// Rows share one car, map and bot. decide() overwrites each setting a row can vary before it takes
// the step, so a row's outcome does not hang on the rows before it.
class MovementDecisionTest : public ::testing::Test {
protected:
    void SetUp() override { bot.equipment = car.handle; }

    struct Result {
        bool ok;
        int status;
        float drive, steering, travel;
    };
    // Loads the row into the doubles, puts a new move into the row's status and takes a single
    // step. The status is read back from the move, as the decision reports it there and not
    // through its output parameters.
    Result decide(const Row& row)
    {
        car.mobile->m_turnRadius = row.turnRadius;
        car.body->radius = row.radius;
        // The car faces +z, so the speed goes into z alone; a negative one means rolling
        // backwards.
        car.motion->velocity = Vec3(0.0f, 0.0f, row.speed);
        map.boxMin = row.boxMin;
        map.boxMax = row.boxMax;
        map.boxed = row.boxed;
        // The bot's list holds handles to these objects, so both lists are emptied together,
        // before the decision can look at an old handle.
        things.clear();
        bot.obstacles.clear();
        for (const Obstacle& o : row.obstacles) {
            things.push_back(std::make_unique<Thing>(pool, o.at, o.radius, o.body));
            bot.obstacles.push_back(things.back()->handle);
        }
        PointMove move(Pos2(0.0f, 0.0f), 1.0f);
        move.setStatus(row.status);
        // 7 is a marker: the rows expect a drive of -1, 0 or 1 and no steering above 3 pi / 4, so
        // an output left unwritten shows up as a mismatch.
        Result r{false, 0, 7.0f, 7.0f, 7.0f};
        r.ok = CommonControls::actionStatusDecision(&bot, &car.record, row.wanted, &move, r.drive, r.steering,
                                                    r.travel);
        r.status = move.getStatus();
        return r;
    }

    test::AIMainStub aiMain;
    // Must stay above car and things, which are built from it: members are destroyed in reverse
    // order, so the pool outlives them.
    knowledgetest::PoolScope pool;
    MapDouble map;
    Car car{pool, Vec3(50.0f, 0.0f, 50.0f)};
    test::BotStub bot;
    // Owns the row's obstacles while the bot refers to them by handle. The pointers keep each
    // object at its address when the vector grows.
    std::vector<std::unique_ptr<Thing>> things;
};

// One step from each status, with the outcome each row expects.
const std::vector<Row>& transitionRows()
{
    const Pos2 lo(0, 0), hi(100, 100);
    // 90 - 10 = 80 degrees, about 1.396. Most rows that want 100 degrees expect kPi - a100, about
    // 1.745, which is the full 100; the forward turn in status 2 expects the 80 itself.
    const float a100 = kPi / 2 - 10 * kDeg; // the plain angle of 100 degrees off the nose
    // Built once and shared by two tests. The pinned strings are matched to the rows by index, so
    // a row added, removed or moved here needs the same change there.
    static const std::vector<Row> rows = {
        // Ordinary driving.
        {"ahead 45 right", 0, off(45), lo, hi, true, 10, 0, {}, 0, 1, kPi / 4},
        {"abeam counts as ahead", 0, Vec2(1, 0), lo, hi, true, 10, 0, {}, 0, 1, kPi / 2},
        {"no wanted direction", 0, Vec2(), lo, hi, true, 10, 0, {}, 0, 1, 1.0f},
        {"behind, room ahead: drive on", 0, off(135), lo, hi, true, 10, 0, {}, 9, 0, 3 * kPi / 4},
        {"behind, no box: reverse", 0, off(135), lo, hi, false, 10, 0, {}, 8, 0, 3 * kPi / 4},
        {"far behind, short run: reverse", 0, off(135), {40, 40}, {60, 55}, true, 10, 0, {}, 8, 0, 3 * kPi / 4},
        {"box narrower than R/2", 0, off(100), {48, 40}, {52, 55}, true, 10, 0, {}, 8, 0, kPi - a100},
        {"centre at the vehicle: about the centre", 0, off(100), {40, 45}, {60, 55}, true, 10, 0, {}, 7, 0,
         kPi - a100},
        {"same side, off centre: mirrored across y", 0, off(100), {35, 40}, {60, 55}, true, 10, 0, {}, 2, 0,
         kPi - a100},
        {"same side, centred: mirrored across x", 0, off(100), {40, 40}, {60, 55}, true, 10, 0, {}, 4, 0,
         kPi - a100},
        {"zero move, zero radius: reverse", 0, off(100), {50, 50}, {50, 50}, true, 0, 0, {}, 8, 0, kPi - a100, 0.0f},
        // Turning forwards and backing away.
        {"2: room to turn", 2, off(100), {40, 40}, {60, 60}, true, 30, 0, {}, 2, 1, a100},
        {"2: too little room", 2, off(100), {35, 40}, {60, 55}, true, 10, 0, {}, 3, 0, kPi - a100},
        {"4: mirrored point behind", 4, off(100), {40, 40}, {60, 60}, true, 30, 0, {}, 5, 0, kPi - a100},
        {"4: back within 30 degrees", 4, off(20), {40, 40}, {60, 60}, true, 30, 0, {}, 0, 0, 20 * kDeg},
        {"2: probe fails", 2, off(100), lo, hi, false, 30, 0, {}, 0, 0, kPi - a100},
        {"3: room to back away", 3, off(135), {50, 40}, {60, 50}, true, 20, 0, {}, 3, -1, -kPi / 4},
        {"5: box too large", 5, off(100), {35, 40}, {60, 55}, true, 10, 0, {}, 0, 0, kPi - a100},
        // Reversing.
        {"7: reverse about the centre", 7, off(100), {40, 45}, {60, 55}, true, 10, 0, {}, 7, -1, -0.9599f},
        {"7: too fast", 7, off(100), {40, 45}, {60, 55}, true, 10, 15, {}, 0, 0, kPi - a100},
        {"8: reverse straight back", 8, off(135), {40, 40}, {60, 55}, true, 10, 0, {}, 8, -1, -kPi / 4},
        {"8: no room behind", 8, off(135), {40, 49.5f}, {60, 55}, true, 10, 0, {}, 0, 0, 3 * kPi / 4},
        {"8: room ahead after all", 8, off(135), {40, 40}, {60, 65}, true, 10, 0, {}, 0, 0, 3 * kPi / 4},
        {"8: wanted back ahead", 8, off(10), {40, 40}, {60, 55}, true, 10, 0, {}, 0, 0, 10 * kDeg},
        // Driving on, with obstacles on the line ahead.
        {"9: room ahead", 9, off(135), lo, hi, true, 20, 0, {}, 9, 1, 3 * kPi / 4},
        {"9: a touching circle does not count", 9, off(135), lo, hi, true, 20, 0, {{{55, 0, 70}, 5}}, 9, 1,
         3 * kPi / 4},
        {"9: a crossing circle cuts the run", 9, off(135), lo, hi, true, 20, 0, {{{55, 0, 60}, 6}}, 0, 0,
         3 * kPi / 4},
        {"9: a circle without a body is ignored", 9, off(135), lo, hi, true, 20, 0, {{{55, 0, 60}, 6, false}}, 9, 1,
         3 * kPi / 4},
        {"9: inside a circle, leading out", 9, off(135), lo, hi, true, 20, 0, {{{50, 0, 47}, 5}}, 9, 1,
         3 * kPi / 4},
        {"9: inside a circle, leading in", 9, off(135), lo, hi, true, 20, 0, {{{50, 0, 53}, 5}}, 0, 0, 3 * kPi / 4},
        {"9: circle within the own radius", 9, off(135), lo, hi, true, 20, 0, {{{50, 0, 55}, 4.5f}}, 0, 0,
         3 * kPi / 4, 1.0f},
        {"9: reversing probes backwards", 9, off(135), {0, 40}, hi, true, 20, -5, {}, 0, 0, 3 * kPi / 4},
        // The infantry's turn mark is left alone.
        {"1: left alone", 1, off(135), lo, hi, true, 10, 0, {}, 1, 0, kPi / 4},
    };
    return rows;
}

TEST_F(MovementDecisionTest, StatesAndTheirTransitions)
{
    for (const Row& row : transitionRows()) {
        const Result r = decide(row);
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.status, row.wantStatus);
        EXPECT_EQ(r.drive, row.wantDrive);
        // The tolerance covers wanted angles written to four decimals and float rounding; the
        // pinned test holds the exact bits, and the travel direction too.
        EXPECT_NEAR(r.steering, row.wantSteering, 2e-4f);
    }
}

// The same steps to the bit: status, drive, steering and travel stay
// exactly as they are.
TEST_F(MovementDecisionTest, PinnedOutcomesOfEveryTransition)
{
    // Each string holds the return value, status, drive, steering and travel, the floats in
    // hexadecimal. For example 0x1.2d97c8p+1 is 1.17809 x 2 = 2.35619, or 135 degrees.
    const char* const expected[] = {
        "1 0 0x1p+0 0x1.921fb6p-1 0x0p+0",
        "1 0 0x1p+0 0x1.921fb6p+0 0x0p+0",
        "1 0 0x1p+0 0x1p+0 0x0p+0",
        "1 9 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 8 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 8 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 8 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 7 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 2 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 4 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 8 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 2 0x1p+0 0x1.657184p+0 0x0p+0",
        "1 3 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 5 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 0 0x0p+0 0x1.657188p-2 0x0p+0",
        "1 0 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 3 -0x1p+0 -0x1.921fb8p-1 0x0p+0",
        "1 0 0x0p+0 0x1.becde8p+0 0x0p+0",
        "1 7 -0x1p+0 -0x1.eb7c1cp-1 0x0p+0",
        "1 0 0x0p+0 0x1.becde8p+0 0x1p+0",
        "1 8 -0x1p+0 -0x1.921fb6p-1 0x0p+0",
        "1 0 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 0 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 0 0x0p+0 0x1.65719p-3 0x0p+0",
        "1 9 0x1p+0 0x1.2d97c8p+1 0x0p+0",
        "1 9 0x1p+0 0x1.2d97c8p+1 0x0p+0",
        "1 0 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 9 0x1p+0 0x1.2d97c8p+1 0x0p+0",
        "1 9 0x1p+0 0x1.2d97c8p+1 0x0p+0",
        "1 0 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 0 0x0p+0 0x1.2d97c8p+1 0x0p+0",
        "1 0 0x0p+0 0x1.2d97c8p+1 -0x1p+0",
        "1 1 0x0p+0 0x1.921fb6p-1 0x0p+0",
    };
    // Gathers the actual results as source lines in the layout of the table above, to be printed
    // if something differs.
    std::string all;
    std::size_t n = 0;
    for (const Row& row : transitionRows()) {
        const Result r = decide(row);
        char text[128];
        // Hexadecimal output loses no bits, and widening a float to double is exact, so equal text
        // means equal values; even -0 and 0 print differently.
        std::snprintf(text, sizeof text, "%d %d %a %a %a", r.ok, r.status, static_cast<double>(r.drive),
                      static_cast<double>(r.steering), static_cast<double>(r.travel));
        all += "        \"" + std::string(text) + "\",\n";
        // The bound check keeps the index inside the table when there are more rows than strings;
        // a surplus row then fails the comparison.
        EXPECT_EQ(std::string(text), n < std::size(expected) ? expected[n] : "") << row.what;
        ++n;
    }
    // Catches the opposite case, strings left over after the last row. It stands before the
    // failure check so that a wrong count prints the table as well.
    EXPECT_EQ(n, std::size(expected));
    if (::testing::Test::HasFailure())
        std::printf("%s", all.c_str());
}

TEST_F(MovementDecisionTest, TravelDirectionIsTheSignOfTheSpeedAlongTheNose)
{
    const Row still{"", 0, off(10), {0, 0}, {100, 100}, true, 10, 0, {}, 0, 1, 0};
    // The first pair is spelled out because the list's element type is deduced from it; the bare
    // braces after it could not supply one.
    for (auto [speed, travel] : {std::pair{0.0f, 0.0f}, {4.0f, 1.0f}, {-4.0f, -1.0f}}) {
        Row row = still;
        row.speed = speed;
        EXPECT_EQ(decide(row).travel, travel) << speed;
    }
}

TEST_F(MovementDecisionTest, WithoutMobileOrPhysicalViewNothingIsWritten)
{
    // One view is removed per pass and the other stays, so the lack of either is shown to be
    // enough for a refusal.
    for (int view : {IPTMobile, IPTPhysical}) {
        // A new car for each pass: removing a view is lasting and would otherwise carry over into
        // the next.
        Car bare(pool, Vec3(50, 0, 50));
        bare.record.removePlugIn(view);
        bot.equipment = bare.handle;
        PointMove move(Pos2(), 1.0f);
        move.setStatus(9);
        float drive = 7, steering = 7, travel = 7;
        EXPECT_FALSE(CommonControls::actionStatusDecision(&bot, &bare.record, off(135), &move, drive, steering,
                                                          travel));
        EXPECT_EQ(move.getStatus(), 9);
        // 3 x 7 = 21 is exact in float, so the markers can be compared without a tolerance.
        EXPECT_EQ(drive + steering + travel, 21.0f);
    }
}

TEST_F(MovementDecisionTest, BoxOffTheMapStartsFromTheValidPosition)
{
    // The position is passed in and also written back: it starts at (50, 50) and ends at the place
    // the box was taken from.
    Pos2 position(50, 50), boxMin, boxMax, centre;
    map.valid = false;
    EXPECT_FALSE(CommonControls::getBox(&bot, position, boxMin, boxMax, centre)) << "no valid position";
    car.motion->hasValidPosition = true;
    // The ground position takes x and z and drops the height: (30, 5, 20) becomes (30, 20).
    car.motion->validPosition = Vec3(30, 5, 20);
    EXPECT_TRUE(CommonControls::getBox(&bot, position, boxMin, boxMax, centre));
    EXPECT_EQ(position.x, 30.0f);
    EXPECT_EQ(position.y, 20.0f);
    // An assertion that ends the test here, as back() on an empty vector is undefined.
    ASSERT_FALSE(map.boxedAt.empty());
    // The map was last asked for a box at the valid position, not at the 50 passed in.
    EXPECT_EQ(map.boxedAt.back().x, 30.0f);
}

} // namespace
