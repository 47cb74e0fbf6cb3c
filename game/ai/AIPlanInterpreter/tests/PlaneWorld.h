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
        controls = makePlane(plane());
        view = static_cast<IPIControlInfo*>(plane().record.getPlugIn(IPTControlInfo));
    }
    // Flies the record as a plane: its type, top speed, control template
    // values and control-info view; level at (0, 500, 0) along +z.
    static AITemplateControlInfo3d* makePlane(Helicopter& p)
    {
        p.record.m_types = kPlane;
        p.mobile->m_maxSpeed = 60.0f;
        auto* c = dynamic_cast<AITemplateControlInfo3d*>(p.aiTemplate.getPlugIn(AIOControlInfo));
        c->m_maxClimbAngle = 0.3f;
        c->m_maxRollAngle = 0.5f;
        c->m_pitchSensitivity = c->m_rollSensitivity = c->m_yawSensitivity = 1.0f;
        c->m_pitchLookAhead = c->m_rollLookAhead = c->m_yawLookAhead = 1.0f;
        c->m_pitchScale = c->m_rollScale = c->m_yawScale = 1.0f;
        p.record.addPlugIn(new IPIControlInfo(&p.record));
        p.ai.position = Vec3(0.0f, 500.0f, 0.0f);
        p.heading(Vec3(0.0f, 0.0f, 1.0f));
        p.ai.transformation.setRow(3, p.ai.position);
        return c;
    }
    Helicopter& plane() { return heli(); }
    io::PlayerInput& input() { return bot().getInput(); }
    // The transformation's position row follows the record's position.
    void place() { plane().ai.transformation.setRow(3, plane().ai.position); }

    AITemplateControlInfo3d* controls;
    IPIControlInfo* view; // owned by the record
};

} // namespace planetest
