// A bot driving a boat of the landed vehicle parts: a control-object body
// on four floats, with a ship engine at the stern below the waterline
// reading throttle and yaw, on a flat patch terrain whose water stands
// 5 above the ground, the physics stepped at 1/30 s. The bot's record
// mirrors the body every tick; the bot's inputs go to the engine as a
// seated player's.

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/ai/AIPlanInterpreter/BoatEntries.h"
#include "game/ai/AIPlanInterpreter/tests/VehicleLoop.h"
#include "engine/WorldObjTemplVehicle/VehicleParts.h"

namespace {

using namespace groundtest;
using namespace vehicleloop;

// The distance from the goal within which the move may end; the final check allows 1 more for
// drift.
constexpr float kRemoval = 3.0f;
// 30 steps a second for 180 seconds, 5400 ticks in all, so a boat that never arrives fails the
// test instead of hanging it.
constexpr int kBound = 30 * 180; // three minutes of game time

class BoatClosedLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startEngineOnce(); }

    void SetUp() override
    {
        // A failure here skips the rest of SetUp, but TearDown still runs, which is why it checks
        // the body and templates for null.
        ASSERT_TRUE(scene.start(5.0f));
        world.player.setIsAlive(true);
        // The bot's clock advances by the same step as the physics, so both agree on how much time
        // a tick takes.
        world.timer.increase = kDt;
        bot->setCurrentEquipment(record.handle);
        bot->endOfPath = true;
        for (io::PlayerInputMap n : {io::PIYaw, io::PIThrottle, io::PIRoll, io::PIPitch})
            bot->getInput().setEnabled(n, true);
        map.boxMin = Pos2(0, 0);
        map.boxMax = Pos2(kWorldSize, kWorldSize);
        build(500.0f, 500.0f);
    }
    void TearDown() override
    {
        // The body goes before the templates it and its parts were made from, and the scene stops
        // last.
        if (body)
            destroyVehicle(body);
        for (mw::IObjectTemplate* t : std::initializer_list<mw::IObjectTemplate*>{engineTemplate, floatTemplate, pcoTemplate})
            if (t)
                t->release();
        scene.stop();
    }

    void build(float x, float z)
    {
        pcoTemplate = new mw::PlayerControlObjectTemplate();
        body = new mw::PlayerControlObject(pcoTemplate);
        withPhysics(body, Vec3(1.2f, 0.6f, 3.0f), 3.3f, 1200.0f, 0);
        body->setAbsolutePosition(Vec3(x, scene.water + 0.2f, z));
        mw::physicsNodeManager->addPhysicsNode(body->m_physicsNode);
        mw::responsePhysicsManager->addObject(body);

        floatTemplate = new mw::FloatingBundleTemplate();
        floatTemplate->setHullHeight(1.0f);
        for (int f = 0; f < 4; ++f) {
            auto* part = static_cast<mw::IObject*>(floatTemplate->createObject());
            body->addChild(part);
            // One float per corner: the lowest bit of f picks the side and f / 2 the end. Float 0
            // sits at x -1, z -2.5 and float 3 at x 1, z 2.5.
            part->setRelativePosition(Vec3(f % 2 ? 1.0f : -1.0f, -0.4f, f / 2 ? 2.5f : -2.5f));
            part->init();
        }
        engineTemplate = new mw::EngineTemplate();
        engineTemplate->setEngineType(9); // thrust in water
        engineTemplate->setNumberOfGears(1);
        engineTemplate->setInputToRoll(io::PIThrottle);
        engineTemplate->setInputToYaw(io::PIYaw);
        engineTemplate->setMaxRotation(Vec3(0.5f, 0.0f, 1.0f));
        engineTemplate->setMinRotation(Vec3(-0.5f, 0.0f, -1.0f));
        engineTemplate->setAcceleration(Vec3(100.0f, 0.0f, 2.0f));
        engineTemplate->setAutomaticReset(true);
        engineTemplate->setDifferential(1.0f);
        engineTemplate->setNoPropellerEffectAtSpeed(12.0f); // the propeller pushes up to about 12
        engine = new mw::Engine(engineTemplate);
        body->addChild(engine);
        // The body starts 0.2 above the water, so at -1.8 the engine begins about 1.6 below the
        // surface, where its thrust works.
        engine->setRelativePosition(Vec3(0.0f, -1.8f, -2.8f));
        engine->init();
        body->init();
        engine->handleMessage(static_cast<mw::TemplateMessage>(4), nullptr);
        record.mobile->m_turnRadius = 15.0f;
        // The hull has no drag in the water: slow enough for the
        // counter-throttle to stop it within the removal distance.
        record.mobile->m_maxSpeed = 4.0f;
        record.body->radius = 3.3f;
        mirror();
    }
    void mirror() { vehicleloop::mirror(record, body); }
    // One turn of the loop, and the order matters: the record takes over the body's state, the
    // entry decides from it, the engine receives the inputs, then the physics moves the body. The
    // flags are reset first, so after the loop they tell about the last tick only.
    void tick(BAPEntry& entry, BotScript* statement, bool& success, bool& finished)
    {
        mirror();
        success = true;
        finished = false;
        entry.execute(statement, bot.get(), success, finished);
        engine->handlePlayerInput(nullptr, bot->getInput(), kDt);
        scene.step(engine);
    }
    // The part of the velocity along the body's own z axis, negative when the boat moves
    // backwards. The final check therefore takes the absolute value.
    float forwardSpeed() const
    {
        return body->m_physicsNode->getPositionalSpeed().dot(body->getAbsoluteTransformation().getRow(2));
    }
    // The position on the map plane: the y of the result holds the world's z.
    Pos2 where() const { return Pos2(body->getAbsolutePosition().x, body->getAbsolutePosition().z); }

    test::AIMainStub aiMain;
    // Declared before the record and the bot, which are made from it, so that it is also destroyed
    // after them.
    bottest::BotWorld world{1};
    MapDouble map;
    Car record{world.pool, Vec3(500.0f, 0.0f, 500.0f)};
    std::unique_ptr<PathBot> bot = world.makeBot<PathBot>(2);
    Scene scene;
    mw::PlayerControlObjectTemplate* pcoTemplate = nullptr;
    mw::FloatingBundleTemplate* floatTemplate = nullptr;
    mw::PlayerControlObject* body = nullptr;
    mw::EngineTemplate* engineTemplate = nullptr;
    mw::Engine* engine = nullptr;
};

TEST_F(BoatClosedLoopTest, DrivesToAPointAndStopsThere)
{
    EntryBoatMoveTo entry;
    // 150 straight ahead of the start at (500, 500), so the run tests speeding up and stopping
    // more than steering.
    const Pos2 goal(500.0f, 650.0f);
    PointMove move(goal, kRemoval);
    bool success = false, finished = false;
    int ticks = 0;
    float top = 0.0f;
    while (!finished && ticks < kBound) {
        tick(entry, &move, success, finished);
        ++ticks;
        top = std::max(top, forwardSpeed());
        // Stops at once when the simulation breaks down into a value that is not finite, instead
        // of running on to the bound.
        ASSERT_TRUE(std::isfinite(body->getAbsolutePosition().y));
    }
    const float miss = std::hypot(where().x - goal.x, where().y - goal.y);
    RecordProperty("ticks", ticks);
    RecordProperty("miss_cm", static_cast<int>(miss * 100.0f));
    EXPECT_TRUE(finished) << "at " << where().x << ", " << where().y << " after " << ticks << " ticks, top speed "
                          << top << ", forward " << forwardSpeed() << ", height " << body->getAbsolutePosition().y;
    EXPECT_TRUE(success);
    // Being near the goal is not enough: the boat must also have nearly stopped, whether it still
    // drifts forwards or backwards.
    EXPECT_LE(std::fabs(forwardSpeed()), 1.0f);
    EXPECT_LT(miss, kRemoval + 1.0f);
}

} // namespace
