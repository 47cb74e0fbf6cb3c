#include <gtest/gtest.h>

#include "game/ai/AIBase/AILandingZoneManager.h"

namespace {

using namespace vorn::qz::ai;
using vorn::mox2::Pos2;
using vorn::mox2::Vec3;

// A manager of its own for each test; the program's one is published again
// afterwards.
class LandingZoneTest : public ::testing::Test {
protected:
    LandingZoneTest() : m_program(AILandingZoneManager::m_instance) {}
    ~LandingZoneTest() override
    {
        delete zones;
        AILandingZoneManager::m_instance = m_program;
    }

    AILandingZoneManager* zones = new AILandingZoneManager();

private:
    AILandingZoneManager* m_program;
};

TEST(LandingZoneProgramTest, OneManagerExistsFromProgramStart)
{
    ASSERT_NE(AILandingZoneManager::m_instance, nullptr);
    EXPECT_EQ(AILandingZoneManager::m_instance->activeZone(), "No valid zone is active");
}

TEST(AILandingZoneTest, CornersAreOrderedPerAxisAndBordersAreInside)
{
    const AILandingZone zone("beach", 3, Pos2(10, 0), Pos2(0, 20), LZZMax);
    EXPECT_EQ(zone.getMinCorner().x, 0);
    EXPECT_EQ(zone.getMinCorner().y, 0);
    EXPECT_EQ(zone.getMaxCorner().x, 10);
    EXPECT_EQ(zone.getMaxCorner().y, 20);
    EXPECT_EQ(zone.getName(), "beach");
    EXPECT_EQ(zone.getId(), 3);
    EXPECT_EQ(zone.getBeachDirection(), LZZMax);

    struct Case {
        Vec3 p;
        bool inside;
    };
    const Case cases[] = {
        {{5, 99, 10}, true},  {{0, 0, 0}, true},     {{10, 0, 20}, true},   {{0, 0, 13}, true},
        {{10, 0, 13}, true},  {{4, 0, 0}, true},     {{4, 0, 20}, true},    {{-0.01f, 0, 5}, false},
        {{5, 0, 20.5f}, false}, {{10.5f, 0, 5}, false}, {{5, 0, -1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zone.isInZone(c.p), c.inside) << c.p.x << "," << c.p.z;
}

TEST_F(LandingZoneTest, ZonesAreIndexedInCreationOrder)
{
    AILandingZone* first = zones->createLandingZone("north", Pos2(10, 5), Pos2(0, 20), LZXMin);
    EXPECT_EQ(first->getId(), 0);
    EXPECT_EQ(zones->getAILandingZone(0), first);
    EXPECT_EQ(zones->getAILandingZone(-1), nullptr);
    EXPECT_EQ(zones->getAILandingZone(1), nullptr);
    AILandingZone* second = zones->createLandingZone("south", Pos2(0, 0), Pos2(4, 4), LZUndefined);
    EXPECT_EQ(second->getId(), 1);
    EXPECT_EQ(zones->getActiveZone(), second);
    EXPECT_EQ(zones->activeZone(), "south");
    EXPECT_EQ(zones->getAILandingZone("north"), first);
    EXPECT_EQ(zones->getAILandingZone("North"), nullptr);

    EXPECT_EQ(zones->activeZone("north"), "north");
    EXPECT_EQ(zones->getActiveZone(), first);
    EXPECT_EQ(zones->activeZone("nowhere"), "No valid zone is active");
    EXPECT_EQ(zones->getActiveZone(), nullptr);
    EXPECT_EQ(zones->activeZone(1), "south");
    EXPECT_EQ(zones->activeZone(2), "No valid zone is active");
    EXPECT_EQ(zones->getActiveZone(), nullptr);

    EXPECT_EQ(zones->listZones(), "north 0/5 10/20 0\nsouth 0/0 4/4 4\n");
}

TEST_F(LandingZoneTest, ListingWritesCoordinatesAsAStreamWritesDoubles)
{
    zones->createLandingZone("a", Pos2(12.5f, -3), Pos2(1234567, 0.1f), LZZMax);
    zones->createLandingZone("b b", Pos2(0.000012f, 2), Pos2(100000, 1e-5f), LZZMin);
    EXPECT_EQ(zones->listZones(), "a 12.5/-3 1.23457e+06/0.1 3\nb b 1.2e-05/1e-05 100000/2 1\n");
}

TEST_F(LandingZoneTest, ADuplicateNameIsListedAndActiveButNotFoundByName)
{
    AILandingZone* first = zones->createLandingZone("bay", Pos2(0, 0), Pos2(10, 10), LZXMax);
    AILandingZone* again = zones->createLandingZone("bay", Pos2(20, 20), Pos2(30, 30), LZXMin);
    EXPECT_EQ(again->getId(), 1);
    EXPECT_EQ(zones->getActiveZone(), again);
    EXPECT_EQ(zones->getAILandingZone("bay"), first);
    EXPECT_EQ(zones->activeZone("bay"), "bay");
    EXPECT_EQ(zones->getActiveZone(), first);
    EXPECT_EQ(zones->listZones(), "bay 0/0 10/10 2\nbay 20/20 30/30 0\n");
}

TEST_F(LandingZoneTest, InsideTestReportsTheZoneOfSmallestIndex)
{
    AILandingZone* low = zones->createLandingZone("low", Pos2(0, 0), Pos2(10, 10), LZXMin);
    AILandingZone* high = zones->createLandingZone("high", Pos2(5, 5), Pos2(15, 15), LZXMin);
    AILandingZone* found = nullptr;
    EXPECT_TRUE(zones->isInsideLandingZone(Vec3(10, 0, 10), found));
    EXPECT_EQ(found, low);
    EXPECT_TRUE(zones->isInsideLandingZone(Vec3(15, 3, 12), found));
    EXPECT_EQ(found, high);
    EXPECT_FALSE(zones->isInsideLandingZone(Vec3(16, 0, 0), found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(zones->isInsideLandingZone(Vec3(0, 0, 0)));
    EXPECT_FALSE(zones->isInsideLandingZone(Vec3(-1, 0, 0)));
}

TEST_F(LandingZoneTest, ResetRemovesEveryZoneAndRestartsTheIndexes)
{
    zones->createLandingZone("one", Pos2(0, 0), Pos2(1, 1), LZXMin);
    zones->createLandingZone("two", Pos2(0, 0), Pos2(1, 1), LZXMin);
    EXPECT_TRUE(zones->reset());
    EXPECT_EQ(zones->listZones(), "");
    EXPECT_EQ(zones->getAILandingZone("one"), nullptr);
    EXPECT_EQ(zones->getAILandingZone(0), nullptr);
    EXPECT_EQ(zones->activeZone(), "No valid zone is active");
    EXPECT_FALSE(zones->isInsideLandingZone(Vec3(0.5f, 0, 0.5f)));
    EXPECT_EQ(zones->createLandingZone("three", Pos2(0, 0), Pos2(1, 1), LZXMin)->getId(), 0);
}

} // namespace
