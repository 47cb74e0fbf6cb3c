/*
 * Regulates control outputs step by step from an error, its change since the last step and the
 * frame time, and intersects axis-aligned segments. The public update functions pass their own
 * line number to a shared body, so a Debug twin calculates the same as its partner and differs in
 * the checkpoint it reports. The shared bodies correct the output they are given and clamp it to
 * [-1, 1]; the history they compare with belongs to the caller. The regulator function keeps more
 * state, all of it in the caller's references.
 */
#include "game/ai/AIPlanInterpreter/ControlFunctions.h"

#include <algorithm>
#include <cmath>

#include "game/ai/AIBase/CodeCheckpoints.h"
#include "game/ai/AIBase/interfaces/IAITimer.h"

namespace vorn::qz::ai {

namespace {

constexpr const char* kCheckpoint = "AIPlanInterpreter/ControlFunctions";

// One degree in radians, and the angle factors (multiples of 180/pi).
constexpr float kDegree = 0.017453292f;
// The angle thresholds below multiply these by the caller's tolerance, so a tolerance of 1.5 turns
// the one-degree band into 1.5 degrees.
constexpr float kHalfDegree = 0.008726646f;
constexpr float kTwoDegrees = 0.034906585f;
constexpr float kFourDegrees = 0.06981317f;

// Without a timer the frame time is 0, and the regulators that divide by it return with their
// output untouched.
float frameTime() { return IAITimer::instance ? IAITimer::instance->getTimeIncrease() : 0.0f; }

float sign(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

float clampUnit(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }

float coordinate(const mox2::Pos2& p, int axis) { return axis == 0 ? p.x : p.y; }

void linear(int line, float target, float current, float previous, float& output, float gain, float lookAhead,
            float tolerance)
{
    checkpointPassed(kCheckpoint, line);
    const float t = frameTime();
    if (!(t > 0.0f))
        return;
    const float rate = (current - previous) / t;
    // The error is measured against the value expected lookAhead time units from now, so the
    // correction eases off before the target is reached.
    const float predicted = current + lookAhead * rate;
    const float error = target - predicted;
    const float s = sign(error);
    // The bands are fractions of the target; a target of 0 has no fraction, so the absolute error
    // takes its place.
    const float relative = target != 0.0f ? std::fabs(error) / std::fabs(target) : std::fabs(error);
    float f;
    if (rate * s > 0.0f) {
        f = relative < 0.01f * tolerance ? 0.02f
            : relative < 0.05f * tolerance ? 0.27f
            : relative < 0.1f * tolerance  ? 0.55f
                                           : 1.0f;
    } else {
        // Dead band: an error within one percent, scaled by the tolerance, leaves the output alone
        // and avoids constant small corrections.
        if (relative < 0.01f * tolerance)
            return;
        f = relative < 0.05f * tolerance ? 0.02f
            : relative < 0.1f * tolerance ? 0.27f
            : relative < 0.4f * tolerance ? 0.55f
                                          : 1.0f;
    }
    // The correction is subtracted, so a caller whose output raises the value passes a negative
    // gain. Target 10, a steady 8, gain -1, tolerance 1 and a frame of 0.05 give an error of 2, a
    // factor of 0.55 and an output raised by 0.055.
    output = clampUnit(output - f * error * gain * t);
}

void angle(int line, float error, float errorChange, float& output, float gain, float lookAhead, float tolerance)
{
    checkpointPassed(kCheckpoint, line);
    const float t = frameTime();
    if (!(t > 0.0f))
        return;
    // The change must be in the same sign convention as the error; the product with the sign below
    // then tells whether the predicted error is growing.
    const float w = errorChange / t;
    const float predicted = error + w * lookAhead;
    const float s = sign(predicted);
    const float p = std::fabs(predicted);
    float f;
    if (w * s > 0.0f) {
        // A growing error is met harder than a shrinking one. With tolerance 1, gain 1 and a frame
        // of 0.05, a predicted 3 degrees changes the output by 1.5 * 3 * 0.05 = 0.225 while
        // growing, and by 0.8 * 3 * 0.05 = 0.12 while shrinking.
        f = p < tolerance * kDegree ? 28.647888f : p < tolerance * kTwoDegrees ? 57.295776f : 85.943665f;
    } else {
        if (p < tolerance * kHalfDegree)
            return;
        f = p < tolerance * kDegree        ? 0.57295775f
            : p < tolerance * kTwoDegrees  ? 11.459155f
            : p < tolerance * kFourDegrees ? 45.83662f
                                           : 57.295776f;
    }
    output = clampUnit(output - f * predicted * gain * t);
}

// The level-driven angle regulators; rateLimit true takes the error's rate
// for the limit.
void limited(int line, float error, float errorChange, float& output, float gain, float lookAhead, float tolerance,
             float limit, float limitScale, bool rateLimit)
{
    checkpointPassed(kCheckpoint, line);
    const float t = frameTime();
    if (!(t > 0.0f))
        return;
    const float rate = errorChange / t;
    const float predicted = error + lookAhead * rate;
    const float s = sign(predicted);
    // An outer quantity, either the given limit or the error's own rate, can raise the level and
    // so select a stronger factor although the angle is small. limitScale is the amount that
    // counts as level 1 and must not be 0.
    const float outer = std::fabs(rateLimit ? rate : limit) / limitScale;
    const float level = std::max(outer, predicted / (tolerance * kDegree));
    // The step carries the sign of the predicted error, because internalAngle multiplies by the
    // error's size alone.
    internalAngle(predicted, level, t * gain * s, rate, output);
}

} // namespace

void updateLinear(float target, float current, float previous, float& output, float gain, float lookAhead,
                  float tolerance)
{
    linear(__LINE__, target, current, previous, output, gain, lookAhead, tolerance);
}

void updateLinearDebug(float target, float current, float previous, float& output, float gain, float lookAhead,
                       float tolerance)
{
    linear(__LINE__, target, current, previous, output, gain, lookAhead, tolerance);
}

void updateAngle(float error, float errorChange, float& output, float gain, float lookAhead, float tolerance)
{
    angle(__LINE__, error, errorChange, output, gain, lookAhead, tolerance);
}

void updateAngleDebug(float error, float errorChange, float& output, float gain, float lookAhead, float tolerance)
{
    angle(__LINE__, error, errorChange, output, gain, lookAhead, tolerance);
}

// Proportional only: the result replaces the output, with no use of its former value or the frame
// time. The third parameter is ignored.
void simpleReg(float value, float reference, float, float& output) { output = clampUnit(value - reference); }

void updateAngleOuterLimit(float error, float errorChange, float& output, float gain, float lookAhead,
                           float tolerance, float limit, float limitScale)
{
    limited(__LINE__, error, errorChange, output, gain, lookAhead, tolerance, limit, limitScale, false);
}

void updateAngleOuterLimitDebug(float error, float errorChange, float& output, float gain, float lookAhead,
                                float tolerance, float limit, float limitScale)
{
    limited(__LINE__, error, errorChange, output, gain, lookAhead, tolerance, limit, limitScale, false);
}

void updateAngleAccelerationLimit(float error, float errorChange, float& output, float gain, float lookAhead,
                                  float tolerance, float limitScale)
{
    // The limit is passed as 0 because the rate mode does not read it.
    limited(__LINE__, error, errorChange, output, gain, lookAhead, tolerance, 0.0f, limitScale, true);
}

void updateAngleAccelerationLimitDebug(float error, float errorChange, float& output, float gain,
                                       float lookAhead, float tolerance, float limitScale)
{
    limited(__LINE__, error, errorChange, output, gain, lookAhead, tolerance, 0.0f, limitScale, true);
}

void internalAngle(float error, float level, float step, float rate, float& output)
{
    checkpointPassed(kCheckpoint, __LINE__);
    float f;
    if (sign(error) * rate > 0.0f) {
        f = level < 1.0f ? 28.647888f : level < 2.0f ? 57.295776f : 85.943665f;
    } else {
        // Below level 0.5 a steady or shrinking error changes nothing; a growing one is corrected
        // at any level.
        if (level < 0.5f)
            return;
        f = level < 1.0f ? 0.57295775f : level < 2.0f ? 11.459155f : level < 4.0f ? 45.83662f : 57.295776f;
    }
    // Frame time, gain and direction have to be in step already. A shrinking error of 0.02 at
    // level 1.5 with a step of 0.05 lowers the output by 11.459155 * 0.05 * 0.02, about 0.0115.
    output = clampUnit(output - f * step * std::fabs(error));
}

// Learns how strongly the output changes the rate and uses that to judge when to reverse. The
// references are its memory: the caller keeps one set for each regulated value and passes it back
// unchanged. The output is not clamped here.
void regulator(float target, float current, float& previousValue, float& previousRate, float& output,
               float& responseEstimate, float gain, float& lastStep)
{
    const float t = frameTime();
    if (!(t > 0.0f))
        return;
    // The rate counts a falling value as positive, the opposite of the convention in linear.
    const float rate = (previousValue - current) / t;
    if (output != 0.0f) {
        const float sample = (rate - previousRate) / t / output;
        // Smooths the estimate and drops outliers of twice its size or more: from 1.0 a sample of
        // 1.5 gives 1.1, while a sample of 3 is ignored. An estimate below the small threshold
        // accepts any sample, so that learning can start.
        if (2.0f * std::fabs(responseEstimate) > std::fabs(sample) || responseEstimate < 0.000001f)
            responseEstimate = 0.2f * sample + 0.8f * responseEstimate;
    }
    const float e = target - current;
    const float s = sign(e);
    const float q = rate / std::fabs(responseEstimate);
    const float travel = q * q * responseEstimate * -s + rate * q;
    const float r = target - (current + travel);
    if (r != 0.0f) {
        float step = s * gain;
        // A remaining way with the opposite sign to the error means the present motion would carry
        // the value past the target, so the step is turned round and lastStep is stored negated.
        if (sign(r) != s) {
            output = step + lastStep;
            lastStep = -step;
        } else {
            // At a rate of 0 both q and travel are 0 and this test fails, so the division by q * q
            // is not reached.
            if (std::fabs(e) < 10.0f * std::fabs(travel))
                step *= (rate * q + std::fabs(e)) * -2.0f / (q * q);
            output = lastStep - step;
            lastStep = step;
        }
    }
    // Written last, since rate and sample above need the values of the step before.
    previousValue = current;
    previousRate = rate;
}

void changeReg(float value, float, float, float, float, float& output) { output = clampUnit(value); }

// Each axis argument names the coordinate along which its segment runs, 0 for x and 1 for y. A
// false result leaves first, second and collinear as they were.
bool getLineIntersections(const mox2::Pos2& aStart, const mox2::Pos2& aEnd, const mox2::Pos2& bStart,
                          const mox2::Pos2& bEnd, mox2::Pos2& first, mox2::Pos2& second, bool& collinear,
                          int axisA, int axisB)
{
    checkpointPassed(kCheckpoint, __LINE__);
    if (axisA == axisB) {
        const int other = 1 - axisA;
        if (coordinate(bStart, other) != coordinate(bEnd, other) ||
            !(coordinate(bEnd, axisA) > coordinate(aStart, axisA)) ||
            coordinate(bStart, axisA) > coordinate(aEnd, axisA))
            return false;
        // The overlap runs from the later start to the earlier end, which needs both segments
        // given from low to high: 0 to 10 and 4 to 15 give 4 and 10.
        first = coordinate(aStart, axisA) < coordinate(bStart, axisA) ? bStart : aStart;
        second = coordinate(aEnd, axisA) < coordinate(bEnd, axisA) ? aEnd : bEnd;
        collinear = true;
        return true;
    }
    // Crossing case: each segment is constant on the other's axis, so the crossing consists of the
    // two constants. A from (0, 5) to (10, 5) and b from (4, 0) to (4, 8) meet at (4, 5). The ends
    // may come in either order, and touching an end counts.
    const float bFixed = coordinate(bStart, axisA);
    const float aFixed = coordinate(aStart, axisB);
    const float aLow = std::min(coordinate(aStart, axisA), coordinate(aEnd, axisA));
    const float aHigh = std::max(coordinate(aStart, axisA), coordinate(aEnd, axisA));
    const float bLow = std::min(coordinate(bStart, axisB), coordinate(bEnd, axisB));
    const float bHigh = std::max(coordinate(bStart, axisB), coordinate(bEnd, axisB));
    if (bFixed < aLow || bFixed > aHigh || aFixed < bLow || aFixed > bHigh)
        return false;
    if (axisA == 0)
        first = mox2::Pos2(bFixed, aFixed);
    else
        first = mox2::Pos2(aFixed, bFixed);
    // Tells the caller that just the first point is valid; second is not written in this case.
    collinear = false;
    return true;
}

} // namespace vorn::qz::ai
