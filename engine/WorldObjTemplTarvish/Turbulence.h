#pragma once
// A turbulence object sits under a vehicle's engine. While the engine runs
// and the object is within its template's height of the ground or water
// below, it asks the game to play ground effects there, chosen by the
// ground's material: more of them the lower it is. The game of a dedicated
// server plays none; the timing and the choice are the same everywhere.

#include "engine/WorldObjTemplTarvish/TarvishIds.h"
#include "engine/world/objects/Bundle.h"

namespace vorn::mox2::world {

class TurbulenceTemplate : public BundleTemplate {
public:
    std::uint32_t getClassID() const override { return CID_TurbulenceTemplate; }
    void* queryImplementation(unsigned int classId) override;
    IObject* createObject() const override;

    // The highest height above the surface that makes effects; 0 is off.
    float MaxHeight = 0.0f;
    // Height bands; 0 is off.
    int EffectGrades = 1;
    // Seconds between two bursts.
    float EffectFrequency = 0.0f;
    // The material that, with the ground's, chooses the effect.
    int EffectID = 388;
    // World-axis offsets of the effects from the object.
    float XOffset = 0.0f;
    float ZOffset = 0.0f;
};

class Turbulence : public Bundle {
public:
    explicit Turbulence(const TurbulenceTemplate* t);

    void handleUpdate(float dt, unsigned int frameFlags) override;
    void turbulate(const Vec3& position, float dt);

    const TurbulenceTemplate* turbulenceTemplate() const
    {
        return static_cast<const TurbulenceTemplate*>(m_template);
    }

    bool IsOn = true;
    float m_effectTimer = 0.0f;
    const IObjectTemplate* m_effectTemplate = nullptr;
};

} // namespace vorn::mox2::world
