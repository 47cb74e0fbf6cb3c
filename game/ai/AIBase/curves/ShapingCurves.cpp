/*
 * Maps an input to a shaped output through sampled tables. SCurve, JCurve and DecleiningSlopeCurve
 * share one scheme: 101 samples over 0 to 1, built on the first lookup that needs them, with
 * inputs outside that range answered without the table. CustomCurve samples a given function over
 * its own range whenever it is constructed or assigned, so its lookups never call the function.
 */
#include "game/ai/AIBase/curves/ShapingCurves.h"

#include <cmath>
#include <limits>

namespace vorn::qz::ai {

namespace {

constexpr int kSamples = 101;

// A fresh table from sample(i), made the class table; the old one goes.
template <typename Sample>
void replaceTable(float*& table, Sample sample)
{
    // Filled before the swap, so a failed allocation leaves the old table in place.
    auto* fresh = new float[kSamples];
    for (int i = 0; i < kSamples; ++i)
        fresh[i] = static_cast<float>(sample(i));
    float* old = table;
    table = fresh;
    delete[] old;
}

// Line between the samples around a = 100 x, for 0 <= x <= 1.
float interpolate(const float* t, float x)
{
    const float a = 100.0f * x;
    int k = static_cast<int>(a);
    // At x = 1, k would be 100 and t[k + 1] would lie past the table; held at 99, f becomes 1 and
    // the last sample results.
    if (k > kSamples - 2)
        k = kSamples - 2;
    const float f = a - static_cast<float>(k);
    return (1.0f - f) * t[k] + f * t[k + 1];
}

} // namespace

// -------------------------------------------------------------------- SCurve

void SCurve::init()
{
    replaceTable(curveValues, [](int i) {
        // The formula gives about 0.0012 at i = 0 and 0.9988 at 100, so both ends are pinned to
        // meet the constants calculate returns outside the range.
        if (i == 0)
            return 0.0;
        if (i == kSamples - 1)
            return 1.0;
        return 1.02 / (1.0 + std::exp(-9.0 * (i / 100.0 - 0.5))) - 0.01;
    });
}

float SCurve::calculate(float x)
{
    // NaN fails both range tests; it reads as "nothing yet", like x < 0.
    if (!(x >= 0.0f))
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    if (!curveValues)
        init();
    return interpolate(curveValues, x);
}

// -------------------------------------------------------------------- JCurve

void JCurve::init()
{
    replaceTable(curveValues, [](int i) { return std::pow(i / 100.0, 6.0); });
}

float JCurve::calculate(float x)
{
    if (!(x >= 0.0f))
        return 0.0f;
    if (x > 1.0f)
        return 1.0f + x / 100.0f;
    if (!curveValues)
        init();
    if (x == 1.0f)
        return curveValues[kSamples - 1];
    return interpolate(curveValues, x);
}

// ------------------------------------------------------ DecleiningSlopeCurve

void DecleiningSlopeCurve::init()
{
    replaceTable(curveValues, [](int i) {
        // A straight rise to 0.526 at i = 18, then a flattening curve from 0.551 at 19 to 1 at
        // 100; the split also keeps i = 0 out of the division.
        if (i < 19)
            return 0.5556 * i / 19.0;
        return (21.0 - 200.0 / i) / 19.0;
    });
}

float DecleiningSlopeCurve::calculate(float x)
{
    if (!(x >= 0.0f))
        return 0.0f;
    if (x > 1.0f)
        return 1.0f;
    if (!curveValues)
        init();
    return interpolate(curveValues, x);
}

// --------------------------------------------------------------- CustomCurve

CustomCurve::CustomCurve(float (*function_)(float), float min_, float max_, float step_)
    : function(function_), min(min_), max(max_), step(step_)
{
    init();
}

CustomCurve::CustomCurve(const CustomCurve& other)
    : function(other.function), min(other.min), max(other.max), step(other.step)
{
    // Resamples instead of sharing the pointer, since each curve deletes its own table.
    init();
}

CustomCurve& CustomCurve::operator=(const CustomCurve& other)
{
    if (this != &other) {
        function = other.function;
        min = other.min;
        max = other.max;
        step = other.step;
        init();
    }
    return *this;
}

CustomCurve::~CustomCurve() { delete[] samples; }

void CustomCurve::init()
{
    delete[] samples;
    samples = nullptr;
    // An empty or reversed range, or a step wider than the range, gets one
    // interval between the two ends; an absurdly fine step is capped.
    constexpr double kMaxCount = 1 << 24;
    // The step only sets the count: 0 to 1 by 0.3 gives 3.33, so 3 intervals of 0.333. A zero step
    // over a rising range gives infinity and takes the cap.
    const double ratio = (static_cast<double>(max) - min) / step;
    if (ratio >= kMaxCount)
        count = static_cast<int>(kMaxCount);
    else if (ratio >= 1.0)
        count = static_cast<int>(ratio);
    else
        count = 1;
    samples = new float[count + 1];
    const double d = (static_cast<double>(max) - min) / count;
    for (int i = 0; i <= count; ++i)
        samples[i] = function(min + static_cast<float>(i * d));
    // The ends are sampled again at exactly min and max, which the rounded sum in the loop may
    // miss.
    samples[0] = function(min);
    samples[count] = function(max);
}

float CustomCurve::calculate(float x, bool interpolate) const
{
    if (x < min || x > max || std::isnan(x))
        return std::numeric_limits<float>::quiet_NaN();
    const double d = (static_cast<double>(max) - min) / count;
    // Only min equal to max gets here with d at 0; a reversed range has already returned NaN.
    if (!(d > 0.0))
        return samples[count];
    const double offset = static_cast<double>(x) - min;
    // x at max reads the last sample, whatever the division's rounding.
    int k = x == max ? count : static_cast<int>(offset / d);
    if (k > count)
        k = count;
    if (!interpolate || k >= count)
        return samples[k];
    // With 4 intervals over 0 to 1, x = 0.6 gives k = 2 and a fraction of 0.4 towards sample 3.
    return samples[k] + static_cast<float>((offset - k * d) / d) * (samples[k + 1] - samples[k]);
}

float CustomCurve::calculateEstimation(float x, bool& nonNegative) const
{
    nonNegative = x >= 0.0f;
    return std::fabs(x);
}

} // namespace vorn::qz::ai
