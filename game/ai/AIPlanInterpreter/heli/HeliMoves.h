#pragma once
// The helicopter manoeuvres. Each writes the four drive inputs that the
// helicopter's aircraft control template names (throttle, turn, roll,
// pitch) into the bot's input record, from the helicopter's frame (side
// axis S, forward axis F, position P), its motion and its analysers; it may
// hand over to another manoeuvre of its controller by moveId, which then
// becomes the bot's current one. A bot without a vehicle record makes every
// entry test false and every step a no-op. Parameters are 32-bit floats
// under the names the tuning tree uses; their values come from the move
// sets (HeliMoveSets.cpp).

#include "game/ai/AIPlanInterpreter/heli/GenericMoveControl.h"

namespace vorn::qz::ai {

// The ids of the manoeuvres in their controller's map.
enum HeliMoveId : std::int32_t {
    HMUp = 0,
    HMDown = 1,
    HMForward = 2,
    HMLeft = 4,
    HMRight = 5,
    HMStabilize = 7,
    HMStop = 8,
    HMDefault = 10,
    HMAim = 11,
    // In no built-in set.
    HMBackward = 12,
    HMAvoidCollision = 13,
};

// Shared steps of every manoeuvre.
class HeliMove : public Generic_Move {
public:
    using Generic_Move::Generic_Move;

    bool evaluateExit(mox2::Vec3) override { return true; }

protected:
    // The helicopter as one call reads it (HeliMoves.cpp).
    struct Heli;
    // The common start of an entry test: score 0, the helicopter, the
    // debug line to the target when there is one.
    Heli beginEntry(const mox2::Vec3& target);
    // The common start of a step: made current when asked, the helicopter,
    // the debug line to the target when there is one.
    Heli beginStep(const mox2::Vec3& target, bool setCurrent);
    // Records this as the bot's current manoeuvre.
    void becomeCurrent();
    // Runs manoeuvre id with point q, made current; false when the set
    // lacks it.
    bool handOver(std::int32_t id, const mox2::Vec3& q);
    void drawEval(const mox2::Vec3& from, const mox2::Vec3& to) const;
    void drawExec(const mox2::Vec3& from, const mox2::Vec3& to) const;
};

// The fallback: climbs below the minimum altitude, else flies on ahead.
class HeliMove_Default : public HeliMove {
public:
    HeliMove_Default() : HeliMove("Default", HMDefault) {}
    bool evaluateEntry(mox2::Vec3) override { return false; }
    void execute(mox2::Vec3 target, bool setCurrent) override;
};

// Neutral controls until the three rotation speeds have settled.
class HeliMove_Stabilize : public HeliMove {
public:
    HeliMove_Stabilize() : HeliMove("Stabilize", HMStabilize) {}
    bool evaluateEntry(mox2::Vec3) override;
    bool evaluateExit(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float PitchRotLimit = 0.0f;
    float YawRotLimit = 0.0f;
    float RollRotLimit = 0.0f;
};

// Brakes, turning towards the target's side, until slow enough.
class HeliMove_Stop : public HeliMove {
public:
    HeliMove_Stop() : HeliMove("Stop", HMStop) {}
    bool evaluateEntry(mox2::Vec3) override { return false; }
    bool evaluateExit(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float StopSpeed = 0.0f;
    float DotLimit = 0.0f; // tuned, not read
    float forLimitInv = 0.0f;
    float forLimit = 0.0f;
};

class HeliMove_Up : public HeliMove {
public:
    HeliMove_Up() : HeliMove("Up", HMUp) {}
    bool evaluateEntry(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float ClimbDotLimit = 0.0f;
    float Rot_Speed_Limit = 0.0f;
};

class HeliMove_Down : public HeliMove {
public:
    HeliMove_Down() : HeliMove("Down", HMDown) {}
    bool evaluateEntry(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float Dotlimit = 0.0f;
    float LandingAlt = 0.0f; // tuned, not read
    float CloseEnoughToLand = 0.0f;
    float SpeedLimit = 0.0f;
    float Pitch_Limit = 0.0f;
};

// Cruise and brake towards the target, with a terrain look-ahead.
class HeliMove_Forward : public HeliMove {
public:
    HeliMove_Forward() : HeliMove("Forward", HMForward) {}
    bool evaluateEntry(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float max_height = 0.0f;
    float MaxLimit = 0.0f;
    float ForwardLimitMax = 0.0f;
    float ForwardLimitMin = 0.0f;
    float ForwardLimitInv = 0.0f;
    float Div_LimitMax = 0.0f;
    float Div_LimitMin = 0.0f;
    float Div_Factor = 0.0f; // 0 is raised to 1 at use, and kept
    float Accel_Limit = 0.0f;
    float ProjScale1 = 0.0f;
    float ProjScale2 = 0.0f;
    float ProjScale3 = 0.0f;
    float HeightLim = 0.0f;
    float Min_speed = 0.0f;
    float Acceptable_height = 0.0f;
};

// Turning on the spot towards a target off the nose; Right mirrors Left.
class HeliMove_Side : public HeliMove {
public:
    using HeliMove::HeliMove;
    bool evaluateEntry(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float MaxLimit = 0.0f;
    float PitchLimit = 0.0f;
    float RollLimit = 0.0f;
    float FullTurnLimit = 0.0f; // tuned, not read
    float RotSpeedLimit = 0.0f;

protected:
    virtual bool sideTest(float w, float forward) const = 0;
    // The turn input for the yaw rotation speed.
    virtual float turnFor(float yawRate) const = 0;
};

class HeliMove_Left : public HeliMove_Side {
public:
    HeliMove_Left() : HeliMove_Side("Left", HMLeft) {}

protected:
    bool sideTest(float w, float forward) const override { return w < MaxLimit || (forward <= 0.0f && w < 0.1f); }
    float turnFor(float yawRate) const override;
};

class HeliMove_Right : public HeliMove_Side {
public:
    HeliMove_Right() : HeliMove_Side("Right", HMRight) {}

protected:
    bool sideTest(float w, float forward) const override { return w > MaxLimit || (forward <= 0.0f && w > 0.0f); }
    float turnFor(float yawRate) const override;
};

// Holds a firing posture along an aim vector relative to the helicopter;
// started by the aiming call only.
class HeliMove_Aim : public HeliMove {
public:
    HeliMove_Aim() : HeliMove("Aim", HMAim) {}
    bool evaluateEntry(mox2::Vec3) override { return false; }
    void execute(mox2::Vec3 aim, bool setCurrent) override;

    float DownLimit = 0.0f;
    float Forward_Lim_Max = 0.0f;
};

class HeliMove_Backward : public HeliMove {
public:
    HeliMove_Backward() : HeliMove("Backward", HMBackward) {}
    bool evaluateEntry(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float close_dist = 0.0f; // tuned, not read
    float PitchLimit = 0.0f; // tuned, not read
    float MaxLimit = 0.0f;
    float MedLimit = 0.0f;
    float MinLimit = 0.0f;
};

class HeliMove_AvoidCollision : public HeliMove {
public:
    HeliMove_AvoidCollision() : HeliMove("AvoidCollision", HMAvoidCollision) {}
    bool evaluateEntry(mox2::Vec3 target) override;
    void execute(mox2::Vec3 target, bool setCurrent) override;

    float Sensor_Length = 0.0f;
    float DotLimit = 0.0f; // tuned, not read
    // The last probe point at ground level.
    mox2::Vec3 groundPoint;
};

} // namespace vorn::qz::ai
