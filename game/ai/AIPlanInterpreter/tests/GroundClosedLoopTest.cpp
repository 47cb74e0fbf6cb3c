// Bots driving the landed vehicle parts: a control-object body with an
// engine of car or tank type reading throttle and yaw and four driven
// wheels (parts with engine grip, as the vehicle benchmark builds them; the
// car's front pair hangs under a bundle the yaw input turns), on
// a flat patch terrain, the physics stepped at 1/30 s as the server's tick steps
// it. The bot's record mirrors the body every tick; the bot's inputs go to
// the body's control object as a seated player's.

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "engine/world/objects/RotationalBundle.h"
#include "game/ai/AIBotActionPlan/actions/BAPLookActions.h"
#include "game/ai/AIPlanInterpreter/CarEntries.h"
#include "game/ai/AIPlanInterpreter/TankEntries.h"
#include "game/ai/AIPlanInterpreter/tests/VehicleLoop.h"

namespace {

using namespace vehicleloop;

// Both vehicles start at (500, 500) facing +z; a point counts as reached
// within the removal distance of 3 units, and every point within 3 minutes
// of game time (5400 ticks).
constexpr float kRemoval = 3.0f;
constexpr int kBound = 30 * 180;

// A bot at the end of its path: every point reached finishes its move.
class PathBotDouble : public BotMain {
public:
    using BotMain::BotMain;
    bool reachedEndOfPath() const override { return endOfPath; }
    bool endOfPath = false;
};

struct VehicleSpec {
    int engineType;
    float maxYaw;      // the engine's maximum yaw rotation
    float mass;
    float wheelX, wheelZ;
    // The front wheels hang under a bundle turned by the yaw input up to
    // this angle either way (degrees), as a car steers; 0 for none.
    float steering = 0.0f;
};

class GroundClosedLoopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startEngineOnce(); }

    void SetUp() override
    {
        ASSERT_TRUE(scene.start());
        world.player.setIsAlive(true);
        world.timer.increase = kDt;
        bot->setCurrentEquipment(record.handle);
        bot->endOfPath = true;
        for (io::PlayerInputMap n : {io::PIYaw, io::PIThrottle, io::PIRoll, io::PIPitch})
            bot->getInput().setEnabled(n, true);
        map.boxMin = Pos2(0, 0);
        map.boxMax = Pos2(kWorldSize, kWorldSize);
    }
    void TearDown() override
    {
        if (body)
            destroyVehicle(body);
        if (steeringTemplate)
            steeringTemplate->release();
        if (engineTemplate)
            engineTemplate->release();
        if (pcoTemplate)
            pcoTemplate->release();
        scene.stop();
    }

    // The body at (x, z), nose along +z, wheels on the ground.
    void build(const VehicleSpec& spec, float x, float z)
    {
        pcoTemplate = new mw::PlayerControlObjectTemplate();
        body = new mw::PlayerControlObject(pcoTemplate);
        withPhysics(body, Vec3(1.0f, 0.5f, 2.0f), 2.3f, spec.mass, mw::PGFContactGrip);
        const float y = geom::terrainBase->getHeight(x, z) + 0.9f;
        body->setAbsolutePosition(Vec3(x, y, z));
        mw::physicsNodeManager->addPhysicsNode(body->m_physicsNode);
        mw::responsePhysicsManager->addObject(body);

        engineTemplate = new mw::EngineTemplate();
        engineTemplate->setEngineType(spec.engineType);
        engineTemplate->setNumberOfGears(4);
        engineTemplate->setInputToRoll(io::PIThrottle);
        engineTemplate->setInputToYaw(io::PIYaw);
        engineTemplate->setMaxRotation(Vec3(spec.maxYaw, 0.0f, 1.0f));
        engineTemplate->setMinRotation(Vec3(-spec.maxYaw, 0.0f, -1.0f));
        engineTemplate->setAcceleration(Vec3(100.0f, 0.0f, 2.0f));
        engineTemplate->setAutomaticReset(true);
        engine = new mw::Engine(engineTemplate);
        body->addChild(engine);
        engine->init();
        if (spec.steering > 0.0f) {
            // The front axle: the engine's first child entry places it.
            steeringTemplate = new mw::RotationalBundleTemplate();
            steeringTemplate->setInputToYaw(io::PIYaw);
            steeringTemplate->setMaxRotation(Vec3(spec.steering, 0.0f, 0.0f));
            steeringTemplate->setMinRotation(Vec3(-spec.steering, 0.0f, 0.0f));
            steeringTemplate->setMaxSpeed(Vec3(spec.steering, 0.0f, 0.0f));
            steeringTemplate->setAcceleration(Vec3(100.0f, 0.0f, 0.0f));
            steeringTemplate->setAutomaticReset(true);
            engineTemplate->addTemplate("FrontAxle");
            engineTemplate->setPosition(Vec3(0.0f, -0.5f, spec.wheelZ), 0);
            steering = new mw::RotationalBundle(steeringTemplate);
            steering->init();
            steering->setChildId(0);
            engine->addChild(steering);
        }
        for (int w = 0; w < 4; ++w) {
            auto* wheel = new mw::Object();
            wheel->init();
            withPhysics(wheel, Vec3(0.15f, 0.4f, 0.4f), 0.6f, 50.0f, mw::PGFEngineGrip);
            const float x = w % 2 ? spec.wheelX : -spec.wheelX;
            if (steering && w / 2) {
                steering->addChild(wheel);
                wheel->setRelativePosition(Vec3(x, 0.0f, 0.0f));
            } else {
                engine->addChild(wheel);
                wheel->setRelativePosition(Vec3(x, -0.5f, w / 2 ? spec.wheelZ : -spec.wheelZ));
            }
        }
        body->init();
        engine->handleMessage(static_cast<mw::TemplateMessage>(4), nullptr); // start, as a seated driver does
        record.mobile->m_turnRadius = 8.0f;
        record.mobile->m_maxSpeed = 12.0f;
        record.body->radius = 2.3f;
        mirror();
    }

    void mirror() { vehicleloop::mirror(record, body); }

    // One server tick: the bot's step, its inputs to the seated position,
    // the vehicle's update and the physics.
    void tick(BAPEntry& entry, BotScript* statement, bool& success, bool& finished)
    {
        mirror();
        success = true;
        finished = false;
        entry.execute(statement, bot.get(), success, finished);
        engine->handlePlayerInput(nullptr, bot->getInput(), kDt);
        if (steering) {
            steering->handlePlayerInput(nullptr, bot->getInput(), kDt);
            steering->handleUpdate(kDt, 0);
        }
        scene.step(engine);
    }

    // Drives with entry to goal; the ticks it took, -1 past the bound. The
    // ticks spent in a manoeuvre state add up in manoeuvres.
    int driveTo(BAPEntry& entry, const Pos2& goal)
    {
        PointMove move(goal, kRemoval);
        bool success = false, finished = false;
        for (int ticks = 1; ticks <= kBound; ++ticks) {
            tick(entry, &move, success, finished);
            manoeuvres += move.getStatus() != 0;
            EXPECT_TRUE(onTerrain());
            if (finished) {
                EXPECT_TRUE(success);
                EXPECT_LT(std::hypot(where().x - goal.x, where().y - goal.y), kRemoval + 1.0f);
                return ticks;
            }
        }
        return -1;
    }

    Pos2 where() const { return Pos2(body->getAbsolutePosition().x, body->getAbsolutePosition().z); }
    bool onTerrain() const
    {
        const Pos2 p = where();
        return p.x > 0 && p.y > 0 && p.x < kWorldSize && p.y < kWorldSize;
    }

    test::AIMainStub aiMain;
    bottest::BotWorld world{1};
    MapDouble map;
    Car record{world.pool, Vec3(500.0f, 0.0f, 500.0f)};
    std::unique_ptr<PathBotDouble> bot = world.makeBot<PathBotDouble>(2);
    Scene scene;
    mw::PlayerControlObjectTemplate* pcoTemplate = nullptr;
    mw::PlayerControlObject* body = nullptr;
    mw::EngineTemplate* engineTemplate = nullptr;
    mw::Engine* engine = nullptr;
    mw::RotationalBundleTemplate* steeringTemplate = nullptr;
    mw::RotationalBundle* steering = nullptr;
    int manoeuvres = 0;
};

TEST_F(GroundClosedLoopTest, TankReachesAPointAheadAsideAndOneBehind)
{
    build({6, 1.0f, 1500.0f, 1.2f, 1.6f}, 500.0f, 500.0f);
    EntryTankMoveTo entry;
    // 80 ahead and 30 aside; then behind it, through the manoeuvre states.
    const int ahead = driveTo(entry, Pos2(530.0f, 580.0f));
    const int manoeuvresAhead = manoeuvres;
    const int behind = driveTo(entry, Pos2(530.0f, 520.0f));
    RecordProperty("ticks_ahead", ahead);
    RecordProperty("ticks_behind", behind);
    EXPECT_GT(ahead, 0);
    EXPECT_GT(behind, 0);
    EXPECT_GT(manoeuvres - manoeuvresAhead, 0) << "the point behind takes a manoeuvre";
}

// The car's engine never turns its wheels by its yaw (only a differential
// engine steers): without the steered front axle it keeps its heading.
TEST_F(GroundClosedLoopTest, CarWithoutSteeredAxleKeepsItsHeading)
{
    build({2, 30.0f, 1200.0f, 0.9f, 1.4f}, 500.0f, 500.0f);
    EntryCarMoveTo entry;
    PointMove move(Pos2(560.0f, 520.0f), kRemoval);
    bool success = false, finished = false;
    for (int ticks = 0; ticks < 30 * 20 && !finished; ++ticks)
        tick(entry, &move, success, finished);
    const Vec3 f = body->getAbsoluteTransformation().getRow(2);
    EXPECT_GT(f.z / std::hypot(f.x, f.z), 0.99f) << "heading " << f.x << "/" << f.z;
}

// Built as the demo's scout car: its front wheels on a bundle the yaw turns
// up to 30 degrees. Ahead, then 60 aside, then behind it.
TEST_F(GroundClosedLoopTest, SteeredCarReachesAPointAheadAsideAndOneBehind)
{
    build({2, 30.0f, 1200.0f, 0.9f, 1.4f, 30.0f}, 500.0f, 500.0f);
    EntryCarMoveTo entry;
    const int ahead = driveTo(entry, Pos2(500.0f, 580.0f));
    const int aside = driveTo(entry, Pos2(560.0f, 600.0f));
    const int behind = driveTo(entry, Pos2(540.0f, 540.0f));
    RecordProperty("ticks_ahead", ahead);
    RecordProperty("ticks_aside", aside);
    RecordProperty("ticks_behind", behind);
    EXPECT_GT(ahead, 0);
    EXPECT_GT(aside, 0);
    EXPECT_GT(behind, 0);
}

TEST_F(GroundClosedLoopTest, TankTurnsOnTheSpotToAHeading)
{
    build({6, 1.0f, 1500.0f, 1.2f, 1.6f}, 500.0f, 500.0f);
    EntryTankTurnTo entry;
    const float tolerance = 0.1f; // radians
    // Turned on the spot or on a tight arc, the tank reaches each heading
    // within the tolerance in at most a minute of game time (it is not
    // asked to stay there: it lets go and coasts).
    for (float degrees : {120.0f, -60.0f}) {
        const float r = degrees * 0.017453292f;
        const Vec3 wanted(std::sin(r), 0.0f, std::cos(r));
        BAPATurnTowardsDirection turn(wanted, tolerance, nullptr, 0, 1);
        auto error = [&] {
            const Vec3 f = body->getAbsoluteTransformation().getRow(2);
            return std::acos(std::clamp((f.x * wanted.x + f.z * wanted.z) / std::hypot(f.x, f.z), -1.0f, 1.0f));
        };
        bool success = false, finished = false;
        int ticks = 0;
        while (error() > tolerance && ticks < 30 * 60) {
            tick(entry, &turn, success, finished);
            ++ticks;
            ASSERT_FALSE(finished);
            ASSERT_TRUE(onTerrain());
        }
        EXPECT_LE(error(), tolerance) << degrees << " degrees after " << ticks << " ticks";
        RecordProperty(degrees > 0 ? "ticks_right" : "ticks_left", ticks);
    }
}

} // namespace
