#pragma once
// Float vectors in which every library states positions, directions and
// extents. Points are row vectors (see Mat4.h). Component-wise arithmetic is
// inline; normalisation and basis building are out of line (Vec.cpp).

#include <cmath>

namespace vorn::mox2 {

// Result codes of the vector operations.
inline constexpr int VEC_OK = 0;
inline constexpr int VEC_ERR_ZERO = -20001;
inline constexpr int VEC_ERR_BASIS = -20003;

// Tolerances of normalisation: a squared length this close to 1 is taken as
// unit already; one this close to 0 is taken as zero.
template <typename T>
struct VectorTraits2 {
    static constexpr T unitTolerance = T(1.1920929e-7);  // 2^-23
    static constexpr T zeroTolerance = T(1.4210855e-14); // 2^-46
};

template <typename T>
struct VectorTraits3 {
    static constexpr T unitTolerance = T(1.1920929e-7); // 2^-23
    static constexpr T zeroTolerance = T(1.1920929e-7); // 2^-23
};

template <typename T>
struct VectorTraits4 {
    static constexpr T unitTolerance = T(1.1920929e-7);
    static constexpr T zeroTolerance = T(1.1920929e-7);
};

template <typename T, typename Traits = VectorTraits2<T>>
class BaseVector2 {
public:
    T x, y;

    constexpr BaseVector2() : x(0), y(0) {}
    constexpr BaseVector2(T x_, T y_) : x(x_), y(y_) {}

    void set(T x_, T y_) { x = x_; y = y_; }
    T dot(const BaseVector2& v) const { return x * v.x + y * v.y; }
    T lengthSquared() const { return x * x + y * y; }
    T length() const { return std::sqrt(lengthSquared()); }

    // Scales to unit length: 0, or VEC_ERR_ZERO after setting a (nearly)
    // zero vector to zero.
    int normalize();
};

template <typename T, typename Traits = VectorTraits3<T>>
class BaseVector3 {
public:
    T x, y, z;

    constexpr BaseVector3() : x(0), y(0), z(0) {}
    constexpr BaseVector3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    void set(T x_, T y_, T z_) { x = x_; y = y_; z = z_; }
    // Element i = 0..2; the members are separate, so no pointer arithmetic.
    T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    T dot(const BaseVector3& v) const { return x * v.x + y * v.y + z * v.z; }
    BaseVector3 cross(const BaseVector3& v) const
    {
        return BaseVector3(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    T lengthSquared() const { return x * x + y * y + z * z; }
    T length() const { return std::sqrt(lengthSquared()); }

    // Scales to unit length; see VectorTraits3 for the tolerances.
    int normalize();
    // Makes self, a and b an orthonormal triple: self = a x b, b = self x a,
    // a = b x self, all normalised. VEC_ERR_BASIS when a, b are degenerate.
    int makeOrthonormalBasis(BaseVector3& a, BaseVector3& b);
};

template <typename T, typename Traits = VectorTraits4<T>>
class BaseVector4 {
public:
    T x, y, z, w;

    constexpr BaseVector4() : x(0), y(0), z(0), w(0) {}
    constexpr BaseVector4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    void set(T x_, T y_, T z_, T w_) { x = x_; y = y_; z = z_; w = w_; }
    T& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    const T& operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    T dot(const BaseVector4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
};

class Vec2 : public BaseVector2<float> {
public:
    using BaseVector2<float>::BaseVector2;
    constexpr Vec2() = default;
    constexpr Vec2(const BaseVector2<float>& v) : BaseVector2<float>(v) {}
};

class Vec3 : public BaseVector3<float> {
public:
    using BaseVector3<float>::BaseVector3;
    constexpr Vec3() = default;
    constexpr Vec3(const BaseVector3<float>& v) : BaseVector3<float>(v) {}

    Vec3 cross(const Vec3& v) const { return BaseVector3<float>::cross(v); }
};

class Vec4 : public BaseVector4<float> {
public:
    using BaseVector4<float>::BaseVector4;
    constexpr Vec4() = default;
    constexpr Vec4(const BaseVector4<float>& v) : BaseVector4<float>(v) {}
};

// Two-vector of integers (cell and screen coordinates); no operations.
class IVec2 {
public:
    int x = 0, y = 0;
};

inline Vec2 operator+(const Vec2& a, const Vec2& b) { return Vec2(a.x + b.x, a.y + b.y); }
inline Vec2 operator-(const Vec2& a, const Vec2& b) { return Vec2(a.x - b.x, a.y - b.y); }
inline Vec2 operator-(const Vec2& a) { return Vec2(-a.x, -a.y); }
inline Vec2 operator*(const Vec2& a, float s) { return Vec2(a.x * s, a.y * s); }
inline Vec2 operator*(float s, const Vec2& a) { return a * s; }

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return Vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return Vec3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline Vec3 operator-(const Vec3& a) { return Vec3(-a.x, -a.y, -a.z); }
inline Vec3 operator*(const Vec3& a, float s) { return Vec3(a.x * s, a.y * s, a.z * s); }
inline Vec3 operator*(float s, const Vec3& a) { return a * s; }
inline Vec3& operator+=(Vec3& a, const Vec3& b) { a.x += b.x; a.y += b.y; a.z += b.z; return a; }
inline Vec3& operator-=(Vec3& a, const Vec3& b) { a.x -= b.x; a.y -= b.y; a.z -= b.z; return a; }
inline Vec3& operator*=(Vec3& a, float s) { a.x *= s; a.y *= s; a.z *= s; return a; }
inline bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline Vec4 operator+(const Vec4& a, const Vec4& b) { return Vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vec4 operator-(const Vec4& a, const Vec4& b) { return Vec4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vec4 operator*(const Vec4& a, float s) { return Vec4(a.x * s, a.y * s, a.z * s, a.w * s); }

extern template class BaseVector2<float>;
extern template class BaseVector3<float>;

} // namespace vorn::mox2
