/*
 * Checks normalisation of two- and three-component vectors, the building of an orthonormal basis,
 * and the inline operators. The normalisation tests circle around two limits on the squared
 * length: below a small threshold the vector becomes zero and an error is returned, and very close
 * to one it is left alone. The basis tests rely on the same normalisation, because
 * makeOrthonormalBasis changes its arguments as well as the object it is called on.
 */
#include "MathTestHelpers.h"

#include "core/math/Vec.h"

using namespace vorn::mox2;
using mathtest::vecNear;

TEST(MathVector, Normalize3Cases)
{
    struct Case {
        Vec3 in;
        Vec3 out;
        int result;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, VEC_ERR_ZERO},
        {{1e-4f, 0, 0}, {0, 0, 0}, VEC_ERR_ZERO}, // s = 1e-8 is below 2^-23
        {{3, 4, 0}, {0.6f, 0.8f, 0}, VEC_OK},
        {{0, -2, 0}, {0, -1, 0}, VEC_OK},
        {{1e-3f, 0, 0}, {1, 0, 0}, VEC_OK}, // s = 1e-6 is above the zero threshold
    };
    for (const Case& c : cases) {
        Vec3 v = c.in;
        EXPECT_EQ(v.normalize(), c.result) << c.in.x << "," << c.in.y << "," << c.in.z;
        EXPECT_TRUE(vecNear(v, c.out));
    }
}

TEST(MathVector, NormalizeLeavesUnitVectorBitForBit)
{
    // A vector within 2^-23 of unit length squared is kept exactly, not rescaled.
    const Vec3 inputs[] = {{0, 0, 1}, {0.6f, 0.8f, 0}, {0.57735026f, 0.57735026f, 0.57735026f}};
    for (const Vec3& in : inputs) {
        Vec3 v = in;
        EXPECT_EQ(v.normalize(), VEC_OK);
        // Compared as bits, since a tolerance would hide a needless rescaling in the last place.
        EXPECT_TRUE(mathtest::sameBits(&v, &in, sizeof v));
    }
}

TEST(MathVector, Normalize2UsesSmallerZeroThreshold)
{
    // Here s = 1e-8, which the three-component version rejects but which is well above 2^-46,
    // about 1.4e-14.
    Vec2 v(1e-4f, 0);
    EXPECT_EQ(v.normalize(), VEC_OK);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);

    Vec2 tiny(1e-8f, 0); // s = 1e-16, below 2^-46
    EXPECT_EQ(tiny.normalize(), VEC_ERR_ZERO);
    EXPECT_EQ(tiny.x, 0.0f);

    Vec2 zero(0, 0);
    EXPECT_EQ(zero.normalize(), VEC_ERR_ZERO);
}

TEST(MathVector, OrthonormalBasis)
{
    Vec3 a(2, 0, 0), b(1, 1, 0), self;
    EXPECT_EQ(self.makeOrthonormalBasis(a, b), VEC_OK);
    EXPECT_TRUE(vecNear(self, Vec3(0, 0, 1)));
    // The first axis keeps its direction and b is turned to fit: (1, 1, 0) loses its part along x
    // and becomes (0, 1, 0).
    EXPECT_TRUE(vecNear(b, Vec3(0, 1, 0)));
    EXPECT_TRUE(vecNear(a, Vec3(1, 0, 0)));

    // The inputs start with a dot product of -2 + 1 + 3 = 2, so the right angle checked below is
    // the function's work.
    Vec3 skewA(1, 2, 3), skewB(-2, 0.5f, 1), s2;
    ASSERT_EQ(s2.makeOrthonormalBasis(skewA, skewB), VEC_OK);
    EXPECT_NEAR(s2.dot(skewA), 0.0f, 1e-6f);
    EXPECT_NEAR(s2.dot(skewB), 0.0f, 1e-6f);
    EXPECT_NEAR(skewA.dot(skewB), 0.0f, 1e-6f);
    EXPECT_NEAR(skewB.length(), 1.0f, 1e-6f);
}

TEST(MathVector, OrthonormalBasisFailsOnDegenerateInput)
{
    Vec3 a(0, 0, 3), b(0, 0, -1), self(7, 7, 7);
    EXPECT_EQ(self.makeOrthonormalBasis(a, b), VEC_ERR_BASIS);
    // Both inputs were normalised before the cross product failed.
    EXPECT_TRUE(vecNear(a, Vec3(0, 0, 1)));
    EXPECT_TRUE(vecNear(b, Vec3(0, 0, -1)));

    // A zero first vector fails before self is written, so the old contents survive.
    Vec3 zero(0, 0, 0), c(1, 0, 0), untouched(7, 7, 7);
    EXPECT_EQ(untouched.makeOrthonormalBasis(zero, c), VEC_ERR_BASIS);
    EXPECT_TRUE(vecNear(untouched, Vec3(7, 7, 7)));
}

TEST(MathVector, InlineArithmetic)
{
    const Vec3 a(1, 2, 3), b(4, 5, 6);
    EXPECT_TRUE(vecNear(a + b, Vec3(5, 7, 9)));
    EXPECT_TRUE(vecNear(b - a, Vec3(3, 3, 3)));
    EXPECT_TRUE(vecNear(a * 2.0f, Vec3(2, 4, 6)));
    EXPECT_FLOAT_EQ(a.dot(b), 32.0f);
    // By components: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_TRUE(vecNear(a.cross(b), Vec3(-3, 6, -3)));
    EXPECT_FLOAT_EQ(Vec3(2, 3, 6).length(), 7.0f);
}
