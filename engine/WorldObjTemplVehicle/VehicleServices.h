#pragma once
// What the vehicle parts reach above the world: the heat sources that
// heat-seeking weapons look for. The edition library fills the slot; while
// it is empty an engine registers nowhere.

#include "core/math/Vec.h"

namespace vorn::mox2::world {

class IObject;

class IHeatManager {
public:
    virtual void addHeatSource(IObject* object, float strength) = 0;
    virtual void removeHeatSource(IObject* object) = 0;
    virtual void clearHeatSources() = 0;
    // The strongest source seen from position, all round or along direction
    // (unit length); null when none.
    virtual IObject* getHeatSource(const Vec3& position) const = 0;
    virtual IObject* getHeatSource(const Vec3& position, const Vec3& direction) const = 0;

protected:
    ~IHeatManager() = default;
};
extern IHeatManager* heatManager;

} // namespace vorn::mox2::world
