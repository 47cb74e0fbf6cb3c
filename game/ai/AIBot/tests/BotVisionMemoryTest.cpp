// The vision memory: sightings enter and revive, re-checks keep, lose and
// forget them, human soldiers hide in undergrowth and smoke, bots at a
// lower detail get one test, own-side entries go and the spotted lists
// split enemies from neutral units.

#include <gtest/gtest.h>

#include "core/math/PlanePolygon.h"
#include "game/ai/AIBot/tests/SenseWorld.h"

namespace sensetest {
namespace {

// A world whose bot has its vision frustum set up and nothing to gather.
struct MemoryWorld : SenseWorld {
    MemoryWorld() { bot->sense(1.0); }
    // A root object unless it is to be carried.
    std::unique_ptr<Thing> seen(const Vec3& at, std::uint32_t types = 1u << ITSoldier, int side = 2, bool root = true)
    {
        auto thing = std::make_unique<Thing>(pool, types, at, side);
        if (root)
            thing->makeRoot();
        bot->event_SpottedEnemyObject(thing->handle, Vec3(0.0f, 1.0f, 0.0f), 3, &thing->record);
        return thing;
    }
    Bot::SpottedObject* spotted(const Thing& thing) { return bot->getSpottedObjectFromHandle(thing.handle); }
    void update(float time)
    {
        timer.gameTime = time;
        bot->updateMemory(1.0);
    }
};

TEST(VisionMemory, ASightingEntersAndALostOneRevives)
{
    MemoryWorld w;
    w.timer.gameTime = 4.0f;
    auto target = w.seen(Vec3(2.0f, 0.0f, 20.0f));
    Bot::SpottedObject* spotted = w.spotted(*target);
    ASSERT_NE(spotted, nullptr);
    EXPECT_EQ(spotted->handle, target->handle);
    EXPECT_EQ(spotted->worldPoint, Vec3(2.0f, 1.0f, 20.0f));
    EXPECT_EQ(spotted->senseIndex, 3u);
    EXPECT_FALSE(spotted->firedAt);
    EXPECT_EQ(spotted->shotCount, 0);
    EXPECT_EQ(spotted->hitCount, 0);
    EXPECT_FLOAT_EQ(spotted->hitStrength[7], 0.0f);
    // Seen again while not lost: nothing changes.
    w.bot->event_SpottedEnemyObject(target->handle, Vec3(), 5, &target->record);
    EXPECT_EQ(spotted->senseIndex, 3u);
    spotted->lostSight = true;
    w.bot->event_SpottedEnemyObject(target->handle, Vec3(), 5, &target->record);
    EXPECT_EQ(w.bot->getSpottedObjectFromHandle(target->handle), spotted);
    EXPECT_FALSE(spotted->lostSight);
    EXPECT_EQ(spotted->senseIndex, 5u);
    EXPECT_EQ(spotted->worldPoint, Vec3(2.0f, 0.0f, 20.0f));
}

// Out of view: lost at the first re-check, kept 10 s, forgotten after; an
// object that is not a root goes at its second failed re-check.
TEST(VisionMemory, LostObjectsAreForgottenTenSecondsLater)
{
    struct Case {
        bool root;
        float secondCheck;
        bool kept;
    } cases[] = {{true, 10.0f, true}, {true, 10.5f, false}, {false, 1.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondCheck);
        MemoryWorld w;
        auto target = w.seen(Vec3(0.0f, 0.0f, -20.0f), 0, 2, c.root);
        w.update(0.0f);
        ASSERT_NE(w.spotted(*target), nullptr);
        EXPECT_TRUE(w.spotted(*target)->lostSight);
        EXPECT_FLOAT_EQ(w.spotted(*target)->lostSightTime, 0.0f);
        w.update(c.secondCheck);
        EXPECT_EQ(w.spotted(*target) != nullptr, c.kept);
        EXPECT_EQ(w.bot->getSpottedEnemyObjects().size(), c.kept ? 1u : 0u);
    }
}

TEST(VisionMemory, AVisibleObjectIsRefreshedAtItsOrigin)
{
    MemoryWorld w;
    auto target = w.seen(Vec3(0.0f, 0.0f, 20.0f), 0);
    w.update(2.0f);
    Bot::SpottedObject* spotted = w.spotted(*target);
    ASSERT_NE(spotted, nullptr);
    EXPECT_FALSE(spotted->lostSight);
    EXPECT_EQ(spotted->worldPoint, Vec3(0.0f, 0.0f, 20.0f));
    EXPECT_EQ(spotted->localPoint, Vec3());
    ASSERT_EQ(w.sensing.lines.size(), 1u);
    EXPECT_EQ(w.sensing.lines[0].ignored, 2u);
}

// A human soldier lying in hidable undergrowth beyond 15 m is lost though
// nothing blocks the line; crouching does not hide him here.
TEST(VisionMemory, HumanSoldiersHideLyingInUndergrowth)
{
    struct Case {
        int pose;
        float distance;
        bool lost;
    } cases[] = {{SPLying, 20.0f, true}, {SPCrouching, 20.0f, false}, {SPLying, 14.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        MemoryWorld w;
        GroundCover cover;
        cover.material = 3;
        auto soldier = w.seen(Vec3(0.0f, 0.0f, c.distance));
        soldier->body.pose = c.pose;
        w.main.humans.insert(&soldier->body);
        w.update(1.0f);
        ASSERT_NE(w.spotted(*soldier), nullptr);
        EXPECT_EQ(w.spotted(*soldier)->lostSight, c.lost);
    }
}

// A soldier driven by a bot below full detail is re-checked at his centre
// only; at full detail at the remembered and then a fresh sense point.
TEST(VisionMemory, ALowDetailSoldierGetsOneTest)
{
    MemoryWorld w;
    auto soldier = w.seen(Vec3(0.0f, 0.0f, 20.0f));
    soldier->body.pose = SPLying;
    auto other = w.makeBot(1);
    w.manager.drivers[&soldier->body] = other.get();
    w.sensing.blocked = [](const Vec3&) { return true; };
    other->setLodLevel(BLLLight);
    w.update(1.0f);
    ASSERT_EQ(w.sensing.lines.size(), 1u);
    EXPECT_EQ(w.sensing.lines[0].to, Vec3(0.0f, -0.7f, 20.0f));
    EXPECT_TRUE(w.sensing.lines[0].useSpheres);
    EXPECT_EQ(w.sensing.lines[0].side, 1);

    w.sensing.lines.clear();
    other->setLodLevel(BLLFull);
    w.sensing.blocked = [](const Vec3& to) { return to.y < 1.2f; };
    w.update(2.0f);
    ASSERT_EQ(w.sensing.lines.size(), 2u);
    EXPECT_EQ(w.sensing.lines[0].to, Vec3(0.0f, 0.5f, 20.0f)); // sense point 3
    EXPECT_EQ(w.sensing.lines[1].to, Vec3(0.0f, 1.5f, 20.0f)); // a fresh one
    EXPECT_FALSE(w.sensing.lines[1].useSpheres);
    Bot::SpottedObject* spotted = w.spotted(*soldier);
    ASSERT_NE(spotted, nullptr);
    EXPECT_FALSE(spotted->lostSight);
    EXPECT_EQ(spotted->senseIndex, 7u);
    EXPECT_EQ(spotted->localPoint, Vec3(0.0f, 1.5f, 0.0f));
}

TEST(VisionMemory, TheListsSplitEnemiesFromNeutralsAndDropTheOwnSide)
{
    MemoryWorld w;
    auto enemy = w.seen(Vec3(0.0f, 0.0f, 20.0f), 0, 2);
    auto neutral = w.seen(Vec3(1.0f, 0.0f, 20.0f), 0, 0);
    auto turned = w.seen(Vec3(2.0f, 0.0f, 20.0f), 0, 2);
    turned->body.side = 1;
    w.update(1.0f);
    EXPECT_EQ(w.bot->getSpottedEnemyObjects(), (std::list<Bot::SpottedObject*>{w.spotted(*enemy)}));
    EXPECT_EQ(w.bot->getSpottedNeutralUnits(), (std::list<Bot::SpottedObject*>{w.spotted(*neutral)}));
    EXPECT_EQ(w.spotted(*turned), nullptr);
    // The walk goes on after the removed entry.
    w.update(2.0f);
    EXPECT_EQ(w.bot->getSpottedEnemyObjects().size(), 1u);
    // The lists follow the sides from one update to the next: one grows,
    // the other empties, then an entry turned to the own side leaves.
    neutral->body.side = 2;
    w.update(3.0f);
    EXPECT_EQ(w.bot->getSpottedEnemyObjects().size(), 2u);
    EXPECT_TRUE(w.bot->getSpottedNeutralUnits().empty());
    enemy->body.side = 1;
    w.update(4.0f);
    EXPECT_EQ(w.bot->getSpottedEnemyObjects(), (std::list<Bot::SpottedObject*>{w.spotted(*neutral)}));
    EXPECT_EQ(w.spotted(*enemy), nullptr);
}

// Each handle finds its own entry while others come and go around it.
TEST(VisionMemory, TheIndexFollowsEntriesInAndOut)
{
    MemoryWorld w;
    auto a = w.seen(Vec3(0.0f, 0.0f, 20.0f), 0);
    auto behind = w.seen(Vec3(0.0f, 0.0f, -20.0f), 0, 2, false);
    auto c = w.seen(Vec3(2.0f, 0.0f, 22.0f), 0);
    const auto found = [&](const Thing& thing) {
        const Bot::SpottedObject* spotted = w.spotted(thing);
        return spotted && spotted->handle == thing.handle;
    };
    w.update(1.0f);
    EXPECT_TRUE(found(*a) && found(*behind) && found(*c));
    w.update(2.0f); // the one behind, not a root, goes at its second failed check
    EXPECT_TRUE(found(*a) && found(*c));
    EXPECT_EQ(w.spotted(*behind), nullptr);
    w.bot->event_SpottedEnemyObject(behind->handle, Vec3(), 1, &behind->record);
    EXPECT_TRUE(found(*a) && found(*behind) && found(*c));
    w.update(3.0f);
    EXPECT_EQ(w.bot->getSpottedEnemyObjects().size(), 3u);
}

// Many handles whose low bits meet (records' slots 64 apart, half of them
// one further): every one is found while it is remembered and none once it
// is forgotten, whichever of a run of them goes first, across the index's
// growth and a reset.
TEST(VisionMemory, TheIndexKeepsClusteredHandlesApart)
{
    MemoryWorld w;
    std::vector<std::unique_ptr<Thing>> kept, dropped;
    for (int i = 0; i < 24; ++i) {
        // The next record's slot is 0 or 1 modulo 64.
        for (std::uint32_t last = w.pool.pool().allocateHandle(nullptr); ((last + 1) & 63u) != (i % 2 ? 1u : 0u);)
            last = w.pool.pool().allocateHandle(nullptr);
        // Every third one is not a root behind the bot: lost, then forgotten.
        if (i % 3 == 1)
            dropped.push_back(w.seen(Vec3(0.0f, 0.0f, -20.0f - static_cast<float>(i)), 0, 2, false));
        else
            kept.push_back(w.seen(Vec3(static_cast<float>(i), 0.0f, 20.0f), 0));
    }
    const auto found = [&](const Thing& thing) {
        const Bot::SpottedObject* spotted = w.spotted(thing);
        return spotted && spotted->handle == thing.handle;
    };
    for (const auto& thing : kept)
        EXPECT_TRUE(found(*thing));
    for (const auto& thing : dropped)
        EXPECT_TRUE(found(*thing));
    w.update(1.0f);
    w.update(2.0f);
    for (const auto& thing : kept)
        EXPECT_TRUE(found(*thing)) << thing->handle;
    for (const auto& thing : dropped)
        EXPECT_EQ(w.spotted(*thing), nullptr) << thing->handle;
    EXPECT_EQ(w.bot->getSpottedEnemyObjects().size(), kept.size());
    EXPECT_EQ(w.bot->getSpottedObjectFromHandle(kNoHandle), nullptr);
    // Back in, in the other order.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        w.bot->event_SpottedEnemyObject((*it)->handle, Vec3(), 1, &(*it)->record);
    for (const auto& thing : dropped)
        EXPECT_TRUE(found(*thing));
    w.bot->reset();
    for (const auto& thing : kept)
        EXPECT_EQ(w.spotted(*thing), nullptr);
    w.bot->event_SpottedEnemyObject(kept.back()->handle, Vec3(), 1, &kept.back()->record);
    EXPECT_TRUE(found(*kept.back()));
    EXPECT_EQ(w.spotted(*kept.front()), nullptr);
}

// The budget stops the walk; the next call resumes at the entry after the
// last one checked, the longest unchecked first.
TEST(VisionMemory, TheReCheckResumesWhereTheBudgetStoppedIt)
{
    MemoryWorld w;
    auto a = w.seen(Vec3(0.0f, 0.0f, 20.0f), 0);
    auto b = w.seen(Vec3(1.0f, 0.0f, 21.0f), 0);
    auto c = w.seen(Vec3(2.0f, 0.0f, 22.0f), 0);
    w.timer.step = 1.0;
    w.update(1.0f); // a only
    w.update(2.0f); // b only
    ASSERT_EQ(w.sensing.lines.size(), 2u);
    EXPECT_EQ(w.sensing.lines[0].to, a->body.position);
    EXPECT_EQ(w.sensing.lines[1].to, b->body.position);
    w.timer.step = 0.0;
    w.update(3.0f); // c, a, b: each once
    ASSERT_EQ(w.sensing.lines.size(), 5u);
    EXPECT_EQ(w.sensing.lines[2].to, c->body.position);
    EXPECT_EQ(w.sensing.lines[3].to, a->body.position);
    EXPECT_EQ(w.sensing.lines[4].to, b->body.position);
}

// A re-check at a time older than the newest entry (the clock set back)
// files the entry by its time, among the others, not last.
TEST(VisionMemory, AReCheckAtAnOlderTimeIsFiledByItsTime)
{
    MemoryWorld w;
    w.timer.gameTime = 2.0f;
    auto a = w.seen(Vec3(0.0f, 0.0f, 20.0f), 0);
    w.timer.gameTime = 4.0f;
    auto b = w.seen(Vec3(1.0f, 0.0f, 21.0f), 0);
    w.timer.gameTime = 9.0f;
    auto c = w.seen(Vec3(2.0f, 0.0f, 22.0f), 0);
    w.timer.step = 1.0;
    w.update(5.0f); // a only, filed between b (4) and c (9)
    w.timer.step = 0.0;
    w.update(10.0f); // from b on: b, a, c
    ASSERT_EQ(w.sensing.lines.size(), 4u);
    EXPECT_EQ(w.sensing.lines[0].to, a->body.position);
    EXPECT_EQ(w.sensing.lines[1].to, b->body.position);
    EXPECT_EQ(w.sensing.lines[2].to, a->body.position);
    EXPECT_EQ(w.sensing.lines[3].to, c->body.position);
}

// Two bots in one vehicle: a re-check by the gunner reports to the driver.
TEST(VisionMemory, AReCheckReportsToTheOtherBotsOfTheVehicle)
{
    MemoryWorld w;
    Thing vehicle(w.pool, 0, Vec3(), 1);
    vehicle.body.secondaries.push_back(&w.own.body);
    w.own.body.primary = false;
    w.own.body.primaryObject = &vehicle.body;
    auto driver = w.makeBot(1);
    w.manager.drivers[&vehicle.body] = driver.get();
    auto target = w.seen(Vec3(0.0f, 0.0f, 20.0f), 0);
    EXPECT_EQ(driver->getSpottedObjectFromHandle(target->handle), nullptr);
    w.update(1.0f);
    ASSERT_NE(driver->getSpottedObjectFromHandle(target->handle), nullptr);
    EXPECT_EQ(driver->getSpottedObjectFromHandle(target->handle)->worldPoint, Vec3(0.0f, 0.0f, 20.0f));
}

TEST(VisionMemory, ResetEmptiesTheMemory)
{
    MemoryWorld w;
    auto target = w.seen(Vec3(0.0f, 0.0f, 20.0f), 0);
    w.update(1.0f);
    w.bot->reset();
    EXPECT_EQ(w.spotted(*target), nullptr);
    EXPECT_TRUE(w.bot->getSpottedEnemyObjects().empty());
    w.update(2.0f);
    EXPECT_EQ(w.sensing.lines.size(), 1u);
}

} // namespace
} // namespace sensetest

namespace sensetest {
namespace {

// A 2 x 2 box 20 m north of the eye.
class BoxView : public test::PhysicalViewStub {
public:
    vorn::mox2::BoundingBox* getBoundingBox() override
    {
        auto* box = new vorn::mox2::BoundingBox();
        for (int i = 0; i < 8; ++i)
            box->corners[i] = Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 2.0f : 0.0f, i & 4 ? 21.0f : 19.0f);
        return box;
    }
};

TEST(VisionMemory, CoverOfABoxByAnOutline)
{
    SenseWorld w;
    Thing box(w.pool, 0, Vec3(0.0f, 0.0f, 20.0f), 2);
    box.addView(new BoxView());
    struct Case {
        float fromX, toX;
        float cover;
    } cases[] = {{-5.0f, 5.0f, 1.0f}, {0.2f, 5.0f, 0.25f}, {10.0f, 20.0f, 0.0f}};
    for (const Case& c : cases) {
        vorn::mox2::PlanePolygon wall(std::list<vorn::mox2::Vec2>{{c.fromX, 10.0f}, {c.toX, 10.0f}});
        Vec3 unused;
        EXPECT_FLOAT_EQ(hasCoverObjects(&box.record, Vec3(), &wall, unused), c.cover) << c.fromX;
    }
    Thing bare(w.pool, 0, Vec3(0.0f, 0.0f, 20.0f), 2);
    vorn::mox2::PlanePolygon wall(std::list<vorn::mox2::Vec2>{{-5.0f, 10.0f}, {5.0f, 10.0f}});
    Vec3 unused;
    EXPECT_FLOAT_EQ(hasCoverObjects(&bare.record, Vec3(), &wall, unused), 0.0f);
}

} // namespace
} // namespace sensetest
