#pragma once
// Helicopter bots for the flight tests: a real bot (BotWorld) whose current
// equipment is a helicopter record (side 1) with a motion view the test
// sets, a mobility template with the minimum altitude and an aircraft
// control template that maps throttle, turn, roll and pitch to the fixed
// inputs; the four drive inputs are enabled. Ground and water are the same
// for the AI's environment and the level's terrain. The planes' tests fly
// the same records as planes; both aim with a gun the test places and an
// aircraft aim statement that answers as scripted.

#include <cstdint>
#include <list>
#include <string>
#include <memory>
#include <vector>

#include "engine/world/tests/TerrainFake.h"
#include "game/ai/AIBase/interfaces/IAIDebugRenderer.h"
#include "game/ai/AIBot/tests/BotWorld.h"
#include "game/ai/AIBotActionPlan/actions/BAPAimActions.h"
#include "game/ai/AIKnowledge/Weapon.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "game/ai/AIPlanInterpreter/heli/GenericMoveControl.h"
#include "game/ai/AIPlanInterpreter/heli/HeliAnalysis.h"

namespace helitest {

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;
namespace io = vorn::mox2::io;

constexpr std::uint32_t kHeli = 1u << ITUnit | 1u << ITAir | 1u << ITAirHeli;

class MotionView : public test::MobileViewStub {
public:
    using test::MobileViewStub::MobileViewStub;
    Vec3 getSpeed() override { return velocity; }
    Vec3 getRotationalSpeed() override { return rotation; }
    void getPositionEstimate(Vec3& out) override { out = estimate; }
    Vec3 velocity;
    Vec3 rotation;
    Vec3 estimate;
};

struct Helicopter {
    Helicopter(knowledgetest::PoolScope& pool, std::uint32_t types = kHeli, float minAlt = 30.0f)
        : aiTemplate("heli"), record(&ai, types, 1.0f, 0.0f, 0.0f)
    {
        mobile = new AITemplateMobile();
        mobile->m_minAlt = minAlt;
        mobile->m_vehicleNumber = 0;
        aiTemplate.addPlugIn(mobile);
        auto* controls = new AITemplateControlInfo3d();
        controls->m_driveThrottleControl = io::PIThrottle;
        controls->m_driveTurnControl = io::PIYaw;
        controls->m_driveRollControl = io::PIRoll;
        controls->m_drivePitchControl = io::PIPitch;
        aiTemplate.addPlugIn(controls);
        ai.m_aiTemplate = &aiTemplate;
        view = new MotionView(&record);
        record.addPlugIn(view);
        handle = pool.pool().allocateHandle(&record);
        ai.handles[1] = static_cast<int>(handle);
    }
    // Rows side, up, forward as given (not normalised).
    void frame(const Vec3& side, const Vec3& up, const Vec3& forward)
    {
        ai.transformation.setRow(0, side);
        ai.transformation.setRow(1, up);
        ai.transformation.setRow(2, forward);
    }
    // Level, nose along forward (horizontal, unit).
    void heading(const Vec3& forward) { frame(Vec3(forward.z, 0.0f, -forward.x), Vec3(0, 1, 0), forward); }

    knowledgetest::FakeAIObject ai;
    AITemplate aiTemplate;
    InformationReal record;
    AITemplateMobile* mobile;
    MotionView* view; // owned by the record
    AIHandle handle = kNoHandle;
};

struct HeliWorld {
    HeliWorld()
    {
        world.environment.water = -1000.0f;
        world.player.setIsAlive(true);
        addBot();
    }

    // A bot in a helicopter of its own.
    BotMain& addBot(std::uint32_t types = kHeli)
    {
        helis.push_back(std::make_unique<Helicopter>(world.pool, types));
        bots.push_back(world.makeBot(static_cast<unsigned>(bots.size())));
        BotMain& b = *bots.back();
        b.setCurrentEquipment(helis.back()->handle);
        for (io::PlayerInputMap n : {io::PIYaw, io::PIPitch, io::PIRoll, io::PIThrottle})
            b.getInput().setEnabled(n, true);
        return b;
    }
    void setGround(float height)
    {
        world.environment.ground = height;
        terrain.height = height;
    }
    // The drive inputs in the order throttle, turn, roll, pitch.
    std::vector<float> drive(std::size_t i = 0)
    {
        const io::PlayerInput& in = bots[i]->getInput();
        return {in.value(io::PIThrottle), in.value(io::PIYaw), in.value(io::PIRoll), in.value(io::PIPitch)};
    }
    // Every drive input set to 9, to see which ones a step writes.
    void markDrive(std::size_t i = 0)
    {
        for (io::PlayerInputMap n : {io::PIYaw, io::PIPitch, io::PIRoll, io::PIThrottle})
            bots[i]->getInput().setInput(n, 9.0f);
    }

    Helicopter& heli(std::size_t i = 0) { return *helis[i]; }
    BotMain& bot(std::size_t i = 0) { return *bots[i]; }

    bottest::BotWorld world{1};
    worldtest::FakeTerrain terrain{0.0f};
    std::vector<std::unique_ptr<Helicopter>> helis;
    // Last, so that the bots go first and take their analysers with them.
    std::vector<std::unique_ptr<BotMain>> bots;
};

// Notes the debug lines drawn while it lives.
class LineRecorder : public IAIDebugRenderer {
public:
    void renderLine(const Vec3& from, const Vec3& to, unsigned colour, float width) override
    {
        lines.push_back({from, to, colour, width});
    }
    void renderSphereOutline(const Vec3&, float, unsigned, float) override {}
    void renderAreaLineStrip(const std::list<Vec3>&, unsigned, float, float) override {}
    void renderText(const Vec3&, const std::string&, unsigned, float) override {}
    bool reset() override { return true; }
    struct Line {
        Vec3 from, to;
        unsigned colour;
        float width;
    };
    std::vector<Line> lines;
};

// A weapon without a world weapon behind it, at a place the test sets.
class HeliGun : public WeaponKnown<WeaponFireArm> {
public:
    explicit HeliGun(WeaponTemplate* t) : WeaponKnown(nullptr, t) {}
    bool update() override { return true; }
    bool isReadyToFire() override { return true; }
    Vec3 getProjectileOrigin() override { return Vec3(0.0f, 0.0f, 1.0f); }
};

// Answers the aim as scripted and notes what it was asked with.
class ScriptedAim : public BAPAAimAt3d {
public:
    ScriptedAim() : BAPAAimAt3d(Vec3(), new BAPConFalse(), 0, 1, 0.0f, 0.0f) {}
    int getAimAtType() override { return 0; }
    bool getVectorToTarget(const Vec3& from, Vec3& out) override
    {
        out = toTarget;
        this->from = from;
        return hasVector;
    }
    bool getAimVec(const Mat4& transform, const Vec3& origin, const Vec3& velocity, Vec3& aimVec, float precision,
                   float drag, float exit, float gravity, bool indirect) override
    {
        calls.push_back({transform.getPosition(), origin, velocity, precision, drag, exit, gravity, indirect});
        aimVec = solution;
        return solves;
    }
    struct Call {
        Vec3 weapon, origin, velocity;
        float precision, drag, exit, gravity;
        bool indirect;
    };
    std::vector<Call> calls;
    bool solves = true;
    Vec3 solution{3.0f, 0.5f, 4.0f};
    bool hasVector = true;
    Vec3 toTarget{0.0f, -0.2f, 20.0f};
    Vec3 from;
};

// The manoeuvre of a built-in controller by id, with the bot set.
template <class M>
M& moveOf(GenericMoveControl& control, int id, Bot& bot)
{
    auto& move = dynamic_cast<M&>(*control.findMove(id));
    move.bot = &bot;
    return move;
}

} // namespace helitest
