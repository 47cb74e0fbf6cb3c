#pragma once
// What the fire arms networkable reads and writes of a fire arm: its
// magazines and their template values, its alternative weapon, its zoom and
// the two flags its own update acts on. The fire arm class lives above the
// network library and implements this face; a fire arms networkable whose
// object does not offer it stays inert.

#include <cstdint>
#include <vector>

namespace vorn::mox2::world {

class INetworkedFireArms {
public:
    virtual ~INetworkedFireArms() = default;

    // Rounds left in each magazine, the current one first.
    virtual std::vector<std::int32_t>& mags() = 0;
    // Template "magSize" (-1 none), "numOfMag" (-1 unlimited),
    // "dropClipOnReload".
    virtual int getMagSize() const = 0;
    virtual int getNumOfMag() const = 0;
    virtual bool getDropClipOnReload() const = 0;
    // Another fire arm, null when none.
    virtual INetworkedFireArms* getAlternativeWeapon() = 0;
    virtual void setZoom(bool zoomed) = 0;
    virtual bool isZoomed() const = 0;
    // The out-of-ammo flag `m_ejectRequested` (read and cleared by the fire
    // arm's update to start a reload) and the clip-in flag `m_clipLoaded`.
    virtual void setEjectRequested(bool value) = 0;
    virtual void setClipLoaded(bool value) = 0;
};

} // namespace vorn::mox2::world
