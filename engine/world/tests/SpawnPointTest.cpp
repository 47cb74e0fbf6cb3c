/*
 * Checks how spawn points place objects, how the manager picks among points, and how entry points
 * tie themselves to a vehicle. Templates come first: settings go on a template, objects are built
 * from it, and the objects are then driven by hand. No clock runs; the time is an argument, so the
 * order of calls and the times passed decide whether a point is still occupied. State carries over
 * from call to call on the same point or manager, so most steps rely on those before them.
 */
#include "CameraFakes.h"
#include "ObjectKindFakes.h"
#include "PlayerFakes.h"
#include "core/classes/ClassManager.h"

namespace kindtest {
namespace {

class SpawnPointTest : public ObjectKindTest {
protected:
    SpawnPoint* spawnPoint(int id, float delay = 0.0f, const Vec3& position = Vec3())
    {
        // The counter is shared with soldier() and raised before use, so two calls in one test
        // cannot produce the same template name: a point and then a soldier give "spawn1" and
        // "soldier2".
        auto* t = makeTemplate<SpawnPointTemplate>("spawn" + std::to_string(++m_count));
        t->setSpawnId(id);
        t->setSpawnPreventionDelay(delay);
        auto* s = build<SpawnPoint>(t);
        s->setAbsolutePosition(position);
        return s;
    }
    SimpleObject* soldier() { return build(makeTemplate<SimpleObjectTemplate>("soldier" + std::to_string(++m_count))); }

private:
    int m_count = 0;
};

TEST_F(SpawnPointTest, PreventionDelayBlocksSpawnsUntilItHasPassed)
{
    struct Case {
        float delay;
        float time;
        bool spawns;
        bool occupiedBefore;
    };
    // Each inner list is the life of one point, in order. With a delay of 5, the spawn at 0 blocks
    // 4.9 but not 5.0, so the end of the delay counts as free. The refused try at 4.9 does not
    // restart the delay, or 5.0 would fail too. The spawn at 5.0 does, which blocks 9.0.
    const std::vector<std::vector<Case>> runs = {
        {{5.0f, 0.0f, true, false}, {5.0f, 4.9f, false, true}, {5.0f, 5.0f, true, false}, {5.0f, 9.0f, false, true}},
        {{0.0f, 0.0f, true, false}, {0.0f, 0.0f, true, false}, {0.0f, 3.0f, true, false}},
    };
    for (const auto& run : runs) {
        // The point takes its delay from the first case, so the cases of one run must share the
        // same delay.
        SpawnPoint* s = spawnPoint(1, run[0].delay, Vec3(3, 1, 4));
        for (const Case& c : run) {
            SCOPED_TRACE(c.time);
            // Asked before spawn(), because a successful spawn changes the answer for the same
            // time.
            EXPECT_EQ(s->isOccupied(c.time), c.occupiedBefore);
            SimpleObject* o = soldier();
            // Starts well away from the point, so a refused spawn can be seen to leave the object
            // where it was.
            o->setAbsolutePosition(Vec3(100, 100, 100));
            EXPECT_EQ(s->spawn(o, c.time), c.spawns);
            expectVec(o->getAbsolutePosition(), c.spawns ? Vec3(3, 1, 4) : Vec3(100, 100, 100));
        }
    }
    EXPECT_FALSE(spawnPoint(2)->spawn(nullptr, 0.0f));
}

TEST_F(SpawnPointTest, SpawnRotationTurnsTheSpawnedObject)
{
    auto* t = makeTemplate<SpawnPointTemplate>("turned");
    t->setSpawnRotation(Vec3(90, 0, 0));
    auto* s = build<SpawnPoint>(t);
    s->setAbsolutePosition(Vec3(1, 2, 3));
    SimpleObject* o = soldier();
    // The object's up row starts as (-1, 0, 0). Finding it at (0, 1, 0) after the spawn shows that
    // the old orientation is replaced, not turned further.
    Mat4 tilted;
    tilted.setRow(0, Vec3(0, 1, 0));
    tilted.setRow(1, Vec3(-1, 0, 0));
    o->setAbsoluteTransformation(tilted);
    ASSERT_TRUE(s->spawn(o, 0.0f));
    const Mat4& m = o->getAbsoluteTransformation();
    expectVec(m.getPosition(), Vec3(1, 2, 3));
    expectVec(m.getRow(1), Vec3(0, 1, 0));
    // The absolute value accepts a turn in either direction.
    EXPECT_NEAR(std::fabs(m.getRow(2).x), 1.0f, 1e-5f); // a quarter turn about up
    EXPECT_NEAR(std::fabs(m.getRow(0).z), 1.0f, 1e-5f);

    // An attached object is placed through its relative transformation.
    SimpleObject* parent = soldier();
    // The parent's height exposes a mix-up of spaces: writing the spawn position as a relative one
    // would put the child at (1, 12, 3).
    parent->setAbsolutePosition(Vec3(0, 10, 0));
    SimpleObject* child = soldier();
    parent->addChild(child);
    ASSERT_TRUE(s->spawn(child, 1.0f));
    expectVec(child->getAbsolutePosition(), Vec3(1, 2, 3));
    expectVec(child->getRelativeTransformation().getRow(1), Vec3(0, 1, 0));
}

TEST_F(SpawnPointTest, PointsBelowTheTerrainAreLifted)
{
    SpawnPoint* s = spawnPoint(1);
    s->setAbsolutePosition(Vec3(5, -2, 5));
    expectVec(s->getAbsolutePosition(), Vec3(5, 0.5f, 5));
    // 0.2 stays although it is lower than the 0.5 a buried point is raised to, so the lift is not
    // a plain minimum height of 0.5.
    s->setAbsolutePosition(Vec3(5, 0.2f, 5));
    expectVec(s->getAbsolutePosition(), Vec3(5, 0.2f, 5));

    auto* t = makeTemplate<SpawnPointTemplate>("cave");
    t->setAllowSpawningBelowGround(true);
    auto* cave = build<SpawnPoint>(t);
    cave->setAbsolutePosition(Vec3(5, -2, 5));
    expectVec(cave->getAbsolutePosition(), Vec3(5, -2, 5));
}

TEST_F(SpawnPointTest, SpawnPointsCopyTheirTemplateAndAnswerBothFaces)
{
    auto* t = makeTemplate<SpawnPointTemplate>("base");
    t->setSpawnPositionOffset(Vec3(0, 1, 0));
    t->setSpawnId(4);
    t->setAIMovingSpawn(true);
    // Created directly, with init() called near the end, so the checks in between see what
    // creation alone copies from the template.
    auto* s = static_cast<SpawnPoint*>(t->createObject());
    EXPECT_EQ(s->m_flags & OF_VISIBLE, 0u);
    expectVec(s->getCreationSpawnPosition(), Vec3(0, 1, 0));
    expectVec(s->getSpawnPositionOffset(), Vec3(0, 1, 0));
    EXPECT_EQ(s->getSpawnId(), 4);
    EXPECT_TRUE(s->getAIMovingSpawn());
    EXPECT_FALSE(s->getAISpawnIfVehicles());
    s->setAISpawnIfVehicles(true);
    EXPECT_TRUE(s->getAISpawnIfVehicles());
    auto* asSpawn = static_cast<ISpawnPoint*>(s->queryInterface(IID_ISpawnPoint));
    // Compared after a cast to the interface, since a base class part may lie at another address
    // than the object itself.
    ASSERT_EQ(asSpawn, static_cast<ISpawnPoint*>(s));
    EXPECT_EQ(s->queryInterface(IID_IObject), static_cast<IObject*>(s));
    EXPECT_EQ(s->queryInterface(IID_IEntryPointObject), nullptr);
    // Both faces share one count: it goes from 1 to 2 through the interface and back to 1 through
    // the object. The queries above therefore added no reference.
    asSpawn->addRef();
    EXPECT_EQ(s->release(), 1);
    s->init();
    EXPECT_EQ(t->queryImplementation(CID_SpawnPointTemplate), t);
    EXPECT_NE(t->queryImplementation(CID_SimpleObjectTemplate), nullptr);
    EXPECT_EQ(t->queryImplementation(CID_BundleTemplate), nullptr);
}

TEST_F(SpawnPointTest, ManagerKeepsOnePointPerIdAndPicksFreeOnes)
{
    auto* manager = static_cast<SpawnPointManager*>(
        classManager->createInstance(CID_SpawnPointManager, IID_ISpawnPointManager, nullptr));
    ASSERT_NE(manager, nullptr);
    SpawnPoint* first = spawnPoint(3, 0.0f, Vec3(10, 0, 0));
    SpawnPoint* second = spawnPoint(3, 0.0f, Vec3(20, 0, 0));
    EXPECT_FALSE(manager->add(nullptr));
    EXPECT_TRUE(manager->add(first));
    // Same id as first, so this replaces it and still reports success.
    EXPECT_TRUE(manager->add(second));
    EXPECT_EQ(manager->getById(3), second);
    // Removal by pointer needs that very point to be stored. Sharing id 3 with the stored one is
    // not enough, and second stays.
    EXPECT_FALSE(manager->remove(static_cast<const ISpawnPoint*>(first)));
    EXPECT_EQ(manager->getById(3), second);

    SpawnPoint* seven = spawnPoint(7, 5.0f, Vec3(-20, 0, 0));
    manager->add(seven);
    // Equal distances: the lower id wins.
    EXPECT_EQ(manager->getNearest(Vec3(0, 0, 0), 0.0f), second);
    EXPECT_EQ(manager->getNearest(Vec3(-15, 0, 0), 0.0f), seven);
    // The cast selects the overload that measures from an object; a null object yields no point.
    EXPECT_EQ(manager->getNearest(static_cast<const IObject*>(nullptr), 0.0f), nullptr);
    EXPECT_EQ(manager->getNearest(static_cast<const IObject*>(seven), 0.0f), seven);

    // With ids 3 and 7 both free, draws 0, 1 and 2 give second, seven, second: the draw wraps
    // around the points in id order. The lambda reads this list by reference without a bounds
    // check, so more random picks need more entries.
    std::vector<int> draws = {0, 1, 2, 5};
    std::size_t next = 0;
    manager->setRandomSource([&] { return draws[next++]; });
    EXPECT_EQ(manager->getRandom(0.0f), second);
    EXPECT_EQ(manager->getRandom(0.0f), seven);
    EXPECT_EQ(manager->getRandom(0.0f), second);
    seven->spawn(soldier(), 0.0f); // occupied until 5
    EXPECT_EQ(manager->getRandom(1.0f), second);
    // Moved after being added, and the manager sees the new place. From -20, seven is at distance
    // 0 but occupied, so second wins from 4 away.
    second->setAbsolutePosition(Vec3(-16, 0, 0));
    EXPECT_EQ(manager->getNearest(Vec3(-20, 0, 0), 1.0f), second);

    // Every point occupied, or none stored: nothing.
    auto* blocked = spawnPoint(3, 5.0f);
    // Takes over id 3 from second, which leaves blocked and seven stored, both occupied at time 1.
    manager->add(blocked);
    blocked->spawn(soldier(), 0.0f);
    EXPECT_EQ(manager->getNearest(Vec3(), 1.0f), nullptr);
    EXPECT_EQ(manager->getRandom(1.0f), nullptr);
    EXPECT_EQ(manager->remove(7u), seven);
    EXPECT_EQ(manager->remove(7u), nullptr);
    EXPECT_TRUE(manager->remove(static_cast<const ISpawnPoint*>(blocked)));
    // Puts a point back so that removeAll() has something to clear.
    manager->add(first);
    manager->removeAll();
    EXPECT_EQ(manager->getById(3), nullptr);
    manager->release();
}

TEST_F(SpawnPointTest, EntryPointsLinkToTheVehicleAboveThem)
{
    // The registry keeps the template until the objects are gone.
    auto* pcoTemplate = new worldtest::ClassTemplate(CID_PlayerControlObjectTemplate);
    pcoTemplate->setName("vehicleT");
    pcoTemplate->release();
    auto* vehicle = new worldtest::FakePco(pcoTemplate);
    vehicle->init();
    auto* t = makeTemplate<EntryPointTemplate>("door");
    EXPECT_FLOAT_EQ(t->getEntryRadius(), 3.0f);
    // The seat stands between door and vehicle, so the door has to look further up than its direct
    // parent.
    auto* seat = new SimpleObject(makeTemplate<SimpleObjectTemplate>("seat"));
    vehicle->addChild(seat);
    seat->init();
    auto* door = static_cast<EntryPoint*>(t->createObject());
    seat->addChild(door);
    door->init();
    EXPECT_NE(door->m_flags & OF_HAS_UPDATE, 0u);
    int seatNumber = 4;
    // Not linked yet, so there is no vehicle to refuse the entry, and even a null player is
    // accepted.
    EXPECT_TRUE(door->enter(nullptr, seatNumber));

    // The first update finds the vehicle and clears the update flag, so the search is done once.
    door->handleUpdate(0.1f, 0);
    EXPECT_EQ(door->getLinkedPlayerControlObject(), static_cast<IPlayerControlObject*>(vehicle));
    EXPECT_EQ(door->m_flags & OF_HAS_UPDATE, 0u);
    worldtest::FakePlayer driver("driver", 1);
    // With a player in the vehicle the linked door refuses, and the seat number passed in keeps
    // its value.
    vehicle->player = &driver;
    EXPECT_FALSE(door->enter(&driver, seatNumber));
    EXPECT_EQ(seatNumber, 4);
    vehicle->player = nullptr;
    EXPECT_TRUE(door->enter(&driver, seatNumber));
    EXPECT_TRUE(door->exit(&driver));
    EXPECT_EQ(door->getPlayer(), nullptr);
    EXPECT_EQ(door->queryInterface(IID_IEntryPointObject), static_cast<IEntryPointObject*>(door));

    // Alone, an entry point stays unlinked and leaves the update set.
    auto* lonely = build<EntryPoint>(t);
    lonely->handleUpdate(0.1f, 0);
    EXPECT_EQ(lonely->getLinkedPlayerControlObject(), nullptr);
    EXPECT_EQ(lonely->m_flags & OF_HAS_UPDATE, 0u);
    EXPECT_TRUE(lonely->enter(nullptr, seatNumber));
}

} // namespace
} // namespace kindtest
