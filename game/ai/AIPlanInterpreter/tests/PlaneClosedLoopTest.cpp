// A closed loop on the landed vehicle parts: a plane (a control-object body
// with a physics node, three wheels that roll freely along their axle, a
// main wing, a tail wing whose flap is the elevator, two aileron wings, a
// landing gear and a thrust engine of the plane type reading the throttle)
// stands on a flat patch terrain; its bot flies it to a point 1,500 m away
// with the plane move entry, the physics stepped at 1/30 s as the server's
// tick steps it. The bot's record mirrors the body every tick; the bot's
// inputs go to the parts as a seated pilot's.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/WorldObjTemplVehicle/VehicleParts.h"
#include "game/ai/AIBotActionPlan/actions/BAP3dMoves.h"
#include "game/ai/AIPlanInterpreter/plane/PlaneEntries.h"
#include "game/ai/AIPlanInterpreter/tests/VehicleLoop.h"

namespace {

using namespace vehicleloop;

// The plane's record: an air unit with its motion and control-info views,
// a top speed of 60 and the aircraft control template.
struct PlaneRecord : Thing {
    explicit PlaneRecord(knowledgetest::PoolScope& pool) : Thing(pool, Vec3(500.0f, 0.0f, 200.0f), 3.0f)
    {
        record.m_types = 1u << ITUnit | 1u << ITAir;
        mobile = new AITemplateMobile();
        mobile->m_maxSpeed = 60.0f;
        aiTemplate.addPlugIn(mobile);
        controls = new AITemplateControlInfo3d();
        controls->m_driveThrottleControl = io::PIThrottle;
        controls->m_drivePitchControl = io::PIPitch;
        controls->m_driveRollControl = io::PIRoll;
        controls->m_driveTurnControl = io::PIYaw;
        controls->m_maxClimbAngle = 0.3f;
        controls->m_maxRollAngle = 0.6f;
        aiTemplate.addPlugIn(controls);
        motion = new MotionView(&record);
        record.addPlugIn(motion);
        record.addPlugIn(new IPIControlInfo(&record));
    }
    AITemplateMobile* mobile;
    AITemplateControlInfo3d* controls;
    MotionView* motion; // owned by the record
};

class PlaneClosedLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startEngineOnce(); }

    void SetUp() override
    {
        ASSERT_TRUE(scene.start());
        world.player.setIsAlive(true);
        world.timer.increase = kDt;
        world.environment.ground = scene.ground;
        world.environment.water = scene.water;
        bot->setCurrentEquipment(record.handle);
        for (io::PlayerInputMap n : {io::PIYaw, io::PIThrottle, io::PIRoll, io::PIPitch})
            bot->getInput().setEnabled(n, true);
        build();
    }
    void TearDown() override
    {
        if (body)
            destroyVehicle(body);
        for (mw::IObjectTemplate* t : templates)
            t->release();
        scene.stop();
    }

    template <class T>
    T* own(T* t)
    {
        templates.push_back(t);
        return t;
    }
    template <class O>
    O* part(const mw::IObjectTemplate* t, const Vec3& at)
    {
        auto* o = static_cast<O*>(t->createObject());
        body->addChild(o);
        o->setRelativePosition(at);
        o->init();
        parts.push_back(o);
        return o;
    }
    // A wing lifts at its template's offset from the body: its update puts
    // the wing itself back at its bundle's place.
    void wing(mw::WingTemplate* t, const Vec3& at)
    {
        t->m_positionOffset = at;
        part<mw::Wing>(t, at);
    }
    // A flap wing turned up to 10 degrees by input: a positive input sets a
    // positive angle (the wing pushed down) when sense is 1, a negative one
    // when -1. The elevator's sense is -1, as a negative pitch input pulls.
    mw::WingTemplate* flap(int input, float sense, float wingLift, float flapLift)
    {
        auto* t = own(new mw::WingTemplate());
        t->m_wingLift = wingLift;
        t->m_flapLift = flapLift;
        t->setInputToPitch(input);
        t->setAutomaticReset(true);
        t->setMaxRotation(Vec3(0.0f, 10.0f, 0.0f));
        t->setMinRotation(Vec3(0.0f, -10.0f, 0.0f));
        t->setMaxSpeed(Vec3(0.0f, 1.0f, 0.0f));
        t->setAcceleration(Vec3(0.0f, 120.0f * sense, 0.0f));
        return t;
    }

    void build()
    {
        auto* pco = own(new mw::PlayerControlObjectTemplate());
        body = new mw::PlayerControlObject(pco);
        withPhysics(body, Vec3(1.0f, 0.6f, 3.0f), 3.2f, 1000.0f, mw::PGFNoGrip);
        body->m_physicsNode->setDrag(1.0f);
        const float y = geom::terrainBase->getHeight(500.0f, 200.0f) + 1.6f;
        body->setAbsolutePosition(Vec3(500.0f, y, 200.0f));
        mw::physicsNodeManager->addPhysicsNode(body->m_physicsNode);
        mw::responsePhysicsManager->addObject(body);

        auto* engineTemplate = own(new mw::EngineTemplate());
        engineTemplate->setEngineType(1);
        engineTemplate->setInputToRoll(io::PIThrottle);
        engineTemplate->setMaxRotation(Vec3(0.0f, 0.0f, 1.0f));
        engineTemplate->setMinRotation(Vec3(0.0f, 0.0f, -1.0f));
        engineTemplate->setAcceleration(Vec3(0.0f, 0.0f, 1.0f));
        engineTemplate->setAutomaticReset(true);
        engineTemplate->setNoPropellerEffectAtSpeed(80.0f);
        engine = new mw::Engine(engineTemplate);
        body->addChild(engine);
        engine->setRelativePosition(Vec3(0.0f, 0.0f, 2.5f));
        engine->init();
        parts.push_back(engine);

        // The main wing just behind the centre, with 4 degrees of incidence;
        // the tail's own lift keeps the nose into the wind.
        auto* mainWing = own(new mw::WingTemplate());
        mainWing->m_wingLift = 6.0f;
        mainWing->m_flapLift = 0.0f;
        mainWing->m_pitchOffset = 4.0f;
        wing(mainWing, Vec3(0.0f, 0.0f, -0.3f));
        wing(flap(io::PIPitch, -1.0f, 0.6f, 0.5f), Vec3(0.0f, 0.0f, -4.0f));
        wing(flap(io::PIRoll, 1.0f, 0.0f, 0.6f), Vec3(3.0f, 0.0f, 0.0f));
        wing(flap(io::PIRoll, -1.0f, 0.0f, 0.6f), Vec3(-3.0f, 0.0f, 0.0f));
        part<mw::LandingGear>(own(new mw::LandingGearTemplate()), Vec3(0.0f, -0.6f, 0.0f));

        // Main wheels behind the centre and a nose wheel: the plane can
        // rotate on its main wheels to take off.
        for (const Vec3& at : {Vec3(-1.2f, -1.1f, -0.6f), Vec3(1.2f, -1.1f, -0.6f), Vec3(0.0f, -1.1f, 3.0f)}) {
            auto* wheel = new mw::Object();
            wheel->init();
            withPhysics(wheel, Vec3(0.15f, 0.4f, 0.4f), 0.5f, 20.0f, mw::PGFRollGrip);
            body->addChild(wheel);
            wheel->setRelativePosition(at);
        }
        body->init();
        engine->handleMessage(static_cast<mw::TemplateMessage>(4), nullptr); // start, as a seated pilot does
        vehicleloop::mirror(record, body);
    }

    void tick(BAPEntry& entry, BotScript* statement)
    {
        vehicleloop::mirror(record, body);
        bool success = true, finished = false;
        entry.execute(statement, bot.get(), success, finished);
        EXPECT_TRUE(success);
        for (mw::IObject* p : parts)
            p->handlePlayerInput(nullptr, bot->getInput(), kDt);
        for (mw::IObject* p : parts)
            if (p != engine)
                p->handleUpdate(kDt, 0);
        scene.step(engine);
    }

    test::AIMainStub aiMain;
    bottest::BotWorld world{1};
    PlaneRecord record{world.pool};
    std::unique_ptr<BotMain> bot = world.makeBot(2);
    Scene scene;
    std::vector<mw::IObjectTemplate*> templates;
    std::vector<mw::IObject*> parts;
    mw::PlayerControlObject* body = nullptr;
    mw::Engine* engine = nullptr;
};

// From a standstill on the runway to a point 1,500 m ahead, 150 aside and
// 150 above the ground, with a minimum altitude of 40: the plane rolls,
// rotates and climbs out, reports itself airborne, stays above 40 from
// then on and passes within 70 m of the point (58 m reached), in at most
// a minute of game time.
TEST_F(PlaneClosedLoopTest, TakesOffClimbsAndPassesAPoint1500Away)
{
    const Vec3 start = body->getAbsolutePosition();
    const Vec3 goal(start.x + 150.0f, scene.ground + 150.0f, start.z + 1490.0f);
    const float minAltitude = 40.0f;
    BAPAMoveTo3d move(bot.get(), goal, Vec3(), 60.0f, 30.0f, new BAPConFalse(), 0, minAltitude, 1);
    EntryPlaneMoveTo entry;
    float closest = (start - goal).length();
    float lowestAirborne = 1e9f;
    int airborneAt = -1;
    for (int t = 0; t < 30 * 60; ++t) {
        tick(entry, &move);
        const Vec3 p = body->getAbsolutePosition();
        const float distance = (p - goal).length();
        if (airborneAt < 0 && bot->isAirBorn())
            airborneAt = t;
        if (airborneAt >= 0)
            lowestAirborne = std::min(lowestAirborne, p.y - scene.ground);
        closest = std::min(closest, distance);
        if (distance > closest + 200.0f)
            break; // passed it
    }
    RecordProperty("airborne_after_ticks", airborneAt);
    RecordProperty("closest_m", static_cast<int>(closest));
    RecordProperty("lowest_airborne_m", static_cast<int>(lowestAirborne));
    EXPECT_GE(airborneAt, 0) << "never airborne";
    EXPECT_GT(lowestAirborne, minAltitude);
    EXPECT_LT(closest, 70.0f);
}

} // namespace
