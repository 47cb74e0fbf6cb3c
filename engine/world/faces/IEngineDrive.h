#pragma once
// What the wheel friction asks of the engine that drives a wheel: the drive
// ratio, the per-side engine speed, the braking flag and the gear-change
// timer, and where it reports the load on the drive. The vehicle part
// library's engine node implements it; the world only calls it.

#include <cstdint>

#include "core/classes/IBase.h"
#include "core/math/Vec.h"

namespace vorn::mox2::world {

inline constexpr std::uint32_t IID_IEngineDrive = 574001;
inline constexpr std::uint32_t CID_EngineTemplate = 38006;

class IEngineDrive : public IBase {
public:
    virtual float getCurrentRatio() = 0;
    virtual float getCurrentDifferentialRPM(float side) = 0;
    // Reports a load; answers the load value it folded into the feedback.
    virtual float feedbackLoop(Vec3 force, const Vec3& axis) = 0;
    virtual bool getBraking() = 0;
    virtual float getGearChangeTimer() = 0;
};

// The physical material values a contact mixes from its two materials.
class IMaterialPhysics {
public:
    virtual float getFrictionForMaterial(int material) = 0;
    virtual float getElasticityForMaterial(int material) = 0;
    virtual float getResistanceForMaterial(int material) = 0;

protected:
    ~IMaterialPhysics() = default;
};
// Filled by the materials library; while empty a contact keeps the
// friction, elasticity and resistance it had.
extern IMaterialPhysics* materialPhysics;

} // namespace vorn::mox2::world
