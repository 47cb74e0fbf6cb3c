#pragma once
// Planes for the flight controller and plane entry tests: the helicopter
// world's bot and record flown as a plane (an air unit of no helicopter
// class) with a control-info view, the aircraft control template's limits
// (climb 0.3, roll 0.5) and unit regulator gains, a top speed of 60, and
// the AI clock at 1/30 s. The plane starts level at (0, 500, 0), nose along
// +z, over flat ground at 0.

#include "game/ai/AIKnowledge/InformationPlugIns.h"
#include "game/ai/AIPlanInterpreter/tests/HeliWorld.h"

namespace planetest {

using namespace helitest;

constexpr std::uint32_t kPlane = 1u << ITUnit | 1u << ITAir;

struct PlaneWorld : HeliWorld {
    PlaneWorld()
    {
        world.timer.increase = 1.0f / 30.0f;
        Helicopter& p = plane();
        p.record.m_types = kPlane;
        p.mobile->m_maxSpeed = 60.0f;
        controls = dynamic_cast<AITemplateControlInfo3d*>(p.aiTemplate.getPlugIn(AIOControlInfo));
        controls->m_maxClimbAngle = 0.3f;
        controls->m_maxRollAngle = 0.5f;
        controls->m_pitchSensitivity = controls->m_rollSensitivity = controls->m_yawSensitivity = 1.0f;
        controls->m_pitchLookAhead = controls->m_rollLookAhead = controls->m_yawLookAhead = 1.0f;
        controls->m_pitchScale = controls->m_rollScale = controls->m_yawScale = 1.0f;
        view = new IPIControlInfo(&p.record);
        p.record.addPlugIn(view);
        p.ai.position = Vec3(0.0f, 500.0f, 0.0f);
        p.heading(Vec3(0.0f, 0.0f, 1.0f));
        place();
    }
    Helicopter& plane() { return heli(); }
    io::PlayerInput& input() { return bot().getInput(); }
    // The transformation's position row follows the record's position.
    void place() { plane().ai.transformation.setRow(3, plane().ai.position); }

    AITemplateControlInfo3d* controls;
    IPIControlInfo* view; // owned by the record
};

} // namespace planetest
