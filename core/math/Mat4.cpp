#include "core/math/Mat4.h"

namespace vorn::mox2 {

// Sums run in double; only stored results are floats.

template <typename T>
BaseMatrix4<T>& BaseMatrix4<T>::mult(const BaseMatrix4& a, const BaseMatrix4& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = T(double(a.m[r][0]) * b.m[0][c] + double(a.m[r][1]) * b.m[1][c] +
                        double(a.m[r][2]) * b.m[2][c]);
    for (int c = 0; c < 3; ++c)
        m[3][c] = T(double(a.m[3][0]) * b.m[0][c] + double(a.m[3][1]) * b.m[1][c] +
                    double(a.m[3][2]) * b.m[2][c] + b.m[3][c]);
    m[0][3] = m[1][3] = m[2][3] = T(0);
    m[3][3] = T(1);
    return *this;
}

template <typename T>
void BaseMatrix4<T>::rotMult(const BaseMatrix4& a, const BaseMatrix4& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = T(double(a.m[r][0]) * b.m[0][c] + double(a.m[r][1]) * b.m[1][c] +
                        double(a.m[r][2]) * b.m[2][c]);
}

template <typename T>
void BaseMatrix4<T>::setInverse(const BaseMatrix4& mat)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = mat.m[c][r];
    for (int c = 0; c < 3; ++c)
        m[3][c] = T(-(double(mat.m[3][0]) * mat.m[c][0] + double(mat.m[3][1]) * mat.m[c][1] +
                      double(mat.m[3][2]) * mat.m[c][2]));
    m[0][3] = m[1][3] = m[2][3] = T(0);
    m[3][3] = T(1);
}

template <typename T>
BaseMatrix4<T>& BaseMatrix4<T>::setTranspose(const BaseMatrix4& mat)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = mat.m[c][r];
    return *this;
}

template <typename T>
BaseMatrix4<T>& BaseMatrix4<T>::scale(const Vector3& s)
{
    for (int r = 0; r < 4; ++r) {
        m[r][0] *= s.x;
        m[r][1] *= s.y;
        m[r][2] *= s.z;
    }
    return *this;
}

template <typename T>
void BaseMatrix4<T>::set(const Vector4& r0, const Vector4& r1, const Vector4& r2, const Vector4& r3)
{
    const Vector4* rows[4] = {&r0, &r1, &r2, &r3};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = (*rows[r])[c];
}

template <typename T>
BaseMatrix4<T>& BaseMatrix4<T>::set(const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3* rows[3] = {&a, &b, &c};
    for (int r = 0; r < 3; ++r) {
        m[r][0] = rows[r]->x;
        m[r][1] = rows[r]->y;
        m[r][2] = rows[r]->z;
        m[r][3] = T(0);
    }
    m[3][0] = m[3][1] = m[3][2] = T(0);
    m[3][3] = T(1);
    return *this;
}

template class BaseMatrix4<float>;

} // namespace vorn::mox2
