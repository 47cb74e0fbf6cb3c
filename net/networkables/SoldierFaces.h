#pragma once
// What the soldier networkable reads and writes of a soldier and of the seat
// it sits in. The soldier and seat classes live above the network library
// and implement these faces; a soldier networkable whose object does not
// offer INetworkedSoldier stays inert.

#include <cstdint>

#include "core/classes/IBase.h"

namespace vorn::mox2::world {

class IObject;

class INetworkedSoldier {
public:
    virtual ~INetworkedSoldier() = default;

    // Look angles in degrees: vertical `m_aimPitch`, horizontal `m_aimYaw`.
    virtual float getAimPitch() const = 0;
    virtual void setAimPitch(float degrees) = 0;
    virtual float getAimYaw() const = 0;
    virtual void setAimYaw(float degrees) = 0;
    // Quantised movement inputs, -127..127: "c_PIYaw" `m_strafeRamp`,
    // "c_PIThrottle" `m_throttleRamp`.
    virtual std::int8_t getStrafeRamp() const = 0;
    virtual void setStrafeRamp(std::int8_t value) = 0;
    virtual std::int8_t getThrottleRamp() const = 0;
    virtual void setThrottleRamp(std::int8_t value) = 0;
    // Stance blend `m_strafeTwist`, within -1..1.
    virtual float getStrafeTwist() const = 0;
    virtual void setStrafeTwist(float value) = 0;
    // The moving object the soldier stands on (`m_carrier`), null for none.
    virtual IObject* getCarrier() const = 0;
    // `m_isDead`: set once when the soldier dies.
    virtual bool isDead() const = 0;
    // The fastest the soldier moves by his own legs with the kit he carries
    // (m/s): what a client's reports of him may add to where the server has
    // him, second by second.
    virtual float getTopSpeed() const = 0;

    // Entries 0 (lower body) and 1 (upper body) of `m_animationInstances`:
    // the current state index (-1 for none), and a switch to a state that
    // keeps the previous animation for blending.
    virtual int getCurrentState(int instance) const = 0;
    virtual void setCurrentState(int instance, int state) = 0;
    // The number of states N of the active animation state machine.
    virtual int getActiveStateCount() const = 0;

    // -1 for none.
    virtual int getActiveItemIndex() const = 0;
    // 13 bits used: 4 parachuting, 5 zoomed, 7 alternative fire inhibited,
    // 8-12 recoil state.
    virtual std::uint16_t getStateBits() const = 0;
    virtual void setStateBits(std::uint16_t bits) = 0;
    // Makes the item active (0 or less, or beyond the kit, disables it).
    virtual void enableItemForceNetwork(std::int8_t index) = 0;
};

class IPlayer;

inline constexpr unsigned int IID_ISeatObject = 50376;

// A seat a soldier can sit in.
class ISeatObject : public IBase {
public:
    // Seats the player's soldier.
    virtual void enter(IPlayer* player) = 0;
    // Takes the occupant off the seat.
    virtual void exit() = 0;
    // Bit 0x40: a seated soldier sends its look angles every frame and
    // takes only resets.
    virtual int getSeatFlags() const = 0;
};

} // namespace vorn::mox2::world
