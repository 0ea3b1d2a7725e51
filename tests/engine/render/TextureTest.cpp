// Pixels of textures, render targets read back after a camera has drawn into them, and the release
// of backend copies when textures and meshes die.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Render.h"

using namespace engine;

namespace {

// The cast to a reference throws std::bad_cast when the active backend is of another type, so a
// test fails at once instead of reading counters from the wrong object.
NullRenderBackend& Null() {
    return dynamic_cast<NullRenderBackend&>(RenderBackend::Active());
}

TEST(TextureTest, PixelsRoundTripAndOutOfRangeAccessIsHarmless) {
    auto t = Texture2D::Create(4, 3);
    // Four bytes for each of the 12 texels, 48 in all.
    EXPECT_EQ(t->Data().size(), 4u * 3u * 4u);
    EXPECT_EQ(t->GetPixel32(0, 0), (Color32{0, 0, 0, 0})) << "a new texture is transparent black";

    // A half comes out as 128 because 0.5 * 255 = 127.5 is rounded away from zero; plain
    // truncation would give 127.
    t->SetPixel(3, 2, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(t->GetPixel32(3, 2), (Color32{255, 128, 0, 255}));
    t->SetPixel(4, 0, Color::White());
    // Writes outside the texture are dropped, not clamped as reads are. A clamped write to (-1, 0)
    // would land on (0, 0), the texel checked next.
    t->SetPixel(-1, 0, Color::White());
    EXPECT_EQ(t->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));
    // The clamp turns (99, 99) into (3, 2), the last texel, which holds the colour set above.
    EXPECT_EQ(t->GetPixel32(99, 99), (Color32{255, 128, 0, 255})) << "reads clamp to the edge";

    // Row 2 is the top row: raw bytes run from the bottom row up.
    EXPECT_EQ(t->Data()[(2 * 4 + 3) * 4], 255);

    // Five pixels cannot fill the twelve texels. The call is refused as a whole, so the texel
    // written earlier must keep its colour.
    std::vector<Color32> wrong(5);
    LogCapture log;
    EXPECT_FALSE(t->SetPixels32(wrong));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "5 pixels given, 4x3 needed"));
    EXPECT_EQ(t->GetPixel32(3, 2), (Color32{255, 128, 0, 255}));
}

// Sizes whose byte counts are, and are not, a power of two times one texel.
TEST(TextureTest, FillSetsEveryTexelWhateverTheSize) {
    // The texel counts 1, 2 and 4096 are powers of two, while 15, 63 and 153600 are not. A fill
    // that doubles its finished part at each step would have to end with a partial copy for the
    // latter.
    const int sizes[][2] = {{1, 1}, {2, 1}, {3, 5}, {7, 9}, {64, 64}, {512, 300}};
    // The four channels differ, so swapped channels show up. Alpha 0 also checks that the colour
    // bytes are kept in a fully transparent texel.
    const Color32 want{10, 200, 30, 0};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        auto t = Texture2D::Create(size[0], size[1]);
        t->Fill(want.ToColor());
        const std::vector<uint8_t>& d = t->Data();
        // Mismatches are counted and checked once per size, so a broken fill gives one failure
        // line, not up to 153600.
        size_t wrong = 0;
        for (size_t i = 0; i < d.size(); i += 4)
            wrong += d[i] != want.r || d[i + 1] != want.g || d[i + 2] != want.b || d[i + 3] != want.a;
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(TextureTest, ByteConversionsGiveTheQuotientsAndRoundingOfTheLibrary) {
    for (int b = 0; b < 256; ++b) {
        // The comparison is exact, not approximate: a table or a multiplication by 1/255 passes
        // only if it yields the same float as the division.
        EXPECT_EQ(ByteToUnit(static_cast<uint8_t>(b)), static_cast<float>(b) / 255.0f) << b;
        // Each byte must survive the trip to float and back, which is what lets other tests pass a
        // Color32 through ToColor and still compare bytes.
        EXPECT_EQ(Color32::FromColor(Color32{static_cast<uint8_t>(b), 0, 0, 0}.ToColor()).r, b) << b;
    }
    // Every half-way point and its neighbours round as lround does, and out-of-range values clamp.
    for (int b = 0; b < 255; ++b) {
        // This is the value midway between bytes b and b + 1, for b = 0 about 0.00196. The loop
        // ends at 254 because byte 255 has no upper neighbour.
        float half = (static_cast<float>(b) + 0.5f) / 255.0f;
        // The adjacent floats on either side catch a shortcut that rounds wrongly just next to the
        // midpoint. The expected byte is computed with lround, not written as b or b + 1, because
        // multiplying by 255 rounds too and may fall on either side.
        for (float v : {std::nextafter(half, 0.0f), half, std::nextafter(half, 1.0f)})
            EXPECT_EQ(Color32::FromColor(Color(v, 0, 0, 0)).r, std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) << v;
    }
    // Out-of-range values clamp before the conversion to a byte: -3 gives 0 and 7 gives 255.
    // Negative zero must give plain 0.
    EXPECT_EQ(Color32::FromColor(Color(-3, 7, -0.0f, 1)), (Color32{0, 255, 0, 255}));
}

TEST(TextureTest, ResamplingGivesTheBilinearSampleAtEachPixelCentre) {
    // The formulas below stay within a byte for this size: red ends at 167, green at 183, blue at
    // 104, and alpha falls from 255 to 135. Each channel follows its own pattern, so mixed-up axes
    // or channels cannot cancel out.
    auto source = Texture2D::Create(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            source->SetPixel32(x, y, Color32{static_cast<uint8_t>(40 * x + 7), static_cast<uint8_t>(90 * y + 3),
                                             static_cast<uint8_t>(13 * x * y), static_cast<uint8_t>(255 - 30 * x)});
    // Near the border a bilinear sample can need a neighbour beyond the edge, and the wrap mode
    // decides which texel that is, so both modes are compared.
    for (TextureWrapMode wrap : {TextureWrapMode::Repeat, TextureWrapMode::Clamp}) {
        source->wrapMode = wrap;
        // Neither 17 and 5 nor 8 and 3 share a factor, so the sample points fall at changing
        // offsets within the source texels.
        auto target = Texture2D::Create(17, 8);
        source->ResampleInto(*target);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 17; ++x) {
                // The half moves the sample from the pixel's corner to its centre: u runs from
                // 0.5/17 to 16.5/17 and so never reaches 0 or 1.
                Color expected = source->GetPixelBilinear((static_cast<float>(x) + 0.5f) / 17.0f,
                                                          (static_cast<float>(y) + 0.5f) / 8.0f);
                // GetPixelBilinear is the reference here, so a faster resampling path must match
                // it to the byte. ASSERT stops at the first difference, since one wrong step would
                // usually spoil many pixels.
                ASSERT_EQ(target->GetPixel32(x, y), Color32::FromColor(expected)) << x << "," << y;
            }
    }
}

TEST(TextureTest, SharedPixelsPartOnTheFirstWriteAndPutOffWorkRunsInOrderBeforeAnyLook) {
    auto a = Texture2D::Create(4, 4);
    a->Fill(Color::Red());
    auto b = Texture2D::Create(4, 4);
    ASSERT_TRUE(b->SharePixelsOf(*a));
    EXPECT_EQ(b->Data(), a->Data());
    // This keeps a third holder of the pixel buffer, besides the two textures. The write that
    // follows therefore has to go to a copy, or both other holders would see it.
    std::shared_ptr<const std::vector<uint8_t>> before = a->PixelsNow();
    a->SetPixel(0, 0, Color::Blue());
    EXPECT_EQ(b->GetPixel(0, 0), Color::Red()) << "a write to one leaves the other as it was";
    // Index 2 is the blue byte of texel (0, 0). The red fill left it 0; a write into the shared
    // buffer would have made it 255.
    EXPECT_EQ((*before)[2], 0) << "and so does a kept view of the pixels";
    // The same rule in the other direction: the texture that borrowed the pixels may write without
    // changing the one it took them from.
    b->SetPixel(1, 0, Color::Green());
    EXPECT_EQ(a->GetPixel(1, 0), Color::Red());
    EXPECT_FALSE(b->SharePixelsOf(*Texture2D::Create(2, 4))) << "sizes differ";

    // Each way of looking at the pixels carries out the work first, in order.
    using Look = std::function<void(Texture2D&)>;
    // SetPixel writes to (3, 3) and SharePixelsOf uses t as the source, so no entry disturbs the
    // texels (0, 0) and (1, 1) that are checked at the end.
    const std::pair<const char*, Look> looks[] = {
        {"Data", [](Texture2D& t) { (void)t.Data(); }},
        {"GetPixel", [](Texture2D& t) { (void)t.GetPixel(3, 3); }},
        {"GetPixels32", [](Texture2D& t) { (void)t.GetPixels32(); }},
        {"SetPixel", [](Texture2D& t) { t.SetPixel(3, 3, Color::Black()); }},
        {"SharePixelsOf", [](Texture2D& t) { Texture2D::Create(4, 4)->SharePixelsOf(t); }},
    };
    for (const auto& [name, look] : looks) {
        auto t = Texture2D::Create(4, 4);
        std::string order;
        // The two jobs do not commute: a fill that ran second would erase the red mark. The jobs
        // also write through the ordinary calls, which look at the pixels themselves, and that
        // must not start the queue again.
        t->Defer([&order](Texture2D& self) {
            order += "fill ";
            self.Fill(Color::White());
        });
        t->Defer([&order](Texture2D& self) {
            order += "mark ";
            self.SetPixel(0, 0, Color::Red());
        });
        // Asking for the count is not a look: the order string is still empty on the next line.
        EXPECT_EQ(t->DeferredCount(), 2u);
        EXPECT_EQ(order, "") << name << ": nothing before a look";
        look(*t);
        EXPECT_EQ(order, "fill mark ") << name;
        EXPECT_EQ(t->DeferredCount(), 0u) << name;
        EXPECT_EQ(t->GetPixel(0, 0), Color::Red()) << name;
        EXPECT_EQ(t->GetPixel(1, 1), Color::White()) << name;
    }
}

TEST(TextureTest, ApplyRaisesTheRevisionAndDeathReleasesTheBackendCopy) {
    // The id is kept outside the block so that the backend can still be asked about the texture
    // once it is gone.
    uint64_t id;
    {
        auto t = Texture2D::Create(2, 2);
        id = t->Id();
        EXPECT_EQ(t->Revision(), 0u);
        t->Apply();
        t->Apply();
        EXPECT_EQ(t->Revision(), 2u);
        // An exact count needs the backend's counter to stand at zero when the test begins. The
        // painter test below compares against a stored count instead.
        EXPECT_EQ(Null().UploadCount(), 2u);
        EXPECT_TRUE(Null().IsResident(id));
        auto sprite = Sprite::Create(t);
        // This drops the test's own reference. The sprite is then the last owner, and its end at
        // the closing brace is what releases the backend copy.
        t.reset();
        EXPECT_TRUE(Null().IsResident(id)) << "the sprite still owns the texture";
    }
    EXPECT_FALSE(Null().IsResident(id));
    EXPECT_EQ(Null().ResidentTextureCount(), 0u);

    // The count is taken first and compared as a difference, so meshes released earlier do not
    // matter. The box dies at the end of its own braces.
    uint64_t released = Null().ReleasedMeshCount();
    { auto m = Mesh::CreatePrimitive(PrimitiveType::Box); }
    EXPECT_EQ(Null().ReleasedMeshCount(), released + 1);
}

// A painter is run once, by the first access to the pixels whatever it is, before that access (a
// write lands on the painted picture); an upload through the null backend (a headless run) is no
// access; overwriting every pixel leaves nothing for the painter to do.
TEST(TextureTest, APainterRunsOnceOnTheFirstAccessAndNotForAnUploadOrAWholeOverwrite) {
    const Color32 painted{10, 20, 30, 40}, written{200, 100, 50, 255};
    // The three outcomes of an access: the painter runs, it stays pending, or it is discarded
    // because the access replaced the whole picture.
    enum Then { Paints, Waits, Overwrites };
    struct Access {
        const char* name;
        std::function<void(Texture2D&)> run;
        Then then;
    };
    // The out-of-bounds write waits because it changes no pixel. SetPixels32 gets 16 values, the
    // full 4x4, since a wrong count would be refused and overwrite nothing.
    const std::vector<Access> accesses = {
        {"GetPixel32", [](Texture2D& t) { (void)t.GetPixel32(0, 0); }, Paints},
        {"GetPixel", [](Texture2D& t) { (void)t.GetPixel(1, 1); }, Paints},
        {"GetPixelBilinear", [](Texture2D& t) { (void)t.GetPixelBilinear(0.5f, 0.5f); }, Paints},
        {"GetPixels32", [](Texture2D& t) { (void)t.GetPixels32(); }, Paints},
        {"Data", [](Texture2D& t) { (void)t.Data(); }, Paints},
        {"MutableData", [](Texture2D& t) { (void)t.MutableData(); }, Paints},
        {"ResampleInto", [](Texture2D& t) { t.ResampleInto(*Texture2D::Create(2, 2)); }, Paints},
        {"SetPixel32", [&](Texture2D& t) { t.SetPixel32(0, 0, written); }, Paints},
        {"SetPixel outside", [&](Texture2D& t) { t.SetPixel32(-1, 0, written); }, Waits},
        {"Apply", [](Texture2D& t) { t.Apply(); }, Waits},
        {"Fill", [](Texture2D& t) { t.Fill(Color::Red()); }, Overwrites},
        {"SetPixels32", [&](Texture2D& t) { t.SetPixels32(std::vector<Color32>(16, written)); }, Overwrites},
    };
    for (const Access& a : accesses) {
        SCOPED_TRACE(a.name);
        auto t = Texture2D::Create(4, 4);
        int runs = 0;
        const uint64_t uploads = Null().UploadCount();
        // The painter fills the texture through the same public call that the table tests from
        // outside. Here that call must not start the painter a second time.
        t->PaintWhenRead([&](Texture2D& self) {
            ++runs;
            self.Fill(painted.ToColor());
        });
        EXPECT_FALSE(t->Painted());
        // Setting a painter already raises the revision and uploads once, although no pixel has
        // been computed yet.
        EXPECT_EQ(t->Revision(), 1u) << "a GPU copy must be made from the painted pixels";
        EXPECT_EQ(Null().UploadCount(), uploads + 1);
        a.run(*t);
        EXPECT_EQ(runs, a.then == Paints ? 1 : 0);
        // Painted() means that no painter is pending, not that one has run: after Fill or
        // SetPixels32 it is true with runs still 0.
        EXPECT_EQ(t->Painted(), a.then != Waits);
        (void)t->GetPixels32();
        (void)t->Data();
        // The two reads above run the painter for the waiting cases, giving 1, and leave 0 for the
        // overwritten ones, hence an upper bound and not an exact count.
        EXPECT_LE(runs, 1) << "painted twice";
    }
    // A write after painting keeps the painted pixels around it.
    auto t = Texture2D::Create(2, 1);
    t->PaintWhenRead([&](Texture2D& self) { self.Fill(painted.ToColor()); });
    // The painter must run before this write lands. If it ran afterwards, its fill would erase the
    // texel just written.
    t->SetPixel32(0, 0, written);
    EXPECT_EQ(t->GetPixel32(0, 0), written);
    EXPECT_EQ(t->GetPixel32(1, 0), painted);
}

// The photo sequence: a camera clears a fresh render target to transparent black, the target is
// read into a new texture, which becomes a sprite.
class PhotoTest : public ::testing::Test {
protected:
    // Members are initialized in the order of their declaration, and the camera's initializer uses
    // the world, so the world has to come first.
    World world;
    Camera* camera = [this] {
        GameObject* go = world.CreateGameObject("PhotoCamera");
        Camera* c = go->AddComponent<Camera>();
        c->SetEnabled(false); // photo cameras draw only when asked
        return c;
    }();

    std::shared_ptr<Sprite> TakePhoto(int w, int h) {
        auto rt = RenderTexture::Create(w, h, 24, RenderTextureFormat::ARGB32);
        rt->ClearColor(Color::Red()); // what a reused GPU target might still hold
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 0, 0);
        // Render draws into the camera's target, while ReadPixels takes its source from the active
        // render texture. Both must be set to the same target, each before the call that uses it.
        camera->targetTexture = rt;
        camera->Render();
        RenderTexture::SetActive(rt);
        auto tex = Texture2D::Create(w, h, TextureFormat::RGBA32, false);
        tex->ReadPixels(Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), 0, 0);
        tex->Apply();
        // The camera and the active slot let go of the target before it is released, so neither
        // still refers to it. The pixels have been copied into tex by then, and the sprite keeps
        // tex alive after the return.
        camera->targetTexture = nullptr;
        RenderTexture::SetActive(nullptr);
        rt->Release();
        return Sprite::Create(tex, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f});
    }
};

TEST_F(PhotoTest, APhotoOfTheNullBackendIsTransparentBlackEverywhere) {
    std::shared_ptr<Sprite> photo = TakePhoto(16, 8);
    ASSERT_NE(photo->Texture(), nullptr);
    EXPECT_EQ(photo->Texture()->Width(), 16);
    EXPECT_EQ(photo->Texture()->Height(), 8);
    EXPECT_EQ(photo->GetRect(), Rect(0, 0, 16, 8));
    EXPECT_EQ(photo->Pivot(), Vector2(0.5f, 0.5f));
    for (const Color32& p : photo->Texture()->GetPixels32())
        ASSERT_EQ(p, (Color32{0, 0, 0, 0}));
    EXPECT_EQ(Null().RenderCount(), 1u) << "a disabled camera still renders when asked";
    EXPECT_EQ(RenderTexture::Active(), nullptr);
}

TEST_F(PhotoTest, ClearFlagsDecideWhatTheCameraLeavesInItsTarget) {
    struct Case {
        CameraClearFlags flags;
        Color32 expected;
    };
    // Red is what the target holds beforehand and blue is the background, so the result tells
    // whether the colour was cleared. Skybox clears to the background colour on this backend;
    // Depth and Nothing leave the red.
    const Case cases[] = {
        {CameraClearFlags::SolidColor, {0, 0, 255, 255}},
        {CameraClearFlags::Skybox, {0, 0, 255, 255}},
        {CameraClearFlags::Depth, {255, 0, 0, 255}},
        {CameraClearFlags::Nothing, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        auto rt = RenderTexture::Create(4, 4);
        rt->ClearColor(Color::Red());
        camera->clearFlags = c.flags;
        camera->backgroundColor = Color::Blue();
        camera->targetTexture = rt;
        camera->Render();
        RenderTexture::SetActive(rt);
        auto tex = Texture2D::Create(4, 4);
        tex->ReadPixels(Rect(0, 0, 4, 4), 0, 0);
        EXPECT_EQ(tex->GetPixel32(2, 1), c.expected) << static_cast<int>(c.flags);
    }
}

TEST_F(PhotoTest, ReadPixelsClipsToBothTexturesAndNeedsAnActiveTarget) {
    auto rt = RenderTexture::Create(4, 4);
    rt->ClearColor(Color::Green());
    auto tex = Texture2D::Create(4, 4);
    {
        // The target exists but has not been made active, so the read has no source and reports an
        // error. The capture covers this one call.
        LogCapture log;
        tex->ReadPixels(Rect(0, 0, 4, 4), 0, 0);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "no render texture is active"));
    }
    RenderTexture::SetActive(rt);
    // Source hangs off the top-right; destination is offset: only a 2x2 block lands.
    tex->ReadPixels(Rect(2, 2, 4, 4), 1, 1);
    // Source columns 2 to 5 are cut to 2 and 3, which land on 1 and 2, and rows likewise. So (1,
    // 1) and (2, 2) turn green while (0, 0) and (3, 3) keep their initial value.
    EXPECT_EQ(tex->GetPixel32(1, 1), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(tex->GetPixel32(2, 2), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(tex->GetPixel32(3, 3), (Color32{0, 0, 0, 0}));
    EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{0, 0, 0, 0}));

    // The test holds the sole strong reference, because this target was never given to the camera.
    // Dropping it must empty the active slot by itself.
    rt.reset();
    EXPECT_EQ(RenderTexture::Active(), nullptr) << "the active target is held weakly";
}

} // namespace
