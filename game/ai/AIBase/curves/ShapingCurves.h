#pragma once
// Table-driven functions that bend a value into an urgency or a weight. The
// three fixed shapes keep one class-wide table of 101 samples (sample i for
// x = i / 100) and are read by the class-wide calculate; the AI main object
// fills the tables when it is built. A CustomCurve tabulates any function of
// one float over a chosen range. Used all over the AI: record security and
// views, behaviours, steering, the strategic areas.

namespace vorn::qz::ai {

// The class-wide table of a fixed curve: an instance fills it, destroying
// one releases it, and the next calculate fills it again.
template <typename Curve>
class FixedCurveTable {
public:
    FixedCurveTable() { Curve::init(); }
    ~FixedCurveTable()
    {
        delete[] curveValues;
        curveValues = nullptr;
    }
    FixedCurveTable(const FixedCurveTable&) = delete;
    FixedCurveTable& operator=(const FixedCurveTable&) = delete;

    static inline float* curveValues = nullptr;
};

// 0 below 0, 1 from 1 on, a smooth symmetric rise between (S(0.5) = 0.5).
class SCurve : public FixedCurveTable<SCurve> {
public:
    // A new table with the fixed samples becomes the class table.
    static void init();
    static float calculate(float x);
};

// x to the sixth power on [0, 1]; 0 below, 1 + x / 100 above 1.
class JCurve : public FixedCurveTable<JCurve> {
public:
    static void init();
    static float calculate(float x);
};

// A straight rise to x = 0.19, then a flattening one to 1 at x = 1.
class DecleiningSlopeCurve : public FixedCurveTable<DecleiningSlopeCurve> {
public:
    static void init();
    static float calculate(float x);
};

// function sampled over [min, max] at count + 1 points spaced at least step
// apart; the ends are exact. A copy tabulates anew, never shares samples.
class CustomCurve {
public:
    CustomCurve(float (*function)(float), float min, float max, float step);
    CustomCurve(const CustomCurve& other);
    CustomCurve& operator=(const CustomCurve& other);
    ~CustomCurve();

    // (Re)builds the samples from function, min, max and step.
    void init();
    // NaN outside [min, max]; the sample below x, or the line between the two
    // samples around it.
    float calculate(float x, bool interpolate) const;
    // |x|, with nonNegative = x >= 0.
    float calculateEstimation(float x, bool& nonNegative) const;

    float (*function)(float) = nullptr;
    float* samples = nullptr;
    int count = 0;
    float min = 0.0f;
    float max = 0.0f;
    float step = 0.0f;
};

} // namespace vorn::qz::ai
