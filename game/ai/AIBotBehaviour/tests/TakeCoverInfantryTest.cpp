// The soldier's take-cover behaviour over a real soldier bot: how fire,
// heard and seen enemies weigh, which danger is taken, the cover search
// (portals first, the direction test, the ordered area), the dodge with its
// draws, the line test, the urgency's distance and sector factors and the
// strategic path, and the registry's kind.
#include "game/ai/AIBotBehaviour/behaviours/BBTakeCoverInfantry.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PinnedFloats.h"
#include "OrderedArea.h"
#include "QuadrantWorld.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIBase/curves/ShapingCurves.h"
#include "game/ai/AIBase/tests/NeutralSAI.h"
#include "game/ai/AIBot/BotBehaviourManager.h"
#include "game/ai/AIBotBehaviour/behaviours/BBRoam.h"
#include "game/ai/AIBotBehaviour/behaviours/BBScout.h"
#include "game/ai/AIBotBehaviour/patterns/BBPRoam.h"
#include "game/ai/AIBotBehaviour/patterns/BBPScout.h"
#include "game/ai/AIBotBehaviour/patterns/BBPTakeCover.h"

namespace infantrytest {
namespace {

using vorn::qz::ai::test::BandArea;
using vorn::qz::ai::test::NeutralSAI;

float dsc(float x) { return DecleiningSlopeCurve::calculate(x); }

// An area of the strategic map with the status, neighbours and corner the
// test gives.
class StatusArea : public BandArea {
public:
    int getType() const override { return type; }
    Status getStatus(int) override { return status; }
    const Pos2& getPosition(int) const override { return position; }
    bool hasNeighbourWithStatus(Status s, int) const override { return s == neighbour; }
    const Pos2& getTopLeftCorner() const override { return corner; }
    int type = 0;
    Status status = Status::Hostile;
    Status neighbour = Status::Unknown;
    Pos2 position;
    Pos2 corner;
};

class Areas : public AIStrategicObjectManager {
public:
    AIStrategicArea* getStrategicArea(int id) override { return id == 1 ? &ordered : nullptr; }
    AIStrategicObject* getStrategicObject(int id) override { return id == 0 ? &current : nullptr; }
    AIStrategicObject* getClosestObject(const Vec3&, int) override { return nullptr; }
    void detachLandingZone(const AILandingZone*) override {}
    StatusArea current;  // number 0, where the bot is
    StatusArea ordered;  // number 1, where it is ordered to
};

class Strategy : public NeutralSAI {
public:
    std::int32_t getBotCurrentPos(std::int32_t) const override { return 0; }
    std::int32_t getBotOrderedPos(std::int32_t) const override { return 1; }
};

// The AI main object: scripted random values (then 0.99), the strategic AI
// switched as the test says.
class CoverMain : public vorn::qz::ai::test::AIMainStub {
public:
    float getAIRandomValue() override
    {
        ++draws;
        if (values.empty())
            return 0.99f;
        const float v = values.front();
        values.pop_front();
        return v;
    }
    bool getSAIEnable() override { return enabled; }
    ISAI* getSAI(int side) override { return side == 1 ? &sai : nullptr; }
    std::deque<float> values;
    bool enabled = false;
    Strategy sai;
};

// Path finding whose valid-point walks succeed from the start points the
// test allows (all by default), answering the start.
class CoverGround : public Ground {
public:
    bool traceValidPoint(int, const Pos2& from, const Pos2& to, Pos2& out) override
    {
        valid.emplace_back(from, to);
        if (refuse && refuse(from))
            return false;
        out = from;
        return true;
    }
    std::function<bool(const Pos2&)> refuse;
    std::vector<std::pair<Pos2, Pos2>> valid;
};

class TakeCoverInfantry : public ::testing::Test, public QuadrantWorld {
protected:
    TakeCoverInfantry()
    {
        soldier.physical->box.min = Vec3(-0.3f, 0.0f, -0.3f);
        soldier.physical->box.max = Vec3(0.3f, 1.8f, 0.3f);
    }
    float step(bool full = true, float x = 1.0f) { return cover.calculateUrgency(bot.get(), full, x); }
    // A house (two portals) at `at` with a physical view of the given box.
    House& house(const Vec3& at, float radius = 5.0f)
    {
        houses.push_back(std::make_unique<House>(w.pool, at));
        House& h = *houses.back();
        auto* physical = new Physical();
        physical->radius = radius;
        physical->box.min = Vec3(-5, 0, -5);
        physical->box.max = Vec3(5, 3, 5);
        h.record.addPlugIn(physical);
        scene.covers.push_back(h.handle);
        return h;
    }
    // An enemy that fired the weapon (null: none yet) and is heard now.
    Thing& heardEnemy(const Vec3& at, float strength, WeaponTemplate* fired)
    {
        Thing& t = enemy(at, strength);
        auto* armament = new Fired(&t.record);
        if (fired) {
            arms.push_back(std::make_unique<Arm>(fired));
            armament->last = arms.back().get();
        }
        t.record.addPlugIn(armament);
        hear(t, true, 100.0f);
        return t;
    }
    // An enemy car seen now (or lost), occupied, of the given crew strength,
    // that fired the rifle when armed.
    knowledgetest::ScoutCar seenCar(const Vec3& at, float strength, bool armed, float lostAt = -1.0f)
    {
        knowledgetest::ScoutCar c = fleet.build(0, at);
        fleet.occupy(c.driver);
        auto* armament = new Fired(c.record);
        if (armed) {
            arms.push_back(std::make_unique<Arm>(&w.kit.rifle));
            armament->last = arms.back().get();
        }
        c.record->addPlugIn(armament);
        bot->event_SpottedEnemyObject(c.handle(), Vec3(), 0, c.record);
        Bot::SpottedObject* o = bot->getSpottedObjectFromHandle(c.handle());
        o->lostSight = lostAt >= 0.0f;
        o->lostSightTime = lostAt;
        bot->getSpottedEnemyObjects().push_back(o);
        dynamic_cast<IPIUnit*>(c.record->getPlugIn(IPTUnit))->m_battleStrengths = {0.0f, 0.0f, strength};
        return c;
    }

    CoverMain main;
    CoverGround ground;
    Areas areas;
    knowledgetest::ScoutCars fleet{2, 1};
    std::vector<std::unique_ptr<House>> houses;
    std::vector<std::unique_ptr<Arm>> arms;
    BBPTakeCoverInfantry pattern{6};
    BBTakeCoverInfantry cover{6, 0, &pattern, {}, nullptr, weights};
};

TEST_F(TakeCoverInfantry, NotFullAndNothingPerceived)
{
    cover.urgencies[0] = 0.7f;
    pattern.init(bot.get(), Vec3(1, 0, 1), Vec3(), kNoHandle);
    cover.targetChanged[0] = 1;
    EXPECT_EQ(step(false), 0.7f);
    EXPECT_EQ(cover.targetChanged[0], 0);
    cover.dangers[0] = &cover.fireDangers[0];
    EXPECT_EQ(step(), 0.0f) << "nothing perceived, the strategic AI off";
    EXPECT_FALSE(pattern.isInitiated(bot.get()));
    EXPECT_EQ(cover.dangers[0], nullptr);
    EXPECT_EQ(step(false), 0.0f);
}

// Fire counts its strength over its last three seconds, twice when it hit;
// the distance factor reads 0.01 of the distance, between 2 and 100 m.
// Without cover (and no dodge: the draws fail) the pattern hides from the
// shot's origin with no cover object, at the bot's own position.
TEST_F(TakeCoverInfantry, FireWeighsByAgeAndHitAndDistance)
{
    soldier.place(Vec3(0, 1, 0));
    struct Case {
        float age;
        bool hit;
        float distance;
        float total, distanceCurve;
    };
    const Case cases[] = {
        {0.0f, false, 20.0f, 0.4f, 0.2f}, {1.5f, false, 20.0f, 0.2f, 0.2f}, {3.0f, false, 20.0f, 0.0f, 0.0f},
        {0.0f, true, 20.0f, 0.8f, 0.2f},  {0.0f, false, 150.0f, 0.4f, 1.0f}, {0.0f, false, 1.0f, 0.4f, 0.02f},
    };
    for (const Case& c : cases) {
        for (auto& [shot, shooter] : bot->getIncommingFire())
            delete shot;
        bot->getIncommingFire().clear();
        cover.dangers[0] = nullptr;
        shoot(Vec3(0, 1, c.distance), 0.4f, 100.0f - c.age, c.hit, Vec3(0, 1, 0.5f));
        const float u = step(true, 0.5f);
        EXPECT_FLOAT_EQ(u, c.total > 0.0f ? dsc(c.total) * dsc(c.distanceCurve) * 0.5f : 0.0f) << c.age;
        EXPECT_EQ(pattern.isInitiated(bot.get()), c.total > 0.0f);
        if (c.total > 0.0f) {
            EXPECT_EQ(cover.targets[0], -1);
            EXPECT_EQ(cover.targetChanged[0], 1);
            EXPECT_EQ(pattern.coverObjects[0], kNoHandle);
            EXPECT_EQ(pattern.dangerPositions[0].z, c.distance);
            EXPECT_EQ(pattern.coverPoints[0].x, 0.0f) << "the bot's own position";
            EXPECT_EQ(pattern.coverPoints[0].y, 1.0f);
        }
    }
    EXPECT_EQ(main.draws, 6) << "one failed dodge draw per step with fire, two when hit";
}

// Heard enemies: security x strength over the distance (at least 2 m),
// shaped by the range of the weapon they fired last; none beyond it.
TEST_F(TakeCoverInfantry, HeardEnemiesByDistanceAndRange)
{
    struct Case {
        float distance;
        bool fired;
        float total; // before the curve
    };
    const float s = SCurve::calculate(0.5f);
    const Case cases[] = {
        {1.0f, false, 0.8f / 2.0f}, {50.0f, false, 0.8f / 50.0f}, {50.0f, true, 0.8f / 50.0f * (1.0f - s)},
        {120.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        bot->sounds.clear();
        cover.dangers[0] = nullptr;
        Thing& t = heardEnemy(Vec3(c.distance, 0, 0), 0.8f, c.fired ? &w.kit.rifle : nullptr);
        const float u = step();
        const float d = std::clamp(c.distance, 2.0f, 100.0f);
        EXPECT_FLOAT_EQ(u, c.total > 0.0f ? dsc(c.total) * dsc(0.01f * d) : 0.0f) << c.distance << c.fired;
        if (c.total > 0.0f) {
            ASSERT_EQ(cover.dangers[0], &cover.infoDangers[0]);
            EXPECT_EQ(cover.infoDangers[0].handle, t.handle);
            EXPECT_EQ(pattern.dangerObjects[0], t.handle);
        }
    }
}

// Seen enemies count only once they fired: crew strength squared over the
// distance, shaped by range, half gone over 30 s lost (0.9 after 6 s).
TEST_F(TakeCoverInfantry, SeenEnemiesThatFired)
{
    const float shape = 1.0f - SCurve::calculate(0.25f);
    struct Case {
        bool armed;
        float lostAt;
        float total;
        float at = 25.0f;
    };
    // The last two: beyond the rifle's 100 m, and just inside it.
    const Case cases[] = {{false, -1.0f, 0.0f},
                          {true, -1.0f, 4.0f / 25.0f * shape},
                          {true, 94.0f, 0.9f * 4.0f / 25.0f * shape},
                          {true, -1.0f, 0.0f, 100.0f},
                          {true, -1.0f, 4.0f / 99.0f * (1.0f - SCurve::calculate(0.99f)), 99.0f}};
    for (const Case& c : cases) {
        bot->getSpottedEnemyObjects().clear();
        cover.dangers[0] = nullptr;
        seenCar(Vec3(0, 0, c.at), 2.0f, c.armed, c.lostAt);
        const float u = step();
        EXPECT_FLOAT_EQ(u, c.total > 0.0f ? dsc(c.total) * dsc(0.01f * c.at) : 0.0f)
            << c.armed << " " << c.lostAt << " " << c.at;
    }
    scene.blocked = [](const Vec3&, const Vec3&) { return true; };
    pattern.unInit(bot.get());
    cover.dangers[0] = nullptr;
    EXPECT_EQ(step(), 0.0f) << "behind a wall already";
    EXPECT_FALSE(pattern.isInitiated(bot.get())) << "the pattern is left alone";
    EXPECT_EQ(cover.dangers[0], &cover.infoDangers[0]);
}

// Equal sums: the lower quadrant's danger. The same source and cover again
// keep the stored urgency; another cover restarts.
TEST_F(TakeCoverInfantry, TheDangerAndItsChanges)
{
    FireObject* north = shoot(Vec3(0, 0, 30), 0.5f, 100.0f);
    shoot(Vec3(0, 0, -30), 0.5f, 100.0f); // south: quadrants 1 and 6, north 0 and 4
    House& east = house(Vec3(-20, 0, 2));
    const float u = step();
    ASSERT_GT(u, 0.0f);
    EXPECT_EQ(cover.fireDangers[0].fireObject, north);
    EXPECT_EQ(cover.targets[0], static_cast<std::int32_t>(east.handle));
    cover.urgencies[0] = 0.123f;
    EXPECT_EQ(step(), 0.123f);
    EXPECT_EQ(cover.targetChanged[0], 0);
    House& nearer = house(Vec3(-10, 0, 1));
    EXPECT_GT(step(), 0.0f);
    EXPECT_EQ(cover.targetChanged[0], 1);
    EXPECT_EQ(cover.targets[0], static_cast<std::int32_t>(nearer.handle));

    // Inside an enclosed sector the urgency is halved.
    const float before = step();
    soldier.mobile->sector = static_cast<int>(nearer.handle);
    cover.dangers[0] = nullptr;
    EXPECT_FLOAT_EQ(step(), 0.5f * dsc(0.5f * 2) * dsc(0.3f));
    (void)before;
}

// Portals first: the first portal whose walk finds a valid point gives the
// point and quality n + 1; a cover within 60 degrees of the danger's
// direction is passed over.
TEST_F(TakeCoverInfantry, CoverSearch)
{
    House& h = house(Vec3(-20, 0, 0));
    unsigned chosen = 0;
    Vec3 point;
    ground.refuse = [](const Pos2& from) { return from.x < -20.0f; }; // portal 0 at x -25
    ASSERT_TRUE(cover.getCoverObject(bot.get(), Vec3(30, 0, 0), nullptr, false, chosen, point, false));
    EXPECT_EQ(chosen, h.handle);
    EXPECT_FLOAT_EQ(point.x, -15.5f) << "portal 1 at x -15, faced against its normal";
    EXPECT_EQ(point.y, 0.0f);
    ASSERT_EQ(ground.valid.size(), 2u);

    struct Case {
        Vec3 danger;
        bool towards, found;
    };
    const Case cases[] = {
        {Vec3(-30, 0, 17.32f), false, false}, // 30 degrees off: never in the main search
        {Vec3(-30, 0, 17.32f), true, true},
        {Vec3(-30, 0, 40), false, false},     // 53 degrees off
        {Vec3(-30, 0, 60), false, true},      // 63 degrees off
    };
    for (const Case& c : cases) {
        chosen = 0;
        EXPECT_EQ(cover.getCoverObject(bot.get(), c.danger, nullptr, c.towards, chosen, point, false), c.found)
            << c.danger.z << c.towards;
    }
    chosen = 0;
    EXPECT_FALSE(cover.getCoverObject(bot.get(), Vec3(30, 0, 0), &h.record, false, chosen, point, false))
        << "not inside the enemy's sector";
}

// Without portals the point lies behind the object from the danger, and
// the quality weighs its height and width against the soldier's.
TEST_F(TakeCoverInfantry, CoverWithoutPortals)
{
    House& h = house(Vec3(-20, 0, 0), 2.0f);
    h.geometry.portals.count = 0;
    h.coverTemplate->m_coverValue = 1.0f;
    House& far = house(Vec3(-40, 0, 0), 2.0f); // with its portals
    unsigned chosen = 0;
    Vec3 point;
    ASSERT_TRUE(cover.getCoverObject(bot.get(), Vec3(30, 0, 0), nullptr, false, chosen, point, false));
    // Quality 0.75 + 0.25 over 20 m against 3 x 2 over 40 m: the portal wins.
    EXPECT_EQ(chosen, far.handle);
    // 0.875 over 20 m against 3 x 0.5 over 40 m: the nearer one.
    far.coverTemplate->m_coverValue = 0.5f;
    ASSERT_TRUE(cover.getCoverObject(bot.get(), Vec3(30, 0, 0), nullptr, false, chosen, point, false));
    EXPECT_EQ(chosen, h.handle);
    EXPECT_FLOAT_EQ(point.x, -21.5f) << "three quarters of the radius behind";
}

// A soldier without cover under fire: a grenade always sends him 8 m away
// from where it landed (and drops his hold order); a shot only when the
// draws pass, 2.5 m or, hit and the second draw passing, 1 m. A weapon that
// can charge takes its draw first and makes the chances five times smaller.
TEST_F(TakeCoverInfantry, DodgeWhenNoCover)
{
    struct Case {
        const char* what;
        bool grenade, hit, charging;
        std::deque<float> values;
        float urgency, length;
        int draws;
    };
    const Case cases[] = {
        {"grenade", true, false, false, {}, 120.0f, 8.0f, 1},
        {"shot, draw passes", false, false, false, {0.05f}, 10.0f, 2.5f, 1},
        {"hit, second draw passes", false, true, false, {0.5f, 0.1f}, 10.0f, 1.0f, 2},
        {"hit, both fail", false, true, false, {0.5f, 0.5f}, -1.0f, 0.0f, 2},
        {"charging rifle", false, false, true, {0.05f}, -1.0f, 0.0f, 1},
    };
    Arm& rifle = soldier.arm(w.kit.rifle);
    soldier.armament->active = 0;
    (void)rifle;
    for (const Case& c : cases) {
        for (auto& [shot, shooter] : bot->getIncommingFire())
            delete shot;
        bot->getIncommingFire().clear();
        cover.dangers[0] = nullptr;
        main.draws = 0;
        main.values = c.values;
        w.kit.rifle.setChargeTowards(c.charging);
        w.kit.rifle.setChargePossibility(1.0f); // charges whenever it can
        radio.strengths[{menu::RMLocalHoldPosition, 0}] = 1.0f;
        mox2::Rand.mState = mox2::Random::kDefaultState;
        shoot(Vec3(30, 0, 0), 0.5f, 100.0f, c.hit, Vec3(0, 0, 3), kNoHandle, c.grenade);
        const float u = step();
        EXPECT_EQ(main.draws, c.draws) << c.what;
        mox2::Random replay;
        if (c.charging)
            replay.getRaw();
        EXPECT_EQ(mox2::Rand.mState, replay.mState) << c.what << ": the charge draw only for a charging weapon";
        EXPECT_EQ(cover.targets[0], -1) << c.what;
        if (c.urgency > 0.0f) {
            EXPECT_EQ(u, c.urgency) << c.what;
            EXPECT_FLOAT_EQ(pattern.coverPoints[0].z, -c.length) << c.what;
            EXPECT_EQ(pattern.coverPoints[0].x, 0.0f) << c.what;
            EXPECT_EQ(pattern.dangerPositions[0].x, 30.0f) << c.what;
        } else {
            EXPECT_LT(u, 1.0f) << c.what << ": the plain hiding urgency";
            EXPECT_TRUE(pattern.isInitiated(bot.get())) << c.what;
            EXPECT_EQ(pattern.coverObjects[0], kNoHandle) << c.what;
        }
        EXPECT_EQ(radio.getMessageStrength(menu::RMLocalHoldPosition, 0), c.grenade ? 0.0f : 1.0f) << c.what;
    }
    w.kit.rifle.setChargeTowards(false);
}

// Nothing perceived: the strategic AI's hostile or neutral area (or an owned
// one next to either) sends the bot to a cover, towards it allowed, with
// 0.2; not when the bot is in that cover already.
TEST_F(TakeCoverInfantry, StrategicPath)
{
    struct Case {
        int type;
        Status status, neighbour;
        bool found;
    };
    const Case cases[] = {
        {0, Status::Hostile, Status::Unknown, true}, {0, Status::Neutral, Status::Unknown, true},
        {0, Status::Owned, Status::Hostile, true},   {0, Status::Owned, Status::Neutral, true},
        {0, Status::Owned, Status::Owned, false},    {0, Status::Unknown, Status::Hostile, false},
        {3, Status::Hostile, Status::Unknown, false},
    };
    areas.current.position = Pos2(-40, 0);
    for (const Case& c : cases) {
        areas.current.type = c.type;
        areas.current.status = c.status;
        areas.current.neighbour = c.neighbour;
        Pos2 pos;
        EXPECT_EQ(getDangerPositionFromSAI(bot.get(), pos), c.found) << c.type << " " << c.status << c.neighbour;
        if (c.found) {
            EXPECT_EQ(pos.x, -40.0f);
        }
    }
    areas.current.type = 0;
    areas.current.status = Status::Hostile;
    House& h = house(Vec3(-20, 0, 0));
    // The ordered area spans the house.
    areas.ordered.corner = Pos2(-30, -10);
    areas.ordered.position = Pos2(-20, 0);
    EXPECT_EQ(step(), 0.0f) << "the strategic AI is off";
    main.enabled = true;
    cover.dangers[0] = &cover.fireDangers[0];
    EXPECT_EQ(step(), 0.2f);
    EXPECT_EQ(cover.dangers[0], nullptr);
    EXPECT_EQ(cover.targets[0], static_cast<std::int32_t>(h.handle));
    EXPECT_EQ(cover.targetChanged[0], 1);
    EXPECT_EQ(pattern.dangerPositions[0].x, -40.0f);
    areas.ordered.corner = Pos2(10, 10);
    areas.ordered.position = Pos2(20, 20);
    EXPECT_EQ(step(), 0.2f) << "a portal's point needs no area";
    h.geometry.portals.count = 0;
    EXPECT_EQ(step(), 0.0f) << "behind the object only inside the ordered area";
    areas.ordered.corner = Pos2(-30, -10);
    areas.ordered.position = Pos2(-20, 0);
    soldier.mobile->sector = static_cast<int>(h.handle);
    EXPECT_EQ(step(), 0.0f) << "inside the cover already";
}

// A bot without its own record, and a bot beyond the arrays, get urgency
// 0 from every quadrant kind, the first with its pattern stopped, the
// second with nothing stored.
TEST_F(TakeCoverInfantry, NoOwnRecordAndBotsBeyondTheArrays)
{
    shoot(Vec3(0, 0, 30), 1.0f, 100.0f);
    BBPScoutInfantery looking{5};
    BBScout scout{5, 0, &looking, {}, nullptr, weights};
    BBPRoam2d roaming{4};
    BBRoam roam{4, 0, &roaming, {}, nullptr, weights};
    struct Case {
        BotBehaviour* kind;
        BBPPattern* pattern;
    };
    const Case cases[] = {{&cover, &pattern}, {&scout, &looking}, {&roam, &roaming}};
    bot->setCurrentEquipment(kNoHandle);
    for (const Case& c : cases) {
        c.pattern->forceInitiated(bot.get());
        c.kind->urgencies[0] = 0.5f;
        EXPECT_EQ(c.kind->calculateUrgency(bot.get(), true, 1.0f), 0.0f);
        EXPECT_FALSE(c.pattern->isInitiated(bot.get()));
        EXPECT_EQ(c.kind->urgencies[0], 0.0f);
    }
    auto beyond = w.world.makeBot<QuadrantBot>(64);
    beyond->setCurrentEquipment(soldier.handle);
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind->calculateUrgency(beyond.get(), true, 1.0f), 0.0f);
        c.kind->reset(beyond.get());
    }
}

TEST(TakeCoverInfantryKind, RegistryBuildsTheKind)
{
    bottest::BotWorld world{1};
    world.settings.maxBots = 4;
    BotBehaviourManager registry;
    registry.setBehaviourName(0, "cover");
    std::string error;
    float weights[2] = {1.0f, 1.0f};
    std::unique_ptr<BotBehaviour> behaviour(
        registry.create("cover", "BBTakeCoverInfantry", "BBPTakeCoverInfantry", 0, 0, "", weights, error));
    ASSERT_NE(behaviour, nullptr) << error;
    ASSERT_NE(dynamic_cast<BBTakeCoverInfantry*>(behaviour.get()), nullptr);
    EXPECT_NE(dynamic_cast<BBPTakeCoverInfantry*>(behaviour->planGenerator), nullptr);
    EXPECT_EQ(dynamic_cast<BBTakeCoverInfantry*>(behaviour.get())->dangerCount, 4);
    delete behaviour->planGenerator; // a behaviour does not free its pattern
}

} // namespace
} // namespace infantrytest

namespace infantrytest {
namespace {

using pinned::hexOf;

// Fixed situations of fire, heard and seen enemies and houses, each scored
// twice: the urgency (to the bit), the target, the danger and what the
// pattern was given stay exactly as they are.
TEST_F(TakeCoverInfantry, PinnedUrgenciesOverFixedSituations)
{
    struct Shot {
        Vec3 from;
        float strength, age;
        bool hit, grenade;
    };
    struct Row {
        std::vector<Shot> shots;
        std::vector<Vec3> heard;  // enemies of strength 0.6 that fired the rifle
        std::vector<Vec3> seen;   // cars of crew strength 1.5 that fired
        std::vector<Vec3> houses;
        std::vector<float> draws; // the AI random values, then 0.99
        const char* expected[2];
    };
    const Row rows[] = {
        {{{Vec3(0, 1, 20), 0.4f, 0.0f, false, false}}, {}, {}, {}, {}, 
         {"0x1.8fd204p-2 -1 1 1 1 0x0p+0/0x0p+0 0x0p+0/0x1.4p+4",
          "0x1.76cd4ap-2 -1 1 1 1 0x0p+0/0x0p+0 0x0p+0/0x1.4p+4"}},
        {{{Vec3(0, 1, 20), 0.4f, 1.0f, false, false}}, {}, {}, {Vec3(-20, 0, 2)}, {}, 
         {"0x1.514a02p-2 0 1 1 1 -0x1.88p+4/0x1p+1 0x0p+0/0x1.4p+4",
          "0x1.514a02p-2 0 1 0 1 -0x1.88p+4/0x1p+1 0x0p+0/0x1.4p+4"}},
        {{{Vec3(0, 0, 30), 0.5f, 0.0f, false, false}, {Vec3(0, 0, -30), 0.3f, 0.5f, true, false}},
         {},
         {},
         {Vec3(-20, 0, 2), Vec3(15, 0, -5)},
         {},
         
         {"0x1.34ff1ap-1 1 1 1 1 0x1.5p+3/-0x1.4p+2 0x0p+0/0x1.ep+4",
          "0x1.34ff1ap-1 1 1 0 1 0x1.5p+3/-0x1.4p+2 0x0p+0/0x1.ep+4"}},
        {{}, {Vec3(30, 0, 0)}, {}, {}, {}, 
         {"0x1.f465aep-6 -1 2 1 1 0x0p+0/0x0p+0 0x1.ep+4/0x0p+0",
          "0x1.f465aep-6 -1 2 1 1 0x0p+0/0x0p+0 0x1.ep+4/0x0p+0"}},
        {{{Vec3(15, 1, 0), 0.2f, 0.0f, true, false}}, {Vec3(10, 0, 5)}, {}, {Vec3(0, 0, 25)}, {}, 
         {"0x1.3a443ep-2 0 1 1 1 -0x1.2p+2/0x1.9p+4 0x1.ep+3/0x0p+0",
          "0x1.3a443ep-2 0 1 0 1 -0x1.2p+2/0x1.9p+4 0x1.ep+3/0x0p+0"}},
        {{}, {}, {Vec3(0, 0, 25)}, {}, {}, 
         {"0x1.0d4892p-3 -1 2 1 1 0x0p+0/0x0p+0 0x0p+0/0x1.9p+4",
          "0x1.0d4892p-3 -1 2 1 1 0x0p+0/0x0p+0 0x0p+0/0x1.9p+4"}},
        {{}, {Vec3(-40, 0, 10)}, {Vec3(20, 0, 20)}, {Vec3(-10, 0, -10)}, {}, 
         {"0x1.1a1e3cp-3 0 2 1 1 -0x1.dp+3/-0x1.4p+3 0x1.4p+4/0x1.4p+4",
          "0x1.1a1e3cp-3 0 2 0 1 -0x1.dp+3/-0x1.4p+3 0x1.4p+4/0x1.4p+4"}},
        {{{Vec3(5, 1, 5), 0.6f, 0.0f, true, false}}, {}, {}, {}, {0.05f, 0.1f}, 
         {"0x1.4p+3 -1 1 1 1 0x0p+0/-0x1p+0 0x1.4p+2/0x1.4p+2",
          "0x1.5625d2p-3 -1 1 1 1 0x0p+0/0x0p+0 0x1.4p+2/0x1.4p+2"}},
        {{{Vec3(8, 1, 0), 0.3f, 0.0f, false, true}}, {}, {}, {}, {}, 
         {"0x1.ep+6 -1 1 1 1 0x0p+0/-0x1p+3 0x1p+3/0x0p+0",
          "0x1.ep+6 -1 1 1 1 0x0p+0/-0x1p+3 0x1p+3/0x0p+0"}},
    };
    std::string all;
    int r = 0;
    for (const Row& row : rows) {
        for (auto& [shot, shooter] : bot->getIncommingFire())
            delete shot;
        bot->getIncommingFire().clear();
        bot->sounds.clear();
        bot->getSpottedEnemyObjects().clear();
        scene.covers.clear();
        cover.dangers[0] = nullptr;
        cover.targets[0] = -1;
        cover.urgencies[0] = 0.0f;
        pattern.unInit(bot.get());
        w.timer.gameTime = 100.0f;
        main.values.assign(row.draws.begin(), row.draws.end());
        for (const Shot& s : row.shots)
            shoot(s.from, s.strength, 100.0f - s.age, s.hit, Vec3(0, 1, 0.5f), kNoHandle, s.grenade);
        for (const Vec3& at : row.heard)
            heardEnemy(at, 0.6f, &w.kit.rifle);
        for (const Vec3& at : row.seen)
            seenCar(at, 1.5f, true);
        std::vector<House*> built;
        for (const Vec3& at : row.houses)
            built.push_back(&house(at));
        for (int call = 0; call < 2; ++call) {
            const float u = step(true, 0.8f);
            int target = cover.targets[0] < 0 ? -1 : 99;
            for (std::size_t k = 0; k < built.size(); ++k)
                if (cover.targets[0] == static_cast<std::int32_t>(built[k]->handle))
                    target = static_cast<int>(k);
            const int danger = !cover.dangers[0] ? 0 : cover.dangers[0]->isFireObject() ? 1 : 2;
            const std::string got = hexOf(u) + " " + std::to_string(target) + " " + std::to_string(danger) + " " +
                                    std::to_string(cover.targetChanged[0]) + " " +
                                    std::to_string(pattern.isInitiated(bot.get())) + " " +
                                    hexOf(pattern.coverPoints[0].x) + "/" + hexOf(pattern.coverPoints[0].z) + " " +
                                    hexOf(pattern.dangerPositions[0].x) + "/" + hexOf(pattern.dangerPositions[0].z);
            all += "  row " + std::to_string(r) + " call " + std::to_string(call) + ": \"" + got + "\"\n";
            EXPECT_EQ(got, row.expected[call]) << "row " << r << " call " << call;
            w.timer.gameTime += 0.5f;
        }
        ++r;
    }
    if (::testing::Test::HasFailure())
        std::printf("%s", all.c_str());
}

} // namespace
} // namespace infantrytest
