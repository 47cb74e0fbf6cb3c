/*
 * Checks the Mat4 operations and the rotations built on them. Points are row vectors: rows 0 to 2
 * hold the axes, row 3 the position, and column 3 is 0, 0, 0, 1 in a regular matrix. Many tests
 * start from a matrix with other values in column 3, to show which operations force it, keep it or
 * ignore it. Results are compared within a tolerance where rounding may differ, and bit by bit
 * where an operation must leave values alone or repeat them exactly.
 */
#include "MathTestHelpers.h"

#include "core/math/MathUtils.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace vorn::mox2;
using mathtest::matNear;
using mathtest::vecNear;

namespace {

// Rigid frame: rotation about z by 30 degrees, then a translation.
Mat4 sampleFrame()
{
    // The rows are the turned axes: x becomes (c, s, 0) and y becomes (-s, c, 0).
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    Mat4 m;
    m.set(Vec3(c, s, 0), Vec3(-s, c, 0), Vec3(0, 0, 1));
    m.setPosition(Vec3(5, -2, 3));
    return m;
}

} // namespace

TEST(MathMatrix, AssignmentForcesColumn3ButCopyKeepsIt)
{
    const Mat4 dirty = mathtest::matrixWithDirtyColumn3();
    const Mat4 copy(dirty);
    // Copy construction takes all sixteen values as they are. A matrix saved for a later
    // comparison must be saved this way, since assignment would lose its column 3.
    EXPECT_TRUE(mathtest::sameBits(&copy, &dirty, sizeof copy));

    Mat4 assigned;
    // Assignment takes the first three columns and writes 0, 0, 0, 1 into the last.
    assigned = dirty;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(assigned.m[r][c], dirty.m[r][c]);
        EXPECT_EQ(assigned.m[r][3], r == 3 ? 1.0f : 0.0f);
    }
}

TEST(MathMatrix, MultIsApplyFirstThenSecond)
{
    Mat4 a = sampleFrame();
    Mat4 b;
    b.set(Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0)); // rotation about y
    b.setPosition(Vec3(1, 2, 3));
    Mat4 ab;
    // Both matrices turn and move, about different axes, so swapping the operands would send the
    // point elsewhere.
    ab.mult(a, b);
    const Vec3 p(0.5f, -4, 2);
    EXPECT_TRUE(vecNear(ab.transformPoint(p), b.transformPoint(a.transformPoint(p)), 1e-4f));
}

TEST(MathMatrix, MultByIdentityForcesColumn3)
{
    const Mat4 dirty = mathtest::matrixWithDirtyColumn3();
    Mat4 out;
    out.mult(dirty, Mat4());
    Mat4 expected(dirty);
    expected.m[0][3] = expected.m[1][3] = expected.m[2][3] = 0.0f;
    expected.m[3][3] = 1.0f;
    EXPECT_TRUE(matNear(out, expected));

    // Column 3 of the operands is never read.
    Mat4 out2;
    // The values now stand in the right operand. Its position row must still arrive in full,
    // because the last row of the identity counts as a position and has row 3 of the right operand
    // added to it.
    out2.mult(Mat4(), dirty);
    EXPECT_TRUE(matNear(out2, expected));
}

TEST(MathMatrix, RotMultTouchesOnlyRotationPart)
{
    Mat4 out = mathtest::matrixWithDirtyColumn3();
    const Mat4 before(out);
    const Mat4 a = sampleFrame();
    Mat4 b;
    // The rotation of b is the identity, so the result must be the rotation of a. The position of
    // b would show up if it were used.
    b.setPosition(Vec3(9, 9, 9));
    out.rotMult(a, b);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(out.m[r][c], a.m[r][c]);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(out.m[r][3], before.m[r][3]);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(out.m[3][c], before.m[3][c]);
}

// The products are rounded once, from sums in double taken in row order:
// every element must match that to the bit, whatever the operands hold
// (column 3 included, which is never read), for mult and rotMult alike.
TEST(MathMatrix, ProductsMatchDoubleSumsToTheBit)
{
    // A fixed seed gives the same matrices on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto fill = [&](Mat4& m, bool small) {
        for (auto& row : m.m)
            for (float& v : row)
                v = small ? unit(random) : any(random);
    };
    for (int round = 0; round < 200; ++round) {
        Mat4 a, b;
        // The two remainders mix the sizes: within the first four rounds both operands are small,
        // both large, and each is small while the other is large. Sums of unequal size show
        // differences in rounding best.
        fill(a, round % 2 == 0);
        fill(b, round % 3 == 0);
        // A NaN spreads through any sum that reads it, so it would show up at once if column 3 of
        // b took part in a product.
        if (round == 0)
            b.m[0][3] = b.m[3][3] = std::numeric_limits<float>::quiet_NaN();

        Mat4 product;
        product.mult(a, b);
        Mat4 rotated = mathtest::matrixWithDirtyColumn3();
        const Mat4 before(rotated);
        rotated.rotMult(a, b);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 3; ++c) {
                // The product of two floats is exact in a double, so only the additions round
                // before the final conversion. Adding in another order, or in float, could change
                // the last bit.
                double sum = double(a.m[r][0]) * b.m[0][c] + double(a.m[r][1]) * b.m[1][c] +
                             double(a.m[r][2]) * b.m[2][c];
                // Rows 0 to 2 are shared by both operations. Row 3 exists only for mult, which
                // adds the position of b to the sum before it is rounded to float; rounding first
                // would round twice.
                if (r < 3) {
                    const float rotation = static_cast<float>(sum);
                    EXPECT_TRUE(mathtest::sameBits(&rotated.m[r][c], &rotation, sizeof rotation))
                        << "rotMult round " << round << " (" << r << ", " << c << ")";
                } else {
                    sum += b.m[3][c];
                }
                const float expected = static_cast<float>(sum);
                EXPECT_TRUE(mathtest::sameBits(&product.m[r][c], &expected, sizeof expected))
                    << "mult round " << round << " (" << r << ", " << c << ")";
            }
            EXPECT_EQ(product.m[r][3], r == 3 ? 1.0f : 0.0f);
            // rotMult writes the upper three by three values only, so column 3 here and the
            // position row below must keep their old bits.
            EXPECT_TRUE(mathtest::sameBits(&rotated.m[r][3], &before.m[r][3], sizeof(float)));
        }
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(mathtest::sameBits(&rotated.m[3][c], &before.m[3][c], sizeof(float)));
    }
}

TEST(MathMatrix, InverseOfRigidTransform)
{
    const Mat4 m = sampleFrame();
    Mat4 inv, prod;
    // The check runs both ways: as a matrix product that gives the identity, and as a point that
    // returns to its place.
    inv.setInverse(m);
    prod.mult(m, inv);
    EXPECT_TRUE(matNear(prod, Mat4()));
    const Vec3 p(1, 2, 3);
    EXPECT_TRUE(vecNear(inv.transformPoint(m.transformPoint(p)), p, 1e-5f));

    // With a scaled axis the result is not the inverse.
    Mat4 scaled = m;
    // An x axis of length 2 breaks the rule that setInverse relies on, that the axes are of unit
    // length and at right angles.
    scaled.setRow(0, scaled.getRow(0) * 2.0f);
    inv.setInverse(scaled);
    prod.mult(scaled, inv);
    EXPECT_FALSE(matNear(prod, Mat4(), 1e-3f));
}

TEST(MathMatrix, TransposeScaleAndSet)
{
    const Mat4 dirty = mathtest::matrixWithDirtyColumn3();
    Mat4 t;
    // All sixteen values change places; column 3 is not forced here, so the old position row ends
    // up in it.
    t.setTranspose(dirty);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.m[r][c], dirty.m[c][r]);

    Mat4 s = sampleFrame();
    const Mat4 before(s);
    // Each column is multiplied by its own factor, which amounts to scaling after the transform:
    // the position (5, -2, 3) becomes (10, -6, 12).
    s.scale(Vec3(2, 3, 4));
    for (int r = 0; r < 4; ++r) { // the position row is scaled too
        EXPECT_FLOAT_EQ(s.m[r][0], before.m[r][0] * 2);
        EXPECT_FLOAT_EQ(s.m[r][1], before.m[r][1] * 3);
        EXPECT_FLOAT_EQ(s.m[r][2], before.m[r][2] * 4);
        EXPECT_EQ(s.m[r][3], before.m[r][3]);
    }

    Mat4 rows;
    // The form with four rows stores column 3 as given, so the values run from 1 to 16.
    rows.set(Vec4(1, 2, 3, 4), Vec4(5, 6, 7, 8), Vec4(9, 10, 11, 12), Vec4(13, 14, 15, 16));
    EXPECT_TRUE(matNear(rows, mathtest::matrixWithDirtyColumn3()));
    // The form with three rows resets the rest: column 3 becomes 0, 0, 0, 1 again and the position
    // from the call before is cleared.
    rows.set(Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(7, 8, 9));
    EXPECT_EQ(rows.m[0][3], 0.0f);
    EXPECT_TRUE(vecNear(rows.getRow(2), Vec3(7, 8, 9)));
    EXPECT_TRUE(vecNear(rows.getPosition(), Vec3(0, 0, 0)));
    EXPECT_EQ(rows.m[3][3], 1.0f);
}

TEST(MathMatrix, ViewMatrixFromAllVectorsIsFrameInverse)
{
    const Mat4 frame = sampleFrame();
    Mat4 view, inv;
    // The axes go in from z to x, as rows 2, 1 and 0, with the position last.
    calcRotationMatrixFromAllVectors(view, frame.getRow(2), frame.getRow(1), frame.getRow(0),
                                     frame.getRow(3));
    inv.setInverse(frame);
    EXPECT_TRUE(matNear(view, inv));
}

TEST(MathRotation, QuarterTurnAboutX)
{
    Mat4 r = mathtest::matrixWithDirtyColumn3();
    // The target is overwritten as a whole, so nothing of its former position or column 3 may
    // remain.
    setRotateAboutLine(r, 90.0f, Vec3(1, 0, 0));
    EXPECT_TRUE(vecNear(r.transformPoint(Vec3(0, 0, 1)), Vec3(0, -1, 0)));
    EXPECT_TRUE(vecNear(r.transformPoint(Vec3(0, 1, 0)), Vec3(0, 0, 1)));
    EXPECT_TRUE(vecNear(r.getPosition(), Vec3(0, 0, 0)));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.m[i][3], i == 3 ? 1.0f : 0.0f);
}

TEST(MathRotation, MatchesAxisAngleFormula)
{
    // Axes on both sides of the auxiliary-vector switch, plus general ones.
    const Vec3 axes[] = {{0.05f, 0.05f, 1}, {0.2f, 0, 1}, {0, 0, -2}, {1, 1, 1}, {-3, 0.5f, 0.2f}};
    const float angles[] = {30.0f, -75.0f, 180.0f};
    const Vec3 p(0.3f, -1.2f, 2.0f);
    for (const Vec3& axis : axes)
        for (float deg : angles) {
            // The formula needs a unit axis. The function under test gets the axis as it is, at
            // any length, so it has to normalize on its own.
            Vec3 n = axis;
            n.normalize();
            // Converts degrees to radians.
            const float th = deg * 0.017453292f;
            // Rodrigues' formula: the part of the point along the axis stays, and the part across
            // it turns by the angle.
            const Vec3 expected = p * std::cos(th) + n.cross(p) * std::sin(th) +
                                  n * (n.dot(p) * (1 - std::cos(th)));
            Mat4 r;
            setRotateAboutLine(r, deg, axis);
            EXPECT_TRUE(vecNear(r.transformPoint(p), expected, 1e-4f)) << axis.x << "," << axis.y
                                                                       << "," << axis.z << " " << deg;
        }
}

// The frames around the axes are kept between calls: a turn about an axis
// comes out the same to the bit whichever axes were asked in between, and
// axes that differ only in a sign or a last bit get frames of their own.
// The same turn asked twice in a row (the second from the kept turn) comes
// out the same too.
TEST(MathRotation, TurnsAboutManyAxesInTurnKeepTheirOwnFrames)
{
    const Vec3 axes[] = {{1, 0, 0},
                         {0, 1, 0},
                         {0, 0, 1},
                         {-1, 0, 0},
                         {1, 2, 3},
                         {0.05f, 0.05f, 1},
                         {std::nextafter(1.0f, 2.0f), 0, 0},
                         {0, -1, 0}};
    const float angles[] = {30.0f, -75.0f};
    std::vector<Mat4> first;
    for (int round = 0; round < 3; ++round) {
        // Numbers the turns within a round. Eight axes with two angles make sixteen, in the same
        // order each time, so the same k means the same turn in each round.
        std::size_t k = 0;
        for (const Vec3& axis : axes)
            for (float deg : angles) {
                Mat4 r = mathtest::matrixWithDirtyColumn3();
                setRotateAboutLine(r, deg, axis);
                Mat4 again = mathtest::matrixWithDirtyColumn3();
                setRotateAboutLine(again, deg, axis);
                EXPECT_TRUE(mathtest::sameBits(&again, &r, sizeof r)) << "round " << round << " turn " << k;
                // The first round stores each turn and checks it against the formula; later rounds
                // need only match the stored bits.
                if (round == 0) {
                    first.push_back(r);
                    // Known answers: the axis stays, a point off it turns.
                    Vec3 n = axis;
                    n.normalize();
                    EXPECT_TRUE(vecNear(r.transformVector(n), n, 1e-5f)) << k;
                    const Vec3 p(0.3f, -1.2f, 2.0f);
                    const float th = deg * 0.017453292f;
                    const Vec3 expected = p * std::cos(th) + n.cross(p) * std::sin(th) +
                                          n * (n.dot(p) * (1 - std::cos(th)));
                    EXPECT_TRUE(vecNear(r.transformPoint(p), expected, 1e-4f)) << k;
                } else {
                    EXPECT_TRUE(mathtest::sameBits(&r, &first[k], sizeof r)) << "round " << round << " turn " << k;
                }
                ++k;
            }
    }
}

TEST(MathRotation, RotateAboutLineKeepsPosition)
{
    Mat4 m = sampleFrame();
    const Mat4 before(m);
    // Turns the axes in place and keeps the position. Axis and angle come in the opposite order to
    // setRotateAboutLine.
    rotateAboutLine(m, Vec3(0, 0, 1), 90.0f);
    EXPECT_TRUE(vecNear(m.getPosition(), before.getPosition()));
    // Each axis turned about world z.
    Mat4 r;
    setRotateAboutLine(r, 90.0f, Vec3(0, 0, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(vecNear(m.getRow(i), r.transformVector(before.getRow(i))));

    Mat4 full = sampleFrame();
    // A full turn ends where it began except for rounding, hence a tolerance rather than a
    // comparison of bits.
    rotateAboutLine(full, Vec3(1, 2, 3), 360.0f);
    EXPECT_TRUE(matNear(full, before, 1e-5f));
}

TEST(MathRotation, ZeroAngleLeavesMatrixUntouched)
{
    Mat4 m = mathtest::matrixWithDirtyColumn3();
    const Mat4 before(m);
    // A zero axis cannot be normalized, but with an angle of zero it does not matter: the matrix
    // keeps every bit, column 3 included.
    rotateAboutLine(m, Vec3(0, 0, 0), 0.0f);
    EXPECT_TRUE(mathtest::sameBits(&m, &before, sizeof m));
}

TEST(MathRotation, TrigArgumentsAreClamped)
{
    EXPECT_EQ(clampAngle(5000.0f), 1000.0f);
    EXPECT_EQ(clampAngle(-5000.0f), -1000.0f);
    EXPECT_EQ(clampedSin(1e9f), std::sin(1000.0f));
    // The clamp does not turn NaN into a limit; it passes through.
    EXPECT_TRUE(std::isnan(clampAngle(NAN)));
    // A huge angle rotates by the clamped 1000 radians.
    Mat4 huge, clamped;
    setRotateAboutLine(huge, 1e9f, Vec3(0, 0, 1));
    // The clamp acts on radians, after the conversion, so this angle in degrees is chosen to come
    // out at about 1000. Floats near 1000 lie some 0.00006 apart, so the two angles may differ
    // slightly, and the comparison allows for it.
    setRotateAboutLine(clamped, 1000.0f / 0.017453292f, Vec3(0, 0, 1));
    EXPECT_TRUE(matNear(huge, clamped, 1e-3f));
}
