/*
 * Implements the longer operations of the math types: building, blending and taking apart
 * rotations, constructing and inverting matrices, and converting to and from text. Rotations are
 * quaternions made from angles or directions, and TRS turns one into matrix columns by rotating
 * the scaled axes. Degenerate input, such as a zero-length direction or a singular matrix, is
 * mostly answered with a fixed fallback value and no error signal. The functions keep no state
 * between calls.
 */
#include "engine/math/Math.h"

#include <cstdio>

namespace engine {

namespace {
// Shorter formats leave `c` and `d` unused, which printf allows for surplus arguments. Output
// beyond 127 characters is cut off.
std::string Fmt(const char* fmt, float a, float b, float c = 0, float d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}
// Returns -1 for anything that is not a hex digit, which TryParseHtml uses to reject the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

std::string Vector2::ToString() const { return Fmt("(%.2f, %.2f)", x, y); }
std::string Vector3::ToString() const { return Fmt("(%.2f, %.2f, %.2f)", x, y, z); }
std::string Rect::ToString() const {
    return Fmt("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.SqrMagnitude();
    // Squared lengths avoid a square root when the target is in reach. Squaring would hide a
    // negative step, so the sign is tested first: from the origin towards (10, 0, 0), a step of 3
    // gives (3, 0, 0) and a step of -3 moves away to (-3, 0, 0). The zero test also keeps the
    // division by `dist` valid.
    if (sq == 0.0f || (maxDistanceDelta >= 0 && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float dist = std::sqrt(sq);
    return current + d / dist * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would return
    // NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::RAD2DEG;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 normal) {
    float sq = normal.SqrMagnitude();
    if (sq < 1e-12f) return v;
    // Dividing by the squared length lets `normal` have any length. For v = (1, 2, 3) and normal
    // (0, 2, 0) the factor is 4 / 4 = 1, leaving (1, 0, 3).
    return v - normal * (Dot(v, normal) / sq);
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.Normalized();
    // A quaternion stores the half angle because rotating a vector applies it twice: 90 degrees
    // about y gives roughly (0, 0.707, 0, 0.707).
    float half = deg * Mathf::DEG2RAD * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

namespace {
// AngleAxis about an axis of unit length with 0 or 1 components, which normalizing leaves exactly as
// it is; a turn of +0 degrees is the identity exactly (-0 keeps its signed zeros, so it goes the
// long way).
Quaternion TurnAbout(float deg, Vector3 unitAxis) {
    if (deg == 0 && !std::signbit(deg)) return Quaternion::Identity();
    float half = deg * Mathf::DEG2RAD * 0.5f;
    float s = std::sin(half);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(half)};
}
} // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    Quaternion qx = TurnAbout(xDeg, Vector3::Right());
    Quaternion qy = TurnAbout(yDeg, Vector3::Up());
    Quaternion qz = TurnAbout(zDeg, Vector3::Forward());
    // The rightmost factor acts first. EulerAngles inverts exactly this order, so the two must
    // change together.
    return (qy * qx * qz).Normalized();
}

Quaternion Quaternion::Normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to have a usable direction, so this returns no rotation instead of dividing by
    // almost zero.
    if (n < 1e-12f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    Vector3 u{x, y, z};
    // Expands q * v * conjugate(q) into two cross products, which is cheaper than two quaternion
    // products. The result is a pure rotation only when the quaternion has unit length.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    Vector3 fwd = (*this) * Vector3::Forward();
    Vector3 up = (*this) * Vector3::Up();
    // For this rotation order the y component of the turned forward axis is -sin(x). The clamp
    // keeps rounding from taking asin out of its domain.
    float sinX = Mathf::Clamp(-fwd.y, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    // Near x = +/-90 degrees forward points almost straight up or down, so its x and z parts are
    // too small to give a heading.
    if (std::fabs(sinX) < 0.99999f) {
        ey = std::atan2(fwd.x, fwd.z);
        Vector3 right = (*this) * Vector3::Right();
        ez = std::atan2(right.y, up.y);
    } else {
        // Gimbal lock: fold z into y.
        Vector3 right = (*this) * Vector3::Right();
        // Only the combination of y and z can be recovered here, and all of it goes into y.
        // Euler(90, 30, 10) comes back as about (90, 20, 0), which is the same rotation.
        ey = std::atan2(-right.z, right.x);
        ez = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = rad * Mathf::RAD2DEG;
        // fmod keeps the sign, so -90 needs the extra turn to become 270. A tiny negative angle
        // would land at or just under 360, and the last test snaps it to 0.
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r.SqrMagnitude() == 0.0f) {
        // forward parallel to up: pick any right
        r = Vector3::Cross(Vector3::Forward(), f).Normalized();
        // Reached when forward and up both lie along z, where the substitute axis is parallel as
        // well.
        if (r.SqrMagnitude() == 0.0f) r = Vector3::Right();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns r, u, f -> quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes its root from a component that is not close to zero, so that dividing by
    // `s`, four times that component, stays accurate. The trace equals 4w² - 1, so a positive
    // trace means |w| is above 0.5; otherwise the largest diagonal entry shows which of x, y or z
    // is biggest.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q describe the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    d = std::min(d, 1.0f);
    // acos is very sensitive to rounding near 1, so angles below roughly 0.16 degrees count as
    // zero. RotateTowards relies on that exact zero to finish on its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::RAD2DEG;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // Flipping one end picks the shorter way round; without it the blend could take the long arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches zero and the weights below would lose
    // precision, so a straight blend that is normalized again stands in.
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The fraction of the remaining angle to cover: 90 degrees apart with a limit of 30 gives t =
    // 1/3. Slerp clamps a negative limit to 0, so the result stays at `from`.
    return Slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

bool Color::TryParseHtml(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    // Alpha starts at 255, so the six-digit form is opaque.
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // The bytes collect in `v` first, so a bad digit late in the text leaves `out` untouched.
        // "#FF8000" yields 255, 128, 0 and the default 255.
        v[i / 2] = hi * 16 + lo;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

std::string Color::ToHtmlRGB() const {
    // Clamping keeps each channel to two digits, so six digits and the terminator fit in `buf`. A
    // channel of 0.5 becomes 127.5, rounds to 128 and prints as 80; alpha is dropped.
    auto c = [](float f) { return static_cast<unsigned>(std::lround(Mathf::Clamp01(f) * 255.0f)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X%02X%02X", c(r), c(g), c(b));
    return buf;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    Matrix4x4 M;
    // Each column is where a scaled local axis ends up, so points are scaled, then rotated, then
    // moved. With t = (5, 0, 0), no rotation and scale 2, the point (1, 0, 0) maps to (7, 0, 0).
    Vector3 cx = r * Vector3{s.x, 0, 0};
    Vector3 cy = r * Vector3{0, s.y, 0};
    Vector3 cz = r * Vector3{0, 0, s.z};
    M.m[0][0] = cx.x; M.m[0][1] = cx.y; M.m[0][2] = cx.z; M.m[0][3] = 0;
    M.m[1][0] = cy.x; M.m[1][1] = cy.y; M.m[1][2] = cy.z; M.m[1][3] = 0;
    M.m[2][0] = cz.x; M.m[2][1] = cz.y; M.m[2][2] = cz.z; M.m[2][3] = 0;
    M.m[3][0] = t.x; M.m[3][1] = t.y; M.m[3][2] = t.z; M.m[3][3] = 1;
    return M;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    // Left-handed view space (+z forward) into GL clip space.
    Matrix4x4 M;
    float f = 1.0f / std::tan(fovYDeg * Mathf::DEG2RAD * 0.5f);
    for (auto& c : M.m)
        for (float& v : c) v = 0;
    M.m[0][0] = f / aspect;
    M.m[1][1] = f;
    M.m[2][2] = (zFar + zNear) / (zFar - zNear);
    // Copies view-space z into w, so the later divide by w shrinks distant things. Depth runs from
    // -1 at zNear to 1 at zFar: with planes 1 and 3, z = 3 gives (2 * 3 - 3) / 3 = 1.
    M.m[2][3] = 1.0f;
    M.m[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
    return M;
}

Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    Matrix4x4 M;
    // Entries not set here keep their identity values, so w stays 1 and no perspective occurs.
    // Each axis maps its range to -1..1, with n going to -1 and f to 1.
    M.m[0][0] = 2.0f / (r - l);
    M.m[1][1] = 2.0f / (t - b);
    M.m[2][2] = 2.0f / (f - n);
    M.m[3][0] = -(r + l) / (r - l);
    M.m[3][1] = -(t + b) / (t - b);
    M.m[3][2] = -(f + n) / (f - n);
    return M;
}

Matrix4x4 Matrix4x4::LookAlong(Vector3 eye, Quaternion rotation) {
    // The camera's placement maps camera space to world space; a view matrix needs the opposite
    // direction.
    return TRS(eye, rotation, Vector3::One()).Inverse();
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 R;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            // Row r of the left matrix times column c of `o`, so (A * B) * v equals A * (B * v)
            // and `o` acts first.
            for (int k = 0; k < 4; ++k) s += m[k][r] * o.m[c][k];
            R.m[c][r] = s;
        }
    return R;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += m[c][r] * in[c];
    return {out[0], out[1], out[2], out[3]};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 v = (*this) * Vector4{p, 1.0f};
    // A point with w near zero has no finite projection, so its undivided coordinates are
    // returned.
    if (std::fabs(v.w) < 1e-12f) return v.Xyz();
    return v.Xyz() / v.w;
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    // Skips the bottom row and the divide, so it agrees with MultiplyPoint only when that row is
    // 0, 0, 0, 1, as TRS produces.
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    // Leaves out column 3: directions are rotated and scaled but not moved.
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Flat view of the columns: a[4] is m[1][0]. The cofactors below form the adjugate, which
    // becomes the inverse once divided by the determinant.
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 R;
    // R is still the identity here, so a singular matrix gives the identity. The limit is
    // absolute: a uniform scale of 1e-7 has a determinant of about 1e-21 and also falls under it.
    if (std::fabs(det) < 1e-20f) return R;
    float id = 1.0f / det;
    float* o = &R.m[0][0];
    for (int i = 0; i < 16; ++i) o[i] = inv[i] * id;
    return R;
}

} // namespace engine
