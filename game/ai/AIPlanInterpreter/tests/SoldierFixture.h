#pragma once
// A soldier as the infantry controls and entries read him: an AI object
// with a control-info plug-in (look inputs PIMouseLookY and PIMouseLookX,
// unit gains, throttle sensitivity 4) and a mobile template (top speed 4),
// a record of his side with mobile and control-info views, and a player
// input with every input settable.

#include <memory>

#include "game/ai/AIBase/Bot.h"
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
    int getSoldierPose() override { return pose; }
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

} // namespace soldiertest
