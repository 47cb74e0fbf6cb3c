/*
 * Checks that a danger built on a shot or on an information handle reports its position and
 * pointer while its source exists, and that a danger without a source equals nothing, itself
 * included. Dangers of different kinds are compared both ways round. The last test works without a
 * world and feeds directions to dangerSectors, which sorts them by their ground coordinates.
 */
#include "game/ai/AIBotBehaviour/behaviours/DangerObject.h"

#include <memory>

#include <gtest/gtest.h>

#include "PatternWorld.h"
#include "game/ai/AIKnowledge/FireObject.h"

namespace vorn::qz::ai {
namespace {

using mox2::Vec3;

FireObject shot(const Vec3& from) { return FireObject(from, Vec3(), nullptr, false, 0.0f, 1.0f, false); }

TEST(DangerObjectTest, AFireDangerIsItsShotsOrigin)
{
    FireObject fire = shot(Vec3(4, 1, -3));
    FireObject other = shot(Vec3(4, 1, -3));
    FireDanger danger(&fire);
    Vec3 at;
    ASSERT_TRUE(danger.getPosition(at));
    EXPECT_EQ(at, Vec3(4, 1, -3));
    EXPECT_EQ(danger.getPointer(), &fire);
    EXPECT_TRUE(danger == FireDanger(&fire));
    EXPECT_FALSE(danger == FireDanger(&other)); // the same place is not the same shot

    FireDanger none;
    // The odd value makes a write visible: a failed getPosition must leave the caller's vector as
    // it was.
    at = Vec3(7, 7, 7);
    EXPECT_FALSE(none.getPosition(at));
    EXPECT_EQ(at, Vec3(7, 7, 7));
    EXPECT_EQ(none.getPointer(), nullptr);
    EXPECT_FALSE(none == FireDanger());
    EXPECT_FALSE(none == none);
}

TEST(DangerObjectTest, AnInformationDangerFollowsItsHandle)
{
    patterntest::PatternWorld world;
    patterntest::Vehicle& enemy = world.vehicle(Vec3(10, 0, 20));
    InfoDanger danger(enemy.handle);
    Vec3 at;
    ASSERT_TRUE(danger.getPosition(at));
    EXPECT_EQ(at, Vec3(10, 0, 20));
    EXPECT_EQ(danger.getPointer(), &enemy.record);
    EXPECT_TRUE(danger == InfoDanger(enemy.handle));
    EXPECT_FALSE(danger == InfoDanger(world.vehicle().handle));

    // No handle, and a handle whose record is gone.
    const std::uint32_t stale = enemy.handle;
    // The vehicle object still exists here; what goes is the handle, so the danger has to look it
    // up again on each question.
    world.pool.pool().freeHandle(stale);
    for (const std::uint32_t handle : {kNoHandle, stale}) {
        InfoDanger gone(handle);
        EXPECT_FALSE(gone.getPosition(at)) << handle;
        EXPECT_EQ(gone.getPointer(), nullptr) << handle;
        EXPECT_FALSE(gone == InfoDanger(handle)) << handle;
    }
}

TEST(DangerObjectTest, DangersOfDifferentKindsAreNeverEqual)
{
    patterntest::PatternWorld world;
    patterntest::Vehicle& enemy = world.vehicle();
    FireObject fire = shot(Vec3());
    const FireDanger fires[] = {FireDanger(), FireDanger(&fire)};
    const InfoDanger infos[] = {InfoDanger(), InfoDanger(enemy.handle)};
    for (const FireDanger& f : fires)
        for (const InfoDanger& i : infos) {
            EXPECT_FALSE(f == i);
            EXPECT_FALSE(i == f);
        }
}

TEST(DangerObjectTest, EverySourceFallsIntoOneAxisAndOneDiagonalSector)
{
    struct Case {
        float x, z;
        int axis, diagonal;
    };
    // The axis sector follows the signs of x and z: 0 for (-,+), 1 for (+,+), 2 for (+,-), 3 for
    // (-,-). The diagonal sector follows the larger coordinate: 4 for +z, 5 for +x, 6 for -z, 7
    // for -x. So (1, -3) gives 2 and 6.
    const Case cases[] = {
        {-1, 3, 0, 4},  {3, 1, 1, 5},   {1, -3, 2, 6},  {-3, -1, 3, 7}, {1, 3, 1, 4},  {-1, -3, 3, 6},
        {3, -1, 2, 5},  {-3, 1, 0, 7},
        // Boundaries lie on the non-negative side.
        {0, 0, 1, 5},   {0, 2, 1, 4},   {0, -2, 2, 6},  {2, 0, 1, 5},   {-2, 0, 0, 7}, {2, 2, 1, 5},
        {-2, 2, 0, 4},  {2, -2, 2, 5},  {-2, -2, 3, 6},
    };
    for (const Case& c : cases) {
        const DangerSectors s = dangerSectors(Vec3(c.x, 5, c.z));
        EXPECT_EQ(s.axis, c.axis) << c.x << "," << c.z;
        EXPECT_EQ(s.diagonal, c.diagonal) << c.x << "," << c.z;
    }
}

} // namespace
} // namespace vorn::qz::ai
