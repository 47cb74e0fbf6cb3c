/*
 * Turns control vertices or edit points into one cubic-or-other polynomial per segment and axis,
 * then measures the curve into a table of running lengths. Either construct call must succeed
 * before queries give anything but zeros, because the segment count, the polynomials and the table
 * are all filled there. Queries by uniform parameter go straight to a segment's polynomials;
 * queries by length first search the table for the matching sample and interpolate a uniform
 * parameter inside it. A coherence object shortens that search but is merely read by evaluate,
 * tangent and getUniform; the reset and move methods are what write it.
 */
#include "engine/geometry/math/BSpline.h"

#include <cmath>

namespace vorn::mox2::geom {

namespace {

// Knots are whole numbers, so a span is either 0 or at least 1; this bound just separates the two
// before a division.
constexpr float kMinKnotSpan = 0.00001f;
// Length samples per segment: enough for any camera path, small enough
// that a spline's table stays bounded.
constexpr int kMaxSamplesPerSegment = 1 << 16;

// Coefficients are stored lowest power first, so {5, 3, 2}, meaning 5 + 3t + 2t², becomes {3, 4}.
// A constant or empty polynomial gives {0}, never an empty list.
Polynom derivative(const Polynom& p)
{
    const std::vector<float>& c = p.m_coefficients;
    if (c.size() <= 1)
        return Polynom(std::vector<float>{0.0f});
    std::vector<float> d(c.size() - 1);
    for (std::size_t k = 1; k < c.size(); ++k)
        d[k - 1] = static_cast<float>(k) * c[k];
    return Polynom(std::move(d));
}

// p(a + b t) as a polynomial in t.
Polynom substitute(const Polynom& p, float a, float b)
{
    // power holds (a + b t)^k while coefficient k is added, so it must be multiplied after the
    // addition. With a = 1 and b = 1, x² becomes 1 + 2t + t².
    Polynom result(std::vector<float>{0.0f});
    Polynom power(std::vector<float>{1.0f});
    const Polynom linear(std::vector<float>{a, b});
    for (float coefficient : p.m_coefficients) {
        result += power * coefficient;
        power *= linear;
    }
    return result;
}

// Wraps into [0, max] (a looped curve) or clamps to it (an open one).
float validate(float value, float max, bool looped)
{
    // NaN would pass through the comparisons below, and a zero max would make fmod return NaN, so
    // both end here as the start of the curve.
    if (std::isnan(value) || max <= 0.0f)
        return 0.0f;
    if (!looped)
        return value < 0.0f ? 0.0f : (value > max ? max : value);
    // An infinite parameter has no place on the loop.
    if (!std::isfinite(value))
        return 0.0f;
    // A positive whole multiple lands on the end rather than the start: with max 4, 9 gives 1 but
    // 8 gives 4. A value equal to max is left alone, so validating a result again does not change
    // it.
    if (value > max) {
        value = std::fmod(value, max);
        if (value == 0.0f)
            value = max;
    } else if (value < 0.0f) {
        // fmod keeps the sign of its first argument, so with max 4, -1 stays -1 and is lifted to
        // 3, while -8 gives zero and stays at the start.
        value = std::fmod(value, max);
        if (value < 0.0f)
            value += max;
    }
    return value;
}

} // namespace

float BSpline::getMaxParameter() const
{
    return m_lengthTable.empty() ? 0.0f : m_lengthTable.back();
}

float BSpline::getValidParameter(float parameter) const
{
    return validate(parameter, getMaxParameter(), m_isLooped);
}

float BSpline::getValidUniformParameter(float uniform) const
{
    return validate(uniform, getMaxUniformParameter(), m_isLooped);
}

// The negated comparison also sends NaN to segment 0. The end of the curve belongs to the last
// segment, since no segment starts there.
int BSpline::getSegment(float uniform) const
{
    const int count = getSegmentCount();
    if (count == 0 || !(uniform > 0.0f))
        return 0;
    if (uniform >= static_cast<float>(count))
        return count - 1;
    return static_cast<int>(uniform);
}

// Polynomials lie in x, y, z order per segment, so segment 2's y is entry 7. An index out of range
// gives a default-constructed Polynom instead of reading past the vector.
Polynom BSpline::getSegmentPolynom(int segment, int axis) const
{
    const std::size_t index = static_cast<std::size_t>(3 * segment + axis);
    return segment >= 0 && axis >= 0 && axis < 3 && index < m_segmentPolynoms.size() ? m_segmentPolynoms[index]
                                                                                       : Polynom();
}

Vec3 BSpline::evaluateUniform(float uniform) const
{
    return atUniform(uniform, false);
}

Vec3 BSpline::tangentUniform(float uniform) const
{
    return atUniform(uniform, true);
}

// The tangent is the derivative by the uniform parameter, so its length is the speed along the
// segment and is not normalised. An empty spline gives the zero vector.
Vec3 BSpline::atUniform(float uniform, bool tangent) const
{
    if (m_segmentPolynoms.empty())
        return Vec3(0.0f, 0.0f, 0.0f);
    const float u = getValidUniformParameter(uniform);
    const int i = getSegment(u);
    // With 4 segments, u = 2 is segment 2 at t = 0, but u = 4 is segment 3 at t = 1.
    const float t = u - static_cast<float>(i);
    const Polynom* p = &m_segmentPolynoms[3 * static_cast<std::size_t>(i)];
    if (tangent)
        return Vec3(derivative(p[0]).evaluate(t), derivative(p[1]).evaluate(t), derivative(p[2]).evaluate(t));
    return Vec3(p[0].evaluate(t), p[1].evaluate(t), p[2].evaluate(t));
}

Vec3 BSpline::evaluate(float parameter, SplineCoherence* coherence) const
{
    return evaluateUniform(getUniform(parameter, coherence));
}

Vec3 BSpline::tangent(float parameter, SplineCoherence* coherence) const
{
    return tangentUniform(getUniform(parameter, coherence));
}

// Knots are computed, not stored; repeating the end values makes the curve start and end on its
// outer control vertices for degree 1 and up. With degree 3 and 4 segments, knots 0 to 3 are 0,
// knots 4 to 6 are 1, 2 and 3, and those from 7 on are 4.
float BSpline::getKnot(int i) const
{
    const int count = getSegmentCount();
    if (i <= m_degree)
        return 0.0f;
    if (i < count + m_degree)
        return static_cast<float>(i - m_degree);
    return static_cast<float>(count);
}

// Cox-de Boor recursion, giving the basis function as a polynomial in the global uniform
// parameter, valid on this one segment. order is the degree plus one.
Polynom BSpline::computeBlendFunction(int segment, int index, int order) const
{
    if (order <= 1)
        return Polynom(std::vector<float>{index == segment + m_degree ? 1.0f : 0.0f});
    Polynom result(std::vector<float>{0.0f});
    const float span = getKnot(index + order - 1) - getKnot(index);
    // Repeated end knots give spans of 0; their term counts as zero and is left out, which also
    // avoids dividing by zero.
    if (span >= kMinKnotSpan) {
        Polynom left(std::vector<float>{-getKnot(index) / span, 1.0f / span});
        left *= computeBlendFunction(segment, index, order - 1);
        result += left;
    }
    const float span2 = getKnot(index + order) - getKnot(index + 1);
    if (span2 >= kMinKnotSpan) {
        Polynom right(std::vector<float>{getKnot(index + order) / span2, -1.0f / span2});
        right *= computeBlendFunction(segment, index + 1, order - 1);
        result += right;
    }
    return result;
}

// Gives the blend function in the segment's local parameter, 0 to 1. With degree 3 and 10
// segments, segments 0 and 1 are computed directly, 2 to 7 all reuse segment 2, whose knots are
// evenly spaced like theirs, and 8 and 9 mirror 1 and 0. For segment 8 the local t maps to 2 - t.
Polynom BSpline::computeLocalBlendFunction(int segment, int index, int order) const
{
    const int count = getSegmentCount();
    const int d = m_degree;
    if (segment < d - 1)
        return substitute(computeBlendFunction(segment, index, order), static_cast<float>(segment), 1.0f);
    if (segment < count - d + 1)
        return substitute(computeBlendFunction(d - 1, d - 1 + index - segment, order), static_cast<float>(d - 1), 1.0f);
    // The last segments mirror the first ones.
    return substitute(computeBlendFunction(count - segment - 1, count + d - 1 - index, order),
                      static_cast<float>(count - segment), -1.0f);
}

// Segment i is shaped by control vertices i to i + degree alone, so points must reach that far,
// and polynoms needs room for three entries.
void BSpline::computeSegmentVectorPolynom(int segment, const std::vector<Vec3>& points, Polynom* polynoms) const
{
    for (int axis = 0; axis < 3; ++axis)
        polynoms[axis] = Polynom(std::vector<float>{0.0f});
    for (int j = segment; j <= segment + m_degree; ++j) {
        const Polynom blend = computeLocalBlendFunction(segment, j, m_degree + 1);
        polynoms[0] += blend * points[static_cast<std::size_t>(j)].x;
        polynoms[1] += blend * points[static_cast<std::size_t>(j)].y;
        polynoms[2] += blend * points[static_cast<std::size_t>(j)].z;
    }
}

bool BSpline::constructFromCV(int degree, const std::vector<Vec3>& points, int samplesPerSegment, bool looped)
{
    m_isLooped = looped;
    m_degree = degree;
    m_segmentPolynoms.clear();
    m_lengthTable.clear();
    m_polynomCount = 0;
    // Signed arithmetic lets too few points show as a count below 1 instead of wrapping. Six
    // points of degree 3 make 3 segments.
    const long long count = static_cast<long long>(points.size()) - degree;
    if (degree < 0 || count < 1 || samplesPerSegment < 1 || samplesPerSegment > kMaxSamplesPerSegment)
        return false;
    // The count must be set before the loop: getKnot and the blend functions read it through
    // getSegmentCount.
    m_polynomCount = static_cast<unsigned>(3 * count);
    m_segmentPolynoms.resize(m_polynomCount);
    for (int i = 0; i < static_cast<int>(count); ++i)
        computeSegmentVectorPolynom(i, points, &m_segmentPolynoms[3 * static_cast<std::size_t>(i)]);
    buildLengthTable(samplesPerSegment);
    return true;
}

// Makes one segment between each pair of neighbouring points, for degree 1 or 3. As in
// constructFromCV, looped affects how parameters wrap and adds no closing segment, and a refused
// call leaves the spline empty.
bool BSpline::constructFromEP(int degree, const std::vector<Vec3>& points, int samplesPerSegment, bool looped)
{
    m_isLooped = looped;
    m_degree = degree;
    m_segmentPolynoms.clear();
    m_lengthTable.clear();
    m_polynomCount = 0;
    if ((degree != 1 && degree != 3) || points.size() < 2 || samplesPerSegment < 1 ||
        samplesPerSegment > kMaxSamplesPerSegment)
        return false;
    const std::size_t n = points.size();
    m_polynomCount = static_cast<unsigned>(3 * (n - 1));
    m_segmentPolynoms.resize(m_polynomCount);
    std::vector<Vec3> tangents(n);
    for (std::size_t i = 0; i + 1 < n; ++i)
        tangents[i] = points[i + 1] - points[i];
    // The last point has no successor, so it takes the previous difference; a cubic's final
    // segment is therefore a straight line.
    tangents[n - 1] = points[n - 1] - points[n - 2];
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float p0[3] = {points[i].x, points[i].y, points[i].z};
        const float p1[3] = {points[i + 1].x, points[i + 1].y, points[i + 1].z};
        const float t0[3] = {tangents[i].x, tangents[i].y, tangents[i].z};
        const float t1[3] = {tangents[i + 1].x, tangents[i + 1].y, tangents[i + 1].z};
        for (int axis = 0; axis < 3; ++axis) {
            // The cubic passes through both points with their tangents. For x values 0, 1, 3 the
            // first segment has tangents 1 and 2 and coefficients {0, 1, -1, 1}, which give 1 at t
            // = 1 with slope 2.
            if (degree == 1)
                m_segmentPolynoms[3 * i + axis] = Polynom(std::vector<float>{p0[axis], p1[axis] - p0[axis]});
            else
                m_segmentPolynoms[3 * i + axis] = Polynom(std::vector<float>{
                    p0[axis], t0[axis], 3.0f * (p1[axis] - p0[axis]) - 2.0f * t0[axis] - t1[axis],
                    2.0f * (p0[axis] - p1[axis]) + t0[axis] + t1[axis]});
        }
    }
    buildLengthTable(samplesPerSegment);
    return true;
}

// Entry k is the length from the curve's start to the end of sample k. With 4 samples per segment,
// entry 5 ends the stretch from 1.25 to 1.5. The polynomials must already be in place, as
// computeLength integrates them.
void BSpline::buildLengthTable(int samplesPerSegment)
{
    m_samplesPerSegment = samplesPerSegment;
    const int count = getSegmentCount();
    m_lengthTable.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(samplesPerSegment));
    const float s = static_cast<float>(samplesPerSegment);
    float sum = 0.0f;
    std::size_t k = 0;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < samplesPerSegment; ++j) {
            sum += computeLength(i, static_cast<float>(i) + static_cast<float>(j) / s,
                                 static_cast<float>(i) + static_cast<float>(j + 1) / s, 10);
            m_lengthTable[k++] = sum;
        }
}

// Trapezoid rule over the speed: the two end values count once, the inner ones twice. from and to
// are global uniform parameters, and the segment number is taken off to get the local one.
float BSpline::computeLength(int segment, float from, float to, int steps) const
{
    if (steps < 1 || segment < 0 || segment >= getSegmentCount())
        return 0.0f;
    const Polynom* p = &m_segmentPolynoms[3 * static_cast<std::size_t>(segment)];
    const Polynom dx = derivative(p[0]), dy = derivative(p[1]), dz = derivative(p[2]);
    const float h = (to - from) / static_cast<float>(steps);
    float sum = 0.0f;
    for (int m = 0; m <= steps; ++m) {
        const float t = static_cast<float>(m) * h + (from - static_cast<float>(segment));
        const float speed = Vec3(dx.evaluate(t), dy.evaluate(t), dz.evaluate(t)).length();
        sum += (m == 0 || m == steps) ? speed : 2.0f * speed;
    }
    return h / 2.0f * sum;
}

// Does no range check: sample must lie from 0 to the sample count minus 1.
void BSpline::getLengthInterval(int sample, float& start, float& end) const
{
    start = sample > 0 ? m_lengthTable[static_cast<std::size_t>(sample) - 1] : 0.0f;
    end = m_lengthTable[static_cast<std::size_t>(sample)];
}

int BSpline::getLengthSample(float uniform) const
{
    const int count = getSampleCount();
    if (count == 0)
        return 0;
    // The uniform end gives exactly the sample count here, hence the clamp to the last sample.
    const int k = static_cast<int>(getValidUniformParameter(uniform) * static_cast<float>(m_samplesPerSegment));
    return k >= count ? count - 1 : (k < 0 ? 0 : k);
}

float BSpline::getNonUniform(float uniform) const
{
    if (getSampleCount() == 0)
        return 0.0f;
    const float u = getValidUniformParameter(uniform);
    const int k = getLengthSample(u);
    float a = 0.0f, b = 0.0f;
    getLengthInterval(k, a, b);
    const float s = static_cast<float>(m_samplesPerSegment);
    // f is the fraction of the way through the sample: at 4 samples per segment, u = 1.3 is in
    // sample 5 with f = 0.2.
    const float f = (u - static_cast<float>(k) / s) * s;
    return (1.0f - f) * a + f * b;
}

float BSpline::interpolateSample(int sample, float parameter) const
{
    float a = 0.0f, b = 0.0f;
    getLengthInterval(sample, a, b);
    // A sample of no length is one point of the curve.
    const float f = b > a ? (parameter - a) / (b - a) : 0.0f;
    // Inverse of getNonUniform inside a sample. If sample 5 runs from length 10 to 12 at 4 samples
    // per segment, length 11 gives f = 0.5 and a uniform parameter of 1.375.
    const float s = static_cast<float>(m_samplesPerSegment);
    return (static_cast<float>(sample + 1) / s) * f + (static_cast<float>(sample) / s) * (1.0f - f);
}

float BSpline::getUniformFullBinarySearch(float parameter) const
{
    const int count = getSampleCount();
    if (count == 0)
        return 0.0f;
    const float p = getValidParameter(parameter);
    // Both bounds are exclusive, so samples 0 and count - 1 can still be reached as mid.
    int low = -1;
    int high = count;
    // The table only grows, and p lies within it: each step halves the
    // range; the bound only guards a table of non-finite lengths.
    for (int pass = 0; pass < 64; ++pass) {
        const int mid = (low + high) / 2;
        if (mid < 0 || mid >= count)
            break;
        float a = 0.0f, b = 0.0f;
        getLengthInterval(mid, a, b);
        if (a > p)
            high = mid;
        else if (p > b)
            low = mid;
        else
            return interpolateSample(mid, p);
        if (high - low <= 1)
            break;
    }
    return p >= getMaxParameter() ? getMaxUniformParameter() : 0.0f;
}

float BSpline::getUniform(float parameter, SplineCoherence* coherence) const
{
    // The cast yields null for a null pointer or another coherence class, and the full search then
    // serves as well.
    auto* info = dynamic_cast<BSplineCoherenceInfo*>(coherence);
    const int count = getSampleCount();
    if (!info || count == 0)
        return getUniformFullBinarySearch(parameter);
    const float p = getValidParameter(parameter);
    const float d = std::fabs(p - info->parameter);
    const float s = static_cast<float>(m_samplesPerSegment);
    int sample = 0;
    int step = 1;
    // The walk starts from whichever is nearest: the start, the end or the remembered place. With
    // length 100 and 50 remembered, 98 is sought backwards from the end, and 55 forwards from the
    // remembered sample.
    if (p < d) {
        sample = 0;
    } else if (d > getMaxParameter() - p) {
        sample = count - 1;
        step = -1;
    } else {
        // The remembered uniform may lie outside this curve, so it is brought into range before it
        // becomes a table index.
        sample = static_cast<int>(s * validate(info->uniform, getMaxUniformParameter(), m_isLooped));
        if (sample >= count)
            sample = count - 1;
        step = p < info->parameter ? -1 : 1;
    }
    // At most seven samples are read; a longer jump falls back to the binary search.
    for (int examined = 0; examined < 7; ++examined) {
        float a = 0.0f, b = 0.0f;
        getLengthInterval(sample, a, b);
        if (a <= p && p <= b)
            return interpolateSample(sample, p);
        sample += step;
        if (sample < 0 || sample >= count) {
            if (!m_isLooped)
                break;
            sample = sample < 0 ? count - 1 : 0;
        }
    }
    return getUniformFullBinarySearch(p);
}

void BSpline::resetCoherence(SplineCoherence* coherence, bool atStart) const
{
    auto* info = dynamic_cast<BSplineCoherenceInfo*>(coherence);
    if (!info)
        return;
    info->uniform = atStart ? 0.0f : getMaxUniformParameter();
    info->parameter = atStart ? 0.0f : getMaxParameter();
}

void BSpline::moveCoherence(SplineCoherence* coherence, float parameter) const
{
    auto* info = dynamic_cast<BSplineCoherenceInfo*>(coherence);
    if (!info)
        return;
    const float p = getValidParameter(parameter);
    // Must run before parameter is overwritten, since getUniform uses the old pair as its starting
    // hint.
    info->uniform = getUniform(p, info);
    info->parameter = p;
}

void BSpline::moveCoherenceUniform(SplineCoherence* coherence, float uniform) const
{
    auto* info = dynamic_cast<BSplineCoherenceInfo*>(coherence);
    if (!info)
        return;
    const float u = getValidUniformParameter(uniform);
    info->uniform = u;
    // Both fields are written together because getUniform takes its direction from parameter and
    // its starting sample from uniform.
    info->parameter = getNonUniform(u);
}

float BSpline::getCoherence(const SplineCoherence* coherence) const
{
    auto* info = dynamic_cast<const BSplineCoherenceInfo*>(coherence);
    return info ? info->parameter : 0.0f;
}

float BSpline::getCoherenceUniform(const SplineCoherence* coherence) const
{
    auto* info = dynamic_cast<const BSplineCoherenceInfo*>(coherence);
    return info ? info->uniform : 0.0f;
}

} // namespace vorn::mox2::geom
