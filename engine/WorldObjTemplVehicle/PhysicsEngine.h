#pragma once
// The physics node of an engine. It takes the engine speed, gear, steering
// and blade angle the engine object writes each update and turns them into
// thrust on the vehicle's root body (propellers, jets, screws, rotors); for
// wheel drive it answers the wheels' friction with the drive ratio and the
// per-side engine speed and keeps the mean of the loads they report. It
// never moves itself: its step replaces the rigid body's.

#include "engine/world/faces/IEngineDrive.h"
#include "engine/world/physics/PhysicsNode.h"

namespace vorn::mox2::world {

class EngineTemplate;
class IObjectTemplate;

class PhysicsEngine : public PhysicsNode, public IEngineDrive {
public:
    PhysicsEngine() = default;
    explicit PhysicsEngine(IObject*) {}

    IBase* queryInterface(unsigned int iid) const override;
    int addRef() override { return PhysicsNode::addRef(); }
    int release() override { return PhysicsNode::release(); }

    void init(const IObjectTemplate* t);
    void enterPush() {}
    float getAirDensity(float height);
    float getCurrentRatio() override;
    float getCurrentTorque();
    float getCurrentDifferentialRPM(float side) override;
    float feedbackLoop(Vec3 force, const Vec3& axis) override;
    float forceIntoEngine(float x);
    void updatePhysics(float dt) override;
    bool getBraking() override { return m_braking; }
    float getGearChangeTimer() override { return m_gearChangeTimer; }

    const EngineTemplate* m_engineTemplate = nullptr;
    float m_rpm = 0.0f;
    float m_feedbackRpm = 0.0f;
    float m_previousFeedbackRpm = 0.0f;
    float m_feedbackCount = 0.0f;
    float m_steering = 0.0f;
    float m_bladeAngle = 0.0f;
    bool m_braking = false;
    float m_gearChangeTimer = 1.0f;
    int m_currentGear = 1;

private:
    // The engine template of the owner, looked up afresh.
    const EngineTemplate* currentTemplate() const;
    unsigned engineType() const;
    void spinChildren(float thrust, float airFlow);
};

static_assert(sizeof(PhysicsEngine) <= kPhysicsNodeBlockSize, "PhysicsEngine must fit a block of the node pool");

} // namespace vorn::mox2::world
