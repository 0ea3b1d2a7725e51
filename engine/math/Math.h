/*
 * Provides scalar helpers and plain value structs whose copies are independent, with short
 * arithmetic inline and longer algorithms defined in Math.cpp. Rotations are held as quaternions
 * and can be turned into matrices through TRS; both act on vectors written to their right, so in a
 * product the right-hand factor applies first. Default construction gives the neutral value for
 * rotations and matrices, opaque black for colours, and zeros for the vectors and rectangles.
 * Equality operators compare fields exactly, without a tolerance.
 */
#pragma once
// Small value types for positions, directions, rotations, colours and rectangles. Left-handed, y up,
// z forward; angles in degrees at the API, radians inside.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace engine {

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;
inline constexpr float EPSILON = 1e-6f;
// Expects lo <= hi; when they are swapped the result depends on which test matches first.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Clamping `t` keeps the result between the two ends, while LerpUnclamped lets it run past them:
// from 0 to 10 with t = 1.5 this gives 10 and the other 15.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Also works for a descending range: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75. Equal
// ends return 0 to avoid dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude but never drops below 8e-6, so comparisons
    // around zero still work. At 1000 it is about 0.001; the fixed floor decides for magnitudes
    // under 8.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returning `target` itself avoids overshoot and leaves no rounding remainder, so repeated
    // steps end on the exact value.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Wraps an angle in degrees to (-180, 180].
inline float WrapAngle(float degrees) {
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, -190 becomes 170, and -180 becomes 180.
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}
} // namespace Mathf

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    // Skips the square root, which is enough for comparing lengths as long as the other side is
    // squared too.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    // At a length of 1e-5 or less the direction is mostly noise, so the result is zero; callers
    // that need a unit vector must handle that.
    Vector2 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    std::string ToString() const;
};
// Lets the scalar stand on the left, which a member operator cannot offer.
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// Serves for points, directions, scales and Euler angles alike; the type does not tell them apart,
// so the caller must choose the matching matrix function.
struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    // Index 0 is x, 1 is y, and any other value selects z without a range check.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    // A vector of length 1e-5 or less normalizes to zero.
    Vector3 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, as swapping the arguments flips the sign. Right x Up gives Forward and Up x
    // Forward gives Right, which LookRotation uses to build its axes.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    // Values of `t` outside 0..1 extrapolate along the line through both points.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    static float Angle(Vector3 from, Vector3 to);
    static Vector3 ProjectOnPlane(Vector3 v, Vector3 normal);
    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Down() { return {0, -1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Back() { return {0, 0, -1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Left() { return {-1, 0, 0}; }
    std::string ToString() const;
};
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Homogeneous coordinates for Matrix4x4: with w = 1 the matrix's translation applies, and with w =
// 0, the default, it does not.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(Vector3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
    constexpr Vector3 Xyz() const { return {x, y, z}; }
};

// A rotation, expected to have unit length. Negating all four components describes the same
// rotation, yet == reports the pair as different, so Angle is the better test of whether two
// rotations match.
struct Quaternion {
    // w = 1 makes a default-constructed value the identity rather than an all-zero quaternion.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Rotation by Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 deg) { return Euler(deg.x, deg.y, deg.z); }
    static Quaternion AngleAxis(float deg, Vector3 axis);
    // Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static float Angle(Quaternion a, Quaternion b);
    // For unit quaternions this is the cosine of half the angle between them; a negative value
    // means that one of them is the negated form.
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // This is the conjugate, which equals the true inverse only at unit length; normalize first if
    // the value may have drifted.
    Quaternion Inverse() const { return {-x, -y, -z, w}; }
    Quaternion Normalized() const;
    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    constexpr bool operator==(const Quaternion&) const = default;
    // Not commutative: (a * b) * v equals a * (b * v), so `b` turns the vector first. Rounding
    // builds up over long chains of products, and Normalized restores the length.
    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vector3 operator*(Vector3 v) const;
};

// Channels are nominally 0..1, but arithmetic does not clamp them, so sums and scaled colours can
// leave that range. ToHtmlRGB clamps when it converts.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    // Alpha is scaled along with the other channels: White() * 0.5 is half transparent as well as
    // grey.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static Color Lerp(Color a, Color b, float t) {
        t = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // "#rrggbb" or "#rrggbbaa"; returns false and leaves `out` alone on anything else.
    static bool TryParseHtml(const std::string& text, Color& out);
    std::string ToHtmlRGB() const; // "rrggbb", no '#'
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// Column-major 4x4 matrix (m[column][row]).
struct Matrix4x4 {
    // The identity by default, which Ortho builds on by writing only the entries it changes and
    // Inverse returns for a singular matrix. Translation sits in m[3][0] to m[3][2].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // zNear and zFar must differ and aspect must not be zero, since both end up in divisors.
    // fovYDeg is the full vertical angle, not half of it.
    static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // View matrix of a camera at `eye` looking along `forward` (left-handed, camera looks down +z).
    static Matrix4x4 LookAlong(Vector3 eye, Quaternion rotation);
    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    Vector3 MultiplyPoint(Vector3 p) const;  // with perspective divide
    // Cheaper than MultiplyPoint and meant for affine matrices such as those from TRS; a
    // perspective matrix needs the divide.
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // For directions and offsets. Scale in the matrix still changes the length, so normalize
    // afterwards if a unit vector is needed.
    Vector3 MultiplyVector(Vector3 v) const;
    Matrix4x4 Inverse() const;
    // Sixteen floats, one column after another. The pointer refers to this object's own storage,
    // so it is valid only while the matrix exists.
    const float* Data() const { return &m[0][0]; }
};

// Stored as a corner and a size, so moving x or y shifts the whole rectangle, and XMax and YMax
// follow.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    // The low edges are inside and the high edges outside, so a point on the border between two
    // adjoining rectangles belongs to just one. Rect(0, 0, 10, 10) contains (0, 0) but not (10,
    // 5), and a zero or negative size contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    std::string ToString() const;
};

// Whole-number pair, for which exact equality is dependable, unlike the float vectors.
struct Vector2Int {
    int x = 0, y = 0;
    constexpr bool operator==(const Vector2Int&) const = default;
};

} // namespace engine
