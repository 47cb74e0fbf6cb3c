#pragma once
// The soldier's small state words by name: the flags of its lower-body
// animation state, the state bits it sends to the clients and its pose.
// The values are those of the animation scripts and of the wire.

#include <cstdint>

namespace vorn::mox2::world {

// Flags of the soldier's current lower-body animation state, as the
// animation scripts set them on the state.
enum LowerBodyFlag : std::uint32_t {
    LB_WEAPONS_HIDDEN = 0x02,  // the carried item is put away
    LB_NO_AIMING = 0x04,       // the aim leaves the bones alone in third person; seated, no turn or strafe
    LB_SWIMMING = 0x08,        // in water: swimming speed, no jump, no aim pitch
    LB_CLIMBING = 0x10,        // on a ladder: climbing speed
    LB_CROUCHING = 0x20,       // pose crouching
    LB_LYING = 0x40,           // pose lying
    LB_TO_CROUCH_SPEED = 0x80, // blending toward the crouching speeds and camera
    LB_TO_LIE_SPEED = 0x100,   // blending toward the lying speeds and camera
};

// The soldier's 16 state bits, replicated by its networkable.
enum SoldierStateBit : std::uint16_t {
    SB_MOVING_FORWARD = 0x1,      // throttle ramp above 0
    SB_MOVING_BACKWARD = 0x2,     // throttle ramp below 0
    SB_STRAFING_NEGATIVE = 0x4,   // strafe ramp below 0
    SB_STRAFING_POSITIVE = 0x8,   // strafe ramp above 0
    SB_MOVEMENT = 0xF,            // the four movement bits
    SB_PARACHUTING = 0x10,        // the parachute is open
    SB_ZOOMED = 0x20,             // the active weapon is zoomed
    SB_ON_GROUND = 0x40,          // a ground contact this input frame
    SB_ALT_FIRE_INHIBITED = 0x80, // the active weapon's alternative fire is held back
    SB_RECOIL_STEP = 0x1F00,      // the recoil step, 0 to 31
};
// Shift of the recoil step inside the state bits.
inline constexpr int SB_RECOIL_STEP_SHIFT = 8;

// The word without the given bits.
constexpr std::uint16_t withoutStateBits(std::uint16_t word, unsigned int bits)
{
    return static_cast<std::uint16_t>(word & ~bits);
}

// The soldier's pose, from its lower-body flags: crouching wins over lying.
enum SoldierPose : int {
    POSE_STANDING = 0,
    POSE_CROUCHING = 1,
    POSE_LYING = 2,
};

} // namespace vorn::mox2::world
