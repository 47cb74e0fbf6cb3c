/*
 * Multiplies, inverts, transposes and fills frame matrices, with a vector path for float products
 * and a plain one that forms the same sums in the same order. Products are rounded to float only
 * on storing. Results go straight into self, and several functions still read their source after
 * the first write, so the source must be a different matrix.
 */
#include "core/math/Mat4.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn::mox2 {

// Sums run in double; only stored results are floats.

#if defined(__SSE2__)
namespace {

// Rows 0-2 of a float matrix in double, columns 0-1 and 2-3 of each.
struct RowsInDouble {
    // Row 3 is left out because its weight is a fixed 1; mult adds it separately.
    __m128d lo[3];
    __m128d hi[3];
    explicit RowsInDouble(const float (&m)[4][4])
    {
        for (int r = 0; r < 3; ++r) {
            const __m128 row = _mm_loadu_ps(m[r]);
            lo[r] = _mm_cvtps_pd(row);
            // The conversion takes only the two low floats, so the upper pair is first moved down.
            hi[r] = _mm_cvtps_pd(_mm_movehl_ps(row, row));
        }
    }
};

// a0*b0 + a1*b1 + a2*b2 for a row of a, in double and in that order, two
// columns at a time: the same sums as one column at a time. A product of
// two floats is exact in double, so a fused multiply-add rounds alike.
inline void rowTimes(const float* a, const RowsInDouble& b, __m128d& lo, __m128d& hi)
{
    const __m128d a0 = _mm_set1_pd(static_cast<double>(a[0]));
    const __m128d a1 = _mm_set1_pd(static_cast<double>(a[1]));
    const __m128d a2 = _mm_set1_pd(static_cast<double>(a[2]));
    lo = _mm_add_pd(_mm_add_pd(_mm_mul_pd(a0, b.lo[0]), _mm_mul_pd(a1, b.lo[1])), _mm_mul_pd(a2, b.lo[2]));
    hi = _mm_add_pd(_mm_add_pd(_mm_mul_pd(a0, b.hi[0]), _mm_mul_pd(a1, b.hi[1])), _mm_mul_pd(a2, b.hi[2]));
}

inline __m128 toFloats(__m128d lo, __m128d hi)
{
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

} // namespace
#endif

template <typename T>
BaseMatrix4<T>& BaseMatrix4<T>::mult(const BaseMatrix4& a, const BaseMatrix4& b)
{
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>) {
        const RowsInDouble rows(b.m);
        // All four rows are finished before one is stored. The plain path below has no such
        // buffer, so self must still differ from both sources.
        __m128 out[4];
        for (int r = 0; r < 4; ++r) {
            __m128d lo, hi;
            rowTimes(a.m[r], rows, lo, hi);
            // Only the origin row takes b's origin: origin (1, 2, 3) under an unrotated b at (10,
            // 0, 0) becomes (11, 2, 3).
            if (r == 3) {
                const __m128 origin = _mm_loadu_ps(b.m[3]);
                lo = _mm_add_pd(lo, _mm_cvtps_pd(origin));
                hi = _mm_add_pd(hi, _mm_cvtps_pd(_mm_movehl_ps(origin, origin)));
            }
            out[r] = toFloats(lo, hi);
        }
        for (int r = 0; r < 4; ++r) {
            _mm_storeu_ps(m[r], out[r]);
            // The four-wide store also wrote a sum into column 3, which is replaced here to keep
            // the matrix affine.
            m[r][3] = r == 3 ? T(1) : T(0);
        }
        return *this;
    }
#endif
    // m[0][0] is stored before a.m[0][0] is needed again for m[0][1], which is why a cannot be
    // self.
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
#if defined(__SSE2__)
    if constexpr (std::is_same_v<T, float>) {
        const RowsInDouble rows(b.m);
        __m128 out[3];
        // Row 3 is not touched; rotateAboutLine relies on this to keep the position.
        for (int r = 0; r < 3; ++r) {
            __m128d lo, hi;
            rowTimes(a.m[r], rows, lo, hi);
            out[r] = toFloats(lo, hi);
        }
        // Column 3 stays as it was.
        for (int r = 0; r < 3; ++r) {
            const T keep = m[r][3];
            _mm_storeu_ps(m[r], out[r]);
            m[r][3] = keep;
        }
        return;
    }
#endif
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = T(double(a.m[r][0]) * b.m[0][c] + double(a.m[r][1]) * b.m[1][c] +
                        double(a.m[r][2]) * b.m[2][c]);
}

template <typename T>
void BaseMatrix4<T>::setInverse(const BaseMatrix4& mat)
{
    // With orthonormal axes the transpose is the inverse. In place, m[0][1] would be overwritten
    // before it is read for m[1][0].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] = mat.m[c][r];
    // The new origin is the old one measured along each axis and negated: an unrotated frame at
    // (5, 0, 0) gets (-5, 0, 0).
    for (int c = 0; c < 3; ++c)
        m[3][c] = T(-(double(mat.m[3][0]) * mat.m[c][0] + double(mat.m[3][1]) * mat.m[c][1] +
                      double(mat.m[3][2]) * mat.m[c][2]));
    m[0][3] = m[1][3] = m[2][3] = T(0);
    m[3][3] = T(1);
}

template <typename T>
BaseMatrix4<T>& BaseMatrix4<T>::setTranspose(const BaseMatrix4& mat)
{
    // Column 3 is not forced, so an origin in row 3 ends up there; assigning the result to another
    // matrix would drop it.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = mat.m[c][r];
    return *this;
}

template <typename T>
BaseMatrix4<T>& BaseMatrix4<T>::scale(const Vector3& s)
{
    // Row 3 is included, so the origin scales too: a factor of 2 takes an origin x of 3 to 6.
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
    // Clears the old origin, so a position has to be set after this call.
    m[3][0] = m[3][1] = m[3][2] = T(0);
    m[3][3] = T(1);
    return *this;
}

template class BaseMatrix4<float>;

} // namespace vorn::mox2
