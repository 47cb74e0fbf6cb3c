/*
 * Checks the conversion between quaternions and matrices in both directions, then spherical
 * interpolation. The tests lean on q and -q being the same rotation: fromMat has to settle on one
 * sign, and slerp flips its second operand when the dot product is negative. Expected values
 * therefore name an exact sign, since quatNear compares component by component.
 */
#include "MathTestHelpers.h"

#include "core/math/Quat.h"

using namespace vorn::mox2;
using mathtest::quatNear;

namespace {
// Scales to length one. The arguments must not all be zero, because l would be 0 and the divisions
// would give NaN.
Quat unit(float x, float y, float z, float w)
{
    const float l = std::sqrt(x * x + y * y + z * z + w * w);
    return Quat(x / l, y / l, z / l, w / l);
}
Quat neg(const Quat& q) { return Quat(-q.x, -q.y, -q.z, -q.w); }
} // namespace

TEST(MathQuat, MatrixRoundTrip)
{
    struct Case {
        Quat q;
        Quat expected;
    };
    const Quat a = unit(0.1f, 0.2f, 0.3f, 0.9f);
    const Quat b = unit(0.1f, -0.2f, 0.1f, -0.9f);
    const Quat xMajor = unit(0.8f, 0.3f, -0.2f, 0.2f);  // |w| <= 0.5, x largest
    const Quat zMajor = unit(0.1f, -0.3f, -0.9f, 0.1f); // z largest and negative
    const Case cases[] = {
        {a, a},                // w > 0.5: same quaternion
        {b, neg(b)},           // w < -0.5: the negated one
        {xMajor, xMajor},      // chosen axis x already positive
        {zMajor, neg(zMajor)}, // sign flipped to make z positive
    };
    for (const Case& c : cases) {
        Mat4 m;
        c.q.toMat(m);
        Quat back;
        back.fromMat(m);
        EXPECT_TRUE(quatNear(back, c.expected, 1e-5f));
    }

    // The odd start values show that fromMat overwrites all four components.
    Quat id(5, 5, 5, 5);
    id.fromMat(Mat4());
    EXPECT_TRUE(quatNear(id, Quat(0, 0, 0, 1)));
}

TEST(MathQuat, ToMatOfQuarterTurnAboutZ)
{
    const float h = std::sqrt(0.5f);
    // Starting from a filled matrix proves that toMat also writes column 3 and the position.
    Mat4 m = mathtest::matrixWithDirtyColumn3();
    Quat(0, 0, h, h).toMat(m);
    EXPECT_TRUE(mathtest::vecNear(m.getRow(0), Vec3(0, -1, 0)));
    EXPECT_TRUE(mathtest::vecNear(m.getRow(1), Vec3(1, 0, 0)));
    EXPECT_TRUE(mathtest::vecNear(m.getRow(2), Vec3(0, 0, 1)));
    EXPECT_TRUE(mathtest::vecNear(m.getPosition(), Vec3(0, 0, 0)));
    EXPECT_EQ(m.m[0][3], 0.0f);
    EXPECT_EQ(m.m[3][3], 1.0f);
    // Any non-zero length gives the same rotation.
    Mat4 scaled;
    Quat(0, 0, 3 * h, 3 * h).toMat(scaled);
    EXPECT_TRUE(mathtest::matNear(scaled, m));
}

TEST(MathQuat, SlerpEndpointsAndDegenerateCases)
{
    const Quat q = unit(0.2f, 0.4f, -0.1f, 0.8f);
    const Quat r = unit(-0.5f, 0.1f, 0.3f, 0.6f);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        Quat s;
        s.slerp(q, q, t);
        EXPECT_TRUE(quatNear(s, q)) << t;
        s.slerp(q, neg(q), t); // d = -1: linear path towards q
        EXPECT_TRUE(quatNear(s, q)) << t;
    }
    Quat s;
    s.slerp(q, r, 0.0f);
    EXPECT_TRUE(quatNear(s, q));
    s.slerp(q, r, 1.0f);
    EXPECT_TRUE(quatNear(s, r));
    s.slerp(q, neg(r), 1.0f); // d < 0 runs towards -q2 = r
    EXPECT_TRUE(quatNear(s, r));
}

TEST(MathQuat, SlerpHalfwayIsHalfAngle)
{
    const float h = std::sqrt(0.5f);
    const Quat from(0, 0, 0, 1);
    const Quat quarter(0, 0, h, h); // 90 degrees about z
    Quat mid;
    mid.slerp(from, quarter, 0.5f);
    // A quaternion stores half its angle: halfway to 90 degrees is 45, so the components are the
    // sine and cosine of 22.5 degrees, 0.3926991 radians.
    EXPECT_TRUE(quatNear(mid, Quat(0, 0, std::sin(0.3926991f), std::cos(0.3926991f))));

    // Self may be one of the operands.
    Quat alias = from;
    // This fails if slerp stores a component before it has read both operands.
    alias.slerp(alias, quarter, 0.5f);
    EXPECT_TRUE(quatNear(alias, mid));
    Quat alias2 = quarter;
    alias2.slerp(from, alias2, 0.5f);
    EXPECT_TRUE(quatNear(alias2, mid));
}
