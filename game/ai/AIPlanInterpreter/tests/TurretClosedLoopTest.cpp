// Closed loops: a gunner turns a turret of the landed world parts (a
// rotational bundle under a hull, its yaw and pitch in speed mode, 40 and
// 20 degrees a second at most, the pitch held between -5 and 15 degrees)
// onto a point, at 1/30 s ticks. The key form drives the bundle through
// PIYaw and PIPitch; the mouse form as the demo's armoured car turret is
// built, through PIMouseLookX and PIMouseLookY, the camera riding on the
// turret. The gun is the turret's own axes.

#include <algorithm>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/world/objects/RotationalBundle.h"
#include "game/ai/AIPlanInterpreter/turret/TurretEntries.h"
#include "game/ai/AIPlanInterpreter/tests/TurretWorld.h"
#include "game/ai/AIPlanInterpreter/tests/VehicleLoop.h"

namespace turrettest {
namespace {

namespace mw = vorn::mox2::world;
constexpr float kDt = 1.0f / 30.0f;

struct TurretLoop : Gunner {
    TurretLoop(int yawInput, int pitchInput)
    {
        vehicleloop::startEngineOnce();
        world.timer.increase = kDt;
        bundleTemplate = new mw::RotationalBundleTemplate();
        bundleTemplate->setInputToYaw(yawInput);
        bundleTemplate->setInputToPitch(pitchInput);
        bundleTemplate->setMaxSpeed(Vec3(40.0f, 20.0f, 0.0f));
        bundleTemplate->setAcceleration(Vec3(200.0f, 100.0f, 0.0f));
        bundleTemplate->setMaxRotation(Vec3(0.0f, 15.0f, 0.0f));
        bundleTemplate->setMinRotation(Vec3(0.0f, -5.0f, 0.0f));
        hull = new mw::SimpleObject(bottest::Vehicle::objectTemplate());
        hull->setAbsolutePosition(Vec3(0.0f, 2.0f, 0.0f));
        turret = new mw::RotationalBundle(bundleTemplate);
        hull->addChild(turret);
        turret->init();
        turret->handleUpdate(kDt, 0);
        seat.gun->mount = [this] { return turret->getAbsoluteTransformation(); };
    }
    ~TurretLoop()
    {
        seat.gun->mount = nullptr;
        hull->release();
        bundleTemplate->release();
    }

    // One tick: the bot's step, its inputs to the turret, the turret's
    // update; the camera rides on the turret.
    void tick(BAPEntry& entry, BotScript& statement)
    {
        camera.object->setAbsoluteTransformation(turret->getAbsoluteTransformation());
        bool success = false, finished = false;
        entry.execute(&statement, bot.get(), success, finished);
        ASSERT_TRUE(success);
        ASSERT_FALSE(finished);
        turret->handlePlayerInput(nullptr, input(), kDt);
        turret->handleUpdate(kDt, 0);
    }

    // Degrees between the gun's axis and the line to the point.
    float offTarget(const Vec3& point) const
    {
        const Mat4 t = turret->getAbsoluteTransformation();
        Vec3 to = point - t.getPosition();
        to.normalize();
        return std::acos(std::clamp(to.dot(t.getRow(2)), -1.0f, 1.0f)) * 57.29578f;
    }

    mw::RotationalBundleTemplate* bundleTemplate;
    mw::SimpleObject* hull;
    mw::RotationalBundle* turret;
};

// The aim statement's firing direction: straight at the point.
void aimAt(ScriptedAim& aim, const Vec3& point)
{
    aim.towards = [point](const Mat4& weapon) {
        Vec3 d = point - weapon.getPosition();
        d.normalize();
        return d;
    };
}

// Points aside, behind and a little above or below, all within the pitch
// limits; each is held within 1 degree after at most 10 s of game time.
const Vec3 kPoints[] = {Vec3(80.0f, 9.0f, 60.0f), Vec3(-70.0f, 1.0f, -70.0f), Vec3(-30.0f, 2.0f, 95.0f)};
constexpr float kWithinDegrees = 1.0f;
constexpr int kBound = 30 * 10;

template <class Entry>
void turnsOntoEachPoint(TurretLoop& loop)
{
    int n = 0;
    for (const Vec3& point : kPoints) {
        SCOPED_TRACE(::testing::Message() << point.x << " " << point.y << " " << point.z);
        Entry entry;
        ScriptedAim aim;
        aimAt(aim, point);
        int ticks = 0;
        float worst = 0.0f; // once there, the worst over the next second
        int held = -1;
        for (; ticks < kBound + 30; ++ticks) {
            loop.tick(entry, aim);
            if (held < 0 && loop.offTarget(point) < kWithinDegrees)
                held = ticks;
            if (held >= 0 && ticks > held)
                worst = std::max(worst, loop.offTarget(point));
            if (held >= 0 && ticks >= held + 30)
                break;
        }
        EXPECT_GE(held, 0) << "still " << loop.offTarget(point) << " degrees off";
        EXPECT_LE(held, kBound);
        EXPECT_LT(worst, kWithinDegrees) << "held within the angle";
        ::testing::Test::RecordProperty("ticks_point" + std::to_string(++n), held);
    }
}

TEST(TurretClosedLoop, KeyTurretSwingsOntoPointsAsideBehindAboveAndBelow)
{
    TurretLoop loop(io::PIYaw, io::PIPitch);
    // The bundle pitches its nose down for a positive input, the elevation
    // error is negative for a target above: the elevation gain is negative.
    loop.seat.control->m_pitchSensitivity = -1.0f;
    turnsOntoEachPoint<EntryKeyTurretAimAt>(loop);
}

TEST(TurretClosedLoop, MouseTurretSwingsOntoPointsAsideBehindAboveAndBelow)
{
    TurretLoop loop(io::PIMouseLookX, io::PIMouseLookY);
    // Positive look inputs turn right and down, as the entry's angles run.
    loop.seat.control->m_pitchScale = loop.seat.control->m_rollScale = 2.0f;
    turnsOntoEachPoint<EntryMouseTurretAimAt>(loop);
}

} // namespace
} // namespace turrettest
