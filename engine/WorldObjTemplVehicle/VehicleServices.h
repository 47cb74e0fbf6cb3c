#pragma once
// What the vehicle parts reach above the world: the heat sources that
// heat-seeking weapons look for. The weapons library fills the slot; while
// it is empty an engine registers nowhere.

namespace vorn::mox2::world {

class IObject;

class IHeatManager {
public:
    virtual void addHeatSource(IObject* object, float strength) = 0;
    virtual void removeHeatSource(IObject* object) = 0;

protected:
    ~IHeatManager() = default;
};
extern IHeatManager* heatManager;

} // namespace vorn::mox2::world
