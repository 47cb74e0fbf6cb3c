#pragma once
// The ballistic aimer as the AI knowledge reaches it: the action-plan
// library's aimer behind this face, made by the factory that library
// registers while it lives. Null factory: no aimer, and a lobbed shot finds
// no way.

#include "core/math/Vec.h"

namespace vorn::qz::ai {

class IAimer {
public:
    virtual ~IAimer() = default;

    // The projectile's drag k, 1 / k (0 for no drag), the signed gravity and
    // the muzzle speed.
    virtual void setBallistics(float drag, float inverseDrag, float gravity, float exitVelocity) = 0;
    // The target relative to the projectile origin at a game time; false
    // when the sample is refused.
    virtual bool addTargetSample(const mox2::Vec3& position, const mox2::Vec3& velocity, float time) = 0;
    // False when no launch direction reaches the target.
    virtual bool getFiringDirection(float time, float precision, bool indirect, mox2::Vec3& direction,
                                    mox2::Vec3& aimPoint, float* impactTime) = 0;
    // Half the flight time of the last trajectory step of the search.
    virtual float getVerticalExtreme() const = 0;

    using Factory = IAimer* (*)();
    // Registered by the action-plan library; null while it is absent.
    static inline Factory factory = nullptr;
};

} // namespace vorn::qz::ai
