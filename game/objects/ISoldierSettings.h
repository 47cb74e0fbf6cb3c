#pragma once
// The player's preferences a soldier takes over. An object is a soldier when
// its template's class id is CID_QZSoldierTemplate; the soldier implements
// this face beside IObject.

namespace vorn::mox2::world {

class ISoldierSettings {
public:
    virtual void setAutoReload(bool on) = 0;

protected:
    ~ISoldierSettings() = default;
};

} // namespace vorn::mox2::world
