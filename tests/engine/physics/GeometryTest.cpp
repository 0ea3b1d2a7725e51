// The shape queries checked against brute force on random shapes: a ray reports exactly the first
// place where marching along it finds the shape, and segment contacts match a dense sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/physics/Bounds.h"
#include "engine/physics/Geometry.h"

using namespace engine;
using namespace engine::geometry;

namespace {

class RandomShapes : public ::testing::Test {
protected:
    std::mt19937 rng{20240611u};
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    Vector3 Point(float extent) {
        return {Uniform(-extent, extent), Uniform(-extent, extent), Uniform(-extent, extent)};
    }
    Quaternion Rotation() { return Quaternion::Euler(Uniform(0, 360), Uniform(0, 360), Uniform(0, 360)); }

    Shape Random(int kind) {
        switch (kind % 3) {
        case 0:
            return Shape::Box(Point(0.5f), Rotation(),
                              {Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f), Uniform(0.1f, 1.5f)});
        case 1:
            return Shape::Sphere(Point(0.5f), Uniform(0.2f, 1.5f));
        default: {
            Vector3 c = Point(0.5f);
            Vector3 half = Rotation() * Vector3(0, Uniform(0.0f, 1.2f), 0);
            return Shape::Capsule(c - half, c + half, Uniform(0.2f, 1.0f));
        }
        }
    }
};

TEST_F(RandomShapes, RayHitsAgreeWithMarchingAlongTheRay) {
    const float STEP = 0.005f, LENGTH = 12;
    int hits = 0, misses = 0;
    for (int i = 0; i < 600; ++i) {
        Shape s = Random(i);
        Vector3 origin = Point(5);
        if (Contains(s, origin)) continue;
        Vector3 dir = ((s.center + Point(1.5f)) - origin).Normalized();
        float t;
        Vector3 n;
        bool hit = Raycast(s, origin, dir, LENGTH, t, n);
        float firstInside = -1;
        for (float m = 0; m <= LENGTH; m += STEP)
            if (Contains(s, origin + dir * m)) {
                firstInside = m;
                break;
            }
        SCOPED_TRACE(::testing::Message() << "case " << i);
        if (firstInside >= 0) {
            ASSERT_TRUE(hit) << "marching entered at " << firstInside;
            EXPECT_LE(t, firstInside + 1e-4f);
            EXPECT_GE(t, firstInside - STEP - 1e-4f);
        }
        if (!hit) {
            ++misses;
            continue;
        }
        ++hits;
        // The reported point is on the surface: just inside along the normal is in, just out is out.
        Vector3 p = origin + dir * t;
        EXPECT_NEAR(n.Magnitude(), 1, 1e-4f);
        EXPECT_LE(Vector3::Dot(n, dir), 1e-4f);
        EXPECT_TRUE(Contains(s, p - n * 1e-3f));
        EXPECT_FALSE(Contains(s, p + n * 1e-3f));
    }
    // The rays were aimed to give plenty of both.
    EXPECT_GT(hits, 150);
    EXPECT_GT(misses, 50);
}

TEST_F(RandomShapes, TheReachTestNeverTurnsAwayARayThatHitsAndTurnsAwayPlainMisses) {
    // Near and far origins, rays aimed at, beside and away from the shape, reaches short and long,
    // and rays that only touch: a sphere's tangent, along a box's face.
    int hits = 0, turnedAway = 0, eitherTurnedAway = 0;
    for (int i = 0; i < 3000; ++i) {
        Shape s = Random(i);
        const float far = (i % 4 == 0) ? 200.0f : 6.0f;
        Vector3 origin = Point(far);
        Vector3 dir = ((s.center + Point(i % 2 ? 1.5f : 6.0f)) - origin).Normalized();
        if (i % 7 == 0) dir = dir * -1.0f;
        const float reach = (i % 3 == 0) ? Uniform(0, 3) : 500.0f;
        float t;
        Vector3 n;
        const bool hit = Raycast(s, origin, dir, reach, t, n);
        const bool may = RayMayReach(s, origin, dir, reach);
        const bool mayBox = RayMayReach(ShapeBounds(s), origin, dir, reach);
        SCOPED_TRACE(::testing::Message() << "case " << i);
        if (hit) {
            ++hits;
            ASSERT_TRUE(may) << "hit at " << t;
            ASSERT_TRUE(mayBox) << "hit at " << t;
        }
        turnedAway += !may;
        eitherTurnedAway += !(may && mayBox);
    }
    const Vector3 up{0, 1, 0};
    const std::vector<std::pair<Shape, Vector3>> touching = {
        {Shape::Sphere({0, 0, 0}, 1), {-5, 1, 0}},                        // tangent at the top
        {Shape::Box({0, 0, 0}, Quaternion::Identity(), {1, 1, 1}), {-5, 1, 0}}, // along the top face
        {Shape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {-5, 1.5f, 0}},      // over the top cap
    };
    for (const auto& [shape, from] : touching) {
        const Vector3 dir = {1, 0, 0};
        float t;
        Vector3 n;
        const Bounds box = ShapeBounds(shape);
        if (Raycast(shape, from, dir, 10, t, n)) {
            EXPECT_TRUE(RayMayReach(shape, from, dir, 10));
            EXPECT_TRUE(RayMayReach(box, from, dir, 10));
        }
        EXPECT_TRUE(RayMayReach(shape, from + up * 0.0005f, dir, 10)) << "within rounding of touching";
        EXPECT_TRUE(RayMayReach(box, from + up * 0.0005f, dir, 10)) << "within rounding of touching";
        EXPECT_FALSE(RayMayReach(shape, from + up, dir, 10)) << "plainly above";
        EXPECT_FALSE(RayMayReach(box, from + up, dir, 10)) << "plainly above";
        EXPECT_FALSE(RayMayReach(box, from, dir, 3)) << "stops short";
    }
    EXPECT_GT(hits, 300);
    EXPECT_GT(turnedAway, 1000) << "the test must spare the exact one often to be worth asking";
    EXPECT_GT(eitherTurnedAway, turnedAway) << "the box must spare exact tests the ball does not";
    // Where it matters most: over a flat table the ball takes the ray in, the box does not.
    const Shape table = Shape::Box({0, 0, 0}, Quaternion::Identity(), {2, 0.05f, 1});
    EXPECT_TRUE(RayMayReach(table, {-5, 0.5f, 0}, {1, 0, 0}, 10));
    EXPECT_FALSE(RayMayReach(ShapeBounds(table), {-5, 0.5f, 0}, {1, 0, 0}, 10));
}

TEST_F(RandomShapes, SegmentContactMatchesDenseSampling) {
    for (int i = 0; i < 300; ++i) {
        Shape s = Random(i);
        Vector3 a = Point(3), b = Point(3);
        SegmentContact c = SegmentToShape(s, a, b, Vector3::Up());
        float best = 1e9f;
        bool crosses = false;
        for (int k = 0; k <= 4000; ++k) {
            Vector3 p = Vector3::Lerp(a, b, k / 4000.0f);
            best = std::min(best, (ClosestPoint(s, p) - p).Magnitude());
            crosses = crosses || Contains(s, p);
        }
        SCOPED_TRACE(::testing::Message() << "case " << i);
        EXPECT_NEAR(c.normal.Magnitude(), 1, 1e-4f);
        if (crosses) {
            EXPECT_LE(c.distance, 1e-4f);
            continue;
        }
        float spacing = (b - a).Magnitude() / 4000.0f;
        EXPECT_LE(c.distance, best + 1e-4f);
        EXPECT_GE(c.distance, best - spacing - 1e-4f);
        // Stepping the contact point along the normal by its distance lands on the surface.
        Vector3 onShape = c.onSegment - c.normal * c.distance;
        EXPECT_LT((ClosestPoint(s, onShape) - onShape).Magnitude(), 2e-3f);
    }
}

TEST(SegmentContact, ASegmentInsideABoxLeavesThroughTheNearestFace) {
    Shape box = Shape::Box({0, 0, 0}, Quaternion::Identity(), {2, 1, 3});
    SegmentContact c = SegmentToShape(box, {-0.5f, 0.6f, 0}, {0.5f, 0.6f, 0}, Vector3::Up());
    EXPECT_NEAR(c.distance, -0.4f, 1e-4f);
    EXPECT_NEAR(c.normal.y, 1, 1e-5f);
    c = SegmentToShape(box, {1.7f, -0.2f, 0}, {1.7f, 0.2f, 0}, Vector3::Up());
    EXPECT_NEAR(c.distance, -0.3f, 1e-4f);
    EXPECT_NEAR(c.normal.x, 1, 1e-5f);
}

TEST(SegmentContact, ASegmentThroughASphereCentreUsesTheFallback) {
    Shape ball = Shape::Sphere({0, 0, 0}, 1);
    SegmentContact c = SegmentToShape(ball, {0, -1, 0}, {0, 1, 0}, {0, 0, -2});
    EXPECT_NEAR(c.distance, -1, 1e-5f);
    EXPECT_NEAR(c.normal.z, -1, 1e-5f);
}

TEST(ClosestPointsOnSegments, HandlesCrossingParallelAndPointSegments) {
    struct Case {
        Vector3 p0, p1, q0, q1;
        float distance;
    };
    const Case cases[] = {
        {{-1, 0, 0}, {1, 0, 0}, {0, -1, 1}, {0, 1, 1}, 1},              // skew, crossing in projection
        {{-1, 0, 0}, {1, 0, 0}, {2, 0, 1}, {4, 0, 1}, std::sqrt(2.0f)}, // end to end
        {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {3, 1, 0}, 1},                // parallel, overlapping
        {{0, 0, 0}, {0, 0, 0}, {-1, 2, 0}, {1, 2, 0}, 2},               // a point against a segment
        {{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {3, 4, 0}, 5},                // two points
    };
    for (const Case& c : cases) {
        Vector3 a, b;
        ClosestPointsOnSegments(c.p0, c.p1, c.q0, c.q1, a, b);
        EXPECT_NEAR((a - b).Magnitude(), c.distance, 1e-5f);
        EXPECT_NEAR((ClosestPointOnSegment(a, c.q0, c.q1) - a).Magnitude(), c.distance, 1e-5f);
    }
}

TEST(BoundsTest, ARayMeetsTheBoxOnlyAheadOfItsOriginOrWhenItStartsInside) {
    const Bounds box({0, 0, 0}, {2, 2, 2});
    struct Case {
        Vector3 origin, direction;
        bool meets;
    };
    const Case cases[] = {
        {{0, 0, -5}, {0, 0, 1}, true},              // straight at it
        {{0, 0, -5}, {0, 0, -1}, false},            // away from it
        {{0, 0, 0}, {1, 0, 0}, true},               // from inside
        {{0, 2, -5}, {0, 0, 1}, false},             // parallel to a face, outside it
        {{0, 1, -5}, {0, 0, 1}, true},              // along a face
        {{-5, -5, 0}, {0.7071f, 0.7071f, 0}, true}, // through the corner region
        {{-5, 0, 0}, {0.2f, 0.98f, 0}, false},      // passes beside it
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.IntersectRay(Ray{c.origin, c.direction}), c.meets)
            << c.origin.x << "," << c.origin.y << "," << c.origin.z;
}

} // namespace
