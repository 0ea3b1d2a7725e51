// The screens keep their buttons in the screen's safe area: on a phone whose notch and rounded
// corners take a strip of the screen, no button of the game scene lies over that strip, either way
// up, and the layout follows the safe area when the phone turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/app/GameContent.h"
#include "game/scene/GameScene.h"
#include "GameSceneFixture.h"

using namespace engine;

namespace {

struct Phone {
    const char* name;
    int width, height;
    Rect safeArea;
    ScreenOrientation orientation;
};

void PrintTo(const Phone& p, std::ostream* os) {
    *os << p.name;
}

class SafeAreaTest : public GameSceneFixture<::testing::TestWithParam<Phone>> {
protected:
    // What of every button is on the screen lies inside `safe` (to a pixel).
    void ExpectButtonsInside(int width, int height, Rect safe) {
        int checked = 0;
        for (Button* b : world.FindObjectsOfType<Button>()) {
            const Rect r = RectTransform::Of(*b->gameObject())->GetScreenRect();
            const float x0 = std::max(r.x, 0.0f), y0 = std::max(r.y, 0.0f);
            const float x1 = std::min(r.XMax(), static_cast<float>(width));
            const float y1 = std::min(r.YMax(), static_cast<float>(height));
            EXPECT_TRUE(x0 >= safe.x - 1 && y0 >= safe.y - 1 && x1 <= safe.XMax() + 1 &&
                        y1 <= safe.YMax() + 1)
                << b->gameObject()->name << " at " << r.ToString() << " outside " << safe.ToString();
            ++checked;
        }
        EXPECT_GT(checked, 10) << "the screens' buttons were found";
    }
};

TEST_P(SafeAreaTest, NoButtonLiesUnderTheNotchOrTheRoundedCorners) {
    const Phone& p = GetParam();
    Screen::SetMetrics(p.width, p.height, p.safeArea, p.orientation, 400);
    SceneParts parts = BuildGameScene(world, content);
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60);
    ShowEverything(parts.canvas->transform());
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60);
    ExpectButtonsInside(p.width, p.height, p.safeArea);

    // Turned the other way, the notch is on the other side.
    const Rect turned{static_cast<float>(p.width) - p.safeArea.XMax(),
                      static_cast<float>(p.height) - p.safeArea.YMax(), p.safeArea.width, p.safeArea.height};
    Screen::SetMetrics(p.width, p.height, turned, p.orientation, 400);
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60);
    ExpectButtonsInside(p.width, p.height, turned);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, SafeAreaTest,
    ::testing::Values(Phone{"Landscape", 2400, 1080, {130, 40, 2140, 1040}, ScreenOrientation::LandscapeLeft},
                      Phone{"Portrait", 1080, 2400, {0, 60, 1080, 2230}, ScreenOrientation::Portrait}),
    [](const ::testing::TestParamInfo<Phone>& phone) { return std::string(phone.param.name); });

} // namespace
