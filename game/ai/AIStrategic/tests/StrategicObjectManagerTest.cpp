/*
 * Exercises the strategic object manager through its one shared instance: creation and look-up of
 * areas, flags, neighbours, categories, the closest object, order positions and resets. Many calls
 * take no area and work on the active one, which a successful create or setActive selects, so the
 * order of calls decides what a check refers to. Ids are handed out in order of registration and
 * serve as indices, also into the category lists. The path finder and the landing zone manager are
 * reached as globals too, so when they come into being or are reset matters to the areas.
 */
#include <gtest/gtest.h>

#include "game/ai/AIBase/geometry/AILandingZoneManager.h"
#include "game/ai/AIStrategic/StrategicObjectManager.h"
#include "StrategicDoubles.h"

namespace vorn::qz::ai {
namespace {

using mox2::Pos2;
using mox2::Vec3;
namespace so = strategicobject;

class Manager : public ::testing::Test {
protected:
    // The instance outlives the tests, so it is cleared on both sides: before, of whatever earlier
    // tests left, and after, so that nothing reaches later ones.
    void SetUp() override { manager->reset(); }
    void TearDown() override { manager->reset(); }
    // A square area with corner (x, 0) and position (x + 5, 5).
    bool make(const std::string& name, float x, const std::string& category = "")
    {
        // The second position is the centre, not the far corner: for x = 0 the corner (0, 0) and
        // the centre (5, 5) give a radius of sqrt(25 + 25). The result is false when the name is
        // taken.
        return manager->create(name, Pos2(x, 0.0f), Pos2(x + 5.0f, 5.0f), 1.0f, category);
    }

    StrategicObjectManager* manager = StrategicObjectManager::getInstance();
};

TEST_F(Manager, OneManagerPublishedInTheBaseInstance)
{
    EXPECT_EQ(AIStrategicObjectManager::getInstance(), manager);
    EXPECT_EQ(StrategicObjectManager::getInstance(), manager);
}

TEST_F(Manager, CreateNumbersAreasAndMakesEachActive)
{
    EXPECT_TRUE(make("b", 0.0f));
    EXPECT_TRUE(make("a", 20.0f));
    EXPECT_EQ(manager->getActive(), "a");
    EXPECT_EQ(manager->getActiveArea()->getId(), 1);
    // Ids follow the order of creation, so "b" has 0 although the list below puts "a" first.
    EXPECT_EQ(manager->getStrategicArea(0)->getName(), "b");
    EXPECT_EQ(manager->getPosition(), Pos2(25.0f, 5.0f));
    EXPECT_EQ(manager->list(), "a\nb\n") << "names in byte order";

    EXPECT_TRUE(manager->setActive("b"));
    EXPECT_EQ(manager->getActive(), "b");
    // A failed setActive is not without effect: it drops the former selection, and calls that need
    // an active area fail until another is chosen.
    EXPECT_FALSE(manager->setActive("B")) << "names are case-sensitive";
    EXPECT_EQ(manager->getActiveArea(), nullptr) << "an unknown name clears the active area";
    EXPECT_EQ(manager->getActive(), "");
    EXPECT_EQ(manager->getPosition(), Pos2(0.0f, 0.0f));

    EXPECT_FALSE(make("a", 40.0f)) << "an existing name";
    // The refused create does not select the existing "a" either; the selection stays empty as the
    // failed setActive left it.
    EXPECT_EQ(manager->getObjectTypeFlags(), -1) << "and no area is active";
    EXPECT_EQ(manager->getStrategicObjects().size(), 2u);
    EXPECT_EQ(manager->getStrategicArea(2), nullptr);
    EXPECT_EQ(manager->getStrategicObject(-1), nullptr);
}

TEST_F(Manager, FlagOperationsOnTheActiveArea)
{
    // Without an active area the flag calls answer -1, and removeAllObjectTypeFlags, which returns
    // nothing, must simply do no harm.
    EXPECT_EQ(manager->addObjectTypeFlag(so::Base), -1) << "no active area";
    EXPECT_EQ(manager->removeObjectTypeFlag(so::Base), -1);
    EXPECT_EQ(manager->setObjectTypeFlags(6), -1);
    manager->removeAllObjectTypeFlags();

    make("a", 0.0f);
    EXPECT_EQ(manager->addObjectTypeFlag(so::Base), 8);
    EXPECT_EQ(manager->addObjectTypeFlag(StrategicObjectType(27)), -1) << "one past the last type";
    EXPECT_EQ(manager->removeObjectTypeFlag(StrategicObjectType(27)), -1);
    // Removal toggles the bit instead of clearing it: 8 with bit 16 flipped is 65544, and the same
    // call again brings back 8. Callers should know that a flag is set before they remove it.
    EXPECT_EQ(manager->removeObjectTypeFlag(so::ControlPoint), 8 | (1 << 16)) << "flips a flag that is not set";
    EXPECT_EQ(manager->removeObjectTypeFlag(so::ControlPoint), 8);
    // 35 - 32 = 3 is the bit of Base, which is set already, so the value remains 8.
    EXPECT_EQ(manager->addObjectTypeFlag(StrategicObjectType(35)), 8 | 1 << 3) << "bit numbers modulo 32";
    // Replaces the whole mask: the earlier 8 is gone, otherwise this would be 14.
    EXPECT_EQ(manager->setObjectTypeFlags(6), 6);
    manager->removeAllObjectTypeFlags();
    EXPECT_EQ(manager->getObjectTypeFlags(), 0);

    const std::string mapping = manager->getObjectTypeFlagMapping();
    EXPECT_EQ(std::count(mapping.begin(), mapping.end(), '\n'), 20);
    // rfind with position 0 can match only at the start, so this checks that the mapping begins
    // with these lines.
    EXPECT_EQ(mapping.rfind("1 Flank\n2 Centre\n", 0), 0u);
    EXPECT_NE(mapping.find("\n16 ControlPoint\n"), std::string::npos);
    EXPECT_EQ(mapping.substr(mapping.size() - 8), "20 East\n");
}

TEST_F(Manager, NeighboursInBothDirections)
{
    EXPECT_FALSE(manager->addNeighbour("a")) << "no active area";
    EXPECT_EQ(manager->getNeighbours(), "");
    make("a", 0.0f);
    make("b", 20.0f);
    EXPECT_FALSE(manager->addNeighbour("c"));
    // "b" was made last and is the active area, so the neighbours are added to "b". Repeated names
    // are kept, which is why "a" is listed twice.
    EXPECT_TRUE(manager->addNeighbour("a"));
    EXPECT_TRUE(manager->addNeighbour("a"));
    EXPECT_TRUE(manager->addNeighbour("b")) << "its own name";
    EXPECT_EQ(manager->getNeighbours(), "a\na\nb\n");
    StrategicArea* a = manager->getStrategicArea(0);
    StrategicArea* b = manager->getStrategicArea(1);
    // "a" was never given a neighbour itself, yet it knows "b" as a neighbouring object because
    // "b" named it. isNeighbour covers the forward direction alone, so the last check on "a" is
    // false.
    EXPECT_TRUE(a->isNeighbouringObject(b));
    EXPECT_TRUE(b->isNeighbour(b));
    EXPECT_TRUE(b->isNeighbouringObject(b));
    EXPECT_FALSE(a->isNeighbour(b));

    manager->removeAllNeighbours();
    EXPECT_EQ(manager->getNeighbours(), "");
    // Clearing the list of "b" must also remove "b" from the areas it had named, or "a" would go
    // on reporting it.
    EXPECT_FALSE(a->isNeighbouringObject(b));
}

TEST_F(Manager, CategoryListsRunParallelToTheObjects)
{
    make("early", 0.0f, "ignored");
    // While there are no categories an unknown name gives 0; once some exist it gives -1, as for
    // "none" below.
    EXPECT_EQ(manager->getActiveArea()->getCategory(), 0) << "no category yet";
    manager->createNewCategory("A");
    manager->createNewCategory("B");
    // A repeated name is not refused but becomes a third category, which a look-up by name does
    // not reach because the first match wins.
    manager->createNewCategory("A");
    EXPECT_EQ(manager->getNumberOfCategories(), 3);
    EXPECT_EQ(manager->getCategoryFromName("A"), 0) << "the first index stays";
    EXPECT_EQ(manager->getCategoryName(2), "A");
    EXPECT_EQ(manager->getCategoryName(3), "");
    EXPECT_EQ(manager->getCategoryFromName("C"), -1);
    EXPECT_EQ(manager->getNumberOfCategories(), 3) << "a look-up adds nothing";

    make("b1", 20.0f, "B");
    make("none", 40.0f, "C");
    EXPECT_EQ(manager->getActiveArea()->getCategory(), -1) << "no such category";
    make("a1", 60.0f, "A");

    const std::vector<StrategicObject*>& a = manager->getStrategicObjectsOfCategory(0);
    // A category's list has a slot for each registered object, null where the object is not a
    // member. The ids are early 0, b1 1, none 2 and a1 3, so the list of "A" is three nulls and
    // then a1.
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0], nullptr) << "made before the category: never joins it";
    EXPECT_EQ(a[1], nullptr);
    EXPECT_EQ(a[2], nullptr);
    EXPECT_EQ(a[3], manager->getStrategicObject(3));
    EXPECT_EQ(manager->getStrategicAreaOfCategory(1, 1), manager->getStrategicArea(1));
    EXPECT_EQ(manager->getStrategicObjectOfCategory(3, 1), nullptr) << "in another category";
    EXPECT_EQ(manager->getStrategicObjectOfCategory(4, 0), nullptr);
    EXPECT_TRUE(manager->getStrategicObjectsOfCategory(5).empty());

    // Takes the object out of its category's slot and returns it; its id and registration stay, so
    // getStrategicObject(3) still finds it.
    EXPECT_EQ(manager->removeStrategicObject(3), manager->getStrategicObject(3));
    EXPECT_EQ(manager->getStrategicObjectOfCategory(3, 0), nullptr) << "out of its category, still registered";
    EXPECT_EQ(manager->removeStrategicObject(9), nullptr);

    manager->reset();
    EXPECT_EQ(manager->getNumberOfCategories(), 0);
    make("again", 0.0f);
    EXPECT_EQ(manager->getActiveArea()->getId(), 0) << "ids start again from 0";
}

TEST_F(Manager, ClosestObjectByGravity)
{
    test::PlainObject plain;
    EXPECT_EQ(manager->getClosestObject(Vec3(), 1), nullptr);
    manager->addStrategicObject(&plain);
    // The short form starts its search from -1, so gravity 0 wins, while the longer form below
    // accepts only a gravity above 0.
    EXPECT_EQ(manager->getClosestObject(Vec3(), 1), &plain) << "gravity 0 still beats -1";
    EXPECT_EQ(manager->getClosestObject(Vec3(), 0, -1, 1), nullptr) << "needs gravity above 0";

    // Two areas of radius sqrt 50 at (5, 5) and (25, 5); (15, y, 5) is as far
    // from both.
    make("a", 0.0f);
    // The plain object took id 0, so these two areas have ids 1 and 2.
    make("b", 20.0f);
    const Vec3 middle(15.0f, 3.0f, 5.0f);
    EXPECT_EQ(manager->getClosestObject(middle, 1), manager->getStrategicObject(1)) << "ties keep the lower id";
    EXPECT_EQ(manager->getClosestObject(Vec3(24.0f, 0.0f, 5.0f), 2), manager->getStrategicObject(2));
    EXPECT_EQ(manager->getClosestObject(middle, 0, -1, 1), manager->getStrategicObject(1));

    manager->getStrategicArea(1)->addExpelledUnit(4);
    // The tie went to area 1 before; now that it expels type 4, a unit of that type gets area 2
    // instead.
    EXPECT_EQ(manager->getClosestObject(middle, 4, -1, 1), manager->getStrategicObject(2)) << "expelled type";
    manager->getStrategicArea(2)->addToLandingZoneUsers(7);
    // Area 1 is ruled out by the type and area 2 by the landing user 7, and the plain object's
    // gravity of 0 is not enough.
    EXPECT_EQ(manager->getClosestObject(middle, 4, 7, 1), nullptr) << "reached by landing";
    EXPECT_EQ(manager->getClosestObjectinCategory(middle, 1, 0, 0, -1), nullptr) << "no categories";
    // The manager still holds a pointer to the local plain object, which is gone by the time
    // TearDown runs, so the reset has to happen here.
    manager->reset();
}

TEST_F(Manager, OrderPositionsThroughThePathFinder)
{
    make("a", 0.0f);
    EXPECT_FALSE(manager->setOrderPosition("tank", Pos2(1.0f, 1.0f))) << "no path finding";
    EXPECT_EQ(manager->listOrderPositions(), "");
    // With no order positions stored, the area's own position is the answer.
    EXPECT_EQ(manager->getActiveArea()->getOrderPos(0, 1), Pos2(5.0f, 5.0f)) << "no order positions";

    // An area gets its order positions when it is created, so the path finder has to exist before
    // "b" is made.
    test::MapsStub paths({"soldier", "tank"});
    make("b", 20.0f);
    // The point lies outside the area, whose corner is at (20, 0): what counts is that the path
    // finder accepts it, and the stub looks at x alone.
    EXPECT_TRUE(manager->setOrderPosition("tank", Pos2(21.5f, -3.0f)));
    EXPECT_FALSE(manager->setOrderPosition("jeep", Pos2(21.0f, 1.0f)));
    EXPECT_FALSE(manager->setOrderPosition("tank", Pos2(-1.0f, 1.0f))) << "not a valid position";
    // The soldier's entry was never set and shows the starting value, the position of the area.
    EXPECT_EQ(manager->listOrderPositions(), "0 soldier 25/5\n1 tank 21.5/-3\n");
    manager->setActive("a");
    // "a" has no slot for any vehicle, and a path finder that appears later does not add one.
    EXPECT_FALSE(manager->setOrderPosition("tank", Pos2(2.0f, 2.0f))) << "made without search maps";
}

TEST_F(Manager, ResetAreasReturnsStatusesToOwnership)
{
    make("a", 0.0f);
    StrategicArea* a = manager->getActiveArea();
    a->setSide(2);
    // Makes the status disagree with the owner, so that the reset has something to restore: side 2
    // owns the area, which gives Owned for side 2 and Hostile for side 1.
    a->setStatus(Status::Neutral, 2);
    manager->m_debugEnabled = true;
    EXPECT_TRUE(manager->resetAreas());
    EXPECT_FALSE(manager->m_debugEnabled);
    EXPECT_EQ(a->getStatus(2), Status::Owned);
    EXPECT_EQ(a->getStatus(1), Status::Hostile);
}

TEST_F(Manager, DeletedLandingZonesLeaveTheAreas)
{
    AILandingZoneManager* zones = AILandingZoneManager::m_instance;
    ASSERT_NE(zones, nullptr);
    zones->createLandingZone("beach", Pos2(0.0f, 0.0f), Pos2(4.0f, 4.0f), LZXMin);
    make("a", 0.0f);
    EXPECT_EQ(manager->getActiveArea()->attachLandingZone("beach"), "beach");
    // The zone is deleted through its own manager and the area is not told by the test, so the
    // empty list shows that the deletion reaches the areas. A zone left in the list would be a
    // dangling entry.
    zones->reset();
    EXPECT_TRUE(manager->getActiveArea()->getLandingZones().empty());
}

} // namespace
} // namespace vorn::qz::ai
