// Flags: who returns or picks up a flag lying in the field (team, reach,
// on foot, order), the time a flag may lie there, pick-up and drop with
// their scores, a dead carrier's flag laid on a slope, and the animated
// child of custom combat.
#include <gtest/gtest.h>

#include <cmath>

#include "RoundTestSupport.h"
#include "engine/world/tests/CameraFakes.h"
#include "engine/world/tests/TerrainFake.h"
#include "game/objects/rounds/Flag.h"

namespace roundtest {
namespace {

// Counts returns and marks the flag as home, but does not move it. atHome starts false, so a flag
// tied to a fresh TestBase counts as lying in the field.
class TestBase : public IFlagHome {
public:
    bool isFlagAtHome() const override { return atHome; }
    void setFlagAtHome(bool home) override { atHome = home; }
    void reSpawnFlag() override
    {
        ++reSpawns;
        atHome = true;
    }
    bool atHome = false;
    int reSpawns = 0;
};

// A soldier with an item container that takes whatever it is given.
class Carrier : public Body, public IItemContainerObject {
public:
    using Body::Body;
    int addRef() override { return Body::addRef(); }
    int release() override { return Body::release(); }
    IBase* queryInterface(unsigned int iid) const override
    {
        // The cast picks the item container part of the object; the Body part has a different
        // address and would be wrong for a caller expecting the container interface.
        if (iid == IID_IItemContainerObject)
            return static_cast<IItemContainerObject*>(const_cast<Carrier*>(this));
        return Body::queryInterface(iid);
    }
    bool isAddItemOk(IObject*, int) override { return true; }
    // Notes the item and slot without making the item a child, so added shows which slot the flag
    // asked for.
    bool addItem(IObject* item, int slot) override
    {
        added.emplace_back(item, slot);
        return true;
    }
    IObject* getItem(int) override { return nullptr; }
    IObject* removeItem(int) override { return nullptr; }
    IObject* removeItem(IObject* item) override { return item; }
    void setItemContainerType(int) override {}
    int getItemContainerType() const override { return 0; }
    std::vector<std::pair<IObject*, int>> added;
};

// Ground rising half a metre per metre eastwards, ten metres up at x = 0.
class Slope : public worldtest::FakeTerrain {
public:
    float getHeight(float x, float) const override { return 10.0f + 0.5f * x; }
    // The ground runs along (1, 0.5, 0), and (-0.5, 1, 0) is at right angles to it. Its length is
    // the root of 1.25, so dividing by that gives the unit normal (-0.447, 0.894, 0).
    float getHeightAndNormal(float x, float z, Vec3& n) const override
    {
        n = Vec3(-0.5f, 1.0f, 0.0f) * (1.0f / std::sqrt(1.25f));
        return getHeight(x, z);
    }
};

class FlagTest : public RoundTest {
protected:
    // The flag is not moved after it is made, so the tests place people by their distance from the
    // origin. base may be null, which gives a flag without a home.
    Flag* flag(int team, float radius, float timeToReSpawn, TestBase* base)
    {
        auto* t = makeTemplate<FlagTemplate>("flag" + std::to_string(m_templates++));
        t->setTeam(team);
        t->setRadius(radius);
        t->setTimeToReSpawn(timeToReSpawn);
        auto* f = own(static_cast<Flag*>(t->createObject()));
        f->setFlagBase(base);
        return f;
    }
    // Players leave m_players before their records are destroyed, since it was given raw pointers
    // to them. Scores and pickups go too, so the next case starts its counts from zero.
    void clearPlayers()
    {
        for (auto& record : m_records)
            m_players->removePlayer(record.get());
        m_records.clear();
        game.scores.clear();
        game.pickups.clear();
    }
    int m_templates = 0;
};

// A mate in reach wins even over a nearer enemy: with mates at 3 and 2 and an enemy at 1, the mate
// at 2 returns the flag. Enemies count when no mate qualifies, as when he is dead or exactly at
// the radius. A flag at home ignores everyone here, because handing it out from there is the
// base's work.
TEST_F(FlagTest, TheNearestMateOnFootReturnsItBeforeAnyEnemyPicksItUp)
{
    struct Someone {
        int team;
        float distance;
        bool onFoot = true;
        bool alive = true;
    };
    struct Case {
        const char* name;
        std::vector<Someone> people;
        bool atHome;
        int returnedBy;  // index into people, or -1
        int pickedUpBy;  // index into people, or -1
    };
    const Case cases[] = {
        {"two mates and a nearer enemy", {{1, 3.0f}, {1, 2.0f}, {2, 1.0f}}, false, 1, -1},
        {"a mate exactly at the radius", {{1, 5.0f}, {2, 4.9f}}, false, -1, 1},
        {"an enemy in a vehicle", {{2, 1.0f, false}}, false, -1, -1},
        {"a dead mate", {{1, 1.0f, true, false}, {2, 2.0f}}, false, -1, 1},
        {"enemies at the same distance", {{2, 3.0f}, {2, 3.0f}}, false, -1, 0},
        {"the flag at home", {{2, 1.0f}}, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestBase base;
        base.atHome = c.atHome;
        // The long time of 100 keeps the 0.1 second update from sending the flag home, so a
        // counted return can come only from a mate.
        Flag* f = flag(1, 5.0f, 100.0f, &base);
        std::vector<qz::QZPlayer*> records;
        for (const Someone& s : c.people) {
            const Vec3 at(0.0f, 0.0f, s.distance);
            Body* controlled = s.onFoot ? body(&soldierTemplate, at, s.team) : body(&vehicleTemplate, at, s.team);
            records.push_back(player(s.team, controlled, s.alive));
        }
        f->handleUpdate(0.1f, 3);
        EXPECT_EQ(base.reSpawns, c.returnedBy >= 0 ? 1 : 0);
        if (c.returnedBy >= 0) {
            // Comparing the whole list also proves that nobody else scored.
            EXPECT_EQ(game.scores, (std::vector<std::tuple<int, int, int>>{{records[c.returnedBy]->getId(), 2, -1}}));
        }
        ASSERT_EQ(game.pickups.size(), c.pickedUpBy >= 0 ? 1u : 0u);
        if (c.pickedUpBy >= 0) {
            auto [item, who, container] = game.pickups.front();
            EXPECT_EQ(item, f);
            EXPECT_EQ(who, records[c.pickedUpBy]);
            EXPECT_EQ(container, records[c.pickedUpBy]->getVehicle());
        }
        clearPlayers();
    }
}

// Trace of the slow flag's timer: 2.0, unchanged by the skipped update, 0.5 after 1.5 seconds,
// back to 2.0 while carried, 0.5 again after another 1.5, and below zero after the last second,
// which sends it home.
TEST_F(FlagTest, AFlagLyingTooLongGoesHomeAndACarriedOneKeepsItsFullTime)
{
    TestBase base;
    Flag* quick = flag(1, 5.0f, -1.0f, &base);
    quick->handleUpdate(0.01f, 3);
    EXPECT_EQ(base.reSpawns, 1) << "the default time returns it at the next update";
    EXPECT_TRUE(base.atHome);

    // The quick flag's return marked this shared base as home, so it is set back before the slow
    // flag is timed.
    base.atHome = false;
    Flag* slow = flag(2, 5.0f, 2.0f, &base);
    slow->handleUpdate(1.5f, 4);
    EXPECT_FLOAT_EQ(slow->getReSpawnTimer(), 2.0f) << "a replayed update does nothing";
    slow->handleUpdate(1.5f, 3);
    EXPECT_FLOAT_EQ(slow->getReSpawnTimer(), 0.5f);
    // A bare body without a player record, so it can carry the flag as its parent but cannot
    // return it or pick it up.
    Body* holder = body(&soldierTemplate, Vec3(), 1);
    holder->addChild(slow);
    slow->handleUpdate(1.0f, 3);
    EXPECT_FLOAT_EQ(slow->getReSpawnTimer(), 2.0f);
    holder->removeChild(slow);
    slow->handleUpdate(1.5f, 3);
    EXPECT_EQ(base.reSpawns, 1);
    slow->handleUpdate(1.0f, 3);
    EXPECT_EQ(base.reSpawns, 2);
    // Running out of time sends a flag home without a score for anyone.
    EXPECT_TRUE(game.scores.empty());

    Flag* orphan = flag(1, 5.0f, -1.0f, nullptr);
    // An enemy right on top of the flag, who would be in reach if the missing home did not stop
    // the update first. The timer staying at -1 shows that the countdown is skipped as well.
    player(2, body(&soldierTemplate, Vec3(), 2));
    orphan->handleUpdate(1.0f, 3);
    EXPECT_TRUE(game.pickups.empty()) << "a flag without a base does nothing";
    EXPECT_FLOAT_EQ(orphan->getReSpawnTimer(), -1.0f);
}

TEST_F(FlagTest, PickUpAndDeliveryScoreAttackAndCapture)
{
    TestBase base;
    Flag* f = flag(1, 5.0f, 30.0f, &base);
    EXPECT_EQ(f->getItemIndex(), 7);
    // Making the flag is enough to enter it in the object manager's flag list; the test adds
    // nothing itself.
    EXPECT_EQ(objectManager->getFlagVector(), ObjectVector{f});
    auto* enemy = own(new Carrier(&soldierTemplate, 2));
    qz::QZPlayer* taker = player(2, enemy);
    auto* corpse = own(new Carrier(&soldierTemplate, 2));
    qz::QZPlayer* dead = player(2, corpse, false);

    // The refusal has to come before the item is handed over or a score given, so both lists are
    // checked for being empty.
    EXPECT_FALSE(f->handlePickup(dead, corpse));
    EXPECT_TRUE(corpse->added.empty());
    EXPECT_TRUE(game.scores.empty());

    // Set so that the check after the pickup can see it cleared; a fresh TestBase is false
    // already.
    base.atHome = true;
    EXPECT_TRUE(f->handlePickup(taker, enemy));
    EXPECT_EQ(enemy->added, (std::vector<std::pair<IObject*, int>>{{f, 7}}));
    EXPECT_FALSE(base.atHome);
    EXPECT_TRUE(taker->getHasFlag());
    EXPECT_EQ(f->getOwnerId(), taker->getId());

    // Disabled on purpose, so that the check below proves the drop enables the flag again.
    f->disable();
    EXPECT_TRUE(f->handleDrop(taker, enemy));
    EXPECT_FALSE(taker->getHasFlag());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(base.reSpawns, 1);
    // One entry from the pickup, with 1, and one from the delivery, with 0, in that order and both
    // for the same player.
    EXPECT_EQ(game.scores,
              (std::vector<std::tuple<int, int, int>>{{taker->getId(), 1, -1}, {taker->getId(), 0, -1}}));
}

TEST_F(FlagTest, ADeadCarriersFlagStandsUprightOnTheSlopeWhereHeFell)
{
    Slope slope;
    TestBase base;
    Flag* f = flag(1, 5.0f, 30.0f, &base);
    auto* carrier = own(new Carrier(&soldierTemplate, 2));
    carrier->setAbsolutePosition(Vec3(4.0f, 20.0f, 6.0f));
    qz::QZPlayer* record = player(2, carrier);
    ASSERT_TRUE(f->handlePickup(record, carrier));
    // He dies after the pickup because a dead player is refused one. The pickup's score is then
    // cleared, so any entry left would come from the drop.
    record->setIsAlive(false);
    game.scores.clear();

    EXPECT_TRUE(f->handleDrop(record, carrier));
    EXPECT_TRUE(game.scores.empty()) << "no capture for a dead carrier";
    EXPECT_EQ(base.reSpawns, 0);
    const Mat4& m = f->getAbsoluteTransformation();
    const Vec3 n = Vec3(-0.5f, 1.0f, 0.0f) * (1.0f / std::sqrt(1.25f));
    worldtest::expectVec(m.getPosition(), Vec3(4.0f, 13.5f, 6.0f));
    worldtest::expectVec(m.getRow(1), n);
    // The cross product is not scaled to length one: row 2 comes to (0, 0, 0.894) and row 0 to
    // (0.8, 0.4, 0), both at right angles to the normal but about 0.894 long.
    worldtest::expectVec(m.getRow(2), Vec3(1.0f, 0.0f, 0.0f).cross(n));
    worldtest::expectVec(m.getRow(0), n.cross(m.getRow(2)));
    EXPECT_NEAR(m.getRow(0).dot(n), 0.0f, 1e-5f);
}

// The second child is swapped for an animated flag in play mode 5 when the team is 1 or 2. With
// team -1, or in mode 0, the name from the script stays.
TEST_F(FlagTest, CustomCombatShowsTheAnimatedFlagOfTheTeam)
{
    struct Case {
        int playMode, team;
        const char* child;
    };
    const Case cases[] = {
        {5, 1, "AnimatedBlueTeamFlag"}, {5, 2, "AnimatedRedTeamFlag"}, {5, -1, "scriptFlag"},
        {0, 2, "scriptFlag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.playMode) + "/" + std::to_string(c.team));
        game.playMode = c.playMode;
        auto* t = makeTemplate<FlagTemplate>("animated" + std::to_string(m_templates++));
        t->setTeam(c.team);
        t->addTemplate("first");
        t->addTemplate("scriptFlag");
        EXPECT_EQ(t->getTemplate(1), c.child);
        // The active member is the index of the child added last. It is 1 in every case although
        // the member is static, so it does not add up from one template to the next.
        EXPECT_EQ(BundleTemplate::mActiveMemberId, 1);
    }
    auto* plain = makeTemplate<FlagTemplate>("plain");
    EXPECT_FLOAT_EQ(plain->getRadius(), 0.0f);
    // This default of -1 is below zero from the start, which is why such a flag goes home at its
    // next update in the field.
    EXPECT_FLOAT_EQ(plain->getTimeToReSpawn(), -1.0f);
    EXPECT_EQ(plain->getTeam(), -1);
    EXPECT_NE(plain->queryImplementation(CID_ItemTemplate), nullptr);
}

} // namespace
} // namespace roundtest
