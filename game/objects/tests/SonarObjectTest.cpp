// Sonar objects and obstacles: the ping level from the nearest enemy sonar
// (its floor, its fall, which sonars count as enemies), when a sonar scans
// at all, the sensed objects, and what an obstacle answers a collision.
#include <gtest/gtest.h>

#include "RoundTestSupport.h"
#include "engine/world/objects/ObjectManager.h"
#include "game/objects/rounds/SonarObject.h"
#include "game/objects/vehicles/PlayerControlObjectTemplate.h"

namespace roundtest {
namespace {

// The grid of the test: every registered root object within the radius.
class ListedGrid : public ObjectManager {
public:
    // Replaces the grid search with a plain walk over the registered objects. The predicator is
    // ignored, so a caller gets candidates of every kind and has to filter them itself. Whatever
    // `out` held before the call is lost.
    void getObjectsFromGrid(const Vec3& centre, float radius, ObjectVector& out, ObjectPredicator*) override
    {
        out.clear();
        for (const auto& [id, object] : getAllRegisteredObjects()) {
            const Vec3 offset = object->getAbsolutePosition() - centre;
            // Children are skipped, so a sonar mounted on a boat is represented here by its root.
            // Squared lengths are compared and the limit is inclusive: with radius 50, an offset
            // of exactly 50 is kept.
            if (!object->m_parent && offset.dot(offset) <= radius * radius)
                out.push_back(object);
        }
    }
};

class SonarObjectTest : public RoundTest {
protected:
    void SetUp() override
    {
        RoundTest::SetUp();
        objectManager->release();
        objectManager = new ListedGrid();
        // This static pointer has to follow the swap, or it would still refer to the manager
        // released above. The templates and the player's body are made only after both are in
        // place.
        Object::mObjectManagerImpl =
            static_cast<IObjectManagerForImpl*>(objectManager->queryInterface(IID_IObjectManagerForImpl));
        m_sonarTemplate = makeTemplate<SonarObjectTemplate>("sonar");
        m_scannerTemplate = makeTemplate<SonarObjectTemplate>("scanner");
        m_scannerTemplate->setScanForEnemySonars(true);
        m_subTemplate = makeTemplate<PlayerControlObjectTemplate>("sub");
        // handleUpdate scans only while the local player holds such a position, so this lets the
        // tests' updates scan at all. The body is put 500 up, far from the sonars placed around
        // the origin.
        m_subTemplate->setSubPos(true);
        // The local player steers a submarine.
        m_players->setLocalHumanPlayer(player(1, body(m_subTemplate, Vec3(0.0f, 500.0f, 0.0f), 1)));
    }
    // A vehicle of the team at position with armour and a sonar.
    SonarObject* boat(int team, const Vec3& position, bool scans = false, bool armoured = true)
    {
        Body* root = body(&vehicleTemplate, position, team);
        if (armoured) {
            auto* a = new worldtest::BasicArmor();
            root->setComponent(IID_IArmor, a);
            // The root keeps the armour alive after setComponent, so the reference from `new` is
            // given up here.
            a->release();
        }
        auto* s = own(static_cast<SonarObject*>((scans ? m_scannerTemplate : m_sonarTemplate)->createObject()));
        root->addChild(s);
        s->updateFlags(OF_HAS_UPDATE, 0); // as a running vehicle's parts have it
        return s;
    }

    SonarObjectTemplate* m_sonarTemplate = nullptr;
    SonarObjectTemplate* m_scannerTemplate = nullptr;
    PlayerControlObjectTemplate* m_subTemplate = nullptr;
};

TEST_F(SonarObjectTest, ThePingLevelFollowsTheNearestEnemySonar)
{
    SonarObject* own = boat(1, Vec3(0.0f, -20.0f, 0.0f), true);
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.0f);
    SonarObject* far = boat(2, Vec3(20.0f, -40.0f, 0.0f));
    own->scanForEnemySonars();
    // The level fits 2 x horizontal distance / 50: the enemy is 20 away horizontally, which gives
    // 0.8. The full distance of about 28.3 would give 1.13 instead.
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.8f);
    SonarObject* near = boat(2, Vec3(0.0f, -20.0f, 5.0f));
    own->scanForEnemySonars();
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.4f) << "2 x 5 / 50, raised to the floor";
    // Moving the root carries the sonar with it. At 30 this sonar would give 1.2 and the other
    // still gives 0.8, but the level stays at 0.4: once above 0, a contact can lower it but not
    // raise it.
    near->m_parent->setAbsolutePosition(Vec3(0.0f, -20.0f, 30.0f));
    own->scanForEnemySonars();
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.4f) << "a farther sonar does not raise it";

    // Out of reach the level falls by 1 a second to 0 and stays there.
    for (SonarObject* s : {far, near})
        s->m_parent->setAbsolutePosition(Vec3(200.0f, 0.0f, 0.0f));
    // Five steps of 0.1 take away 0.5 from a level of 0.4, so without the stop at 0 the result
    // would be -0.1.
    for (int i = 0; i < 5; ++i)
        own->handleUpdate(0.1f, 3);
    EXPECT_NEAR(own->getPingLevel(), 0.0f, 1e-6f);
    own->handleUpdate(0.1f, 3);
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.0f);
    // The six steps add up to 0.6, so a timer that merely summed them would not read 0.1.
    EXPECT_FLOAT_EQ(own->getScanTimer(), 0.1f);
}

TEST_F(SonarObjectTest, OnlyQuietArmouredSonarsOfAnotherTeamAreFound)
{
    // Compared with the first row, the next four each change one property of the other sonar. The
    // last row drops the own root's control object and puts the other sonar on team 1, which must
    // then count as an enemy of team -1.
    struct Case {
        const char* name;
        int ownTeam;
        bool ownRootControls;
        int otherTeam;
        bool otherScans, otherArmoured, otherRunning;
        bool found;
    };
    const Case cases[] = {
        {"an enemy", 1, true, 2, false, true, true, true},
        {"a team mate", 1, true, 1, false, true, true, false},
        {"an enemy that scans itself", 1, true, 2, true, true, true, false},
        {"without armour", 1, true, 2, false, false, true, false},
        {"a sonar not running", 1, true, 2, false, true, false, false},
        {"no control object at the own root: team -1", 1, false, 1, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SonarObject* own;
        if (c.ownRootControls) {
            own = boat(c.ownTeam, Vec3(1000.0f, 0.0f, 0.0f), true);
        } else {
            // The local variable `own` hides the fixture's helper of that name, hence `this->`.
            // The sonar has no parent here, so it is its own root and is positioned directly.
            own = this->own(static_cast<SonarObject*>(m_scannerTemplate->createObject()));
            own->setAbsolutePosition(Vec3(1000.0f, 0.0f, 0.0f));
        }
        SonarObject* other = boat(c.otherTeam, Vec3(1010.0f, 0.0f, 0.0f), c.otherScans, c.otherArmoured);
        // boat() has already set the flag, so the row for a sonar that is not running must clear
        // it again.
        if (!c.otherRunning)
            other->updateFlags(0, OF_HAS_UPDATE);
        own->scanForEnemySonars();
        // At distance 10 a contact gives 2 x 10 / 50 = 0.4, while a fresh sonar starts at 0, so
        // any level above 0 means the other sonar was found.
        EXPECT_EQ(own->getPingLevel() > 0.0f, c.found);
        // Out of the next case's reach.
        for (SonarObject* s : {own, other}) {
            // Only a root can be moved away with everything it carries. For the sonar without a
            // parent the loop ends at once and the sonar itself is moved.
            IObject* root = s;
            while (root->m_parent)
                root = root->m_parent;
            root->setAbsolutePosition(Vec3(-5000.0f, 0.0f, 0.0f));
        }
    }
}

TEST_F(SonarObjectTest, ASonarScansOnlyWhileTheLocalPlayerSteersASonarPosition)
{
    SonarObject* own = boat(1, Vec3(), true);
    boat(2, Vec3(10.0f, 0.0f, 0.0f));
    // SetUp's submarine player is still in place, so the second argument, 4 instead of 3, is all
    // that holds this scan back.
    own->handleUpdate(0.05f, 4);
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.0f) << "a replayed update";

    auto* plain = makeTemplate<PlayerControlObjectTemplate>("plainBoat");
    qz::QZPlayer* local = player(1, body(plain, Vec3(), 1));
    m_players->setLocalHumanPlayer(local);
    own->handleUpdate(0.05f, 3);
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.0f) << "neither a submarine nor a sonar position";
    m_players->setLocalHumanPlayer(static_cast<IPlayer*>(nullptr));
    own->handleUpdate(0.05f, 3);
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.0f) << "no local player, as on a dedicated server";

    // The setting is read from the template when the update runs: it takes effect for the body
    // made from it earlier.
    plain->setSonarPos(true);
    m_players->setLocalHumanPlayer(local);
    own->handleUpdate(0.05f, 3);
    EXPECT_FLOAT_EQ(own->getPingLevel(), 0.4f);
}

TEST_F(SonarObjectTest, SensedObjectsWeakenWithHeightDifference)
{
    m_sonarTemplate->setScanOnlyBelow(true);
    SonarObject* own = boat(1, Vec3(0.0f, 0.0f, 0.0f));
    SonarObject* above = boat(2, Vec3(3.0f, 1.0f, 0.0f));
    SonarObject* below = boat(2, Vec3(0.0f, -10.0f, 4.0f));
    boat(2, Vec3(0.0f, -5.0f, 0.0f), false, false); // no armour
    boat(2, Vec3(49.0f, -20.0f, 0.0f));              // within 50 m, but not horizontally
    // The list starts with a null entry to show that getSensedObjects empties it first; the size
    // check below would otherwise count 3.
    SonarObject::SensedList sensed{{nullptr, 0.0f}};
    own->getSensedObjects(sensed);
    // The map makes the checks independent of list order. Its operator[] inserts missing keys, so
    // the size is checked first and the absent object is looked up with count().
    std::map<IObject*, float> strength(sensed.begin(), sensed.end());
    EXPECT_EQ(strength.size(), 2u);
    EXPECT_FLOAT_EQ(strength[own->m_parent], 1.0f);
    // A height difference of 10 gives 0.8, which equals 1 - 10 / 50. The own root is sensed as
    // well, at full strength.
    EXPECT_FLOAT_EQ(strength[below->m_parent], 0.8f);
    EXPECT_EQ(strength.count(above->m_parent), 0u);

    m_sonarTemplate->setScanOnlyBelow(false);
    own->getSensedObjects(sensed);
    EXPECT_EQ(sensed.size(), 3u);
    // The search expects the root and finds the sonar among its children; given the sonar itself,
    // it returns null.
    EXPECT_EQ(findSonarObject(own->m_parent), own);
    EXPECT_EQ(findSonarObject(own), nullptr);
}

TEST_F(SonarObjectTest, AnObstacleGivesNoPhysicalResponseAndStartsItsEffects)
{
    auto* obstacleTemplate = makeTemplate<ObstacleTemplate>("wire");
    EXPECT_FLOAT_EQ(obstacleTemplate->getDamage(), 5.0f);
    auto* obstacle = own(static_cast<Obstacle*>(obstacleTemplate->createObject()));
    Body* effect = body(&vehicleTemplate, Vec3());
    obstacle->addChild(effect);
    struct Case {
        const char* name;
        IObject* other;
        bool answer;
        std::size_t messages;
    };
    // The effect's messages pile up over the rows, so `messages` is a running total and the rows
    // can't be reordered freely: the soldier adds none, the vehicle and the ground one each.
    const Case cases[] = {
        {"a soldier goes on to his own handling", body(&soldierTemplate, Vec3()), true, 0},
        {"a vehicle passes through", body(&vehicleTemplate, Vec3()), false, 1},
        {"the ground", nullptr, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(obstacle->handleCollision(c.other, Vec3(), Vec3(), Vec3(), 0, 0), c.answer);
        EXPECT_EQ(effect->messages, std::vector<int>(c.messages, 0));
    }
}

} // namespace
} // namespace roundtest
