// Precision conditions (radius floors, strict and inclusive tests, the
// closest-approach decision and its time stamps, the aimer-only weapons,
// look deviation), weapon conditions (heat latch, magazines, readiness,
// target in reach), valid aiming through a shooter's camera limits, and the
// lines of fire past a wall, scripted and in the real object grid.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ArmedFixture.h"
#include "game/ai/AIKnowledge/tests/EnvironmentScene.h"
#include "game/ai/AIKnowledge/tests/ScoutCars.h"
#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBot/BotSenses.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPPrecisionConditions.h"
#include "game/ai/AIBotActionPlan/conditions/BAPWeaponConditions.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/QZEnvironment.h"

namespace plantest {
namespace {

using vorn::mox2::Mat4;
using vorn::mox2::Vec3;

// Aim actions whose last aim the test writes: the shot leaves from the
// origin at zero speed, so the impact distance is |predicted|^2.
class ScriptedAim : public BAPAAimAt {
public:
    ScriptedAim() : BAPAAimAt(Vec3(), nullptr, 0, 1, false, nullptr, nullptr) {}
    int getAimAtType() override { return 1; }
    bool getAimVec(const Mat4&, const Vec3&, const Vec3&, Vec3&, float, float, float, float, bool, Bot*) override
    {
        return false;
    }
    bool getVectorToTarget(const Vec3&, Vec3&) override { return false; }
    void aim(float distanceSquared, const Vec3& aimVec = Vec3(0, 0, 1))
    {
        m_aimer.m_exitVelocity = m_aimer.m_gravity = m_aimer.m_drag = 0.0f;
        m_result.valid = true;
        m_result.predictedPosition = Vec3(std::sqrt(distanceSquared), 0, 0);
        m_result.lastAimVec = aimVec;
    }
    AimResult& result() { return m_result; }
};

class ScriptedAim3d : public BAPAAimAt3d {
public:
    ScriptedAim3d() : BAPAAimAt3d(Vec3(), nullptr, 0, 1, 0.0f, 0.0f) {}
    int getAimAtType() override { return 1; }
    bool getVectorToTarget(const Vec3&, Vec3&) override { return false; }
    bool getAimVec(const Mat4&, const Vec3&, const Vec3&, Vec3&, float, float, float, float, bool) override
    {
        return false;
    }
    void aim(float distanceSquared)
    {
        m_aimer.m_exitVelocity = m_aimer.m_gravity = m_aimer.m_drag = 0.0f;
        m_result.valid = true;
        m_result.predictedPosition = Vec3(std::sqrt(distanceSquared), 0, 0);
    }
};

class ScriptedLook : public BAPALook {
public:
    ScriptedLook() : BAPALook(0.0f, nullptr, 0, 1) {}
    Vec3 getLookDirection(bool& isValid) override
    {
        isValid = valid;
        return direction;
    }
    Vec3 direction{0, 0, 1};
    bool valid = true;
};

class Conditions : public Aiming {
protected:
    Conditions() { static_cast<BotMain*>(bot.get())->setHadPrecisionTimeStamp(-1.0f); }
    float stamp() const { return static_cast<BotMain*>(bot.get())->getHadPrecisionTimeStamp(); }
    // The known copy of the gun, whose magazines and heat the test writes.
    WeaponFireArmKnown* knownWeapon()
    {
        known.reset(static_cast<WeaponFireArmKnown*>(weaponTemplate.createWeapon(false, gun)));
        return known.get();
    }
    struct Release {
        void operator()(Weapon* w) const { w->release(); }
    };
    std::unique_ptr<WeaponFireArmKnown, Release> known;
    // Points the gun's barrel (at the origin) along the level direction
    // `degrees` from +x towards +z.
    void pointGun(float degrees)
    {
        const float a = degrees * 3.14159265f / 180.0f;
        const Vec3 forward(std::cos(a), 0, std::sin(a));
        const Vec3 up(0, 1, 0);
        Mat4 m;
        m.setIdentity();
        m.setRow(0, up.cross(forward));
        m.setRow(1, up);
        m.setRow(2, forward);
        gun->setAbsoluteTransformation(m);
    }
};

TEST_F(Conditions, PrecisionRadiusFloorsAndBounds)
{
    ScriptedAim aim;
    ScriptedAim3d aim3d;
    struct Case {
        bool threeD;
        float radius, distanceSquared;
        bool expected;
    };
    const Case cases[] = {
        {false, 0.1f, 0.039f, true}, // 0.1 counts as 0.2
        {false, 0.1f, 0.041f, false},
        {false, 1.0f, 1.0f, false}, // strictly inside
        {false, 1.0f, 0.99f, true},
        {true, 0.05f, 0.0099f, true}, // 0.05 counts as 0.1
        {true, 0.05f, 0.0101f, false},
        {true, 1.0f, 1.0f, true}, // bound included
    };
    for (const Case& c : cases) {
        aim.aim(c.distanceSquared);
        aim3d.aim(c.distanceSquared);
        std::unique_ptr<BAPCondition> condition;
        if (c.threeD)
            condition = std::make_unique<BAPCConPrecision3d>(enemy.handle, &aim3d, c.radius, false);
        else
            condition = std::make_unique<BAPCConPrecision>(enemy.handle, &aim, c.radius, false);
        EXPECT_EQ(condition->evaluate(bot.get()), c.expected) << c.threeD << " r " << c.radius << " d "
                                                              << c.distanceSquared;
    }
    BAPCConBombPrecision3d bomb(&aim3d, 0.05f, false);
    EXPECT_FLOAT_EQ(bomb.m_radiusSquared, 0.01f);
    aim3d.aim(0.0099f);
    EXPECT_TRUE(bomb.evaluate(bot.get()));
}

TEST_F(Conditions, ClosestApproachWaitsForTheDistanceToGrow)
{
    ScriptedAim aim;
    ScriptedAim3d aim3d;
    BAPCConPrecision ground(enemy.handle, &aim, std::sqrt(1.5f), true);
    BAPCConPrecision3d air(enemy.handle, &aim3d, std::sqrt(1.5f), true);
    struct Step {
        float d;
        bool expected;
        float stamp;
    };
    // After the approach the best distance starts again: 9 approaches anew.
    const Step steps[] = {{9, false, -1}, {4, false, -1}, {1, false, 12}, {2, true, 13}, {9, false, 13},
                          {16, false, 13} /* 9 was the best: not within */};
    for (BAPCondition* condition : {static_cast<BAPCondition*>(&ground), static_cast<BAPCondition*>(&air)}) {
        static_cast<BotMain*>(bot.get())->setHadPrecisionTimeStamp(-1.0f);
        float t = 10.0f;
        for (const Step& s : steps) {
            setTime(t);
            aim.aim(s.d);
            aim3d.aim(s.d);
            EXPECT_EQ(condition->evaluate(bot.get()), s.expected) << condition->getConditionType() << " d " << s.d;
            EXPECT_FLOAT_EQ(stamp(), s.stamp) << condition->getConditionType() << " d " << s.d;
            t += 1.0f;
        }
    }
    EXPECT_FLOAT_EQ(ground.m_bestDistance, 3.4028235e38f);

    // A best distance at 0.01 or below is reported at the next evaluation,
    // whether or not the distance grows.
    for (const float next : {0.006f, 0.001f}) {
        BAPCConPrecision close(enemy.handle, &aim, 1.0f, true);
        aim.aim(0.005f);
        EXPECT_FALSE(close.evaluate(bot.get()));
        aim.aim(next);
        EXPECT_TRUE(close.evaluate(bot.get())) << next;
    }
}

TEST_F(Conditions, ClosestApproachEndsWhenTheDistanceStaysTheSame)
{
    // An aim held still on a still target gives the same distance every
    // frame: within the radius it fires at the second evaluation and again
    // every other one; outside the radius it never does.
    ScriptedAim aim;
    ScriptedAim3d aim3d;
    struct Case {
        float d;
        bool expected[5];
    };
    const Case cases[] = {
        {0.05f, {false, true, false, true, false}},
        {2.0f, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        BAPCConPrecision ground(enemy.handle, &aim, std::sqrt(1.5f), true);
        BAPCConPrecision3d air(enemy.handle, &aim3d, std::sqrt(1.5f), true);
        for (BAPCondition* condition : {static_cast<BAPCondition*>(&ground), static_cast<BAPCondition*>(&air)}) {
            static_cast<BotMain*>(bot.get())->setHadPrecisionTimeStamp(-1.0f);
            float t = 30.0f;
            for (const bool expected : c.expected) {
                setTime(t);
                aim.aim(c.d);
                aim3d.aim(c.d);
                EXPECT_EQ(condition->evaluate(bot.get()), expected)
                    << condition->getConditionType() << " d " << c.d << " t " << t;
                t += 1.0f;
            }
            // Within the radius every evaluation stamps; outside none does.
            EXPECT_FLOAT_EQ(stamp(), c.d < 1.5f ? 34.0f : -1.0f) << condition->getConditionType() << " d " << c.d;
        }
    }
}

TEST_F(Conditions, AimerOnlyWeaponsNeedTheirAxisAlongTheAim)
{
    ScriptedAim aim;
    weaponTemplate.m_useAimerOnly = true;
    BAPCConPrecision precision(enemy.handle, &aim, 0.2f, false);
    // The aimer transform is the identity: its forward axis is +z.
    aim.aim(100.0f, Vec3(0, 0.7141428f, 0.7f));
    setTime(20.0f);
    EXPECT_TRUE(precision.evaluate(bot.get())) << "forward . aim is 0.7";
    EXPECT_FLOAT_EQ(stamp(), 20.0f);
    aim.aim(100.0f, Vec3(0, 0.7f, 0.69f));
    EXPECT_FALSE(precision.evaluate(bot.get())) << "falls through to the far impact";
    aim.aim(0.01f, Vec3(0, 0.7f, 0.69f));
    EXPECT_TRUE(precision.evaluate(bot.get()));
}

TEST_F(Conditions, PrecisionNeedsAValidAimATargetAndAVehicle)
{
    ScriptedAim aim;
    ScriptedAim3d aim3d;
    ScriptedLook look;
    aim.aim(0.0f);
    aim3d.aim(0.0f);
    std::vector<std::unique_ptr<BAPCondition>> all;
    all.push_back(std::make_unique<BAPCConPrecision>(enemy.handle, &aim, 1.0f, false));
    all.push_back(std::make_unique<BAPCConPrecision3d>(enemy.handle, &aim3d, 1.0f, false));
    all.push_back(std::make_unique<BAPCConBombPrecision3d>(&aim3d, 1.0f, false));
    all.push_back(std::make_unique<BAPCConLookDeviation>(&look, 0.1f, false));
    for (const auto& condition : all)
        EXPECT_TRUE(condition->evaluate(bot.get())) << condition->getConditionType();

    BAPCConPrecision lostTarget(kNoHandle, &aim, 1.0f, false);
    EXPECT_FALSE(lostTarget.evaluate(bot.get()));
    aim.result().valid = false;
    EXPECT_FALSE(all[0]->evaluate(bot.get()));
    aim.result().valid = true;

    // An equipment that no longer resolves fails every test.
    world.pool.pool().freeHandle(soldier.handle);
    for (const auto& condition : all)
        EXPECT_FALSE(condition->evaluate(bot.get())) << condition->getConditionType();
}

TEST_F(Conditions, LookDeviation)
{
    ScriptedLook look;
    // The player has no camera: its transformation is the identity, facing
    // +z.
    struct Case {
        Vec3 direction;
        float angle;
        bool horizontal, expected;
    };
    const Case cases[] = {
        {{0, 0, 1}, -1.0f, false, true}, // -1 counts as 0: exact alignment
        {{0.01f, 0, 1}, -1.0f, false, false},
        {{0, 0, -1}, 4.0f, false, true}, // 4 counts as pi: any direction
        {{0, 0, 0.0005f}, 4.0f, false, false}, // too short
        {{0, 0, 0.002f}, 0.0f, false, true},
        {{0, 5, 1}, 0.0f, true, true},   // the height does not count
        {{0, 5, 1}, 0.5f, false, false},
        {{0, 1, 0.00005f}, 4.0f, true, false}, // nothing left of it level
    };
    for (const Case& c : cases) {
        look.direction = c.direction;
        BAPCConLookDeviation deviation(&look, c.angle, c.horizontal);
        EXPECT_EQ(deviation.evaluate(bot.get()), c.expected)
            << c.direction.x << "," << c.direction.y << "," << c.direction.z << " angle " << c.angle;
    }
    look.direction = Vec3(0, 0, 1);
    look.valid = false;
    EXPECT_FALSE(BAPCConLookDeviation(&look, 4.0f, false).evaluate(bot.get()));
}

TEST_F(Conditions, HeatLatch)
{
    WeaponFireArmKnown* w = knownWeapon();
    BAPVariable<Weapon*> held(&context, w);
    struct Run {
        float upper, lower;
        std::vector<std::pair<float, bool>> heats;
    };
    const Run runs[] = {
        {0.8f, 0.8f, {{0.5f, true}, {0.8f, false}, {0.79f, true}, {0.8f, false}, {0.7f, true}}},
        {0.9f, 0.3f, {{0.89f, true}, {0.9f, false}, {0.5f, false}, {0.31f, false}, {0.3f, true}, {0.89f, true}}},
    };
    for (const Run& run : runs) {
        BAPConWeaponHeat heat(&held, run.upper, run.lower);
        for (const auto& [value, expected] : run.heats) {
            w->m_heat = value;
            EXPECT_EQ(heat.evaluate(bot.get()), expected) << run.upper << "/" << run.lower << " at " << value;
        }
    }
    BAPConWeaponHeat one(&held, 0.8f);
    EXPECT_FLOAT_EQ(one.m_lowerHeat, 0.8f);
    BAPVariable<Weapon*> empty(&context, nullptr);
    EXPECT_FALSE(BAPConWeaponHeat(&empty, 0.8f).evaluate(bot.get()));
    EXPECT_FALSE(BAPConWeaponReadyToFire(&empty).evaluate(bot.get()));
    w->m_readyToFire = true;
    EXPECT_TRUE(BAPConWeaponReadyToFire(&held).evaluate(bot.get()));
    w->m_readyToFire = false;
    EXPECT_FALSE(BAPConWeaponReadyToFire(&held).evaluate(bot.get()));
}

TEST_F(Conditions, MagazineRules)
{
    WeaponFireArmKnown* w = knownWeapon();
    BAPVariable<Weapon*> held(&context, w);
    BAPVariable<int> ammo(&context, 0);
    struct Case {
        std::vector<std::int32_t> mags;
        int value;
        bool unequal, expected;
    };
    const Case cases[] = {
        // Unequal: no magazines compares the value with 0.
        {{}, 0, true, false},
        {{}, 3, true, true},
        {{5, 30}, 5, true, false},
        {{5, 30}, 4, true, true},
        // At most: no magazines left is always true.
        {{}, -7, false, true},
        {{5, 30}, 5, false, true},
        {{5, 30}, 4, false, false},
        {{-1, 30}, 10, false, false},
    };
    for (const Case& c : cases) {
        w->m_mags = c.mags;
        ammo.value = c.value;
        BAPConWeaponMagAmmo condition(&held, &ammo, c.unequal);
        checkpointPassed("marker");
        EXPECT_EQ(condition.evaluate(bot.get()), c.expected)
            << c.mags.size() << " mags, value " << c.value << " unequal " << c.unequal;
        EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "AIBotActionPlan/BAPConWeaponMagAmmo");
    }
}

TEST_F(Conditions, TargetReachable)
{
    BAPVariable<Weapon*> held(&context, weapon);
    BAPVariable<unsigned int> target(&context, enemy.handle);
    BAPVariable<Vec3> seen(&context, Vec3(-1, -1, -1));
    BAPConWeaponTargetReachable reachable(&seen, &held, &target);
    EXPECT_FALSE(reachable.evaluate(bot.get())) << "not spotted";
    bot->event_SpottedEnemyObject(enemy.handle, Vec3(), 0, &enemy.record);
    bot->getSpottedObjectFromHandle(enemy.handle)->worldPoint = Vec3(99, 1, 2);
    EXPECT_TRUE(reachable.evaluate(bot.get()));
    EXPECT_FLOAT_EQ(seen.value.x, 99.0f);
    EXPECT_FLOAT_EQ(seen.value.z, 2.0f);

    // A thrown weapon must reach by a lob: 100 m at 300 m/s does, at 10 m/s
    // it does not.
    weaponTemplate.setIsThrown(true);
    BAPConWeaponTargetReachable lob(&seen, &held, &target);
    EXPECT_TRUE(lob.evaluate(bot.get()));
    weaponTemplate.m_exitVelocity = 10.0f;
    BAPConWeaponTargetReachable weak(&seen, &held, &target);
    seen.value = Vec3();
    EXPECT_FALSE(weak.evaluate(bot.get()));
    EXPECT_FLOAT_EQ(seen.value.x, 0.0f) << "nothing written without a solution";

    target.value = kNoHandle;
    EXPECT_FALSE(reachable.evaluate(bot.get()));
}

// A shooter whose camera may turn 0.5 rad either way around its facing.
struct Shooter {
    explicit Shooter(knowledgetest::PoolScope& pool) : record(&ai, 0, 1.0f, 0.0f, 0.0f)
    {
        auto* limits = new AITemplateControlInfo();
        limits->m_cameraRelativeMinRotation.x = -0.5f;
        limits->m_cameraRelativeMaxRotation.x = 0.5f;
        control = std::make_unique<AIObjectControlInfo>(&ai, limits);
        ai.control = control.get();
        handle = pool.pool().allocateHandle(&record);
    }
    struct Object : knowledgetest::FakeAIObject {
        AIObjectPlugIn* getPlugIn(AIObjectFlags slot) override { return slot == AIOControlInfo ? control : nullptr; }
        AIObjectPlugIn* control = nullptr;
    } ai;
    InformationReal record;
    std::unique_ptr<AIObjectControlInfo> control;
    AIHandle handle;
};

TEST_F(Conditions, ValidAimingFromTheVariablesThroughTheShootersLimits)
{
    Shooter shooter(world.pool);
    struct Case {
        bool valid;
        Vec3 aim;
        bool full, pitch, yaw;
    };
    const Case cases[] = {
        {true, {0, 0, 1}, true, true, true},
        {true, {1, 0, 0}, false, true, false}, // 90 degrees to the side
        {false, {0, 0, 1}, false, false, false},
    };
    for (const Case& c : cases) {
        aimValid->value = c.valid;
        aimVector->value = c.aim;
        // The variables decide: not even the target needs to resolve.
        BAPConObjectValidAiming full(kNoHandle, shooter.handle, aimValid, aimVector);
        BAPConObjectValidPitchAiming pitch(kNoHandle, shooter.handle, aimValid, aimVector);
        BAPConObjectValidYawAiming yaw(kNoHandle, shooter.handle, aimValid, aimVector);
        EXPECT_EQ(full.evaluate(bot.get()), c.full) << c.aim.x;
        EXPECT_EQ(pitch.evaluate(bot.get()), c.pitch) << c.aim.x;
        EXPECT_EQ(yaw.evaluate(bot.get()), c.yaw) << c.aim.x;
        EXPECT_EQ(full.getConditionType(), 27);
    }
    aimValid->value = true;
    // The bot's own equipment has no control part; a forgotten shooter none.
    EXPECT_FALSE(BAPConObjectValidAiming(kNoHandle, aimValid, aimVector).evaluate(bot.get()));
    world.pool.pool().freeHandle(shooter.handle);
    EXPECT_FALSE(BAPConObjectValidAiming(kNoHandle, shooter.handle, aimValid, aimVector).evaluate(bot.get()));
}

// A wall across x = 50 from z = -10 to z = 10; records the arguments of
// the last line test.
class WallEnvironment : public bottest::EnvironmentDouble {
public:
    bool collideLineWithWorld(const Vec3& from, const Vec3& to, const std::vector<IAIObject*>& exclude,
                              bool useSpheres, float sphereParameter, bool seeThrough, bool vegetation, int side,
                              bool limitDistance, bool ignoreNearTarget) override
    {
        lastFrom = from;
        ignored = exclude;
        flags = {useSpheres, seeThrough, vegetation, limitDistance, ignoreNearTarget};
        parameter = sphereParameter;
        ignoreSide = side;
        if ((from.x - 50) * (to.x - 50) > 0)
            return false;
        const float t = (50 - from.x) / (to.x - from.x);
        const float z = from.z + t * (to.z - from.z);
        return z >= -10 && z <= 10;
    }
    Vec3 lastFrom;
    std::vector<IAIObject*> ignored;
    std::vector<bool> flags;
    float parameter = -1;
    int ignoreSide = -1;
};

TEST_F(Conditions, LinesOfFirePastAWall)
{
    WallEnvironment wall;
    IAIEnvironment::instance = &wall;
    soldier.ai.position = Vec3(40, 0, 0);
    soldier.ai.transformation.setPosition(soldier.ai.position);
    struct Case {
        Vec3 point;
        bool expected;
    };
    const Case cases[] = {{{100, 0, 0}, false}, {{100, 0, 90}, true}, {{45, 0, 0}, true}, {{60, 0, -9}, false}};
    for (const Case& c : cases) {
        // The soldier's eye (its pose camera, here its position) and the
        // player's camera (here the origin) look past the wall differently.
        EXPECT_EQ(BAPConLineOfFire(c.point, false, SPStanding).evaluate(bot.get()), c.expected)
            << c.point.x << "," << c.point.z;
        EXPECT_FLOAT_EQ(wall.lastFrom.x, 40.0f);
    }
    EXPECT_FALSE(BAPConLineOfFire(Vec3(100, 0, 0), false).evaluate(bot.get()));
    EXPECT_FLOAT_EQ(wall.lastFrom.x, 0.0f);
    EXPECT_TRUE(BAPConLineOfFire(Vec3(100, 0, 30), false).evaluate(bot.get())) << "from the origin";
    EXPECT_FALSE(BAPConLineOfFire(Vec3(100, 0, 30), false, SPStanding).evaluate(bot.get())) << "from the eye";

    ASSERT_EQ(wall.ignored.size(), 1u);
    EXPECT_EQ(wall.ignored[0], &soldier.ai);
    EXPECT_EQ(wall.flags, (std::vector<bool>{false, true, true, true, false})) << "level of detail 0";
    EXPECT_EQ(wall.parameter, 0.0f);
    EXPECT_EQ(wall.ignoreSide, 2) << "side 1";
    bot->setLodLevel(BotLodLevel(1));
    BAPConLineOfFire(Vec3(100, 0, 0), false).evaluate(bot.get());
    EXPECT_TRUE(wall.flags[0]);

    IAIEnvironment::instance = &world.environment;
    world.pool.pool().freeHandle(soldier.handle);
    EXPECT_FALSE(BAPConLineOfFire(Vec3(45, 0, 0), false).evaluate(bot.get()));
}

// The real environment over the world's object grid: a box around the
// soldier's eye (its own body), a wall of no side, an enemy box of side 2
// around one point aimed at, and a second wall 250 m from the eye.
TEST_F(Conditions, LinesOfFireThroughTheObjectGrid)
{
    knowledgetest::FakeAIObject enemyBody;
    enemyBody.side = 2;
    {
        knowledgetest::BoxGrid grid;
        QZEnvironment environment;
        const Vec3 eye(100, 1, 100);
        soldier.ai.position = eye;
        soldier.ai.transformation.setPosition(eye);
        grid.box(eye, 1.0f, &soldier.ai);
        grid.box(Vec3(150, 1, 100), 5.0f);
        grid.box(Vec3(200, 1, 130), 1.0f, &enemyBody);
        grid.box(Vec3(100, 1, 350), 5.0f);
        grid.settle();
        // Without the condition's exclusions both bodies would block.
        ASSERT_TRUE(environment.collideLineWithWorld(eye, Vec3(140, 1, 100), {}, false, 0.0f, true, true, -1, true,
                                                     false));
        ASSERT_TRUE(environment.collideLineWithWorld(Vec3(190, 1, 130), Vec3(200, 1, 130), {}, false, 0.0f, true,
                                                     true, -1, true, false));
        ASSERT_TRUE(environment.collideLineWithWorld(eye, Vec3(100, 1, 400), {&soldier.ai}, false, 0.0f, true, true,
                                                     2, false, false))
            << "the far wall, without the distance limit";
        struct Case {
            const char* name;
            Vec3 point;
            bool expected;
        };
        const Case cases[] = {
            {"behind the wall", {200, 1, 100}, false},
            {"before the wall", {140, 1, 100}, true},
            {"the enemy past the wall's end", {200, 1, 130}, true},
            {"behind a wall beyond 200 m", {100, 1, 400}, true},
        };
        for (const Case& c : cases)
            EXPECT_EQ(BAPConLineOfFire(c.point, false, SPStanding).evaluate(bot.get()), c.expected) << c.name;
        // Below the full level of detail bounding spheres decide; the own
        // body still does not count.
        bot->setLodLevel(BotLodLevel(1));
        EXPECT_FALSE(BAPConLineOfFire(Vec3(200, 1, 100), false, SPStanding).evaluate(bot.get()));
        EXPECT_TRUE(BAPConLineOfFire(Vec3(140, 1, 100), false, SPStanding).evaluate(bot.get()));
        soldier.ai.world = nullptr;
    }
    IAIEnvironment::instance = &world.environment;
}

// A team mate blocks the line, an enemy does not; the form that follows a
// target tests the line to where the target stands now.
TEST_F(Conditions, TeamMatesBlockTheLineToWhereTheTargetStandsNow)
{
    knowledgetest::FakeAIObject mateBody, enemyBody;
    mateBody.side = 1;
    enemyBody.side = 2;
    {
        knowledgetest::BoxGrid grid;
        QZEnvironment environment;
        IAIEnvironment::instance = &environment;
        const Vec3 eye(0, 1, 0); // the player's camera
        soldier.ai.position = Vec3(0, 1, 0);
        soldier.ai.transformation.setPosition(soldier.ai.position);
        grid.box(Vec3(50, 1, 40), 1.0f, &mateBody);
        grid.box(Vec3(50, 1, -40), 1.0f, &enemyBody);
        grid.settle();
        ASSERT_TRUE(environment.collideLineWithWorld(eye, Vec3(100, 1, 80), {}, false, 0.0f, true, true, -1, true,
                                                     false));
        enemy.ai.position = Vec3(100, 1, 0);
        BAPConLineOfFire follows(enemy.handle, enemy.ai.position, false);
        EXPECT_TRUE(follows.evaluate(bot.get()));
        EXPECT_TRUE(BAPConLineOfFire(Vec3(100, 1, -80), false).evaluate(bot.get())) << "an enemy in the way";
        EXPECT_FALSE(BAPConLineOfFire(Vec3(100, 1, 80), false).evaluate(bot.get())) << "a team mate in the way";
        enemy.ai.position = Vec3(100, 1, 80);
        EXPECT_FALSE(follows.evaluate(bot.get())) << "the target walked behind the team mate";
        enemy.ai.position = Vec3(100, 1, 0);
        EXPECT_TRUE(follows.evaluate(bot.get()));
        soldier.ai.world = nullptr;
    }
    IAIEnvironment::instance = &world.environment;
}

// From a seat, the camera stands inside the seat's own vehicle: the hull
// does not block the form that follows a target, while it blocks the point
// form, which leaves out only the seat.
TEST_F(Conditions, ASeatsOwnVehicleDoesNotBlockTheLineToItsTarget)
{
    class Seat : public knowledgetest::FakeAIObject {
    public:
        AIObject* getPrimaryObject() override { return hull; }
        AIObject* hull = nullptr;
    };
    knowledgetest::FakeAIObject hull;
    hull.side = 1;
    Seat seat;
    seat.side = 1;
    seat.hull = &hull;
    InformationReal seatRecord(&seat, 1u << ITUnit, 1.0f, 0.0f, 0.0f);
    const AIHandle seatHandle = world.pool.pool().allocateHandle(&seatRecord);
    seat.handles[1] = static_cast<int>(seatHandle);
    const AIHandle ownEquipment = bot->getCurrentEquipment();
    {
        knowledgetest::BoxGrid grid;
        QZEnvironment environment;
        IAIEnvironment::instance = &environment;
        grid.box(Vec3(0, 0, 0), 2.0f, &hull); // around the player's camera at the origin
        grid.settle();
        bot->setCurrentEquipment(seatHandle);
        enemy.ai.position = Vec3(100, 0, 0);
        EXPECT_FALSE(BAPConLineOfFire(Vec3(100, 0, 0), false).evaluate(bot.get()));
        EXPECT_TRUE(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()));
    }
    bot->setCurrentEquipment(ownEquipment);
    world.pool.pool().freeHandle(seatHandle);
    IAIEnvironment::instance = &world.environment;
}

// The environment finds the units of the records it is given that the
// query's predicate takes; no wall blocks any line.
class MatesEnvironment : public knowledgetest::FakeEnvironment {
public:
    void getObjectsWithinRadius(Handles& out, const Vec3&, float, int, bool,
                                IAIInformationGridPredicate* predicate) const override
    {
        for (const auto& [handle, record] : units)
            if (!predicate || predicate->includeInformation(record))
                out.push_back(handle);
    }
    std::vector<std::pair<AIHandle, Information*>> units;
};

// A trigger holds fire while a team mate stands within the shot's spread of
// the line to the target, or past the target where a miss flies on; with a
// shell, also within its burst of the line, on past the target too, and of
// where it lands. Enemies
// there, team mates behind the muzzle or well clear, and the point form
// (no target) do not stop it.
TEST_F(Conditions, TeamMatesNearTheLineHoldTheTrigger)
{
    MatesEnvironment environment;
    IAIEnvironment::instance = &environment;
    bottest::Vehicle mate(world.pool, 1u << ITSoldier, 0, 1), foe(world.pool, 1u << ITSoldier, 0, 2);
    environment.units = {{mate.handle, &mate.record}, {foe.handle, &foe.record}, {enemy.handle, &enemy.record}};
    soldier.ai.position = Vec3(0, 0, 0); // the player's camera is at the origin
    soldier.ai.transformation.setPosition(soldier.ai.position);
    enemy.ai.position = Vec3(100, 0, 0);
    foe.ai.position = Vec3(50, 0, 0);
    pointGun(0); // on the target
    struct Case {
        const char* name;
        float burst;
        Vec3 at;
        bool fires;
    };
    const Case cases[] = {
        {"half-way, 2.5 m beside the line", 0, {50, 0, 2.5f}, false},
        {"half-way, 5 m beside the line, in the burst's cone", 0, {50, 0, 5}, false},
        {"half-way, 8 m beside the line", 0, {50, 0, 8}, true},
        {"at the muzzle, 0.8 m beside", 0, {5, 0, 0.8f}, false},
        {"at the muzzle, 2 m beside", 0, {5, 0, 2}, true},
        {"10 m past the target", 0, {110, 0, 1}, false},
        {"40 m past the target", 0, {140, 0, 1}, true},
        {"behind the muzzle", 0, {-3, 0, 0}, true},
        {"a shell: 6 m from where it lands", 8, {95, 0, 6}, false},
        {"a shell: 6 m beside its line", 8, {60, 0, 6}, false},
        {"a shell: 12 m beside its line", 8, {60, 0, 12}, true},
        {"a shell that misses: 20 m past the target", 8, {120, 0, 0}, false},
        {"a shell that misses: 15 m past the target, 6 m beside", 8, {115, 0, 6}, false},
        {"a shell: 40 m past the target", 8, {140, 0, 0}, true},
    };
    for (const Case& c : cases) {
        weaponTemplate.m_projectileRadius = c.burst;
        mate.ai.position = c.at;
        EXPECT_EQ(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()), c.fires) << c.name;
    }
    weaponTemplate.m_projectileRadius = 0;
    mate.ai.position = Vec3(50, 0, 0);
    EXPECT_TRUE(BAPConLineOfFire(Vec3(100, 0, 0), false).evaluate(bot.get())) << "the point form";
    mate.ai.position = Vec3(50, 0, 30);
    EXPECT_TRUE(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()))
        << "an enemy on the line";
    IAIEnvironment::instance = &world.environment;
}

// A soldier's bounding radius is mostly his height, which his three body
// points already span: a mate at the shooter's elbow, 1.2 m beside the line
// a metre on, is clear of the shot whatever his radius, and the clearance
// still holds one 0.9 m beside it or 1.3 m beside it 4 m on. Any other body
// is as wide as its radius: a hull 2.5 m round 2 m beside the line holds
// the trigger, 3.5 m beside it does not.
TEST_F(Conditions, ASoldiersHeightDoesNotWidenHimBesideTheLine)
{
    class Body : public test::PhysicalViewStub {
    public:
        explicit Body(float radius) : m_radius(radius) {}
        float getRadius() override { return m_radius; }

    private:
        float m_radius;
    };
    MatesEnvironment environment;
    IAIEnvironment::instance = &environment;
    bottest::Vehicle mate(world.pool, 1u << ITSoldier, 0, 1), hull(world.pool, 0, 0, 1);
    ASSERT_TRUE(mate.record.addPlugIn(new Body(1.22f))); // the demo soldier's
    ASSERT_TRUE(hull.record.addPlugIn(new Body(2.5f)));
    soldier.ai.position = Vec3(0, 0, 0); // the player's camera and the barrel at the origin
    soldier.ai.transformation.setPosition(soldier.ai.position);
    enemy.ai.position = Vec3(8, 0, 0);
    pointGun(0);
    struct Case {
        const char* name;
        bottest::Vehicle* body;
        Vec3 at;
        bool fires;
    };
    const Case cases[] = {
        {"a soldier at the elbow, 1.2 m beside", &mate, {1, 0, 1.2f}, true},
        {"a soldier at the elbow, 0.9 m beside", &mate, {1, 0, 0.9f}, false},
        {"a soldier 4 m on, 1.3 m beside", &mate, {4, 0, 1.3f}, false},
        {"a hull 2 m beside", &hull, {5, 0, 2}, false},
        {"a hull 3.5 m beside", &hull, {5, 0, 3.5f}, true},
    };
    for (const Case& c : cases) {
        environment.units = {{c.body->handle, &c.body->record}, {enemy.handle, &enemy.record}};
        c.body->ai.position = c.at;
        EXPECT_EQ(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()), c.fires) << c.name;
    }
    IAIEnvironment::instance = &world.environment;
}

// A gunner's shell bursts where it lands: a team mate riding in his own
// vehicle, out of the side's grid while he sits, is within its burst when
// the target is near, and holds the trigger; his own seat does not, nor a
// crew out of the burst, nor a bullet, which the line from inside the
// vehicle leaves behind.
TEST_F(Conditions, AShellThatWouldBurstOnTheGunnersOwnCrewHoldsTheTrigger)
{
    MatesEnvironment environment;
    IAIEnvironment::instance = &environment;
    environment.units = {{enemy.handle, &enemy.record}};
    knowledgetest::ScoutCars cars(1, 1);
    pointGun(0);
    const AIHandle ownEquipment = bot->getCurrentEquipment();
    struct Case {
        const char* name;
        bool driven;
        float burst, range;
        bool fires;
    };
    const Case cases[] = {
        {"a shell, the driver 6.5 m from where it lands", true, 8, 6.5f, false},
        {"a shell, nobody else in the vehicle", false, 8, 6.5f, true},
        {"a shell, the driver 12 m from where it lands", true, 8, 12, true},
        {"a bullet, the driver beside the line", true, 0, 6.5f, true},
    };
    for (const Case& c : cases) {
        knowledgetest::ScoutCar car = cars.build(1);
        if (c.driven)
            cars.occupy(car.driver);
        cars.occupy(car.passengers[0]); // the gunner himself
        auto* seatArmament = new ArmamentView(car.seatRecords[0]);
        seatArmament->weapons[0] = weapon;
        ASSERT_TRUE(car.seatRecords[0]->addPlugIn(seatArmament));
        bot->setCurrentEquipment(car.seatHandles[0]);
        weaponTemplate.m_projectileRadius = c.burst;
        enemy.ai.position = Vec3(c.range, 0, 0);
        EXPECT_EQ(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()), c.fires) << c.name;
    }
    weaponTemplate.m_projectileRadius = 0;
    bot->setCurrentEquipment(ownEquipment);
    IAIEnvironment::instance = &world.environment;
}

// Bullets pass the demo's hulls and strike the soldiers seated inside: a
// crewed vehicle of the bot's side beside the line holds the trigger even
// of a weapon with no strength against its hull (riflemen who fired past
// their side's armoured cars killed the crews).
TEST_F(Conditions, ACrewedTeamVehicleHoldsABulletsTriggerWhateverItsHull)
{
    class Hull : public test::PhysicalViewStub {
    public:
        int getStrengthType() override { return CSTHeavyArmour; }
    };
    MatesEnvironment environment;
    IAIEnvironment::instance = &environment;
    soldier.ai.position = Vec3(0, 0, 0);
    soldier.ai.transformation.setPosition(soldier.ai.position);
    enemy.ai.position = Vec3(100, 0, 0);
    pointGun(0);
    knowledgetest::ScoutCars cars(1, 1);
    knowledgetest::ScoutCar car = cars.build(1, Vec3(50, 0, 2.5f));
    ASSERT_TRUE(car.record->addPlugIn(new Hull()));
    cars.occupy(car.driver);
    environment.units = {{car.handle(), car.record}, {enemy.handle, &enemy.record}};
    for (int strength : {0, 3}) {
        weaponTemplate.setStrength(CSTHeavyArmour, strength);
        EXPECT_FALSE(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()))
            << "strength " << strength;
    }
    environment.units = {{enemy.handle, &enemy.record}};
    EXPECT_TRUE(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()))
        << "the same line without the car";
    weaponTemplate.setStrength(CSTHeavyArmour, 0);
    IAIEnvironment::instance = &world.environment;
}

// A miss flies on as far as the weapon carries, not a fixed stretch past the
// target: a mate 25 m beyond a target 55 m off and a degree off the line
// holds the trigger of a gun that carries 240 m, and one beyond the carry
// does not. A weapon whose carry is not known looks 20 m past the target.
TEST_F(Conditions, TeamMatesAsFarAsTheShotCarriesHoldTheTrigger)
{
    MatesEnvironment environment;
    IAIEnvironment::instance = &environment;
    bottest::Vehicle mate(world.pool, 1u << ITSoldier, 0, 1);
    environment.units = {{mate.handle, &mate.record}, {enemy.handle, &enemy.record}};
    soldier.ai.position = Vec3(0, 0, 0);
    soldier.ai.transformation.setPosition(soldier.ai.position);
    enemy.ai.position = Vec3(55, 0, 0);
    pointGun(0);
    struct Case {
        const char* name;
        float carry;
        Vec3 at;
        bool fires;
    };
    const Case cases[] = {
        {"25 m past, 1.2 degrees off, a carry of 240 m", 240, {80, 0, 1.7f}, false},
        {"150 m past, a carry of 240 m", 240, {205, 0, 3}, false},
        {"beyond the carry of 240 m", 240, {260, 0, 0}, true},
        {"a carry shorter than the target's distance still covers the line to it", 30, {40, 0, 1}, false},
        {"25 m past, the carry not known", 0, {80, 0, 1.7f}, true},
        {"15 m past, the carry not known", 0, {70, 0, 1}, false},
        {"25 m past but 20 m beside, a carry of 240 m", 240, {80, 0, 20}, true},
    };
    for (const Case& c : cases) {
        weaponTemplate.m_carry = c.carry;
        mate.ai.position = c.at;
        EXPECT_EQ(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()), c.fires) << c.name;
    }
    weaponTemplate.m_carry = 0;
    IAIEnvironment::instance = &world.environment;
}

// The shot leaves along the barrel as it points when the trigger is pulled,
// not along the line to the target: a barrel that errs, or that still turns
// onto the target and sweeps across a team mate, holds the trigger though
// the line to the target is clear; one that turns away from the mate, or
// whose line and sweep pass well clear of him, does not. The test is made
// again at each pull, so a mate who steps in mid-burst stops it.
TEST_F(Conditions, TeamMatesInTheBarrelsPathHoldTheTrigger)
{
    MatesEnvironment environment;
    IAIEnvironment::instance = &environment;
    bottest::Vehicle mate(world.pool, 1u << ITSoldier, 0, 1);
    environment.units = {{mate.handle, &mate.record}, {enemy.handle, &enemy.record}};
    soldier.ai.position = Vec3(0, 0, 0); // the player's camera and the barrel at the origin
    soldier.ai.transformation.setPosition(soldier.ai.position);
    enemy.ai.position = Vec3(100, 0, 0);
    struct Case {
        const char* name;
        float barrel; // degrees from the line to the target, towards +z
        Vec3 at;
        bool fires;
    };
    const Case cases[] = {
        {"on the target, the mate 10 m beside at 30 m", 0, {30, 0, 10}, true},
        {"erring 18 degrees onto the mate", 18, {30, 0, 10}, false},
        {"erring 18 degrees away from the mate", -18, {30, 0, 10}, true},
        {"turning from 40 degrees, across the mate", 40, {30, 0, 10}, false},
        {"turning from 40 degrees on the other side", -40, {30, 0, 10}, true},
        {"turning from 90 degrees, the mate at 10 m", 90, {10, 0, 10}, false},
        {"turning from 90 degrees, the mate behind", 90, {-10, 0, 10}, true},
        {"erring 8 degrees, a mate 4.8 m off at 25 m", 8, {25, 0, 4.8f}, false},
        {"erring 8 degrees away, a mate 4.8 m off at 25 m", -8, {25, 0, 4.8f}, true},
        {"erring 20 degrees, a mate 60 m past the target", 20, {160, 0, 55}, true},
    };
    for (const Case& c : cases) {
        pointGun(c.barrel);
        mate.ai.position = c.at;
        EXPECT_EQ(BAPConLineOfFire(enemy.handle, enemy.ai.position, false).evaluate(bot.get()), c.fires) << c.name;
    }

    // One trigger test, made at every pull of a burst.
    pointGun(0);
    BAPConLineOfFire press(enemy.handle, enemy.ai.position, false);
    mate.ai.position = Vec3(30, 0, 10);
    EXPECT_TRUE(press.evaluate(bot.get()));
    mate.ai.position = Vec3(30, 0, 1.5f);
    EXPECT_FALSE(press.evaluate(bot.get())) << "the mate stepped into the line mid-burst";
    mate.ai.position = Vec3(30, 0, 10);
    pointGun(15);
    EXPECT_FALSE(press.evaluate(bot.get())) << "the recoil threw the barrel onto him";
    pointGun(0);
    EXPECT_TRUE(press.evaluate(bot.get()));
    IAIEnvironment::instance = &world.environment;
}

TEST_F(Conditions, ObjectLineOfFireIsAClearSighting)
{
    BAPConObjectLineOfFire sight(enemy.handle, false);
    BAPConObjectLineOfFire posed(enemy.handle, false, SPLying);
    EXPECT_FALSE(sight.evaluate(bot.get())) << "not spotted";
    bot->event_SpottedEnemyObject(enemy.handle, Vec3(), 0, &enemy.record);
    EXPECT_TRUE(sight.evaluate(bot.get()));
    EXPECT_TRUE(posed.evaluate(bot.get()));
    EXPECT_STREQ(codeCheckpointsStr[currentCheckpoint], "AIBotActionPlan/BAPConObjectLineOfFire");
    bot->getSpottedObjectFromHandle(enemy.handle)->lostSight = true;
    EXPECT_FALSE(sight.evaluate(bot.get()));
    bot->getSpottedObjectFromHandle(enemy.handle)->lostSight = false;
    world.pool.pool().freeHandle(enemy.handle);
    EXPECT_FALSE(sight.evaluate(bot.get()));
    EXPECT_EQ(sight.getConditionType(), 22);
}

} // namespace
} // namespace plantest
