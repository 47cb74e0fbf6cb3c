#pragma once
// The regulators every vehicle control uses to turn an error into a control
// value in [-1, 1]. They are incremental: the caller keeps the control value
// (and the previous measurement) from frame to frame, and each call nudges
// it by the frame time times a gain times a factor chosen by how large the
// predicted error is against a tolerance and whether it is closing. A frame
// time of 0 or less (no AI clock, a paused one) leaves the output as it
// was. The box functions are the action plans' (BAPBoxFunctions.h).

#include "core/math/Vec.h"
#include "game/ai/AIBase/geometry/Pos2.h"

namespace vorn::qz::ai {

// Speeds, altitudes and other plain quantities. Callers pass a negative gain
// so that a positive error raises the output.
void updateLinear(float target, float current, float previous, float& output, float gain, float lookAhead,
                  float tolerance);
void updateLinearDebug(float target, float current, float previous, float& output, float gain, float lookAhead,
                       float tolerance);

// Angles in radians: error is the angle still to go, errorChange its change
// since the previous frame; the tolerance scales thresholds of a degree.
void updateAngle(float error, float errorChange, float& output, float gain, float lookAhead, float tolerance);
void updateAngleDebug(float error, float errorChange, float& output, float gain, float lookAhead, float tolerance);

// output = value - reference, clamped; the third argument is not used.
void simpleReg(float value, float reference, float ignored, float& output);

// Angle regulators whose factor comes from a level: the larger of the
// limit (or the error's rate) over its scale and the predicted error in
// tolerance degrees.
void updateAngleOuterLimit(float error, float errorChange, float& output, float gain, float lookAhead,
                           float tolerance, float limit, float limitScale);
void updateAngleOuterLimitDebug(float error, float errorChange, float& output, float gain, float lookAhead,
                                float tolerance, float limit, float limitScale);
void updateAngleAccelerationLimit(float error, float errorChange, float& output, float gain, float lookAhead,
                                  float tolerance, float limitScale);
void updateAngleAccelerationLimitDebug(float error, float errorChange, float& output, float gain,
                                       float lookAhead, float tolerance, float limitScale);
void internalAngle(float error, float level, float step, float rate, float& output);

// A predictive bang-bang regulator that learns how fast the quantity
// responds to the output.
void regulator(float target, float current, float& previousValue, float& previousRate, float& output,
               float& responseEstimate, float gain, float& lastStep);

// output = value, clamped; the other arguments are not used.
void changeReg(float value, float a, float b, float c, float d, float& output);

// Axis-aligned segments A (varying along coordinate axisA, 0 for x, 1 for
// y) and B (along axisB). On one axis: the overlap [first, second] and
// collinear true; across: the crossing in first and collinear false.
bool getLineIntersections(const mox2::Pos2& aStart, const mox2::Pos2& aEnd, const mox2::Pos2& bStart,
                          const mox2::Pos2& bEnd, mox2::Pos2& first, mox2::Pos2& second, bool& collinear,
                          int axisA, int axisB);

} // namespace vorn::qz::ai
