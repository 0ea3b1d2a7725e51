// Glyph pages on the offscreen backend: a text popping through many scales leaves only a few glyph
// sizes resident, draws exactly as before once it rests again, and the sizes only the animation
// used are released after a few seconds.
#include "GlScene.h"

#include <algorithm>
#include <filesystem>

#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::test;

namespace {

class GlyphPagesTest : public GlTest {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(GlRenderOptions{}.fontFolder) + "/DejaVuSans.ttf"))
            GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core) on this machine";
        GlTest::SetUp();
    }
};

TEST_F(GlyphPagesTest, AnimatedScalesShareAFewSizesAndUnusedSizesAreReleased) {
    MakeCamera();
    GameObject* canvasGo = world->CreateGameObject("Canvas");
    canvasGo->AddComponent<Canvas>();
    RectTransform::Of(*canvasGo)->StretchToParent();
    GameObject* textGo = world->CreateGameObject("Label", canvasGo->transform());
    Text* text = textGo->AddComponent<Text>();
    text->GetRectTransform()->StretchToParent();
    text->text = "Pop 0123";
    text->fontSize = 20;
    text->alignment = TextAnchor::MiddleCenter;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    Frames(2);
    const Picture atRest = ReadScreen();
    const size_t resident = gl->ResidentTextures();

    // 2 to 60 pixels: one page for each exact size would be some 60 more textures.
    size_t peak = resident;
    for (int i = 0; i <= 116; ++i) {
        const float s = 0.1f + 0.025f * static_cast<float>(i);
        textGo->transform()->SetLocalScale({s, s, 1});
        Frames(1);
        peak = std::max(peak, gl->ResidentTextures());
    }
    EXPECT_LE(peak - resident, 9u) << "the animation rasterised at the stepped sizes only";

    textGo->transform()->SetLocalScale(Vector3::One());
    Frames(5);
    const Picture settled = ReadScreen();
    EXPECT_TRUE(settled.rgba == atRest.rgba) << "at rest the text is drawn from its own size again";

    // Five seconds at 60 frames a second without the animation's sizes.
    Frames(420);
    EXPECT_EQ(gl->ResidentTextures(), resident) << "the sizes only the animation used are released";
    EXPECT_TRUE(ReadScreen().rgba == atRest.rgba) << "the resting text keeps its size";

    // Hidden for as long, the text's own size goes too, and comes back when it shows again.
    textGo->SetActive(false);
    Frames(420);
    EXPECT_EQ(gl->ResidentTextures(), resident - 1);
    textGo->SetActive(true);
    Frames(1);
    EXPECT_TRUE(ReadScreen().rgba == atRest.rgba);
}

} // namespace
