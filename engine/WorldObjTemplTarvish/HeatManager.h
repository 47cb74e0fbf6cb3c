#pragma once
// The objects that give off heat, each with its strength, and the answer to
// which of them a heat seeker at a point sees most strongly, all round or
// in a direction. Engines enter and leave as their vehicles are taken, left,
// damaged and destroyed; heat-seeking projectiles ask every update. The
// manager holds no reference: an object leaves before it goes.

#include <map>

#include "core/math/Vec.h"
#include "engine/WorldObjTemplVehicle/VehicleServices.h"

namespace vorn::mox2::world {

class HeatManager : public IHeatManager {
public:
    // The program's one manager; the edition module puts it into the slot.
    static HeatManager& instance();

    // Enters the object, or gives an entered one the new heat.
    void addHeatSource(IObject* object, float heat) override;
    void removeHeatSource(IObject* object) override;
    void clearHeatSources() override;
    // The strongest source by heat / d²; a source at the point wins at once.
    IObject* getHeatSource(const Vec3& position) const override;
    // The strongest by clamped cosine × heat / d² seen along direction.
    IObject* getHeatSource(const Vec3& position, const Vec3& direction) const override;

    std::size_t size() const { return m_sources.size(); }

private:
    // Ordered by object identity: the first of equals stays chosen.
    std::map<IObject*, float> m_sources;
};

} // namespace vorn::mox2::world
