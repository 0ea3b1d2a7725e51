#include "game/characters/CharacterMeshes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"

using namespace engine;

namespace CharacterKit {

namespace {

constexpr float DEG = Mathf::DEG2RAD;

// Hermite step from e0 to e1 (either order).
float Smooth(float e0, float e1, float x) {
    float t = Mathf::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}
float Gauss(float v, float sigma) {
    float t = v / sigma;
    return std::exp(-t * t);
}
float SignPow(float v, float p) {
    return std::copysign(std::pow(std::fabs(v), p), v);
}

// ---------------------------------------------------------------------------------------------
// Lofts: tubes of superelliptic rings along a straight axis.

// One ring: `s` along the axis; half width along the side axis, depth towards the front axis and
// away from it; centre offsets; exponent 2 is an ellipse, more is boxier. `bust` adds two rounded
// bulges either side of the front.
struct Ring {
    float s = 0;
    float hw = 0, front = 0, back = 0;
    float cx = 0, cz = 0;
    float exponent = 2;
    float bust = 0;
};

struct Frame {
    Vector3 origin, axis, side, front;
};

Vector3 RingPoint(const Frame& f, const Ring& r, float phiDeg) {
    const float phi = phiDeg * DEG;
    const float sx = std::sin(phi), cz = std::cos(phi);
    const float e = 2.0f / r.exponent;
    float x = SignPow(sx, e) * r.hw;
    float z = SignPow(cz, e) * (cz >= 0 ? r.front : r.back);
    if (r.bust > 0 && cz > 0) z += r.bust * cz * (Gauss(phiDeg - 26, 17) + Gauss(phiDeg + 26, 17));
    return f.origin + f.axis * r.s + f.side * (r.cx + x) + f.front * (r.cz + z);
}

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                   (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

Ring Interpolate(const std::vector<Ring>& k, size_t i, float t) {
    const Ring& a = k[i == 0 ? 0 : i - 1];
    const Ring& b = k[i];
    const Ring& c = k[i + 1];
    const Ring& d = k[std::min(i + 2, k.size() - 1)];
    auto cr = [&](float Ring::*m) { return CatmullRom(a.*m, b.*m, c.*m, d.*m, t); };
    Ring r;
    r.s = Mathf::LerpUnclamped(b.s, c.s, t);
    // A pole stays a point: radii never overshoot below zero next to one.
    r.hw = std::max(0.0f, cr(&Ring::hw));
    r.front = std::max(0.0f, cr(&Ring::front));
    r.back = std::max(0.0f, cr(&Ring::back));
    r.cx = cr(&Ring::cx);
    r.cz = cr(&Ring::cz);
    r.exponent = Mathf::LerpUnclamped(b.exponent, c.exponent, t);
    r.bust = std::max(0.0f, cr(&Ring::bust));
    return r;
}

// Rows sampled between the key rings, about `step` apart; keyRow[i] is the row of key i.
struct LoftRows {
    std::vector<Ring> rows;
    std::vector<int> keyRow;
};

LoftRows SampleRings(const std::vector<Ring>& keys, float step) {
    LoftRows out;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        out.keyRow.push_back(static_cast<int>(out.rows.size()));
        const float len = std::fabs(keys[i + 1].s - keys[i].s);
        const int n = std::max(1, static_cast<int>(std::lround(len / step)));
        for (int j = 0; j < n; ++j)
            out.rows.push_back(Interpolate(keys, i, static_cast<float>(j) / static_cast<float>(n)));
    }
    out.keyRow.push_back(static_cast<int>(out.rows.size()));
    out.rows.push_back(keys.back());
    return out;
}

SurfaceGrid LoftGrid(const Frame& f, const std::vector<Ring>& rows, int cols) {
    SurfaceGrid g(static_cast<int>(rows.size()), cols, true);
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < cols; ++c)
            g.At(r, c) = RingPoint(f, rows[static_cast<size_t>(r)],
                                   -90.0f + 360.0f * static_cast<float>(c) / static_cast<float>(cols));
    const float mid = 0.5f * (rows.front().s + rows.back().s);
    g.ComputeNormals(f.origin + f.axis * mid);
    return g;
}

// Keys grown by `offset` all round (poles stay poles), for clothes over the skin.
std::vector<Ring> Inflate(std::vector<Ring> keys, float offset) {
    for (Ring& r : keys) {
        if (r.hw <= 0 && r.front <= 0 && r.back <= 0) continue;
        r.hw += offset;
        r.front += offset;
        r.back += offset;
    }
    return keys;
}

// The keys from the start up to `s`, ending in a ring there (an open end).
std::vector<Ring> CutAt(const std::vector<Ring>& keys, float s) {
    std::vector<Ring> out;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        out.push_back(keys[i]);
        if (keys[i + 1].s >= s) {
            float t = (s - keys[i].s) / std::max(1e-6f, keys[i + 1].s - keys[i].s);
            out.push_back(Interpolate(keys, i, Mathf::Clamp01(t)));
            return out;
        }
    }
    out.push_back(keys.back());
    return out;
}

// The ring at `s` between the keys.
Ring RingAt(const std::vector<Ring>& keys, float s) {
    for (size_t i = 0; i + 1 < keys.size(); ++i)
        if (keys[i + 1].s >= s || i + 2 == keys.size()) {
            float t = (s - keys[i].s) / std::max(1e-6f, keys[i + 1].s - keys[i].s);
            return Interpolate(keys, i, Mathf::Clamp01(t));
        }
    return keys.back();
}

// Closes an open end of a piece of cloth: the edge turns in to just under the skin, so that looking
// into a sleeve or under a hem shows cloth instead of a hole. `atEnd` picks the last ring (else the first).
void TuckIn(std::vector<Ring>& cloth, const std::vector<Ring>& skin, bool atEnd) {
    const Ring& edge = atEnd ? cloth.back() : cloth.front();
    Ring in = RingAt(skin, edge.s);
    in.s = edge.s + (atEnd ? 0.002f : -0.002f);
    in.hw = std::max(0.0f, in.hw - 0.002f);
    in.front = std::max(0.0f, in.front - 0.002f);
    in.back = std::max(0.0f, in.back - 0.002f);
    in.bust = 0;
    if (atEnd)
        cloth.push_back(in);
    else
        cloth.insert(cloth.begin(), in);
}

// ---------------------------------------------------------------------------------------------
// Heads.

struct FaceShape {
    float width, height, jaw, chin, nose, noseWidth, cheeks;
};

// 0: oval, 1: broad with a square jaw, 2: heart-shaped with a narrow chin, 3: round.
constexpr FaceShape FACES[FACE_SHAPES] = {
    {1.00f, 1.00f, 0.13f, 0.010f, 0.026f, 1.00f, 0.005f},
    {1.07f, 1.02f, 0.03f, 0.013f, 0.030f, 1.25f, 0.004f},
    {0.95f, 0.98f, 0.22f, 0.005f, 0.019f, 0.85f, 0.007f},
    {1.03f, 0.94f, 0.12f, 0.004f, 0.017f, 0.95f, 0.010f},
};

constexpr float HEAD_SCALE = 1.1f;
constexpr float NOSE_TIP_Y = -0.17f; // on the unit sphere of the head
constexpr float MOUTH_Y = -0.41f;
// The eyes are drawn large, as a phone game draws them, so that a sign in them reads from the
// booth: EYE_RADIUS (metres, for a 1.75 m body) with EYE_SHOW of it in front of the socket.
constexpr float EYE_X = 0.40f;
constexpr float EYE_RADIUS = 0.026f, EYE_SHOW = 0.0128f;
constexpr float BROW_X = 0.40f;

// Where the eye sockets dip into the face (unit-sphere coordinates of the front) and the brow ridge.
struct Sockets {
    float x, y, depth, width, height, browY;
};
constexpr float SOCKET_DEPTH = 0.009f, SOCKET_WIDTH = 0.21f, SOCKET_HEIGHT = 0.13f;
constexpr float BROW_RIDGE_ABOVE_EYES = 0.19f, BROWS_ABOVE_EYES = 0.23f;

struct Head {
    Vector3 center; // Head joint space
    float rx, ry, rzFront, rzBack;
    FaceShape face;
    Sockets sockets{EYE_X, 0.08f, SOCKET_DEPTH, SOCKET_WIDTH, SOCKET_HEIGHT, 0.08f + BROW_RIDGE_ABOVE_EYES};

    Vector3 Point(float theta, float phi) const {
        const Vector3 d{std::sin(theta) * std::sin(phi), std::cos(theta), std::sin(theta) * std::cos(phi)};
        float x = rx * face.width, y = ry * face.height, z = d.z >= 0 ? rzFront : rzBack;
        // The jaw narrows towards the chin; the base of the skull narrows into the neck.
        const float low = Smooth(-0.1f, -0.95f, d.y);
        x *= 1 - face.jaw * low - 0.03f * low;
        if (d.z < 0) z *= 1 - 0.3f * low;
        Vector3 p{x * d.x, y * d.y, z * d.z};

        const float u = d.x, v = d.y;
        float dz = 0;
        for (float side : {-1.0f, 1.0f}) {
            dz -= sockets.depth * Gauss(u - side * sockets.x, sockets.width) *
                  Gauss(v - sockets.y, sockets.height); // eye sockets
            dz += face.cheeks * Gauss(u - side * 0.45f, 0.14f) * Gauss(v + 0.08f, 0.12f);
        }
        dz += 0.005f * Gauss(v - sockets.browY, 0.07f) * Gauss(u, 0.42f); // brow ridge
        // The nose: a ridge from between the eyes that grows towards the tip, then a short base.
        const float ridge = v > NOSE_TIP_Y ? Smooth(0.16f, NOSE_TIP_Y, v) : Gauss(v - NOSE_TIP_Y, 0.06f);
        const float noseWidth = face.noseWidth * (0.05f + 0.07f * Smooth(0.1f, NOSE_TIP_Y, v));
        dz += face.nose * ridge * Gauss(u, noseWidth);
        dz -= 0.003f * Gauss(v - MOUTH_Y, 0.025f) * Gauss(u, 0.2f); // the line of the mouth
        dz += face.chin * Gauss(v + 0.8f, 0.12f) * Gauss(u, 0.22f);
        p.z += dz * Smooth(0.05f, 0.45f, d.z);
        // Ears: flattened bumps at the sides, a little behind the middle.
        for (float side : {-1.0f, 1.0f})
            p.x += side * 0.013f * Gauss(v - 0.02f, 0.17f) * Gauss(d.z + 0.12f, 0.16f) *
                   Smooth(0.75f, 0.95f, side * d.x);
        return center + p;
    }

    // The skin point whose unit-sphere coordinates on the front are (u, v).
    Vector3 FrontPoint(float u, float v) const {
        float theta = std::acos(Mathf::Clamp(v, -1.0f, 1.0f));
        float s = std::max(1e-4f, std::sin(theta));
        return Point(theta, std::asin(Mathf::Clamp(u / s, -1.0f, 1.0f)));
    }
};

// The head of a body `height` tall with the head joint at `joint`, for face shape `face`: larger
// than life (the stylised proportions of a phone game, so that a face reads from the booth) and
// placed so that its eyes are centred where a life-size head has them, which is where whatever
// looks a client in the eyes (the bot's examination among them) finds them.
Head MakeHead(bool female, float ls, float height, Vector3 joint, const FaceShape& face) {
    const float hs = std::pow(ls, 0.3f);
    Head life;
    life.face = face;
    life.rx = (female ? 0.074f : 0.078f) * hs;
    life.ry = (female ? 0.110f : 0.116f) * hs;
    life.rzFront = (female ? 0.090f : 0.094f) * hs;
    life.rzBack = (female ? 0.098f : 0.102f) * hs;
    life.center = Vector3{0, height - life.ry * face.height, 0.014f} - joint;
    life.sockets = {0.36f, 0.10f, 0.011f, 0.15f, 0.09f, 0.25f};
    const Vector3 lifeEye = life.FrontPoint(life.sockets.x, life.sockets.y) - Vector3{0, 0, 0.0135f * hs - 0.0055f};

    // The crown stays at the body's height; the eyes go where the life-size head has them (the
    // height on the face that puts them there, and the head moved forward or back to meet them).
    Head h = life;
    h.rx *= HEAD_SCALE;
    h.ry *= HEAD_SCALE;
    h.rzFront *= HEAD_SCALE;
    h.rzBack *= HEAD_SCALE;
    h.center = Vector3{0, height - h.ry * face.height, 0.014f} - joint;
    const float eyeY = (lifeEye.y - h.center.y) / (h.ry * face.height);
    h.sockets = {EYE_X, eyeY, SOCKET_DEPTH, SOCKET_WIDTH, SOCKET_HEIGHT, eyeY + BROW_RIDGE_ABOVE_EYES};
    const Vector3 eye = h.FrontPoint(EYE_X, eyeY) - Vector3{0, 0, EYE_RADIUS - EYE_SHOW};
    h.center.z += lifeEye.z - eye.z;
    return h;
}

// The head's grid spends its rows on the band from the brows to the chin, where the features are,
// and its columns on the face half (the front half is columns 0 .. HEAD_FACE_COLS); the crown,
// under the chin and the back of the head are smooth and get far fewer.
constexpr int HEAD_FACE_COLS = 24, HEAD_BACK_COLS = 16;
constexpr float FACE_BAND_TOP = 1.1f, FACE_BAND_BOTTOM = 2.9f; // theta, radians
constexpr int CROWN_ROWS = 8, FACE_BAND_ROWS = 30, CHIN_ROWS = 3;

SurfaceGrid HeadGrid(const Head& h) {
    std::vector<float> thetas;
    auto span = [&](float from, float to, int n) {
        for (int i = 0; i < n; ++i)
            thetas.push_back(Mathf::LerpUnclamped(from, to, static_cast<float>(i) / static_cast<float>(n)));
    };
    span(0, FACE_BAND_TOP, CROWN_ROWS);
    span(FACE_BAND_TOP, FACE_BAND_BOTTOM, FACE_BAND_ROWS);
    span(FACE_BAND_BOTTOM, Mathf::PI, CHIN_ROWS);
    thetas.push_back(Mathf::PI);
    const int rows = static_cast<int>(thetas.size()), cols = HEAD_FACE_COLS + HEAD_BACK_COLS;
    SurfaceGrid g(rows, cols, true);
    for (int c = 0; c < cols; ++c) {
        const float phiDeg =
            c <= HEAD_FACE_COLS
                ? -90.0f + 180.0f * static_cast<float>(c) / static_cast<float>(HEAD_FACE_COLS)
                : 90.0f + 180.0f * static_cast<float>(c - HEAD_FACE_COLS) / static_cast<float>(HEAD_BACK_COLS);
        for (int r = 0; r < rows; ++r)
            g.At(r, c) = h.Point(thetas[static_cast<size_t>(r)], phiDeg * DEG);
    }
    g.ComputeNormals(h.center);
    return g;
}

// A shell of hair over the head between two lines of latitude that depend on the direction
// around the head (phi, radians; 0 is the face). Its thickness fades at the edges so the shell meets
// the scalp. A full ring starts at the crown (theta 0).
struct HairShell {
    std::function<float(float)> thetaMin = [](float) { return 0.0f; };
    std::function<float(float)> thetaMax;
    std::function<float(float, float)> thickness; // (t across the band, phi)
    bool fullRing = true;
    float phi0 = 0, phi1 = 0; // degrees, for a partial band
};

SurfaceGrid HairGrid(const Head& h, const HairShell& s, int rows, int cols) {
    SurfaceGrid g(rows, cols, s.fullRing);
    for (int c = 0; c < cols; ++c) {
        const float phiDeg =
            s.fullRing
                ? -90.0f + 360.0f * static_cast<float>(c) / static_cast<float>(cols)
                : Mathf::LerpUnclamped(s.phi0, s.phi1, static_cast<float>(c) / static_cast<float>(cols - 1));
        const float phi = phiDeg * DEG;
        const float t0 = s.thetaMin(phi), t1 = s.thetaMax(phi);
        for (int r = 0; r < rows; ++r) {
            const float t = static_cast<float>(r) / static_cast<float>(rows - 1);
            const float theta = Mathf::LerpUnclamped(t0, t1, t);
            const Vector3 base = h.Point(theta, phi);
            const Vector3 radial = (base - h.center).Normalized();
            g.At(r, c) = base + radial * (0.0015f + s.thickness(t, phi));
        }
    }
    g.ComputeNormals(h.center);
    return g;
}

// Weighted blend of a value at the face, the sides and the back of the head.
float AroundHead(float phi, float front, float sides, float back) {
    const float c = std::cos(phi), s = std::sin(phi);
    const float wf = std::max(0.0f, c) * std::max(0.0f, c), wb = std::max(0.0f, -c) * std::max(0.0f, -c),
                ws = s * s;
    return (front * wf + sides * ws + back * wb) / (wf + ws + wb);
}

// Thickness that is full inside the band and thins to a tenth at its lower edge.
std::function<float(float, float)> EvenHair(float t, float edge = 0.8f) {
    return [t, edge](float u, float) { return t * (1 - 0.9f * Smooth(edge, 1.0f, u)); };
}

void AddEllipsoid(MeshBuilder& b, Vector3 center, Vector3 radii, Quaternion rotation, int rows, int cols) {
    SurfaceGrid g(rows, cols, true);
    for (int r = 0; r < rows; ++r) {
        const float theta = Mathf::PI * static_cast<float>(r) / static_cast<float>(rows - 1);
        for (int c = 0; c < cols; ++c) {
            const float phi = 2 * Mathf::PI * static_cast<float>(c) / static_cast<float>(cols);
            Vector3 d{std::sin(theta) * std::sin(phi) * radii.x, std::cos(theta) * radii.y,
                      std::sin(theta) * std::cos(phi) * radii.z};
            g.At(r, c) = center + rotation * d;
        }
    }
    g.ComputeNormals(center);
    b.AddPatch(g, {0, rows - 1, 0, cols, {0, 0, 1, 1}});
}

// Eyeballs looking along +z; the texture's centre (the iris) at the front pole, its rim at
// EYE_TEXTURE_ANGLE from it and beyond.
void AddEyeball(MeshBuilder& b, Vector3 center, float radius) {
    constexpr int ROWS = 11, COLS = 14;
    constexpr float EYE_TEXTURE_ANGLE = 52 * DEG;
    std::vector<uint32_t> idx(static_cast<size_t>(ROWS * (COLS + 1)));
    for (int r = 0; r < ROWS; ++r) {
        const float theta = Mathf::PI * static_cast<float>(r) / static_cast<float>(ROWS - 1);
        for (int c = 0; c <= COLS; ++c) {
            const float a = 2 * Mathf::PI * static_cast<float>(c) / static_cast<float>(COLS);
            Vector3 n{std::sin(theta) * std::cos(a), std::sin(theta) * std::sin(a), std::cos(theta)};
            const float k = 0.5f * std::min(1.0f, theta / EYE_TEXTURE_ANGLE);
            Vector2 uv{Mathf::Clamp01(0.5f + k * std::cos(a)), Mathf::Clamp01(0.5f + k * std::sin(a))};
            idx[static_cast<size_t>(r * (COLS + 1) + c)] = b.AddVertex(center + n * radius, n, uv);
        }
    }
    for (int r = 0; r + 1 < ROWS; ++r)
        for (int c = 0; c < COLS; ++c) {
            uint32_t p = idx[static_cast<size_t>(r * (COLS + 1) + c)],
                     q = idx[static_cast<size_t>(r * (COLS + 1) + c + 1)];
            uint32_t s = idx[static_cast<size_t>((r + 1) * (COLS + 1) + c)],
                     t = idx[static_cast<size_t>((r + 1) * (COLS + 1) + c + 1)];
            b.AddTriangle(p, q, t);
            b.AddTriangle(p, t, s);
        }
}

// A thin tube through `points`, thinning towards its ends: lash lines and wrinkles. Normals face
// away from `inside`.
void AddCurve(MeshBuilder& b, const std::vector<Vector3>& points, Vector3 inside, float thickness) {
    constexpr int COLS = 6;
    const int rows = static_cast<int>(points.size());
    SurfaceGrid g(rows, COLS, true);
    for (int r = 0; r < rows; ++r) {
        const size_t i = static_cast<size_t>(r);
        const Vector3 along = (points[std::min(i + 1, points.size() - 1)] - points[i > 0 ? i - 1 : 0]).Normalized();
        const Vector3 out = (points[i] - inside).Normalized();
        const Vector3 side = Vector3::Cross(along, out).Normalized();
        const Vector3 up = Vector3::Cross(side, along).Normalized();
        const float taper =
            0.3f + 0.7f * std::sin(Mathf::PI * static_cast<float>(r) / static_cast<float>(rows - 1));
        for (int c = 0; c < COLS; ++c) {
            const float t = 2 * Mathf::PI * static_cast<float>(c) / static_cast<float>(COLS);
            g.At(r, c) = points[i] + (up * std::cos(t) + side * std::sin(t)) * (thickness * taper);
        }
    }
    g.ComputeNormals(inside);
    b.AddPatch(g, {0, rows - 1, 0, COLS, {0, 0, 1, 1}});
}

// Points along a circle of latitude `theta` (from the +z pole) of the sphere of `radius` round
// `center`, from angle a0 to a1 around the pole (0 is +x, a quarter turn is up).
std::vector<Vector3> Arc(Vector3 center, float radius, float theta, float a0, float a1, int n = 10) {
    std::vector<Vector3> out;
    for (int i = 0; i < n; ++i) {
        const float a = Mathf::LerpUnclamped(a0, a1, static_cast<float>(i) / static_cast<float>(n - 1));
        out.push_back(center + Vector3{std::sin(theta) * std::cos(a), std::sin(theta) * std::sin(a), std::cos(theta)} * radius);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// The body.

struct Body {
    BodyShape shape;
    float H = 1.75f, ls = 1.0f, g = 1.0f; // height, length scale, girth scale
    std::array<Vector3, HUMAN_JOINT_COUNT> joints{};
    Vector3 ankle[2];
    Frame torsoFrame, legFrame[2], armFrame[2];
    std::vector<Ring> torsoKeys, legKeys, armKeys;
    int neckKey = 2, shoulderKey = 5, waistKey = 10, hipKey = 12, hemKey = 13, crotchKey = 14;
    float upperArm = 0.3f, legLength = 0.86f;
    Head head;

    Vector3 J(HumanJoint j) const { return joints[static_cast<size_t>(JointIndex(j))]; }
    float KeyY(int k) const { return torsoFrame.origin.y - torsoKeys[static_cast<size_t>(k)].s; }
};

// Torso keys from the top of the neck (inside the head) to a pole at the crotch, as fractions of
// the height for y and metres of a 1.75 m body for the rest.
struct TorsoKey {
    float y, hw, front, back, cz, exponent, bust;
};
constexpr TorsoKey MALE_TORSO[] = {
    {0.905f, 0.048f, 0.048f, 0.050f, 0.000f, 2.0f, 0},
    {0.870f, 0.052f, 0.052f, 0.055f, 0.000f, 2.0f, 0},
    {0.840f, 0.060f, 0.056f, 0.062f, -0.005f, 2.0f, 0},
    {0.825f, 0.112f, 0.070f, 0.076f, -0.010f, 2.2f, 0},
    {0.812f, 0.165f, 0.082f, 0.086f, -0.010f, 2.4f, 0},
    {0.798f, 0.186f, 0.095f, 0.092f, -0.006f, 2.7f, 0},
    {0.770f, 0.182f, 0.108f, 0.100f, 0.000f, 2.6f, 0.006f},
    {0.730f, 0.172f, 0.112f, 0.100f, 0.000f, 2.4f, 0.006f},
    {0.690f, 0.160f, 0.104f, 0.095f, 0.000f, 2.3f, 0},
    {0.645f, 0.147f, 0.099f, 0.090f, 0.000f, 2.2f, 0},
    {0.610f, 0.144f, 0.097f, 0.089f, 0.000f, 2.2f, 0},
    {0.570f, 0.156f, 0.096f, 0.096f, 0.000f, 2.3f, 0},
    {0.530f, 0.170f, 0.098f, 0.110f, -0.005f, 2.4f, 0},
    {0.495f, 0.160f, 0.090f, 0.105f, -0.005f, 2.4f, 0},
    {0.470f, 0.130f, 0.075f, 0.085f, 0.000f, 2.2f, 0},
    {0.455f, 0.080f, 0.045f, 0.050f, 0.000f, 2.0f, 0},
    {0.447f, 0.000f, 0.000f, 0.000f, 0.000f, 2.0f, 0},
};
constexpr TorsoKey FEMALE_TORSO[] = {
    {0.905f, 0.041f, 0.041f, 0.043f, 0.000f, 2.0f, 0},
    {0.870f, 0.044f, 0.044f, 0.047f, 0.000f, 2.0f, 0},
    {0.840f, 0.051f, 0.048f, 0.053f, -0.005f, 2.0f, 0},
    {0.825f, 0.100f, 0.064f, 0.070f, -0.010f, 2.2f, 0},
    {0.812f, 0.150f, 0.076f, 0.080f, -0.010f, 2.4f, 0},
    {0.798f, 0.166f, 0.088f, 0.086f, -0.006f, 2.6f, 0},
    {0.770f, 0.160f, 0.100f, 0.092f, 0.000f, 2.4f, 0.018f},
    {0.730f, 0.150f, 0.104f, 0.090f, 0.000f, 2.3f, 0.030f},
    {0.690f, 0.138f, 0.092f, 0.085f, 0.000f, 2.2f, 0.006f},
    {0.645f, 0.126f, 0.086f, 0.080f, 0.000f, 2.2f, 0},
    {0.610f, 0.126f, 0.086f, 0.080f, 0.000f, 2.2f, 0},
    {0.570f, 0.160f, 0.094f, 0.098f, 0.000f, 2.3f, 0},
    {0.530f, 0.182f, 0.100f, 0.118f, -0.006f, 2.4f, 0},
    {0.495f, 0.172f, 0.094f, 0.112f, -0.006f, 2.4f, 0},
    {0.470f, 0.138f, 0.078f, 0.090f, 0.000f, 2.2f, 0},
    {0.455f, 0.085f, 0.046f, 0.052f, 0.000f, 2.0f, 0},
    {0.447f, 0.000f, 0.000f, 0.000f, 0.000f, 2.0f, 0},
};

// Limb keys: s in metres of a 1.75 m body along the limb from its joint; radii likewise.
struct LimbKey {
    float s, hw, front, back, exponent;
};
constexpr LimbKey MALE_LEG[] = {
    {-0.060f, 0.000f, 0.000f, 0.000f, 2}, {-0.050f, 0.045f, 0.045f, 0.045f, 2},
    {-0.020f, 0.068f, 0.070f, 0.075f, 2}, {0.050f, 0.085f, 0.087f, 0.094f, 2},
    {0.200f, 0.080f, 0.080f, 0.085f, 2},  {0.340f, 0.064f, 0.066f, 0.064f, 2},
    {0.420f, 0.055f, 0.058f, 0.052f, 2},  {0.470f, 0.052f, 0.056f, 0.051f, 2},
    {0.550f, 0.053f, 0.050f, 0.062f, 2},  {0.630f, 0.054f, 0.048f, 0.064f, 2},
    {0.740f, 0.041f, 0.040f, 0.046f, 2},  {0.830f, 0.033f, 0.034f, 0.034f, 2},
    {0.870f, 0.032f, 0.034f, 0.036f, 2},  {0.890f, 0.024f, 0.026f, 0.028f, 2},
    {0.900f, 0.000f, 0.000f, 0.000f, 2},
};
constexpr LimbKey FEMALE_LEG[] = {
    {-0.060f, 0.000f, 0.000f, 0.000f, 2}, {-0.050f, 0.046f, 0.046f, 0.046f, 2},
    {-0.020f, 0.072f, 0.074f, 0.080f, 2}, {0.050f, 0.094f, 0.092f, 0.100f, 2},
    {0.200f, 0.082f, 0.080f, 0.088f, 2},  {0.340f, 0.063f, 0.064f, 0.062f, 2},
    {0.420f, 0.051f, 0.054f, 0.049f, 2},  {0.470f, 0.048f, 0.052f, 0.047f, 2},
    {0.550f, 0.049f, 0.046f, 0.057f, 2},  {0.630f, 0.050f, 0.044f, 0.058f, 2},
    {0.740f, 0.037f, 0.036f, 0.041f, 2},  {0.830f, 0.029f, 0.030f, 0.030f, 2},
    {0.870f, 0.028f, 0.030f, 0.032f, 2},  {0.890f, 0.021f, 0.023f, 0.025f, 2},
    {0.900f, 0.000f, 0.000f, 0.000f, 2},
};
// Arms hang with the palms towards the body: the hand is thin along the side axis.
constexpr LimbKey MALE_ARM[] = {
    {-0.035f, 0.000f, 0.000f, 0.000f, 2},   {-0.025f, 0.030f, 0.030f, 0.030f, 2},
    {-0.005f, 0.046f, 0.046f, 0.046f, 2},   {0.040f, 0.052f, 0.050f, 0.052f, 2},
    {0.110f, 0.046f, 0.044f, 0.046f, 2},    {0.200f, 0.042f, 0.043f, 0.042f, 2},
    {0.290f, 0.036f, 0.036f, 0.038f, 2},    {0.360f, 0.038f, 0.037f, 0.036f, 2},
    {0.470f, 0.028f, 0.030f, 0.030f, 2},    {0.545f, 0.021f, 0.027f, 0.027f, 2},
    {0.575f, 0.017f, 0.039f, 0.039f, 2.6f}, {0.620f, 0.015f, 0.043f, 0.043f, 2.6f},
    {0.665f, 0.012f, 0.040f, 0.040f, 2.4f}, {0.700f, 0.009f, 0.030f, 0.030f, 2.2f},
    {0.716f, 0.005f, 0.015f, 0.015f, 2},    {0.722f, 0.000f, 0.000f, 0.000f, 2},
};

std::vector<Ring> Keys(const LimbKey* keys, size_t n, float ls, float g, float girth = 1.0f) {
    std::vector<Ring> out;
    for (size_t i = 0; i < n; ++i) {
        Ring r;
        r.s = keys[i].s * ls;
        r.hw = keys[i].hw * ls * g * girth;
        r.front = keys[i].front * ls * g * girth;
        r.back = keys[i].back * ls * g * girth;
        r.exponent = keys[i].exponent;
        out.push_back(r);
    }
    return out;
}

Body MakeBody(const BodyShape& shape) {
    Body b;
    b.shape = shape;
    b.H = std::max(1.2f, shape.height);
    b.ls = b.H / 1.75f;
    b.g = std::max(0.6f, shape.build);
    const float H = b.H, ls = b.ls, g = b.g;
    const bool f = shape.female;

    // Joints at rest.
    auto set = [&](HumanJoint j, Vector3 p) { b.joints[static_cast<size_t>(JointIndex(j))] = p; };
    set(HumanJoint::Pelvis, {0, 0.55f * H, 0});
    set(HumanJoint::Spine, {0, 0.62f * H, -0.01f});
    set(HumanJoint::Neck, {0, 0.835f * H, -0.012f});
    set(HumanJoint::Head, {0, 0.875f * H, -0.01f});
    const float shoulderHw = (f ? 0.166f : 0.186f) * ls * (0.5f + 0.5f * g);
    const float hipX = (f ? 0.094f : 0.088f) * ls * (0.6f + 0.4f * g);
    b.upperArm = (f ? 0.28f : 0.295f) * ls;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const Vector3 shoulder{side * (shoulderHw - 0.046f * ls * g), 0.798f * H, -0.008f};
        const Vector3 armAxis = Vector3{side * std::sin(7 * DEG), -std::cos(7 * DEG), 0};
        b.armFrame[i] = {shoulder, armAxis, Vector3{-armAxis.y, armAxis.x, 0} * side, {0, 0, 1}};
        set(i == 0 ? HumanJoint::ShoulderL : HumanJoint::ShoulderR, shoulder);
        set(i == 0 ? HumanJoint::ElbowL : HumanJoint::ElbowR, shoulder + armAxis * b.upperArm);

        const Vector3 hip{side * hipX, 0.53f * H, 0};
        b.ankle[i] = {side * hipX * 0.93f, 0.04f * H, 0};
        const Vector3 legAxis = (b.ankle[i] - hip).Normalized();
        b.legLength = Vector3::Distance(hip, b.ankle[i]);
        b.legFrame[i] = {hip, legAxis, {1, 0, 0}, {0, 0, 1}};
        set(i == 0 ? HumanJoint::HipL : HumanJoint::HipR, hip);
        set(i == 0 ? HumanJoint::KneeL : HumanJoint::KneeR, hip + legAxis * (0.5f * b.legLength));
    }

    // Torso: a downward axis from the top of the neck.
    const TorsoKey* tk = f ? FEMALE_TORSO : MALE_TORSO;
    const size_t tn = std::size(MALE_TORSO);
    const float top = tk[0].y * H;
    b.torsoFrame = {{0, top, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (size_t i = 0; i < tn; ++i) {
        Ring r;
        r.s = top - tk[i].y * H;
        // The neck keeps its size on a heavier body; the trunk does not.
        const float girth = i <= 2 ? ls * (0.7f + 0.3f * g) : ls * g;
        r.hw = tk[i].hw * girth;
        r.front = tk[i].front * girth;
        r.back = tk[i].back * girth;
        r.cz = tk[i].cz * ls;
        r.exponent = tk[i].exponent;
        r.bust = tk[i].bust * ls * g;
        b.torsoKeys.push_back(r);
    }
    // Limbs scale with the body; legs measured for a 0.86 m hip-to-ankle length.
    const float legScale = b.legLength / 0.86f;
    b.legKeys = Keys(f ? FEMALE_LEG : MALE_LEG, std::size(MALE_LEG), legScale, g);
    b.armKeys = Keys(MALE_ARM, std::size(MALE_ARM), b.upperArm / 0.295f, g, f ? 0.88f : 1.0f);

    b.head = MakeHead(f, ls, H, b.J(HumanJoint::Head), FACES[std::clamp(shape.face, 0, FACE_SHAPES - 1)]);
    return b;
}

// Skin weights.
WeightFunction TorsoWeights(const Body& b) {
    const float neckY = b.KeyY(b.neckKey), waistY = b.KeyY(b.waistKey);
    return [neckY, waistY](Vector3 p) {
        if (p.y >= neckY - 0.01f)
            return BoneWeight::Blend(JointIndex(HumanJoint::Spine), JointIndex(HumanJoint::Neck),
                                     Smooth(neckY - 0.01f, neckY + 0.04f, p.y));
        return BoneWeight::Blend(JointIndex(HumanJoint::Pelvis), JointIndex(HumanJoint::Spine),
                                 Smooth(waistY - 0.05f, waistY + 0.04f, p.y));
    };
}

WeightFunction LimbWeights(const Frame& f, float jointS, HumanJoint upper, HumanJoint lower, float before,
                           float after) {
    return [f, jointS, upper, lower, before, after](Vector3 p) {
        float s = Vector3::Dot(p - f.origin, f.axis);
        return BoneWeight::Blend(JointIndex(upper), JointIndex(lower),
                                 Smooth(jointS - before, jointS + after, s));
    };
}

WeightFunction ArmWeights(const Body& b, int i) {
    return LimbWeights(b.armFrame[i], b.upperArm, i == 0 ? HumanJoint::ShoulderL : HumanJoint::ShoulderR,
                       i == 0 ? HumanJoint::ElbowL : HumanJoint::ElbowR, 0.04f, 0.03f);
}

WeightFunction LegWeights(const Body& b, int i) {
    return LimbWeights(b.legFrame[i], 0.5f * b.legLength, i == 0 ? HumanJoint::HipL : HumanJoint::HipR,
                       i == 0 ? HumanJoint::KneeL : HumanJoint::KneeR, 0.05f, 0.04f);
}

// Cloth hanging below the hips (a skirt, a shirt's tail) follows the pelvis, and further down
// more and more the leg on its side (up to `strength` at `ramp` below the hip joints), so that a
// swinging thigh pushes it along instead of poking through it.
WeightFunction HangingWeights(const Body& b, float strength, float ramp) {
    const float hipY = b.J(HumanJoint::HipL).y;
    WeightFunction torso = TorsoWeights(b);
    return [=](Vector3 p) {
        const float t =
            strength * Smooth(hipY + 0.05f, hipY - ramp, p.y) * Smooth(0.0f, 0.06f, std::fabs(p.x));
        if (t <= 0) return torso(p);
        const HumanJoint leg = p.x < 0 ? HumanJoint::HipL : HumanJoint::HipR;
        return BoneWeight::Blend(JointIndex(HumanJoint::Pelvis), JointIndex(leg), t);
    };
}

WeightFunction SkirtWeights(const Body& b) {
    return HangingWeights(b, 0.8f, b.J(HumanJoint::HipL).y - b.J(HumanJoint::KneeL).y);
}

// Density of the body's lofts. A client is seen whole from the booth (a head some 50 to 120 pixels
// tall, depending on the screen), where columns this far apart keep the outline within a fraction
// of a pixel of the true surface and rows a couple of centimetres apart still bend smoothly at the
// joints; more only multiplies the triangles every frame draws. Multiples of 4, so that a column
// runs down the middle of the front and the halves split at the sides.
constexpr int TORSO_COLS = 32;
constexpr int LIMB_COLS = 16;
constexpr float ROW_STEP = 0.02f;

// Texture rectangles with a small gutter so that painted texels do not bleed between islands.
constexpr Rect FULL{0.01f, 0.01f, 0.98f, 0.98f};
constexpr Rect HIPS{0.01f, 0.76f, 0.98f, 0.23f};
constexpr Rect LEG_UV[2] = {{0.01f, 0.01f, 0.48f, 0.73f}, {0.51f, 0.01f, 0.48f, 0.73f}};
constexpr Rect ARM_UV[2] = {{0.01f, 0.01f, 0.48f, 0.98f}, {0.51f, 0.01f, 0.48f, 0.98f}};

struct BodyGrids {
    LoftRows torsoRows;
    SurfaceGrid torso;
    SurfaceGrid legs[2];
    SurfaceGrid arms[2];
};

BodyGrids MakeGrids(const Body& b) {
    LoftRows rows = SampleRings(b.torsoKeys, ROW_STEP);
    SurfaceGrid torso = LoftGrid(b.torsoFrame, rows.rows, TORSO_COLS);
    auto leg = [&](int i) {
        return LoftGrid(b.legFrame[i], SampleRings(b.legKeys, ROW_STEP * 1.5f).rows, LIMB_COLS);
    };
    auto arm = [&](int i) {
        return LoftGrid(b.armFrame[i], SampleRings(b.armKeys, ROW_STEP).rows, LIMB_COLS);
    };
    return BodyGrids{rows, torso, {leg(0), leg(1)}, {arm(0), arm(1)}};
}

// The fronts (or backs) of the hips and both legs, in the legs' texture layout.
void AddLowerBody(MeshBuilder& m, const Body& b, const BodyGrids& g, float inflate, bool front) {
    const int waistRow = g.torsoRows.keyRow[static_cast<size_t>(b.waistKey)];
    const int half = TORSO_COLS / 2, lhalf = LIMB_COLS / 2;
    SurfaceGrid torso = inflate > 0 ? g.torso.Inflated(inflate) : g.torso;
    m.AddPatch(torso, {waistRow, torso.Rows() - 1, front ? 0 : half, front ? half : TORSO_COLS, HIPS},
               TorsoWeights(b));
    for (int i = 0; i < 2; ++i) {
        SurfaceGrid leg = inflate > 0 ? g.legs[i].Inflated(inflate) : g.legs[i];
        m.AddPatch(leg, {0, leg.Rows() - 1, front ? 0 : lhalf, front ? lhalf : LIMB_COLS, LEG_UV[i]},
                   LegWeights(b, i));
    }
}

void AddUpperBody(MeshBuilder& m, const Body& b, const BodyGrids& g, float inflate, bool front) {
    const int waistRow = g.torsoRows.keyRow[static_cast<size_t>(b.waistKey)];
    const int half = TORSO_COLS / 2;
    SurfaceGrid torso = inflate > 0 ? g.torso.Inflated(inflate) : g.torso;
    m.AddPatch(torso, {0, waistRow, front ? 0 : half, front ? half : TORSO_COLS, FULL}, TorsoWeights(b));
}

// ---------------------------------------------------------------------------------------------
// Clothes.

// Torso cloth between two torso keys, grown by `offset`; below key `straightFrom` it hangs straight
// instead of following the body in.
void AddTorsoCloth(MeshBuilder& m, const Body& b, int fromKey, int toKey, float offset, int straightFrom,
                   float flare, const WeightFunction& weights) {
    std::vector<Ring> keys(b.torsoKeys.begin() + fromKey, b.torsoKeys.begin() + toKey + 1);
    keys = Inflate(keys, offset);
    Ring widest;
    for (size_t i = 0; i < keys.size(); ++i) {
        const int k = fromKey + static_cast<int>(i);
        if (k == straightFrom) widest = keys[i];
        if (straightFrom >= 0 && k > straightFrom) {
            const float grow = flare * static_cast<float>(k - straightFrom);
            keys[i].hw = std::max(keys[i].hw, widest.hw + grow);
            keys[i].front = std::max(keys[i].front, widest.front + grow);
            keys[i].back = std::max(keys[i].back, widest.back + grow);
            keys[i].cz = widest.cz;
        }
    }
    const bool pole = keys.back().hw <= 0;
    if (fromKey > 0) TuckIn(keys, b.torsoKeys, false);
    if (!pole) TuckIn(keys, b.torsoKeys, true);
    SurfaceGrid grid = LoftGrid(b.torsoFrame, SampleRings(keys, ROW_STEP).rows, TORSO_COLS);
    m.AddPatch(grid, {0, grid.Rows() - 1, 0, TORSO_COLS, FULL}, weights);
}

void AddSleeves(MeshBuilder& m, const Body& b, float length, float offset) {
    std::vector<Ring> keys = CutAt(Inflate(b.armKeys, offset), length * b.ls);
    keys.back().hw += 0.004f;
    keys.back().front += 0.004f;
    keys.back().back += 0.004f;
    TuckIn(keys, b.armKeys, true);
    for (int i = 0; i < 2; ++i) {
        SurfaceGrid grid = LoftGrid(b.armFrame[i], SampleRings(keys, ROW_STEP).rows, LIMB_COLS);
        m.AddPatch(grid, {0, grid.Rows() - 1, 0, LIMB_COLS, ARM_UV[i]}, ArmWeights(b, i));
    }
}

// Trousers to `length` down the leg (from the hip joint, metres of a 0.86 m leg).
void AddTrousers(MeshBuilder& m, const Body& b, float length, float offset) {
    AddTorsoCloth(m, b, b.waistKey, static_cast<int>(b.torsoKeys.size()) - 1, offset, -1, 0, TorsoWeights(b));
    std::vector<Ring> keys = CutAt(Inflate(b.legKeys, offset), length * b.legLength / 0.86f);
    const float knee = 0.5f * b.legLength;
    // Straight below the knee rather than hugging the calf.
    for (Ring& r : keys)
        if (r.s > knee - 0.05f) {
            r.hw = std::max(r.hw, 0.058f * b.ls);
            r.front = std::max(r.front, 0.058f * b.ls);
            r.back = std::max(r.back, 0.06f * b.ls);
        }
    TuckIn(keys, b.legKeys, true);
    for (int i = 0; i < 2; ++i) {
        SurfaceGrid grid = LoftGrid(b.legFrame[i], SampleRings(keys, ROW_STEP * 1.5f).rows, LIMB_COLS);
        m.AddPatch(grid, {0, grid.Rows() - 1, 0, LIMB_COLS, LEG_UV[i]}, LegWeights(b, i));
    }
}

// A skirt from key `fromKey` flaring out to just above the knee.
void AddSkirt(MeshBuilder& m, const Body& b, int fromKey, float offset) {
    std::vector<Ring> keys(b.torsoKeys.begin() + fromKey, b.torsoKeys.begin() + b.hipKey + 1);
    keys = Inflate(keys, offset);
    const Ring hips = keys.back();
    const float hipS = hips.s;
    const float kneeY = b.J(HumanJoint::KneeL).y;
    const float hipY = b.torsoFrame.origin.y - hipS;
    // Room just below the hips for a thigh swinging forward, then the flare.
    const float drops[] = {0.12f, 0.3f, 0.65f, 1.0f};
    const float grows[] = {0.016f, 0.026f, 0.038f, 0.052f};
    for (int i = 0; i < 4; ++i) {
        Ring r = hips;
        r.s = hipS + (hipY - (kneeY + 0.05f)) * drops[i];
        r.hw += grows[i] * b.ls;
        r.front += (grows[i] + 0.012f) * b.ls;
        r.back += grows[i] * b.ls;
        // Boxy across the front, so the cloth stays ahead of the thighs, not only of the middle.
        r.exponent = 3.0f;
        keys.push_back(r);
    }
    SurfaceGrid grid = LoftGrid(b.torsoFrame, SampleRings(keys, ROW_STEP).rows, TORSO_COLS);
    m.AddPatch(grid, {0, grid.Rows() - 1, 0, TORSO_COLS, FULL}, SkirtWeights(b));
}

constexpr float TEE = 0.012f, SHIRT = 0.013f, JACKET = 0.024f, TROUSERS = 0.007f, SKIRT = 0.009f;

CharacterPart Part(const std::string& name, const MeshBuilder& m, ColorRole role) {
    return {name, m.Build(name, true), role, HumanJoint::Pelvis};
}

std::vector<CharacterLook> MakeOutfits(const Body& b) {
    std::vector<CharacterLook> out;
    auto top = [&](const std::string& name, float offset, float sleeve, int hemKey, int straightFrom,
                   ColorRole role) {
        MeshBuilder m;
        // Hems hang loose over the hips; over a skirt's flare a little more.
        const float flare = b.shape.female ? 0.022f : 0.006f;
        AddTorsoCloth(m, b, b.neckKey, hemKey, offset, straightFrom, flare, HangingWeights(b, 0.7f, 0.12f));
        AddSleeves(m, b, sleeve, offset);
        return Part(name, m, role);
    };
    auto trousers = [&](const std::string& name, float length) {
        MeshBuilder m;
        AddTrousers(m, b, length, TROUSERS);
        return Part(name, m, ColorRole::Bottom);
    };
    auto skirt = [&]() {
        MeshBuilder m;
        AddSkirt(m, b, b.waistKey, SKIRT);
        return Part("Skirt", m, ColorRole::Bottom);
    };
    const float shortSleeve = 0.14f, longSleeve = 0.53f;
    if (!b.shape.female) {
        out.push_back(
            {"TeeJeans",
             {top("Tee", TEE, shortSleeve, b.hemKey, b.hipKey, ColorRole::Top), trousers("Jeans", 0.84f)}});
        out.push_back({"ShirtTrousers",
                       {top("Shirt", SHIRT, longSleeve, b.hemKey, b.hipKey, ColorRole::Top),
                        trousers("Trousers", 0.85f)}});
        out.push_back({"JacketTrousers",
                       {top("Jacket", JACKET, longSleeve + 0.01f, b.crotchKey, b.hipKey, ColorRole::Accent),
                        trousers("Trousers", 0.85f)}});
        out.push_back(
            {"TeeShorts",
             {top("Tee", TEE, shortSleeve, b.hemKey, b.hipKey, ColorRole::Top), trousers("Shorts", 0.3f)}});
    } else {
        out.push_back(
            {"TeeSkirt", {top("Tee", TEE, shortSleeve, b.hemKey, b.hipKey, ColorRole::Top), skirt()}});
        MeshBuilder dress;
        AddTorsoCloth(dress, b, b.neckKey, b.waistKey, TEE, -1, 0, TorsoWeights(b));
        AddSkirt(dress, b, b.waistKey, TEE);
        AddSleeves(dress, b, 0.1f, TEE);
        out.push_back({"Dress", {Part("Dress", dress, ColorRole::Top)}});
        out.push_back({"BlouseTrousers",
                       {top("Blouse", SHIRT, longSleeve, b.hemKey, b.hipKey, ColorRole::Top),
                        trousers("Trousers", 0.85f)}});
        out.push_back({"JacketSkirt",
                       {top("Jacket", JACKET, longSleeve + 0.01f, b.hipKey + 1, b.hipKey, ColorRole::Accent),
                        skirt()}});
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Hair, in the Head joint's space.

CharacterPart HairPart(const std::string& name, const MeshBuilder& m, ColorRole role = ColorRole::Hair) {
    return {name, m.Build(name, false), role, HumanJoint::Head};
}

void AddShell(MeshBuilder& m, const Head& h, const HairShell& s, int cols = 36) {
    SurfaceGrid g = HairGrid(h, s, 14, cols);
    m.AddPatch(g, {0, g.Rows() - 1, 0, s.fullRing ? cols : cols - 1, {0, 0, 1, 1}});
}

// The larger head's eyes sit higher on it than life: hairlines at the front go up with them.
constexpr float HAIRLINE_LIFT = 0.18f;

HairShell Shell(float front, float sides, float back, std::function<float(float, float)> thickness) {
    HairShell s;
    front -= HAIRLINE_LIFT;
    s.thetaMax = [=](float phi) { return AroundHead(phi, front, sides, back); };
    s.thickness = std::move(thickness);
    return s;
}

// A tube hanging from `start` along `dir`, with rings of the given radii (a pole at each end).
void AddHangingTube(MeshBuilder& m, Vector3 start, Vector3 dir,
                    const std::vector<Vector3>& keys /* s, width, depth */, float cz = 0) {
    Frame f{start, dir.Normalized(), {1, 0, 0}, Vector3::Cross(dir.Normalized(), {1, 0, 0}) * -1.0f};
    std::vector<Ring> rings;
    for (const Vector3& k : keys) {
        Ring r;
        r.s = k.x;
        r.hw = k.y;
        r.front = r.back = k.z;
        r.cz = cz;
        rings.push_back(r);
    }
    SurfaceGrid g = LoftGrid(f, SampleRings(rings, 0.018f).rows, 16);
    m.AddPatch(g, {0, g.Rows() - 1, 0, 16, {0, 0, 1, 1}});
}

// A cap's peak: a thin curved plate in front of the cap's band, drawn from both sides.
void AddVisor(MeshBuilder& m, const Head& h, float edgeTheta, float thickness) {
    constexpr int ROWS = 6, COLS = 15;
    for (int layer = 0; layer < 2; ++layer) {
        SurfaceGrid g(ROWS, COLS, false);
        Vector3 mid;
        for (int c = 0; c < COLS; ++c) {
            const float phiDeg = -75.0f + 150.0f * static_cast<float>(c) / static_cast<float>(COLS - 1);
            const float phi = phiDeg * DEG;
            const Vector3 base = h.Point(edgeTheta, phi);
            const Vector3 radial = (base - h.center).Normalized();
            const Vector3 edge = base + radial * (0.0015f + thickness);
            const float reach = 0.075f * (1 - 0.55f * (phiDeg / 75) * (phiDeg / 75));
            const Vector3 out = Vector3{std::sin(phi) * 0.7f, -0.22f, std::cos(phi)}.Normalized();
            for (int r = 0; r < ROWS; ++r) {
                const float t = static_cast<float>(r) / static_cast<float>(ROWS - 1);
                g.At(r, c) = edge + out * (reach * t) + Vector3{0, layer == 0 ? 0.002f : -0.002f, 0};
                mid += g.At(r, c);
            }
        }
        mid = mid / static_cast<float>(ROWS * COLS);
        g.ComputeNormals(mid + Vector3{0, layer == 0 ? -0.1f : 0.1f, 0});
        m.AddPatch(g, {0, ROWS - 1, 0, COLS - 1, {0, 0, 1, 1}});
    }
}

std::vector<CharacterLook> MakeHair(const Body& b, CharacterLook& elderly) {
    const Head& h = b.head;
    std::vector<CharacterLook> out;
    if (!b.shape.female) {
        MeshBuilder shortHair, crew, curly, cap, capHair;
        AddShell(shortHair, h, Shell(0.95f, 1.28f, 1.85f, [](float t, float phi) {
                     // Fuller over the forehead; nothing that depends on phi at the crown (a pole).
                     const float quiff = 0.008f * 4 * t * (1 - t) * Smooth(-0.5f, 0.8f, std::cos(phi));
                     return (0.010f + quiff) * (1 - 0.9f * Smooth(0.75f, 1, t));
                 }));
        out.push_back({"Short", {HairPart("Short", shortHair)}});
        AddShell(crew, h, Shell(1.0f, 1.33f, 1.9f, EvenHair(0.004f, 0.85f)));
        out.push_back({"Crew", {HairPart("Crew", crew)}});
        AddShell(curly, h, Shell(0.9f, 1.28f, 1.8f, [](float t, float phi) {
                     float bumps =
                         0.005f * std::sin(9 * phi) * std::sin(11 * t * 1.7f) * std::sin(Mathf::PI * t);
                     return (0.019f + bumps) * (1 - 0.9f * Smooth(0.7f, 1, t));
                 }));
        out.push_back({"Curly", {HairPart("Curly", curly)}});
        const float capEdge = 1.22f;
        AddShell(cap, h, Shell(capEdge, 1.42f, 1.55f, EvenHair(0.015f, 0.97f)));
        AddVisor(cap, h, (capEdge - HAIRLINE_LIFT) * 0.98f, 0.015f);
        HairShell band;
        band.fullRing = false;
        band.phi0 = 60;
        band.phi1 = 300;
        band.thetaMin = [](float phi) { return AroundHead(phi, 1.3f, 1.25f, 1.4f); };
        band.thetaMax = [](float phi) { return AroundHead(phi, 1.5f, 1.45f, 1.9f); };
        band.thickness = [](float t, float) {
            return 0.006f * std::sin(Mathf::PI * std::min(1.0f, t * 1.2f));
        };
        AddShell(capHair, h, band, 22);
        out.push_back({"Cap", {HairPart("Cap", cap, ColorRole::Accent), HairPart("CapHair", capHair)}});

        // Elderly men: a fringe round the back and sides under a bald crown.
        MeshBuilder balding;
        HairShell fringe;
        fringe.fullRing = false;
        fringe.phi0 = 62;
        fringe.phi1 = 298;
        fringe.thetaMin = [](float phi) { return AroundHead(phi, 1.2f, 1.12f, 1.05f); };
        fringe.thetaMax = [](float phi) { return AroundHead(phi, 1.42f, 1.38f, 1.85f); };
        fringe.thickness = [](float t, float) { return 0.008f * std::sin(Mathf::PI * t); };
        AddShell(balding, h, fringe, 22);
        elderly = {"Balding", {HairPart("Balding", balding)}};
    } else {
        MeshBuilder longHair, bob, bun, pony;
        AddShell(longHair, h, Shell(0.98f, 1.55f, 2.05f, EvenHair(0.013f, 0.8f)));
        AddHangingTube(longHair, h.center + Vector3{0, 0, -0.035f}, {0, -1, 0},
                       {{0.0f, 0.0f, 0.0f},
                        {0.01f, 0.06f, 0.05f},
                        {0.08f, 0.088f, 0.075f},
                        {0.17f, 0.092f, 0.07f},
                        {0.20f, 0.075f, 0.055f},
                        {0.212f, 0.04f, 0.03f},
                        {0.216f, 0.0f, 0.0f}});
        out.push_back({"Long", {HairPart("Long", longHair)}});
        AddShell(bob, h, Shell(1.08f, 1.78f, 1.95f, [](float t, float) {
                     return (0.012f + 0.012f * Smooth(0.4f, 0.9f, t)) * (1 - 0.85f * Smooth(0.93f, 1, t));
                 }));
        out.push_back({"Bob", {HairPart("Bob", bob)}});
        AddShell(bun, h, Shell(0.95f, 1.35f, 1.85f, EvenHair(0.007f, 0.85f)));
        const float bunTheta = 0.95f;
        Vector3 bunAt = h.Point(bunTheta, Mathf::PI);
        AddEllipsoid(bun, bunAt + (bunAt - h.center).Normalized() * 0.02f, {0.04f, 0.038f, 0.036f},
                     Quaternion::Identity(), 10, 12);
        out.push_back({"Bun", {HairPart("Bun", bun)}});
        AddShell(pony, h, Shell(0.95f, 1.35f, 1.85f, EvenHair(0.008f, 0.85f)));
        AddHangingTube(pony, h.center + Vector3{0, 0.035f, -0.08f}, {0, -0.88f, -0.45f},
                       {{-0.01f, 0.0f, 0.0f},
                        {0.0f, 0.02f, 0.02f},
                        {0.04f, 0.03f, 0.028f},
                        {0.10f, 0.028f, 0.026f},
                        {0.17f, 0.02f, 0.018f},
                        {0.20f, 0.008f, 0.008f},
                        {0.205f, 0.0f, 0.0f}});
        out.push_back({"Ponytail", {HairPart("Ponytail", pony)}});
        elderly = {"", {}};
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

SkinnedGeometry Shoe(const Body& b, int i) {
    const float l = (b.shape.female ? 0.92f : 1.0f) * b.ls;
    const Vector3 heel{b.ankle[i].x, 0, b.ankle[i].z - 0.07f * l};
    Frame f{heel, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    struct K {
        float s, hw, top, bottom, cy, e;
    };
    const K keys[] = {{0.0f, 0, 0, 0, 0.035f, 2},
                      {0.012f, 0.030f, 0.030f, 0.030f, 0.035f, 3},
                      {0.045f, 0.040f, 0.046f, 0.036f, 0.040f, 3.5f},
                      {0.10f, 0.044f, 0.040f, 0.035f, 0.037f, 3.5f},
                      {0.17f, 0.048f, 0.030f, 0.028f, 0.030f, 3.2f},
                      {0.22f, 0.045f, 0.024f, 0.024f, 0.025f, 3},
                      {0.25f, 0.032f, 0.018f, 0.020f, 0.022f, 2.6f},
                      {0.265f, 0, 0, 0, 0.022f, 2}};
    std::vector<Ring> rings;
    for (const K& k : keys) {
        Ring r;
        r.s = k.s * l;
        r.hw = k.hw * l;
        r.front = k.top * l;
        r.back = k.bottom * l;
        r.cz = k.cy * l;
        r.exponent = k.e;
        rings.push_back(r);
    }
    SurfaceGrid g = LoftGrid(f, SampleRings(rings, 0.016f).rows, 16);
    MeshBuilder m;
    m.AddPatch(g, {0, g.Rows() - 1, 0, 16, {0, 0, 1, 1}});
    m.Translate(Vector3{} - b.ankle[i]);
    return m.Build(i == 0 ? "ShoeL" : "ShoeR", false);
}

SkinnedGeometry Lungs(const Body& b) {
    const float hw = 0.10f * b.ls * b.g, hh = 0.095f * b.ls, depth = 0.045f * b.ls * b.g;
    const Vector3 center = Vector3{0, 0.715f * b.H, 0.008f} - b.J(HumanJoint::Spine);
    Frame f{center + Vector3{0, hh, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    std::vector<Ring> rings;
    for (int k = 0; k <= 8; ++k) {
        const float a = -Mathf::PI / 2 + Mathf::PI * static_cast<float>(k) / 8;
        const float scale = std::pow(std::cos(a), 0.7f);
        Ring r;
        r.s = hh * (1 + std::sin(a));
        r.hw = hw * (k == 0 || k == 8 ? 0 : scale);
        r.front = r.back = depth * (k == 0 || k == 8 ? 0 : scale);
        r.exponent = 2.6f;
        rings.push_back(r);
    }
    SurfaceGrid g = LoftGrid(f, SampleRings(rings, 0.012f).rows, 24);
    // The lungs' picture is seen from the front: project it flat.
    MeshBuilder m;
    m.AddPatch(g, {0, g.Rows() - 1, 0, 24, {0, 0, 1, 1}});
    SkinnedGeometry out = m.Build("Lungs", false);
    for (size_t i = 0; i < out.mesh->vertices.size(); ++i) {
        const Vector3 p = out.mesh->vertices[i] - center;
        out.mesh->uv[i] = {Mathf::Clamp01(0.5f - p.x / (2.1f * hw)),
                           Mathf::Clamp01(0.5f + p.y / (2.1f * hh))};
    }
    out.mesh->MarkModified();
    return out;
}

// A spot on a loft's surface at (s, phi) with its outward normal, by finite differences.
SkinSpot LoftSpot(const Frame& f, const std::vector<Ring>& keys, float s, float phiDeg, HumanJoint joint) {
    auto at = [&](float ss, float ph) {
        for (size_t i = 0; i + 1 < keys.size(); ++i)
            if ((keys[i + 1].s >= ss) || i + 2 == keys.size()) {
                float t = (ss - keys[i].s) / std::max(1e-6f, keys[i + 1].s - keys[i].s);
                return RingPoint(f, Interpolate(keys, i, Mathf::Clamp01(t)), ph);
            }
        return RingPoint(f, keys.back(), ph);
    };
    const Vector3 p = at(s, phiDeg);
    const Vector3 ds = at(s + 0.002f, phiDeg) - at(s - 0.002f, phiDeg);
    const Vector3 dp = at(s, phiDeg + 0.5f) - at(s, phiDeg - 0.5f);
    // Unit differences first: their raw cross product is too small for Normalized().
    Vector3 n = Vector3::Cross(ds.Normalized(), dp.Normalized()).Normalized();
    const Vector3 axisPoint = f.origin + f.axis * s;
    if (Vector3::Dot(n, p - axisPoint) < 0) n = -n;
    return {p, n, joint};
}

} // namespace

CharacterMeshes GenerateCharacter(const BodyShape& shape) {
    const Body b = MakeBody(shape);
    const BodyGrids g = MakeGrids(b);
    CharacterMeshes out;
    out.shape = shape;
    out.jointPositions = b.joints;
    out.ankles = {b.ankle[0], b.ankle[1]};
    out.thighLength = Vector3::Distance(b.J(HumanJoint::HipL), b.J(HumanJoint::KneeL));
    out.shinLength = Vector3::Distance(b.J(HumanJoint::KneeL), b.ankle[0]);

    MeshBuilder chest, back, legs, legsBack, arms, chestUv, legsUv;
    AddUpperBody(chest, b, g, 0, true);
    AddUpperBody(back, b, g, 0, false);
    AddLowerBody(legs, b, g, 0, true);
    AddLowerBody(legsBack, b, g, 0, false);
    AddUpperBody(chestUv, b, g, 0.003f, true);
    AddLowerBody(legsUv, b, g, 0.003f, true);
    for (int i = 0; i < 2; ++i)
        arms.AddPatch(g.arms[i], {0, g.arms[i].Rows() - 1, 0, LIMB_COLS, ARM_UV[i]}, ArmWeights(b, i));
    out.chest = chest.Build("Chest");
    out.back = back.Build("Back");
    out.legs = legs.Build("Legs");
    out.legsBack = legsBack.Build("LegsBack");
    out.arms = arms.Build("Arms");
    out.chestUltraviolet = chestUv.Build("ChestUltraviolet");
    out.legsUltraviolet = legsUv.Build("LegsUltraviolet");

    // The head and what rides on it.
    const Head& h = b.head;
    const SurfaceGrid head = HeadGrid(h);
    MeshBuilder face, scalp, eyes, lips, brows;
    face.AddPatch(head, {0, head.Rows() - 1, 0, HEAD_FACE_COLS, FULL});
    scalp.AddPatch(head, {0, head.Rows() - 1, HEAD_FACE_COLS, head.Cols(), FULL});
    const float eyeY = h.sockets.y;
    const float eyeRadius = EYE_RADIUS; // every body alike: a small head has no smaller sign
    for (float side : {-1.0f, 1.0f}) {
        const Vector3 socket = h.FrontPoint(side * EYE_X, eyeY);
        const Vector3 eye = socket - Vector3{0, 0, eyeRadius - EYE_SHOW};
        AddEyeball(eyes, eye, eyeRadius);
        // The upper lash line, in the brows' colour, along the top of the eye where it meets the lid.
        AddCurve(brows, Arc(eye, eyeRadius + 0.0012f, 57 * DEG, side < 0 ? 20 * DEG : 30 * DEG,
                            side < 0 ? 150 * DEG : 160 * DEG),
                 eye, 0.0017f);
        const Vector3 brow = h.FrontPoint(side * BROW_X, eyeY + BROWS_ABOVE_EYES);
        AddEllipsoid(brows, brow + Vector3{0, 0, -0.002f}, {0.027f * h.face.width, 0.0048f, 0.0065f},
                     Quaternion::Euler(0, side * 18, -side * 7), 6, 10);
    }
    // Two lips either side of the mouth's line.
    const Vector3 mouth = h.FrontPoint(0, MOUTH_Y);
    AddEllipsoid(lips, mouth + Vector3{0, 0.0042f, -0.0042f}, {0.026f * h.face.width, 0.0052f, 0.0078f},
                 Quaternion::Identity(), 8, 12);
    AddEllipsoid(lips, mouth + Vector3{0, -0.0048f, -0.0042f}, {0.024f * h.face.width, 0.0068f, 0.0084f},
                 Quaternion::Identity(), 8, 12);
    // The elderly look's creases, just over the skin: three lines across the forehead, folds from
    // the nose to the corners of the mouth, bags under the eyes, crow's feet.
    MeshBuilder wrinkles;
    auto onFace = [&](float u, float v, float lift = 0.0012f) {
        const Vector3 p = h.FrontPoint(u, v);
        return p + (p - h.center).Normalized() * lift;
    };
    auto line = [&](std::initializer_list<std::pair<float, float>> uv, float thickness) {
        std::vector<Vector3> points;
        const auto* k = uv.begin();
        for (size_t i = 0; i + 1 < uv.size(); ++i)
            for (int j = 0; j < 4; ++j) {
                const float t = static_cast<float>(j) / 4;
                points.push_back(onFace(Mathf::LerpUnclamped(k[i].first, k[i + 1].first, t),
                                        Mathf::LerpUnclamped(k[i].second, k[i + 1].second, t)));
            }
        points.push_back(onFace(k[uv.size() - 1].first, k[uv.size() - 1].second));
        AddCurve(wrinkles, points, h.center, thickness);
    };
    for (float y : {0.46f, 0.53f, 0.60f})
        line({{-0.34f, y - 0.02f}, {0, y + 0.01f}, {0.34f, y - 0.02f}}, 0.0011f);
    for (float side : {-1.0f, 1.0f}) {
        line({{side * 0.17f, -0.15f}, {side * 0.27f, -0.33f}, {side * 0.28f, -0.50f}}, 0.0013f);
        line({{side * (EYE_X - 0.15f), eyeY - 0.17f}, {side * EYE_X, eyeY - 0.21f}, {side * (EYE_X + 0.15f), eyeY - 0.17f}},
             0.0011f);
        for (float dv : {-0.05f, 0.03f})
            line({{side * (EYE_X + 0.24f), eyeY + dv}, {side * (EYE_X + 0.34f), eyeY + dv * 1.6f}}, 0.0008f);
    }
    out.wrinkles = wrinkles.Build("Wrinkles", false);
    out.face = face.Build("Face", false);
    out.scalp = scalp.Build("Scalp", false);
    out.eyes = eyes.Build("Eyes", false);
    out.lips = lips.Build("Lips", false);
    out.brows = brows.Build("Brows", false);
    for (int f = 0; f < FACE_SHAPES; ++f) {
        const Head other = MakeHead(b.shape.female, b.ls, b.H, b.J(HumanJoint::Head), FACES[f]);
        out.noseTips[static_cast<size_t>(f)] = other.FrontPoint(0, NOSE_TIP_Y);
        out.mouths[static_cast<size_t>(f)] = other.FrontPoint(0, MOUTH_Y);
    }

    out.lungs = Lungs(b);
    out.shoeL = Shoe(b, 0);
    out.shoeR = Shoe(b, 1);
    out.hairStyles = MakeHair(b, out.elderlyHair);
    out.outfits = MakeOutfits(b);

    // Wound spots: the chest between the collarbones and the belly, the front of the hips, thighs
    // and shins.
    const float top = b.torsoFrame.origin.y;
    auto torsoSpot = [&](float yFrac, float phi, HumanJoint j) {
        return LoftSpot(b.torsoFrame, b.torsoKeys, top - yFrac * b.H, phi, j);
    };
    out.chestSpots = {torsoSpot(0.755f, -30, HumanJoint::Spine), torsoSpot(0.755f, 30, HumanJoint::Spine),
                      torsoSpot(0.705f, 0, HumanJoint::Spine),   torsoSpot(0.665f, -32, HumanJoint::Spine),
                      torsoSpot(0.665f, 32, HumanJoint::Spine),  torsoSpot(0.632f, 0, HumanJoint::Spine)};
    out.legsSpots = {torsoSpot(0.56f, -35, HumanJoint::Pelvis), torsoSpot(0.56f, 35, HumanJoint::Pelvis)};
    const float ll = b.legLength;
    for (int i = 0; i < 2; ++i) {
        const HumanJoint hip = i == 0 ? HumanJoint::HipL : HumanJoint::HipR;
        const HumanJoint knee = i == 0 ? HumanJoint::KneeL : HumanJoint::KneeR;
        out.legsSpots.push_back(LoftSpot(b.legFrame[i], b.legKeys, 0.14f * ll, 0, hip));
        out.legsSpots.push_back(LoftSpot(b.legFrame[i], b.legKeys, 0.33f * ll, 0, hip));
        out.legsSpots.push_back(LoftSpot(b.legFrame[i], b.legKeys, 0.68f * ll, 0, knee));
    }
    return out;
}

} // namespace CharacterKit
