/*
 * Checks a recorded shot in three ways: the distance test against its line of fire, what the
 * constructor copies, and the memory pool behind it and the two record sorts. The constructor
 * takes the number of battle strengths from the AI settings, so the second test builds one shot
 * while a FakeAISettings is in scope and one after it is gone. The other tests pass a null
 * strengths pointer and need no settings.
 */
#include "game/ai/AIKnowledge/FireObject.h"

#include "game/ai/AIKnowledge/Information.h"

#include "KnowledgeFakes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace knowledgetest;

TEST(FireObject, WithinRadiusOfTheInfiniteLineOfFire)
{
    struct Case {
        Vec3 from, to, point;
        float radius;
        bool within;
    };
    // The limit itself counts as within: in the first row the point lies 2 beside the line, so 2.0
    // holds and 1.9 does not. In the rows with Vec3(3, 50, 4) the ground direction is (3, 4) / 5,
    // the point (4, -3) is square to it, and the distance is 5.
    const Case cases[] = {
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, 3, 2), 2.0f, true},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(5, 3, 2), 1.9f, false},
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(100, 0, 0.5f), 1.0f, true}, // past the target
        {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(-50, 0, -0.5f), 0.5f, true}, // behind the shooter
        {Vec3(0, 0, 0), Vec3(3, 50, 4), Vec3(4, 0, -3), 4.99f, false},    // height is ignored
        {Vec3(0, 0, 0), Vec3(3, 50, 4), Vec3(4, 0, -3), 5.001f, true},
        {Vec3(1, 0, 1), Vec3(1, 9, 1), Vec3(500, 0, 500), 0.0f, true},    // no ground direction
        {Vec3(1, 0, 1), Vec3(1, 9, 1), Vec3(500, 0, 500), -1.0f, false},
    };
    for (const Case& c : cases) {
        const FireObject shot(c.from, c.to, nullptr, false, 0.0f, 1.0f, false);
        EXPECT_EQ(shot.isWithinRadius(c.point, c.radius), c.within)
            << c.point.x << "," << c.point.z << " r " << c.radius;
    }
}

TEST(FireObject, CopiesTheSettingsCountOfStrengths)
{
    float strengths[] = {1, 2, 3, 4, 5, 6};
    {
        FakeAISettings settings;
        settings.battleStrengths = 3;
        const std::unique_ptr<FireObject> shot(
            new FireObject(Vec3(), Vec3(1, 0, 0), strengths, true, 12.5f, 4.0f, true));
        EXPECT_EQ(shot->m_strengths, (std::vector<float>{1, 2, 3}));
        EXPECT_TRUE(shot->m_hit);
        EXPECT_TRUE(shot->isGrenade());
        EXPECT_FLOAT_EQ(shot->m_time, 12.5f);
        EXPECT_FLOAT_EQ(shot->m_weight, 4.0f);
    }
    // The settings ended with the block above, so none of the six values offered is copied.
    const FireObject withoutSettings(Vec3(), Vec3(), strengths, false, 0.0f, 1.0f, false);
    EXPECT_TRUE(withoutSettings.m_strengths.empty());
}

TEST(FireObject, KnowledgeClassesComeFromTheirNamedPools)
{
    struct Case {
        const vorn::mox2::MemoryPool& pool;
        const char* name;
        int blocks;
        std::size_t size;
    };
    const Case cases[] = {
        {FireObject::memoryPool(), "FireObject", 64, sizeof(FireObject)},
        {InformationReal::memoryPool(), "InformationReal", 512, sizeof(InformationReal)},
        {InformationKnown::memoryPool(), "InformationKnown", 30, sizeof(InformationKnown)},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.pool.getName(), c.name);
        EXPECT_EQ(c.pool.getBlocksPerChunk(), c.blocks) << c.name;
        EXPECT_EQ(c.pool.getChunkSize(), static_cast<int>(c.blocks * c.size)) << c.name;
    }
    // Compared with the count at the start, so shots still alive elsewhere do not disturb the
    // test.
    const int inUse = FireObject::memoryPool().getBlocksInUse();
    auto* shot = new FireObject(Vec3(), Vec3(), nullptr, false, 0.0f, 1.0f, false);
    EXPECT_EQ(FireObject::memoryPool().getBlocksInUse(), inUse + 1);
    delete shot;
    EXPECT_EQ(FireObject::memoryPool().getBlocksInUse(), inUse);
}
