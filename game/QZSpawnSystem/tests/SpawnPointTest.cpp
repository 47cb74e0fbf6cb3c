// Spawn points: their template, the terrain rule, when a player may use one,
// the enabled flag, and how they fall into level and rolling groups.
#include <gtest/gtest.h>

#include "SpawnTestSupport.h"
#include "engine/world/objects/ObjectFlags.h"
#include "engine/world/module/WorldIds.h"
#include "engine/world/module/WorldPref.h"
#include "engine/world/tests/ArmorDouble.h"

namespace {

using namespace spawntest;

// The template must answer for its own class and the two template classes above it with the same
// pointer, and refuse the class of the base spawn point.
TEST_F(SpawnTest, TemplateAnswersOnlyForItsOwnClassAndMakesGamePoints)
{
    QZSpawnPointTemplate* t = makeTemplate();
    EXPECT_EQ(t->getClassID(), 38045u);
    EXPECT_EQ(t->queryImplementation(38045), t);
    EXPECT_EQ(t->queryImplementation(CID_SimpleObjectTemplate), t);
    EXPECT_EQ(t->queryImplementation(CID_ObjectTemplate), t);
    // The base spawn point's commands must not reach it.
    EXPECT_EQ(t->queryImplementation(CID_SpawnPointTemplate), nullptr);
    EXPECT_EQ(QZSpawnPointTemplate::create(IID_IObjectTemplate, t), nullptr) << "no aggregation";
    IBase* made = QZSpawnPointTemplate::create(IID_IObjectTemplate, nullptr);
    ASSERT_NE(made, nullptr);
    made->release();
    // Creation serves the template's interface, not that of the points it makes, so a request for
    // the latter yields null.
    EXPECT_EQ(QZSpawnPointTemplate::create(IID_ISpawnPoint, nullptr), nullptr);

    t->m_spawnId = 17;
    t->m_spawnPositionOffset = Vec3(0.0f, 1.0f, 0.0f);
    QZSpawnPoint* p = makePoint(t, Vec3(5.0f, 0.0f, 5.0f));
    EXPECT_EQ(p->queryInterface(IID_IObject), static_cast<IObject*>(p));
    EXPECT_EQ(p->queryInterface(IID_ISpawnPoint), static_cast<ISpawnPoint*>(p));
    EXPECT_EQ(p->getSpawnId(), 17);
    EXPECT_EQ(vorn::qz::getQZSpawnPoint(static_cast<ISpawnPoint*>(p)), p);
    EXPECT_EQ(vorn::qz::getQZSpawnPoint(static_cast<ISpawnPoint*>(nullptr)), nullptr);

    // A null object is refused before any placing is done, and the caller learns it from the
    // result alone.
    EXPECT_FALSE(p->spawn(nullptr, 0.0f));
    Object soldier;
    EXPECT_TRUE(p->spawn(&soldier, 0.0f));
    EXPECT_EQ(soldier.getAbsolutePosition().x, 5.0f);
    EXPECT_EQ(soldier.getAbsolutePosition().z, 5.0f);
    // Without a prevention delay a point is never occupied, even just after
    // a spawn.
    EXPECT_FALSE(p->isOccupied(0.0f));
}

// A point is occupied while the world time lies before its last spawn plus the delay. The end is
// exclusive: with a spawn at 10.0 and a delay of 2.0 it is still taken at 11.999 and free at 12.0.
TEST_F(SpawnTest, ASpawnKeepsThePointOccupiedForItsPreventionDelay)
{
    QZSpawnPointTemplate* t = makeTemplate();
    t->m_spawnPreventionDelay = 2.0f;
    QZSpawnPoint* p = makePoint(t);
    Object soldier;
    EXPECT_FALSE(p->isOccupied(0.0f)) << "a new point is free";
    WorldPref::mWorldTime = 10.0;
    // The world's clock counts, not the arguments.
    EXPECT_TRUE(p->spawn(&soldier, 99.0f));
    struct Case {
        double worldTime;
        bool occupied;
    };
    const Case cases[] = {{10.0, true}, {11.5, true}, {11.999, true}, {12.0, false}, {20.0, false}};
    for (const Case& c : cases) {
        WorldPref::mWorldTime = c.worldTime;
        // The argument stays 11.0 in every row while the answer changes, which shows that
        // WorldPref::mWorldTime decides.
        EXPECT_EQ(p->isOccupied(11.0f), c.occupied) << c.worldTime;
    }
    WorldPref::mWorldTime = 12.5;
    EXPECT_FALSE(p->spawn(nullptr, 12.5f));
    EXPECT_FALSE(p->isOccupied(12.5f)) << "a refused spawn takes nothing";
    // A spawn is never refused for the delay; it starts the delay again.
    EXPECT_TRUE(p->spawn(&soldier, 12.5f));
    WorldPref::mWorldTime = 13.0;
    EXPECT_TRUE(p->spawn(&soldier, 13.0f));
    WorldPref::mWorldTime = 14.75;
    EXPECT_TRUE(p->isOccupied(14.75f));
    // A new round starts the clock again; the last round's spawn takes nothing.
    WorldPref::mWorldTime = 0.0;
    EXPECT_FALSE(p->isOccupied(0.0f));
    // Nor does one early in the last round once the manager forgets it.
    WorldPref::mWorldTime = 0.5;
    EXPECT_TRUE(p->spawn(&soldier, 0.5f));
    WorldPref::mWorldTime = 0.75;
    EXPECT_TRUE(p->isOccupied(0.75f));
    // The clock alone can't settle this case: 0.75 lies after the spawn at 0.5 and within its
    // delay, just as it would in a new round. The manager therefore has to clear the stored spawns
    // when a round ends.
    manager().forgetLastSpawns();
    EXPECT_FALSE(p->isOccupied(0.75f));
}

TEST_F(SpawnTest, BuriedPointsAreLiftedAboveTheTerrainUnlessAllowedBelow)
{
    // The fixture's terrain lies at -100, which keeps the rule out of the other tests. Raising it
    // to 12 buries a point at 10, and the point is set half a unit above the ground, at 12.5.
    m_terrain->height = 12.0f;
    QZSpawnPointTemplate* kept = makeTemplate(1);
    QZSpawnPoint* p = makePoint(kept, Vec3(3.0f, 10.0f, 4.0f));
    EXPECT_FLOAT_EQ(p->getAbsolutePosition().y, 12.5f);
    p->setAbsolutePosition(Vec3(3.0f, 20.0f, 4.0f));
    EXPECT_FLOAT_EQ(p->getAbsolutePosition().y, 20.0f) << "above ground stays";

    QZSpawnPointTemplate* below = makeTemplate(1);
    below->m_allowSpawningBelowGround = true;
    QZSpawnPoint* q = makePoint(below, Vec3(3.0f, 10.0f, 4.0f));
    EXPECT_FLOAT_EQ(q->getAbsolutePosition().y, 10.0f);
}

// An armor whose critical state the test can switch while it is mounted on a carrier.
class CriticalArmor : public worldtest::BasicArmor {
public:
    bool isCriticalDamaged() override { return critical; }
    bool critical = false;
};

TEST_F(SpawnTest, WhoMayUseAPointNow)
{
    QZSpawnPointTemplate* plain = makeTemplate(1);
    QZSpawnPointTemplate* enter = makeTemplate(1);
    enter->m_enterOnSpawn = true;
    QZSpawnPointTemplate* aiEnter = makeTemplate(1);
    aiEnter->m_aiEnterOnSpawn = true;

    // No vehicle can be found, so every vehicle test fails.
    struct Case {
        const char* what;
        QZSpawnPointTemplate* t;
        bool human, bot;
    };
    const Case cases[] = {
        {"plain", plain, true, true},
        {"enter on spawn needs a vehicle", enter, false, false},
        {"AI enter on spawn binds only bots", aiEnter, true, false},
    };
    for (const Case& c : cases) {
        // These points have no parent, so no vehicle can be found through one. A template that
        // asks for a vehicle then shuts its point for those it binds.
        QZSpawnPoint* p = makePoint(c.t);
        EXPECT_EQ(p->getActive(false, 1), c.human) << c.what;
        EXPECT_EQ(p->getActive(true, 1), c.bot) << c.what;
        EXPECT_EQ(p->getObjectToEnter(false, 1), nullptr) << c.what;
        EXPECT_EQ(p->getObjectToEnter(true, 1), nullptr) << c.what;
    }

    // A critically damaged carrier, or a disabled or towed one, shuts it.
    Object* carrier = makeCarrier();
    auto* armor = new CriticalArmor();
    carrier->setComponent(IID_IArmor, armor);
    // The carrier holds its own reference to the component, so the creator's is dropped here. The
    // raw pointer stays usable because the carrier lives until TearDown.
    armor->release();
    QZSpawnPoint* onCarrier = makePoint(plain, Vec3(), carrier);
    EXPECT_TRUE(onCarrier->getActive(false, 1));
    armor->critical = true;
    EXPECT_FALSE(onCarrier->getActive(false, 1));
    EXPECT_FALSE(onCarrier->getActive(true, 2));
    armor->critical = false;
    // Either flag alone must shut the point. Each one is cleared again before the next, so the
    // second check can't pass on the first flag's account.
    for (unsigned flag : {0x1u, 0x80000000u}) {
        carrier->m_flags |= flag;
        EXPECT_FALSE(onCarrier->getActive(false, 1)) << flag;
        carrier->m_flags &= ~flag;
    }
    EXPECT_TRUE(onCarrier->getActive(false, 1));
}

// The first argument holds the flags being set and the second those being cleared. OF_DISABLED and
// 0x200 are opposites, so setting one works like clearing the other.
TEST_F(SpawnTest, FlagsSwitchThePointOnlyOnAServer)
{
    QZSpawnPoint* p = makePoint(makeTemplate(2));
    p->updateFlags(OF_DISABLED, 0);
    EXPECT_FALSE(p->isEnabled());
    EXPECT_FALSE(p->getActive(false, 1));
    p->updateFlags(0x200, 0);
    EXPECT_TRUE(p->isEnabled());
    p->updateFlags(0, 0x200);
    EXPECT_FALSE(p->isEnabled());
    p->updateFlags(0, OF_DISABLED);
    EXPECT_TRUE(p->isEnabled());
    // Both at once: enabling wins.
    p->updateFlags(OF_DISABLED | 0x200, 0);
    EXPECT_TRUE(p->isEnabled());

    m_game->server = false;
    // Without a server the call changes nothing, and the point keeps the enabled state it had.
    p->updateFlags(OF_DISABLED, 0);
    EXPECT_TRUE(p->isEnabled());
}

TEST_F(SpawnTest, PointsJoinTheirTemplatesGroupAndLeaveIt)
{
    QZSpawnPoint* a = makePoint(makeTemplate(5));
    // Two different templates with the same m_group lead to one group; the number decides, not the
    // template. Members are kept in order of creation.
    QZSpawnPoint* b = makePoint(makeTemplate(5));
    EXPECT_EQ(a->getGroup(), 5);
    EXPECT_EQ(manager().getGroup(), 5) << "creating a point selects its group";
    QZSpawnGroup* five = manager().getSpawnGroup(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->m_spawnPoints, (std::vector<ISpawnPoint*>{a, b}));
    EXPECT_EQ(manager().spawnPoints().size(), 2u);
    destroy(a);
    destroy(b);
    // A level group stays, empty and unusable.
    ASSERT_EQ(manager().getSpawnGroup(5), five);
    EXPECT_TRUE(five->m_spawnPoints.empty());
    EXPECT_FALSE(five->getActive(false, 0));
    EXPECT_TRUE(manager().spawnPoints().empty());

    // Off a server points register but join no group.
    m_game->server = false;
    QZSpawnPoint* c = makePoint(makeTemplate(6));
    EXPECT_EQ(c->getGroup(), -1);
    EXPECT_EQ(manager().getSpawnGroup(6), nullptr);
    EXPECT_EQ(manager().spawnPoints().size(), 1u);
}

// A rolling group belongs to one vehicle and one rolling team. The counter starts at 128 and moves
// with every point: the first takes 128, the joiner uses up 129 without getting it, red gets 130
// and the other ship 131.
TEST_F(SpawnTest, RollingGroupsFollowTheirVehicleAndRollingTeam)
{
    QZSpawnPointTemplate* blue = makeTemplate();
    blue->m_useRollingSpawnGroup = true;
    blue->m_rollingSpawnTeam = 1;
    QZSpawnPointTemplate* red = makeTemplate();
    red->m_useRollingSpawnGroup = true;
    red->m_rollingSpawnTeam = 2;

    Object* ship = makeCarrier();
    QZSpawnPoint* first = makePoint(blue, Vec3(), ship);
    EXPECT_EQ(first->getGroup(), 128);
    EXPECT_EQ(manager().getRollingGroup(), 129);
    QZSpawnPoint* joiner = makePoint(blue, Vec3(), ship);
    EXPECT_EQ(joiner->getGroup(), 128);
    EXPECT_EQ(manager().getRollingGroup(), 130) << "a joiner moves the counter too";
    QZSpawnPoint* redOnShip = makePoint(red, Vec3(), ship);
    EXPECT_EQ(redOnShip->getGroup(), 130);
    EXPECT_EQ(manager().getSpawnGroup(130)->m_team, 2);
    EXPECT_EQ(manager().getSpawnGroup(128)->m_team, 1);
    QZSpawnPoint* otherShip = makePoint(blue, Vec3(), makeCarrier());
    EXPECT_EQ(otherShip->getGroup(), 131);

    // The last point takes its rolling group along.
    destroy(otherShip);
    EXPECT_EQ(manager().getSpawnGroup(131), nullptr);
    // Group 128 has two members, so it outlives the first one and goes with the second.
    destroy(first);
    EXPECT_NE(manager().getSpawnGroup(128), nullptr);
    destroy(joiner);
    EXPECT_EQ(manager().getSpawnGroup(128), nullptr);
}

TEST_F(SpawnTest, RollingNumbersStayWithinTheRecordsByte)
{
    QZSpawnPointTemplate* t = makeTemplate();
    t->m_useRollingSpawnGroup = true;
    std::vector<QZSpawnPoint*> points;
    for (int n = 128; n <= 255; ++n) {
        // Each point needs a carrier of its own, because points of one team on the same carrier
        // would share a number and the range would not fill up.
        points.push_back(makePoint(t, Vec3(), makeCarrier()));
        ASSERT_EQ(points.back()->getGroup(), n);
    }
    // Every number up to 255 is held: the next point is refused.
    QZSpawnPoint* refused = makePoint(t, Vec3(), makeCarrier());
    EXPECT_EQ(refused->getGroup(), -1);
    EXPECT_EQ(manager().spawnPoints().size(), 128u);
    EXPECT_EQ(manager().getSpawnGroup(256), nullptr);
    // Once a vehicle goes, its number is the lowest free one.
    destroy(points[12]);
    destroy(points[3]);
    EXPECT_EQ(makePoint(t, Vec3(), makeCarrier())->getGroup(), 131);
    EXPECT_EQ(makePoint(t, Vec3(), makeCarrier())->getGroup(), 140);
}

} // namespace
