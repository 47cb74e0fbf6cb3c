#pragma once
// An analytic two-bone inverse-kinematics solver in double precision. Given
// a chain start -> middle -> end and a handle, it bends the middle joint so
// the chain spans the handle's distance (law of cosines) and turns the start
// joint so the end lies on the handle; a handle out of reach straightens the
// chain along the line towards it. Rotations are world-space and turn about
// their own joint: the middle one first, then the start one.

#include "core/math/Mat4.h"

namespace vorn::anim::ik {

struct DVec3 {
    double x = 0, y = 0, z = 0;
};

// Unit quaternion, (x, y, z) vector part, w scalar part.
struct DQuat {
    double x = 0, y = 0, z = 0, w = 1;
};

// Rotates v by q.
DVec3 rotate(const DQuat& q, const DVec3& v);

// pole: a direction the bend should face; (0,0,0) keeps the chain's own
// bend plane. twist: radians about the start-to-handle line.
void solveTwoBone(const DVec3& start, const DVec3& mid, const DVec3& end, const DVec3& handle, const DVec3& pole,
                  double twist, DQuat& startRotation, DQuat& midRotation);

// The matrix of q for row-vector points (p x M is p turned by q); position 0.
mox2::Mat4 toRowMatrix(const DQuat& q);

// The skeleton's adapter: float points in, the two rotations as matrices out.
void applyIK2BoneSolver(const mox2::Vec3& pole, const mox2::Vec3& start, const mox2::Vec3& mid,
                        const mox2::Vec3& end, const mox2::Vec3& target, mox2::Mat4& startRotation,
                        mox2::Mat4& midRotation);

} // namespace vorn::anim::ik
