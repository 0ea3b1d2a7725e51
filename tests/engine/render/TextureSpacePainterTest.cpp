// The texture-space decal painter on its own (no GPU): where paint lands in a renderer's layer, what
// the box and the obstacle test keep out, and that shared textures are never written.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Render.h"
#include "engine/render/TextureSpacePainter.h"

using namespace engine;

namespace {

class TextureSpacePainterTest : public ::testing::Test {
protected:
    // A 2×2 quad at z = 3 facing −z, its texture space spanning it: uv = (x + 1, y + 1) / 2.
    World world;
    // The order of these members matters: shared takes base as its main texture, and wall needs
    // both world and shared. Moving one above what it uses would read a member that is not yet
    // constructed.
    std::shared_ptr<Texture2D> base = [] {
        auto t = Texture2D::Create(256, 256);
        t->Fill(Color(0.5f, 0.5f, 0.5f, 1));
        t->name = "Skin";
        return t;
    }();
    MaterialPtr shared = [this] {
        MaterialPtr m = Material::Create("Skin", "Lit");
        m->SetMainTexture(base);
        return m;
    }();
    MeshRenderer* wall = MakeQuad("Wall", {0, 0, 3}, shared);
    // Pure red differs from the grey base in every colour channel, so one texel is enough to tell
    // paint from background.
    std::shared_ptr<Texture2D> red = [] {
        auto t = Texture2D::Create(8, 8);
        t->Fill(Color::Red());
        return t;
    }();
    TextureSpacePainter painter;

    // The default scale turns the unit quad into the 2×2 wall that At() assumes. Other scales suit
    // objects whose layer is not read through At().
    MeshRenderer* MakeQuad(const char* name, Vector3 at, MaterialPtr m, Vector3 scale = {2, 2, 1}) {
        GameObject* go = world.CreateGameObject(name);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Quad));
        return go->AddComponent<MeshRenderer>(std::move(m));
    }
    // The identity rotation makes the decal project along +z, so a spot at z = 2 faces the wall at
    // z = 3 from one unit away.
    DecalRequest Request(GameObject* target, Vector3 from, DecalOptions o) {
        DecalRequest r;
        r.target = target;
        r.texture = red;
        r.position = from;
        r.rotation = Quaternion::Identity();
        r.options = o;
        return r;
    }
    // The layer's colour at the texel under world point (x, y) of the wall.
    static Color At(const Texture2D& layer, float x, float y) {
        // World -1 to 1 maps to texels 0 to the layer's size: x = 0.4 on a 256 wide layer gives
        // 1.4 * 0.5 * 256 = 179.2, texel 179. The formula holds only for a 2×2 quad centred on x =
        // y = 0, and x or y must stay below 1, since 1 itself gives 256, one past the last texel.
        int tx = static_cast<int>((x + 1) * 0.5f * layer.Width()),
            ty = static_cast<int>((y + 1) * 0.5f * layer.Height());
        return layer.GetPixel(tx, ty);
    }
    static DecalOptions Options(Vector2 size, float nearClip, float farClip, bool obstacles) {
        DecalOptions o;
        o.size = size;
        o.nearClip = nearClip;
        o.farClip = farClip;
        o.checkObstacles = obstacles;
        return o;
    }
};

TEST_F(TextureSpacePainterTest, PaintsTheBoxAroundTheSpotIntoACopyOfTheMainTexture) {
    // The box is centred on the spot, so a size of 0.4 × 0.2 covers x from 0.2 to 0.6 and y from
    // -0.3 to -0.1. The probes below sit 0.05 either side of those edges.
    ASSERT_EQ(
        painter.Paint(Request(wall->gameObject(), {0.4f, -0.2f, 2}, Options({0.4f, 0.2f}, 0, 2, false))), 1);
    ASSERT_NE(wall->decalLayer, nullptr);
    const Texture2D& layer = *wall->decalLayer;
    EXPECT_EQ(layer.Width(), 256);
    EXPECT_EQ(layer.Revision(), 1u) << "applied once";
    EXPECT_EQ(At(layer, 0.4f, -0.2f), Color::Red());
    EXPECT_EQ(At(layer, 0.55f, -0.15f), Color::Red()) << "inside the 0.4 × 0.2 box";
    EXPECT_NEAR(At(layer, 0.65f, -0.2f).r, 0.5f, 0.01f) << "right of the box";
    EXPECT_NEAR(At(layer, 0.4f, -0.35f).g, 0.5f, 0.01f) << "below the box";
    EXPECT_NEAR(At(layer, -0.5f, 0.5f).r, 0.5f, 0.01f) << "the rest of the copy keeps the original";
    // Every eighth texel in both directions is sampled, 1024 in all, which also covers the area
    // that was painted in the layer.
    for (int y = 0; y < 256; y += 8)
        for (int x = 0; x < 256; x += 8)
            ASSERT_NEAR(base->GetPixel(x, y).r, 0.5f, 0.01f) << "the shared texture is untouched";
    // The material must still refer to base: other renderers share it and would otherwise show
    // this wall's paint.
    EXPECT_EQ(shared->MainTexture(), base);
}

// nearClip and farClip are distances from the spot along the projection, and painted says whether
// the wall, at distance 1, lies between them.
struct ReachCase {
    const char* what;
    float nearClip, farClip;
    bool painted;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TextureSpacePainterReachTest : public TextureSpacePainterTest,
                                     public ::testing::WithParamInterface<ReachCase> {};

TEST_P(TextureSpacePainterReachTest, OnlySurfacesBetweenTheNearAndFarPlanesArePainted) {
    // The wall is 1 unit in front of the spot.
    const ReachCase& c = GetParam();
    painter.Paint(
        Request(wall->gameObject(), {0, 0, 2}, Options({0.3f, 0.3f}, c.nearClip, c.farClip, false)));
    // A missing layer counts as unpainted, so the test does not depend on whether a layer is
    // created when the box misses the wall.
    const bool painted = wall->decalLayer && At(*wall->decalLayer, 0, 0) == Color::Red();
    EXPECT_EQ(painted, c.painted) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Planes, TextureSpacePainterReachTest,
                         ::testing::Values(ReachCase{"reaches past the wall", 0, 1.5f, true},
                                           ReachCase{"stops short of the wall", 0, 0.9f, false},
                                           ReachCase{"starts beyond the wall", 1.1f, 2, false},
                                           ReachCase{"starts before the wall", 0.9f, 1.1f, true}));

TEST_F(TextureSpacePainterTest, TheObstacleTestKeepsPaintOffWhatIsHiddenFromTheSpot) {
    // A quad halfway, covering x < 0 of the decal.
    MakeQuad("Blocker", {-0.5f, 0, 2.5f}, Material::Create("Plain"), {1, 2, 1});
    for (bool obstacles : {false, true}) {
        // Without the reset, red left by the pass without the obstacle test would still be there
        // in the second pass and hide a working test.
        wall->decalLayer.reset();
        painter.Paint(Request(wall->gameObject(), {0, 0, 2}, Options({0.6f, 0.6f}, 0, 2, obstacles)));
        ASSERT_NE(wall->decalLayer, nullptr);
        EXPECT_EQ(At(*wall->decalLayer, 0.2f, 0.1f), Color::Red()) << "in view of the spot";
        // Both probes lie inside the box, which reaches 0.3 either side of the spot. Only this one
        // is behind the blocker, which spans x from -1 to 0, so its result has to flip with the
        // option.
        EXPECT_EQ(At(*wall->decalLayer, -0.2f, 0.1f) == Color::Red(), !obstacles)
            << (obstacles ? "hidden behind the blocker" : "without the test the box paints everything in it");
    }
}

TEST_F(TextureSpacePainterTest, TheObstacleTestLeavesTheFarSideOfAShapeAlone) {
    // A sphere seen from the front: with the test, the back half (behind the front) stays clean.
    GameObject* ball = world.CreateGameObject("Ball");
    // The sphere has a diameter of 1, so its front is 0.5 and its back 1.5 from the spot. Both are
    // within the clip range of 0 to 2, which leaves the obstacle test as the only thing that can
    // spare the back.
    ball->transform()->SetPosition({0, 0, 3});
    ball->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Sphere));
    MeshRenderer* r = ball->AddComponent<MeshRenderer>(Material::Create("Ball"));
    for (bool obstacles : {false, true}) {
        r->decalLayer.reset();
        painter.Paint(Request(ball, {0, 0, 2}, Options({0.4f, 0.4f}, 0, 2, obstacles)));
        ASSERT_NE(r->decalLayer, nullptr);
        // Count painted texels by which side of the sphere they lie on.
        std::shared_ptr<Mesh> mesh = TextureSpacePainter::MeshOf(*r);
        int f = 0, b = 0;
        const Texture2D& layer = *r->decalLayer;
        for (size_t i = 0; i < mesh->vertices.size(); ++i) {
            Vector2 uv = mesh->uv[i];
            // Scaling by size minus one keeps a coordinate of exactly 1 on the last texel instead
            // of one past it.
            Color c = layer.GetPixel(static_cast<int>(uv.x * (layer.Width() - 1)),
                                     static_cast<int>(uv.y * (layer.Height() - 1)));
            // This material has no main texture, so unpainted texels are white with zero alpha.
            // Low alpha or high green therefore means no red paint here.
            if (c.a < 0.5f || c.g > 0.5f) continue;
            (mesh->vertices[i].z < 0 ? f : b) += 1;
        }
        if (!obstacles) {
            EXPECT_GT(f, 0);
            EXPECT_GT(b, 0) << "without the test the box reaches through the ball";
        } else {
            EXPECT_GT(f, 0);
            EXPECT_EQ(b, 0) << "the back is hidden by the front";
        }
    }
}

TEST_F(TextureSpacePainterTest, ARendererWithoutAMainTextureGetsABlankLayerThatOnlyHoldsThePaint) {
    // No main texture is set, so there is nothing to copy and no size to take over; the layer
    // falls back to the default size.
    MeshRenderer* plain = MakeQuad("Plain", {0, 0, 3}, Material::Create("Plain", "Ultraviolet"));
    painter.Paint(Request(plain->gameObject(), {0, 0, 2}, Options({0.2f, 0.2f}, 0, 2, false)));
    ASSERT_NE(plain->decalLayer, nullptr);
    const Texture2D& layer = *plain->decalLayer;
    EXPECT_EQ(layer.Width(), TextureSpacePainter::DEFAULT_LAYER_SIZE);
    EXPECT_EQ(At(layer, 0, 0), Color::Red());
    EXPECT_EQ(At(layer, 0.6f, 0.6f), Color(1, 1, 1, 0)) << "unpainted: white, no coverage";
}

TEST_F(TextureSpacePainterTest, ATransparentDecalBlendsAndPaintsEachTexelOncePerPaint) {
    auto half = Texture2D::Create(4, 4);
    half->Fill(Color(1, 0, 0, 0.5f));
    DecalRequest r = Request(wall->gameObject(), {0, 0, 2}, Options({0.5f, 0.5f}, 0, 2, false));
    r.texture = half;
    painter.Paint(r);
    Color once = At(*wall->decalLayer, 0, 0);
    // Half-covering red over 0.5 grey gives red 0.5 * 0.5 + 0.5 * 1 = 0.75 and green 0.5 * 0.5 =
    // 0.25. The second paint starts from that result: 0.75 * 0.5 + 0.5 = 0.875.
    EXPECT_NEAR(once.r, 0.75f, 0.01f);
    EXPECT_NEAR(once.g, 0.25f, 0.01f);
    // On the diagonal seam of the quad's two triangles too: one blend, not two.
    Color seam = At(*wall->decalLayer, 0.1f, 0.1f);
    EXPECT_NEAR(seam.r, 0.75f, 0.01f);
    painter.Paint(r);
    EXPECT_NEAR(At(*wall->decalLayer, 0, 0).r, 0.875f, 0.01f) << "a second paint blends again";
}

TEST_F(TextureSpacePainterTest, PaintsTheTargetsChildrenTooAndSkipsMeshesWithoutTextureCoordinates) {
    MeshRenderer* child = MakeQuad("Child", {0, 0, 3.2f}, shared);
    child->transform()->SetParent(wall->transform());
    GameObject* bare = world.CreateGameObject("Bare", wall->transform());
    auto mesh = Mesh::Create("NoUv");
    // Only positions and indices are given, so the mesh has no coordinates to map paint into a
    // texture.
    mesh->SetGeometry({{-1, -1, 3}, {1, -1, 3}, {0, 1, 3}}, {0, 2, 1});
    bare->AddComponent<MeshFilter>(mesh);
    MeshRenderer* bareRenderer = bare->AddComponent<MeshRenderer>(shared);
    // The result counts the painted renderers, here the wall and Child. Bare adds nothing to it
    // and gets no layer.
    EXPECT_EQ(painter.Paint(Request(wall->gameObject(), {0, 0, 2}, Options({0.3f, 0.3f}, 0, 2, false))), 2);
    EXPECT_NE(child->decalLayer, nullptr);
    EXPECT_EQ(bareRenderer->decalLayer, nullptr);
}

TEST_F(TextureSpacePainterTest, ASkinnedRendererPaintsItsOwnMeshOrElseItsObjectsMeshFilter) {
    GameObject* own = world.CreateGameObject("Own");
    own->transform()->SetPosition({0, 0, 3});
    own->transform()->SetLocalScale({2, 2, 1});
    auto* a = own->AddComponent<SkinnedMeshRenderer>(Mesh::CreatePrimitive(PrimitiveType::Quad), shared);
    GameObject* filtered = world.CreateGameObject("Filtered");
    filtered->transform()->SetPosition({0, 0, 3});
    filtered->transform()->SetLocalScale({2, 2, 1});
    filtered->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Quad));
    // Created without a mesh, this renderer can only be painted through the MeshFilter on the same
    // object, while the one above carries its own.
    auto* b = filtered->AddComponent<SkinnedMeshRenderer>();
    b->SetSharedMaterial(shared);
    for (GameObject* target : {own, filtered})
        painter.Paint(Request(target, {0, 0, 2}, Options({0.3f, 0.3f}, 0, 2, false)));
    ASSERT_NE(a->decalLayer, nullptr);
    ASSERT_NE(b->decalLayer, nullptr);
    EXPECT_EQ(At(*a->decalLayer, 0, 0), Color::Red());
    EXPECT_EQ(At(*b->decalLayer, 0, 0), Color::Red());
}

// A backend that never draws puts the texels off until the layer is read; what the paint needs of
// the scene is taken when it is asked for, so moving the wall, editing its mesh or the decal
// afterwards changes nothing: the layer comes out as an immediate paint makes it, bit for bit.
TEST_F(TextureSpacePainterTest, APaintPutOffUntilTheLayerIsReadGivesTheSamePixelsAsAnImmediateOne) {
    auto half = Texture2D::Create(4, 4);
    half->Fill(Color(0, 0, 1, 0.5f));
    for (bool obstacles : {false, true}) {
        SCOPED_TRACE(obstacles ? "with the obstacle test" : "without it");
        // Both quads stand in the same place with the same material, so the two ways of painting
        // start from equal input and their layers can be compared byte for byte.
        MeshRenderer* now = MakeQuad("Now", {0, 0, 3}, shared);
        MeshRenderer* later = MakeQuad("Later", {0, 0, 3}, shared);
        const DecalOptions o = Options({0.5f, 0.4f}, 0, 2, obstacles);
        const Vector3 spots[] = {{0.1f, 0, 2}, {0.3f, 0.2f, 2}};
        for (Vector3 spot : spots) {
            DecalRequest r = Request(now->gameObject(), spot, o);
            r.texture = half;
            painter.Paint(r);
            // Only the target changes between the two calls; spot, options and decal stay the
            // same.
            r.target = later->gameObject();
            // The return value already counts the renderer although its texels are still waiting.
            EXPECT_EQ(painter.PaintWhenLookedAt(r), 1);
        }
        ASSERT_NE(later->decalLayer, nullptr);
        // Each spot queues its own paint. The two boxes overlap, so the blends must also be
        // replayed in the order they were asked for.
        EXPECT_EQ(later->decalLayer->DeferredCount(), 2u);
        // From here each input is changed before the layer's pixels are read: the transform, the
        // mesh, the decal and the texture the layer is copied from. A paint that looked any of
        // them up late would differ from the immediate one.
        later->transform()->SetPosition({5, 0, 3});
        later->GetComponent<MeshFilter>()->mesh->vertices[0] = {9, 9, 9};
        half->Fill(Color::Green());
        base->Fill(Color::Black());
        EXPECT_EQ(later->decalLayer->Data(), now->decalLayer->Data());
        EXPECT_EQ(later->decalLayer->Revision(), now->decalLayer->Revision());
        // Only the first box covers this point: it spans x from -0.15 to 0.35, while the second
        // starts at 0.05. One blend of blue over grey gives 0.5 * 0.5 + 0.5 = 0.75.
        EXPECT_NEAR(At(*now->decalLayer, -0.1f, -0.1f).b, 0.75f, 0.01f) << "the paint is there";
        // The textures are shared by both passes, so they are restored for the next one. A base
        // left black would bring the blue checked above down to 0.5.
        base->Fill(Color(0.5f, 0.5f, 0.5f, 1));
        half->Fill(Color(0, 0, 1, 0.5f));
    }
}

} // namespace
