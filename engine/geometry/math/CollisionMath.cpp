/*
 * Polynomials held as ascending coefficient lists are evaluated, combined and solved, and segments
 * are tested against triangles and spheres. The sphere test reduces to a quadratic that goes
 * through the root finder, with roots outside the segment dropped afterwards. The triangle test
 * needs no polynomial: it rejects by plane distance first, then checks containment in a 2D
 * projection. Results go to caller-supplied references, and root lists are appended to, not
 * cleared.
 */
#include "engine/geometry/math/CollisionMath.h"

#include <cmath>
#include <complex>
#include <limits>

namespace vorn::mox2 {

float Polynom::evaluate(float x) const
{
    // Horner's scheme, from the highest coefficient down: {1, 2, 3} at x = 2 gives 3, then 8, then
    // 17. An empty polynomial yields NaN, not 0.
    const size_t n = m_coefficients.size();
    if (n == 0)
        return std::numeric_limits<float>::quiet_NaN();
    float r = m_coefficients[n - 1];
    for (size_t k = n - 1; k-- > 0;)
        r = x * r + m_coefficients[k];
    return r;
}

Polynom& Polynom::operator+=(const Polynom& other)
{
    if (m_coefficients.size() < other.m_coefficients.size())
        m_coefficients.resize(other.m_coefficients.size(), 0.0f);
    for (size_t i = 0; i < other.m_coefficients.size(); ++i)
        m_coefficients[i] += other.m_coefficients[i];
    return *this;
}

Polynom& Polynom::operator*=(const Polynom& other)
{
    const size_t n = m_coefficients.size();
    const size_t m = other.m_coefficients.size();
    if (n == 0 || m == 0) {
        m_coefficients.clear();
        return *this;
    }
    // The product goes to a separate vector because both operands are still read in the loop; this
    // also keeps p *= p correct.
    std::vector<float> result(n + m - 1, 0.0f);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < m; ++j)
            result[i + j] += other.m_coefficients[j] * m_coefficients[i];
    m_coefficients = std::move(result);
    return *this;
}

Polynom Polynom::operator*(float factor) const
{
    Polynom result(*this);
    for (float& c : result.m_coefficients)
        c *= factor;
    return result;
}

int Polynom::degree() const
{
    // Trailing zeros are skipped, so the solver never divides by a zero leading coefficient. NaN
    // counts as non-zero.
    for (size_t i = m_coefficients.size(); i-- > 0;)
        if (!(m_coefficients[i] == 0.0f))
            return static_cast<int>(i);
    return -1;
}

namespace {

constexpr float kThird = 0.33333334f;

// pow gives NaN for a negative base with a fractional exponent, so the sign is taken out first.
float realCubeRoot(float x)
{
    return x >= 0.0f ? std::pow(x, kThird) : -std::pow(-x, kThird);
}

// Negating when the real part is negative keeps the cube roots of a conjugate pair conjugate, so
// their sum stays real.
std::complex<float> complexCubeRoot(const std::complex<float>& z)
{
    return z.real() >= 0.0f ? std::pow(z, kThird) : -std::pow(-z, kThird);
}

} // namespace

void Polynom::findRoots(std::vector<float>& roots) const
{
    const int d = degree();
    const std::vector<float>& c = m_coefficients;
    switch (d) {
    case -1:
    case 0:
        return;
    case 1:
        roots.push_back(-c[0] / c[1]);
        return;
    case 2: {
        const float disc = c[1] * c[1] - 4.0f * c[0] * c[2];
        if (disc < 0.0f)
            return;
        // A nearly zero discriminant counts as a tangent and gives one root instead of two almost
        // equal ones.
        if (disc < 0.00001f) {
            roots.push_back(-c[1] / (2.0f * c[2]));
            return;
        }
        const float root = std::sqrt(disc);
        roots.push_back((-c[1] - root) / (2.0f * c[2]));
        roots.push_back((root - c[1]) / (2.0f * c[2]));
        return;
    }
    case 3: {
        // Shift to the depressed cubic y^3 + p y + q.
        const float shift = -c[2] / (3.0f * c[3]);
        // Substituting x = y + shift removes the square term; the sums below expand the cubic in
        // y, and dividing by the leading coefficient makes it monic.
        const Polynom line(std::vector<float>{shift, 1.0f});
        Polynom q(std::vector<float>{c[0]});
        Polynom power = line;
        q += power * c[1];
        power *= line;
        q += power * c[2];
        power *= line;
        q += power * c[3];
        q *= Polynom(std::vector<float>{1.0f / q.m_coefficients[3]});
        const float p = q.m_coefficients[1];
        const float q0 = q.m_coefficients[0];
        const float disc = (p / 3.0f) * (p / 3.0f) * (p / 3.0f) + (q0 / 2.0f) * (q0 / 2.0f);
        if (disc > 1e-10f) {
            const float root = std::sqrt(disc);
            const float u = realCubeRoot(-q0 / 2.0f + root);
            const float v = realCubeRoot(-q0 / 2.0f - root);
            roots.push_back(u + v + shift);
            return;
        }
        // Here all three roots are real, though the route is complex. For x^3 - x, p = -1 and q0 =
        // 0, u and v are about 0.5 +/- 0.289i, and the roots come out as 1, 0, -1, so not in
        // ascending order.
        const std::complex<float> w = std::sqrt(std::complex<float>(disc, 0.0f));
        const std::complex<float> u = complexCubeRoot(-q0 / 2.0f + w);
        const std::complex<float> v = complexCubeRoot(-q0 / 2.0f - w);
        const std::complex<float> i(0.0f, 1.0f);
        const float halfRoot3 = std::sqrt(3.0f) / 2.0f;
        const std::complex<float> y1 = u + v;
        const std::complex<float> y2 = -(u + v) / 2.0f - i * halfRoot3 * (u - v);
        const std::complex<float> y3 = -(u + v) / 2.0f + i * halfRoot3 * (u - v);
        roots.push_back(y1.real() + shift);
        roots.push_back(y2.real() + shift);
        roots.push_back(y3.real() + shift);
        return;
    }
    default:
        // This throws a string literal, which a handler for std::exception does not catch.
        throw "Polynom::findRoots() unhandled polynom degree";
    }
}

} // namespace vorn::mox2

namespace vorn::mox2::geom {

bool checkFaceAndEdgeCollision(const Vec3& v0, const Vec3& v1, const Vec3& v2, const Vec3& normal,
                               const Vec3& start, const Vec3& end, Vec3& hitPoint, float& depth,
                               float& distance, bool doubleSided)
{
    const Vec3 seg = end - start;
    if (seg.x == 0.0f && seg.y == 0.0f && seg.z == 0.0f)
        return false;
    // The two plane distances reject almost everything before any division.
    const float dEnd = normal.dot(end - v0);
    // An end point on the plane counts as a hit but a start point on it does not, so consecutive
    // segments sharing that point do not both report it.
    if (dEnd > 0.0f)
        return false;
    const float dStart = normal.dot(start - v0);
    if (dStart <= 0.0f)
        return false;
    const float ns = normal.dot(seg);
    if (!doubleSided && ns >= 0.0f)
        return false;
    // With dStart = 3 and dEnd = -1, ns is -4 and t is 0.75.
    const float t = -dStart / ns;

    // Containment in the two coordinates the plane is least steep in.
    int i, j, k;
    // For a unit normal the dropped axis k has a component of at least 0.3 in size, so the
    // projected triangle cannot collapse to a line.
    if (std::fabs(normal.y) >= 0.7f) {
        i = 0, j = 2, k = 1;
    } else if (std::fabs(normal.z) > 0.3f) {
        i = 0, j = 1, k = 2;
    } else {
        i = 1, j = 2, k = 0;
    }
    // These writes precede the containment test, so a miss can still alter hitPoint; depth and
    // distance change only on a hit.
    hitPoint[i] = start[i] + t * seg[i];
    hitPoint[j] = start[j] + t * seg[j];
    const float pi = hitPoint[i];
    const float pj = hitPoint[j];
    // The sign tells the side of edge a-b in the projection. Which sign means inside depends on
    // winding and dropped axis, so the tests below only demand that no two signs oppose.
    auto edge = [&](const Vec3& a, const Vec3& b) {
        return (b[j] - a[j]) * (pi - a[i]) - (b[i] - a[i]) * (pj - a[j]);
    };
    const float x = edge(v0, v1);
    const float y = edge(v1, v2);
    const float z = edge(v2, v0);
    if ((x < 0.0f && y > 0.0f) || (x > 0.0f && y < 0.0f))
        return false;
    if ((x < 0.0f && z > 0.0f) || (x > 0.0f && z < 0.0f))
        return false;
    // With X exactly 0 the point lies on the first edge's line; Y and Z still
    // tell whether it lies beyond the triangle on that line.
    if ((y < 0.0f && z > 0.0f) || (y > 0.0f && z < 0.0f))
        return false;

    hitPoint[k] = start[k] + t * seg[k];
    depth = dEnd;
    distance = (t - 1.0f) * seg.length();
    return true;
}

bool checkFaceAndEdgeCollisionDoubleSided(const Vec3& v0, const Vec3& v1, const Vec3& v2,
                                          const Vec3& normal, const Vec3& start, const Vec3& end,
                                          Vec3& hitPoint, float& depth, float& distance)
{
    return checkFaceAndEdgeCollision(v0, v1, v2, normal, start, end, hitPoint, depth, distance, true);
}

void checkSphereAndEdgeCollision(const Vec3& center, float radius, const Vec3& start, const Vec3& end,
                                 std::vector<float>& roots)
{
    const Vec3 s = start - center;
    const Vec3 d = end - start;
    // Squared distance to the centre minus squared radius, as a quadratic in t. Radius 1 at the
    // origin with a segment from x = -2 to 2 gives {3, -16, 16} and roots 0.25 and 0.75. A
    // zero-length segment leaves no t term and yields nothing.
    const Polynom poly(std::vector<float>{s.lengthSquared() - radius * radius, 2.0f * s.dot(d),
                                          d.lengthSquared()});
    // A local list keeps the range filter away from entries the caller already has in roots.
    std::vector<float> found;
    poly.findRoots(found);
    for (float t : found)
        if (t >= 0.0f && t <= 1.0f)
            roots.push_back(t);
}

bool g_scaled = false;
Vec3 g_scale(1.0f, 1.0f, 1.0f);

} // namespace vorn::mox2::geom
