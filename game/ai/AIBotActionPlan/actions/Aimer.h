#pragma once
// The ballistic aimer: the launch direction in which a projectile of given
// muzzle speed, gravity and drag meets a target predicted linearly from its
// latest sample, found by stepping the elevation and then halving the step.
// A plain value that owns nothing. Positions are relative to the projectile
// origin and velocities relative to the shooter; results come back in the
// same frame.

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class Aimer {
public:
    Aimer();

    // False (and nothing changes) for a sample not more than 0.001 s newer
    // than the last one; the first is always taken.
    bool addTargetSample(const mox2::Vec3& position, const mox2::Vec3& velocity, float time);
    // The search against the sampled target, at game time `time`. The aim
    // point receives the last prediction even on failure; the impact time is
    // a game time.
    bool getFiringDirection(float time, float precision, bool indirect, mox2::Vec3& direction,
                            mox2::Vec3& aimPoint, float* impactTime);
    void getPredictedTargetPosition(float time, mox2::Vec3& position) const;
    void getImpactPosition(mox2::Vec3& position, const mox2::Vec3& direction, float flightTime) const;
    // The closest approach of a shot fired along `direction` to the sampled
    // target; false when no approach lies ahead in time.
    bool getNearestImpactPoint(const mox2::Vec3& direction, mox2::Vec3& position, float& flightTime) const;
    // The search against a given target state, with an exponential drag
    // law above a drag of 0.01; the flight time is relative.
    bool aimAt(const mox2::Vec3& targetPosition, const mox2::Vec3& targetVelocity, float drag, float gravity,
               float exitVelocity, float precision, bool indirect, mox2::Vec3& direction, float* flightTime);
    float getVerticalExtreme() const { return m_verticalExtremeTime; }
    // Steps a shot in the vertical plane until it has covered the target
    // distance or flown 5 s.
    void iterationTargeting(float elevation, float startDistance, float startHeight, float targetDistance,
                            float timeStep, float& time, float& height);

    float m_drag = 0.0f;
    float m_inverseDrag = 0.0f; // 1 / m_drag, 0 without drag; written with it
    float m_gravity = 0.0f;     // signed: a shot's height gains g t^2 / 2
    float m_exitVelocity = 1.0f;
    float m_sampleTime = 0.0f;
    float m_lastSampleTime = 0.0f;
    mox2::Vec3 m_targetPosition;
    mox2::Vec3 m_targetVelocity;
    // History slots: every accepted sample fills them all, so the aimer in
    // effect keeps one sample.
    mox2::Vec3 m_firstPosition;
    mox2::Vec3 m_firstVelocity;
    mox2::Vec3 m_secondPosition;
    mox2::Vec3 m_secondVelocity;
    mox2::Vec3 m_firstChange;
    mox2::Vec3 m_secondChange;
    int m_sampleCount = 0;
    float m_verticalExtremeTime = 0.0f; // half the flight time of the search's last step
};

} // namespace vorn::qz::ai
