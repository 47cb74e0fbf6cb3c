#pragma once
// 4x4 float matrix of a frame: rows 0-2 are the frame's x, y, z axes in the
// parent frame, row 3 its origin, column 3 (0, 0, 0, 1). Points are row
// vectors, p' = p.x*row0 + p.y*row1 + p.z*row2 + row3, and "A then B" is A*B.
// Assignment keeps matrices affine (column 3 forced); copy construction and
// element writes keep all sixteen floats (projection matrices need them).

#include "core/math/Vec.h"

namespace vorn::mox2 {

template <typename T>
class BaseMatrix4 {
public:
    using Vector3 = BaseVector3<T>;
    using Vector4 = BaseVector4<T>;

    T m[4][4]; // element (r, c) is m[r][c], the (4r + c)-th float

    BaseMatrix4() { setIdentity(); }
    BaseMatrix4(const BaseMatrix4& o) = default;

    // Copies the first three floats of each row; column 3 becomes (0,0,0,1).
    BaseMatrix4& operator=(const BaseMatrix4& o)
    {
        for (int r = 0; r < 4; ++r) {
            m[r][0] = o.m[r][0];
            m[r][1] = o.m[r][1];
            m[r][2] = o.m[r][2];
            m[r][3] = r == 3 ? T(1) : T(0);
        }
        return *this;
    }

    T& operator()(int r, int c) { return m[r][c]; }
    const T& operator()(int r, int c) const { return m[r][c]; }

    void setIdentity()
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m[r][c] = r == c ? T(1) : T(0);
    }

    Vector3 getRow(int r) const { return Vector3(m[r][0], m[r][1], m[r][2]); }
    void setRow(int r, const Vector3& v) { m[r][0] = v.x; m[r][1] = v.y; m[r][2] = v.z; }
    Vector3 getPosition() const { return getRow(3); }
    void setPosition(const Vector3& p) { setRow(3, p); }

    // p carried as a point (position included) and as a direction.
    Vector3 transformPoint(const Vector3& p) const
    {
        return Vector3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
                       p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
                       p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]);
    }
    Vector3 transformVector(const Vector3& p) const
    {
        return Vector3(p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0],
                       p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1],
                       p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2]);
    }

    // self = A*B; self must be neither A nor B.
    BaseMatrix4& mult(const BaseMatrix4& a, const BaseMatrix4& b);
    // Rotation part of self = rotation part of A * rotation part of B.
    void rotMult(const BaseMatrix4& a, const BaseMatrix4& b);
    // Inverse of a rigid transform (orthonormal rotation, no scale).
    void setInverse(const BaseMatrix4& mat);
    // Full 4x4 transpose.
    BaseMatrix4& setTranspose(const BaseMatrix4& mat);
    // Column c of all four rows times s[c], c = 0..2.
    BaseMatrix4& scale(const Vector3& s);
    void set(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3);
    // Rows (a,0), (b,0), (c,0), (0,0,0,1).
    BaseMatrix4& set(const Vector3& a, const Vector3& b, const Vector3& c);
};

class Mat4 : public BaseMatrix4<float> {
public:
    Mat4() = default;
    Mat4(const Mat4&) = default;
    Mat4(const BaseMatrix4<float>& o) : BaseMatrix4<float>(o) {}
    Mat4& operator=(const Mat4& o) = default; // affine, see BaseMatrix4
    Mat4& operator=(const BaseMatrix4<float>& o)
    {
        BaseMatrix4<float>::operator=(o);
        return *this;
    }

    Vec3 getRow(int r) const { return BaseMatrix4<float>::getRow(r); }
    Vec3 getPosition() const { return BaseMatrix4<float>::getPosition(); }
    Vec3 transformPoint(const Vec3& p) const { return BaseMatrix4<float>::transformPoint(p); }
    Vec3 transformVector(const Vec3& p) const { return BaseMatrix4<float>::transformVector(p); }
};

extern template class BaseMatrix4<float>;

} // namespace vorn::mox2
