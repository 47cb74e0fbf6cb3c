// The four move sets: the same nine steps in every class, each with the
// class's own variants and values.

#include "game/ai/AIPlanInterpreter/heli/HeliMoveSets.h"

namespace vorn::qz::ai {

namespace {

// The values of one class, in the columns of the tuning table.
struct SetValues {
    // Negative in all four sets. Aim holds its posture while the nose's y lies between this value
    // and -0.5 times it, so -0.4 allows -0.4 to 0.2.
    float aimForwardLimMax;
    float upRotSpeedLimit;
    float downSpeedLimit;
    // Height above ground past which Forward cuts the throttle, provided the nose lies between its
    // two limits.
    float forwardMaxHeight;
    float forwardLimitMax;
    float forwardLimitInv;
    float forwardAccelLimit;
    // Look-ahead arguments that Forward passes to futureAltitude, nearest first.
    float projScale1, projScale2, projScale3;
    float forwardMinSpeed;
    // Copied into the move by buildSet, but no step or entry test reads it.
    float rightFullTurnLimit;
    float rightPitchLimit;
    float leftPitchLimit;
    float leftFullTurnLimit;
    float leftRotSpeedLimit;
};

// The values are matched to the fields by position. As all sixteen are floats, a swapped pair
// still compiles, so a new field must be added at the same place in all four rows.
constexpr SetValues kLight{-0.42f, 0.2f, 10.0f, 70.0f, -0.2f, 0.05f, 0.6f, 0.5f, 1.5f, 2.0f,
                           12.0f,  0.93f, 0.45f, 0.45f, 0.93f, 0.5f};
// Differs from the light set in the aim limit and the two side pitch limits.
constexpr SetValues kAssault{-0.4f, 0.2f, 10.0f, 70.0f, -0.2f, 0.05f, 0.6f, 0.5f, 1.5f, 2.0f,
                             12.0f, 0.93f, 0.4f, 0.4f, 0.93f, 0.5f};
// The one set whose turns are not symmetric: Left demands a flatter nose than Right (0.3 against
// 0.4) and starts to counter its yaw at 0.35 instead of 0.5.
constexpr SetValues kHeavy{-0.4f, 0.5f, 20.0f, 80.0f, -0.25f, 0.2f, 0.6f, 0.5f, 1.5f, 2.0f,
                           9.0f,  0.5f, 0.4f, 0.3f, 0.5f, 0.35f};
constexpr SetValues kHeavyAssault{-0.4f, 0.5f, 10.0f, 80.0f, -0.2f, 0.2f, 2.0f, 0.6f, 1.2f, 1.8f,
                                  12.0f, 0.8f, 0.4f, 0.4f, 0.8f, 0.5f};

// Creates the moves with new and hands the raw pointers to the control; nothing is kept or deleted
// here.
template <class Aim, class Stop, class Up, class Down, class Forward, class Right, class Left>
void buildSet(GenericMoveControl& control, const SetValues& values)
{
    auto* stabilize = new HeliMove_Stabilize();
    stabilize->PitchRotLimit = 0.8f;
    stabilize->YawRotLimit = 0.4f;
    stabilize->RollRotLimit = 0.9f;
    control.addMove(stabilize);

    auto* aim = new Aim();
    aim->DownLimit = 0.6f;
    aim->Forward_Lim_Max = values.aimForwardLimMax;
    control.addMove(aim);

    // Default goes in through its own call, not addMove. Its entry test is false, so it is not
    // chosen by score.
    control.setDefaultMove(new HeliMove_Default());

    auto* stop = new Stop();
    stop->StopSpeed = 4.0f;
    stop->DotLimit = 0.7f;
    stop->forLimitInv = 0.3f;
    stop->forLimit = -0.3f;
    control.addMove(stop);

    auto* up = new Up();
    // A cosine against straight up: the target must lie within about 18 degrees of the vertical.
    up->ClimbDotLimit = 0.95f;
    up->Rot_Speed_Limit = values.upRotSpeedLimit;
    control.addMove(up);

    auto* down = new Down();
    down->Dotlimit = 0.75f;
    down->LandingAlt = 60.0f;
    down->CloseEnoughToLand = 30.0f;
    down->SpeedLimit = values.downSpeedLimit;
    down->Pitch_Limit = 0.4f;
    control.addMove(down);

    auto* forward = new Forward();
    forward->max_height = values.forwardMaxHeight;
    forward->MaxLimit = 0.95f;
    forward->ForwardLimitMax = values.forwardLimitMax;
    forward->ForwardLimitMin = -0.1f;
    forward->ForwardLimitInv = values.forwardLimitInv;
    // Multiplied by speed these become distances: at speed 20 Forward begins to brake at 60 and
    // eases its nose limit at 50. Despite the names, Min must stay the larger.
    forward->Div_LimitMax = 2.5f;
    forward->Div_LimitMin = 3.0f;
    forward->Div_Factor = 1.0f;
    forward->Accel_Limit = values.forwardAccelLimit;
    forward->ProjScale1 = values.projScale1;
    forward->ProjScale2 = values.projScale2;
    forward->ProjScale3 = values.projScale3;
    forward->HeightLim = 7.5f;
    forward->Min_speed = values.forwardMinSpeed;
    forward->Acceptable_height = 16.0f;
    control.addMove(forward);

    auto* right = new Right();
    // Mirrored by -0.1 in Left. The shared step of both turns also compares the nose's y with it.
    right->MaxLimit = 0.1f;
    right->RollLimit = 0.25f;
    right->FullTurnLimit = values.rightFullTurnLimit;
    right->PitchLimit = values.rightPitchLimit;
    right->RotSpeedLimit = 0.5f;
    control.addMove(right);

    auto* left = new Left();
    left->MaxLimit = -0.1f;
    left->PitchLimit = values.leftPitchLimit;
    left->RollLimit = 0.25f;
    left->FullTurnLimit = values.leftFullTurnLimit;
    left->RotSpeedLimit = values.leftRotSpeedLimit;
    control.addMove(left);
}

} // namespace

void HeliMoveControlLight::init()
{
    // The types must follow the template's parameter order, Right before Left. Those two have the
    // same fields, so swapping them would compile and give each the other's limits.
    buildSet<HeliMove_AimLight, HeliMove_StopLight, HeliMove_UpLight, HeliMove_DownLight, HeliMove_ForwardLight,
             HeliMove_RightLight, HeliMove_LeftLight>(*this, kLight);
}

void HeliMoveControlAssault::init()
{
    buildSet<HeliMove_AimAssault, HeliMove_StopAssault, HeliMove_UpAssault, HeliMove_DownAssault,
             HeliMove_ForwardAssault, HeliMove_RightAssault, HeliMove_LeftAssault>(*this, kAssault);
}

void HeliMoveControlHeavy::init()
{
    buildSet<HeliMove_AimHeavy, HeliMove_StopHeavy, HeliMove_UpHeavy, HeliMove_DownHeavy, HeliMove_ForwardHeavy,
             HeliMove_RightHeavy, HeliMove_LeftHeavy>(*this, kHeavy);
}

void HeliMoveControlHeavyAssault::init()
{
    buildSet<HeliMove_AimHeavyAssault, HeliMove_StopHeavyAssault, HeliMove_UpHeavyAssault,
             HeliMove_DownHeavyAssault, HeliMove_ForwardHeavyAssault, HeliMove_RightHeavyAssault,
             HeliMove_LeftHeavyAssault>(*this, kHeavyAssault);
}

} // namespace vorn::qz::ai
