// One style for every screen: with every window, stage and button of the game's interface shown,
// each button has the game's button look (shape, pressed, focused and disabled tints, focus ring),
// every text is set at a size of the type scale, and nothing that covers the whole screen has
// rounded corners (the world would show at the screen's corners).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/GameContent.h"
#include "game/scene/GameScene.h"
#include "game/ui/InterfaceStyle.h"
#include "GameSceneFixture.h"

using namespace engine;

namespace {

class InterfaceStyleTest : public GameSceneFixture<::testing::TestWithParam<Vector2Int>> {};

TEST_P(InterfaceStyleTest, EveryButtonHasTheGameLookEveryTextASizeOfTheScaleAndNoCoverIsRounded) {
    const Vector2Int size = GetParam();
    Screen::SetMetrics(size.x, size.y, Rect(), ScreenOrientation::Portrait, 400);
    SceneParts parts = BuildGameScene(world, content);
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60);
    ShowEverything(parts.canvas->transform());
    for (int i = 0; i < 30; ++i) // entrances over
        world.Step(1.0f / 60);

    int buttons = 0;
    for (Button* b : world.FindObjectsOfType<Button>()) {
        const std::string name = b->gameObject()->name;
        auto* face = dynamic_cast<Image*>(b->targetGraphic.Get());
        ASSERT_NE(face, nullptr) << name;
        if (face->color.a == 0) continue; // a touch area shows nothing
        ++buttons;
        EXPECT_EQ(face->cornerRadius, InterfaceStyle::BUTTON_SHAPE.cornerRadius) << name;
        EXPECT_GT(face->shadow.color.a, 0) << name;
        EXPECT_EQ(b->colors.pressedColor, InterfaceStyle::BUTTON_PRESSED) << name;
        EXPECT_EQ(b->colors.selectedColor, InterfaceStyle::BUTTON_FOCUSED) << name;
        EXPECT_EQ(b->colors.disabledColor, InterfaceStyle::BUTTON_DISABLED) << name;
        EXPECT_EQ(face->ringColor, InterfaceStyle::FOCUS_RING) << name;
    }
    EXPECT_GT(buttons, 10) << "the screens' buttons were found";

    int texts = 0;
    for (Text* t : world.FindObjectsOfType<Text>()) {
        ++texts;
        const int* scale = std::begin(InterfaceStyle::TYPE_SCALE);
        const int* end = std::end(InterfaceStyle::TYPE_SCALE);
        EXPECT_NE(std::find(scale, end, t->fontSize), end)
            << t->gameObject()->name << " \"" << t->text << "\" is set at " << t->fontSize;
    }
    EXPECT_GT(texts, 50) << "the screens' texts were found";

    int covers = 0;
    const Rect screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    for (Image* image : world.FindObjectsOfType<Image>()) {
        const Rect r = image->GetRectTransform()->GetScreenRect();
        if (r.x > screen.x + 1 || r.y > screen.y + 1 || r.XMax() < screen.XMax() - 1 ||
            r.YMax() < screen.YMax() - 1 || image->color.a == 0)
            continue;
        ++covers;
        EXPECT_EQ(image->cornerRadius, 0) << image->gameObject()->name << " covers the screen";
    }
    EXPECT_GT(covers, 2) << "the loading screen, the day's title and the results were found";
}

INSTANTIATE_TEST_SUITE_P(Screens, InterfaceStyleTest,
                         ::testing::Values(Vector2Int{1280, 720}, Vector2Int{720, 1600}, Vector2Int{2400, 1080}));

} // namespace
