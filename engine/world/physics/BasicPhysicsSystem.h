#pragma once
// The global physics settings object.

#include "core/classes/RefCounted.h"
#include "engine/world/faces/IPhysicsSystem.h"

namespace vorn::mox2::world {

class BasicPhysicsSystem : public RefCounted<IPhysicsSystem> {
public:
    IBase* queryInterface(unsigned int iid) const override;

    void update(float) override {}
    void setGravity(float gravity) override { m_gravity = gravity; }
    float getGravity() override { return m_gravity; }
    void setWind(Vec3 wind) override { m_wind = wind; }
    // Nothing moves the set wind into the current wind, so wind has no
    // effect on the simulation.
    Vec3 getWind() override { return m_currentWind; }
    void setAirDensityZeroAtHeight(float height) override { m_airDensityZeroAtHeight = height; }
    float getAirDensityZeroAtHeight() override { return m_airDensityZeroAtHeight; }
    std::string listProperties() override;

private:
    float m_gravity = -14.73f;
    Vec3 m_wind;
    Vec3 m_currentWind;
    float m_airDensityZeroAtHeight = 1000.0f;
};

} // namespace vorn::mox2::world
