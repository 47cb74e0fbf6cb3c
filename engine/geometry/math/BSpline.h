#pragma once
// 3D curves of polynomial segments: a clamped uniform B-spline of any
// degree from control vertices, or a polyline or cubic Hermite curve through
// edit points. Every query exists for the "uniform" parameter (segment
// number plus the local parameter, 0 to the segment count) and for the arc
// length from the start; a coherence object remembers the last position so
// that a caller moving steadily along the curve finds its place in a few
// table reads. Parameters beyond an open spline's ends are clamped to them;
// a looped spline wraps them, and one of length 0 is a point.

#include <vector>

#include "core/math/Vec.h"
#include "engine/geometry/math/CollisionMath.h"

namespace vorn::mox2::geom {

class SplineCoherence {
public:
    virtual ~SplineCoherence() = default;
};

class BSplineCoherenceInfo : public SplineCoherence {
public:
    float uniform = 0.0f;
    float parameter = 0.0f;
};

class IBSpline {
public:
    virtual ~IBSpline() = default;
    virtual float getMinParameter() const = 0;
    virtual float getMaxParameter() const = 0;
    virtual Vec3 evaluate(float parameter, SplineCoherence* coherence) const = 0;
    virtual Vec3 tangent(float parameter, SplineCoherence* coherence) const = 0;
    virtual float getMinUniformParameter() const = 0;
    virtual float getMaxUniformParameter() const = 0;
    virtual int getDegree() const = 0;
    virtual int getSegmentCount() const = 0;
    virtual int getSegment(float uniform) const = 0;
    virtual Polynom getSegmentPolynom(int segment, int axis) const = 0;
    virtual Vec3 evaluateUniform(float uniform) const = 0;
    virtual Vec3 tangentUniform(float uniform) const = 0;
    // New, owned by the caller.
    virtual SplineCoherence* createCoherence() const = 0;
    virtual void resetCoherence(SplineCoherence* coherence, bool atStart) const = 0;
    virtual void moveCoherence(SplineCoherence* coherence, float parameter) const = 0;
    virtual void moveCoherenceUniform(SplineCoherence* coherence, float uniform) const = 0;
    virtual float getCoherence(const SplineCoherence* coherence) const = 0;
    virtual float getCoherenceUniform(const SplineCoherence* coherence) const = 0;
    virtual float getUniform(float parameter, SplineCoherence* coherence) const = 0;
    virtual float getNonUniform(float uniform) const = 0;
    virtual bool constructFromCV(int degree, const std::vector<Vec3>& points, int samplesPerSegment, bool looped) = 0;
    virtual bool constructFromEP(int degree, const std::vector<Vec3>& points, int samplesPerSegment, bool looped) = 0;
};

class BSpline : public IBSpline {
public:
    BSpline() = default;
    BSpline(const BSpline& other) { *this = other; }
    BSpline& operator=(const BSpline& other) = default;

    float getMinParameter() const override { return 0.0f; }
    float getMaxParameter() const override;
    Vec3 evaluate(float parameter, SplineCoherence* coherence) const override;
    Vec3 tangent(float parameter, SplineCoherence* coherence) const override;
    float getMinUniformParameter() const override { return 0.0f; }
    float getMaxUniformParameter() const override { return static_cast<float>(getSegmentCount()); }
    int getDegree() const override { return m_degree; }
    int getSegmentCount() const override { return static_cast<int>(m_polynomCount / 3); }
    int getSegment(float uniform) const override;
    Polynom getSegmentPolynom(int segment, int axis) const override;
    Vec3 evaluateUniform(float uniform) const override;
    Vec3 tangentUniform(float uniform) const override;
    SplineCoherence* createCoherence() const override { return new BSplineCoherenceInfo(); }
    void resetCoherence(SplineCoherence* coherence, bool atStart) const override;
    void moveCoherence(SplineCoherence* coherence, float parameter) const override;
    void moveCoherenceUniform(SplineCoherence* coherence, float uniform) const override;
    float getCoherence(const SplineCoherence* coherence) const override;
    float getCoherenceUniform(const SplineCoherence* coherence) const override;
    float getUniform(float parameter, SplineCoherence* coherence) const override;
    float getNonUniform(float uniform) const override;
    bool constructFromCV(int degree, const std::vector<Vec3>& points, int samplesPerSegment, bool looped) override;
    bool constructFromEP(int degree, const std::vector<Vec3>& points, int samplesPerSegment, bool looped) override;

    float getUniformFullBinarySearch(float parameter) const;
    void computeSegmentVectorPolynom(int segment, const std::vector<Vec3>& points, Polynom* polynoms) const;
    Polynom computeLocalBlendFunction(int segment, int index, int order) const;
    Polynom computeBlendFunction(int segment, int index, int order) const;
    float getKnot(int i) const;
    float computeLength(int segment, float from, float to, int steps) const;
    int getSampleCount() const { return getSegmentCount() * m_samplesPerSegment; }
    // Start and end length of sample k.
    void getLengthInterval(int sample, float& start, float& end) const;
    int getLengthSample(float uniform) const;
    float getValidUniformParameter(float uniform) const;
    float getValidParameter(float parameter) const;
    bool isLooped() const { return m_isLooped; }

private:
    void buildLengthTable(int samplesPerSegment);
    // The point, or the tangent, at a uniform parameter.
    Vec3 atUniform(float uniform, bool tangent) const;
    // Uniform parameter inside sample k at length p.
    float interpolateSample(int sample, float parameter) const;

    int m_degree = 0;
    unsigned m_polynomCount = 0;
    int m_samplesPerSegment = 0;
    std::vector<Polynom> m_segmentPolynoms;
    std::vector<float> m_lengthTable;
    bool m_isLooped = false;
};

} // namespace vorn::mox2::geom
