#pragma once
// A soldier as the infantry controls and entries read him: an AI object
// with a control-info plug-in (look inputs PIMouseLookY and PIMouseLookX,
// unit gains, throttle sensitivity 4) and a mobile template (top speed 4),
// a record of his side with mobile and control-info views, and a player
// input with every input settable. With a world object set, the AI object
// reads its place and pose from it as the game's AI objects do. Walks along
// points a test lays out stand in for the move statements.

#include <deque>
#include <memory>

#include "game/ai/AIBase/Bot.h"
#include "game/ai/AIBase/geometry/Pos2.h"
#include "game/ai/AIBotActionPlan/actions/BAPMoveActions.h"
#include "game/ai/AIKnowledge/AIObjectPlugIns.h"
#include "game/ai/AIKnowledge/AITemplate.h"
#include "game/ai/AIKnowledge/Information.h"
#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIKnowledge/tests/KnowledgeFakes.h"
#include "game/ai/AIKnowledge/tests/ViewStubs.h"
#include "io/input/PlayerInput.h"

namespace soldiertest {

using namespace vorn::qz::ai;
using vorn::mox2::Mat4;
using vorn::mox2::Vec3;
namespace io = vorn::mox2::io;

class SoldierAI : public knowledgetest::FakeAIObject {
public:
    int getSoldierPose() override { return world ? AIObject::getSoldierPose() : pose; }
    const Vec3& getPosition() override { return world ? AIObject::getPosition() : position; }
    const Mat4& getTransformation() override { return world ? AIObject::getTransformation() : transformation; }
    int pose = SPStanding;
};

class Mobile : public test::MobileViewStub {
public:
    using MobileViewStub::MobileViewStub;
    Vec3 getSpeed() override { return speed; }
    Vec3 speed;
};

// A yaw of angle radians (positive to the right, toward +x) at position.
inline Mat4 facing(float angle, const Vec3& position = Vec3())
{
    Mat4 m;
    m.setRow(0, Vec3(std::cos(angle), 0.0f, -std::sin(angle)));
    m.setRow(1, Vec3(0.0f, 1.0f, 0.0f));
    m.setRow(2, Vec3(std::sin(angle), 0.0f, std::cos(angle)));
    m.setRow(3, position);
    return m;
}

// Pitched up by angle radians.
inline Mat4 pitched(float angle)
{
    Mat4 m;
    m.setRow(0, Vec3(1.0f, 0.0f, 0.0f));
    m.setRow(1, Vec3(0.0f, std::cos(angle), -std::sin(angle)));
    m.setRow(2, Vec3(0.0f, std::sin(angle), std::cos(angle)));
    return m;
}

struct Soldier {
    explicit Soldier(knowledgetest::PoolScope& pool, int side = 1)
        : aiTemplate("soldier"), record(&ai, 0, 1.0f, 0.0f, 0.0f)
    {
        mobileTemplate = new AITemplateMobile();
        mobileTemplate->m_maxSpeed = 4.0f;
        aiTemplate.addPlugIn(mobileTemplate);
        control = new AITemplateControlInfo();
        control->m_throttleSensitivity = 4.0f;
        control->m_pitchSensitivity = 1.0f;
        control->m_rollSensitivity = 1.0f;
        control->m_pitchScale = 1.0f;
        control->m_rollScale = 1.0f;
        control->m_lookVerticalControl = io::PIMouseLookY;
        control->m_lookHorizontalControl = io::PIMouseLookX;
        aiTemplate.addPlugIn(control);
        ai.m_aiTemplate = &aiTemplate;
        ai.side = side;
        controlInfo.reset(new AIObjectControlInfo(&ai, control));
        ai.plugIns[AIOControlInfo] = controlInfo.get();
        mobile = new Mobile(&record);
        record.addPlugIn(mobile);
        view = new IPIControlInfo(&record);
        record.addPlugIn(view);
        handle = pool.pool().allocateHandle(&record);
        ai.handles[side] = static_cast<int>(handle);
        for (int i = 0; i < io::kPlayerInputCount; ++i)
            input.setEnabled(i, true);
    }

    SoldierAI ai;
    AITemplate aiTemplate;
    AITemplateMobile* mobileTemplate;
    AITemplateControlInfo* control;
    std::unique_ptr<AIObjectControlInfo> controlInfo;
    InformationReal record;
    Mobile* mobile;
    IPIControlInfo* view;
    AIHandle handle = kNoHandle;
    io::PlayerInput input;
};

// Every pose the same, so the pose component decides nothing by chance.
template <class Move>
void holdPose(Move& move, SoldierPose pose)
{
    move.setNormalPose(pose);
    move.setIncommingFirePose(pose);
    move.setDangerPose(pose);
}

// Holds while on is set.
class Switch : public BAPCondition {
public:
    explicit Switch(bool* on) : on(on) {}
    bool evaluate(Bot*) override { return *on; }
    int getConditionType() const override { return -1; }
    bool* on;
};

// A walk along points the test lays out; the second point is the head.
template <class Base>
class PointWalk : public Base {
public:
    explicit PointWalk(bool* broken) { this->m_breakCondition = new Switch(broken); }
    // The object move's base deletes it as well.
    ~PointWalk() override
    {
        delete this->m_breakCondition;
        this->m_breakCondition = nullptr;
    }
    bool execute(Bot*, bool& success, bool& finished) override
    {
        success = false;
        finished = true;
        return false;
    }
    vorn::mox2::Pos2* getFirstPoint() override { return &first; }
    vorn::mox2::Pos2* getFirstPointAndBox(vorn::mox2::Pos2&, vorn::mox2::Pos2&, Bot*) override { return &first; }
    vorn::mox2::Pos2* getSecondPoint(bool& valid) override
    {
        valid = !points.empty();
        return valid ? &points.front() : nullptr;
    }
    float getMaxPointRemovalDistance() const override { return removal; }
    void getNewPoints(Bot*) override
    {
        if (!points.empty())
            points.pop_front();
    }
    bool update(Bot*, int) override
    {
        ++updates;
        return false;
    }
    bool usesPathfinding() override { return true; }

    vorn::mox2::Pos2 first;
    std::deque<vorn::mox2::Pos2> points;
    float removal = 1.5f;
    int updates = 0;
};

} // namespace soldiertest
