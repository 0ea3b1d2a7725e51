// The stand-in services' screens as the GL renderer draws them, on a landscape and a portrait phone
// screen: above a game canvas of high sort order, the ad's card in its network's colour, the consent
// buttons, and the rating dialog's stars lit up to the chosen one. The pictures land in
// $TOLLVANE_GOLDEN_OUT like the other golden images.
#include <filesystem>
#include <memory>
#include <string>

#include "GlScene.h"
#include "engine/services/AdsStandIn.h"
#include "engine/services/Services.h"
#include "engine/services/StandInScreens.h"
#include "engine/services/StoreReviewStandIn.h"
#include "engine/ui/UI.h"

using namespace engine;
using namespace engine::test;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    ScreenOrientation orientation;
};

class StandInScreensImageTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override {
        // Checked before anything is opened, so a skip here leaves `backend` null; googletest
        // still calls TearDown after a skipped SetUp.
        if (!std::filesystem::exists(std::string(GlRenderOptions{}.fontFolder) + "/DejaVuSans.ttf"))
            GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core) on this machine";
        const ScreenCase& c = GetParam();
        const char* v = std::getenv("TOLLVANE_TEST_WINDOW");
        const bool window = v && std::string(v) == "1";
        backend = std::make_unique<SdlBackend>(window ? SdlMode::Window : SdlMode::Offscreen);
        BackendOptions o;
        o.width = c.width;
        o.height = c.height;
        o.orientation = c.orientation;
        std::string error;
        // A backend that failed to open is dropped at once, so that TearDown does not try to close
        // it.
        if (!Display::Open(*backend, o, error)) {
            backend.reset();
            GTEST_SKIP() << "no OpenGL ES 3 context for the rendering tests (needs Mesa's EGL): " << error;
        }
        gl = GlRenderBackend::Active();
        Services::Dispatcher().Attach(*world);
        Services::SetInteractive(true);

        // A game screen in plain red, sorted above the default, that everything must cover.
        GameObject* game = world->CreateGameObject("GameCanvas");
        Canvas* canvas = game->AddComponent<Canvas>();
        canvas->sortingOrder = 100;
        Image* red = world->CreateGameObject("Red", game->transform())->AddComponent<Image>();
        red->color = Color::Red();
        red->GetRectTransform()->StretchToParent();
        screens = StandInScreens::Create(*world);
    }
    void TearDown() override {
        // The dispatcher lets go of the world before the world is destroyed, and the world is
        // destroyed while the backend is still open. Keep this order.
        Services::Dispatcher().Detach();
        world.reset();
        if (backend) backend->Close();
    }
    void Run(double seconds) {
        // Steps of an eighth of a second, which a float holds exactly; adding 0.5 rounds to the
        // nearest count. Run(0.25) makes 2 steps and Run(2.5) makes 20.
        for (int i = 0; i < static_cast<int>(seconds * 8 + 0.5); ++i)
            world->Step(0.125f);
    }
    Picture ReadScreen() {
        Picture p;
        gl->ReadScreen(p.rgba, p.width, p.height);
        return p;
    }
    static Rect ScreenRect(const Component* c) {
        return c->gameObject()->GetComponent<RectTransform>()->GetScreenRect();
    }
    // A small square of `r` a few pixels in from its left edge, half way up: where its colour shows
    // and its label does not.
    static void Probe(Expectation& e, Rect r, Color c, const std::string& what) {
        // For a rect at x 100, y 200 and 80 high this checks x from 106 to 110 and y from 238 to
        // 242.
        int x = static_cast<int>(r.x) + 6, y = static_cast<int>(r.y + r.height / 2);
        e.Region(x, y - 2, x + 4, y + 2, c, 0.04f, what, "rgb");
    }
    std::string Name(const char* what) const { return std::string("standin_") + what + "_" + GetParam().name; }

    std::unique_ptr<SdlBackend> backend;
    GlRenderBackend* gl = nullptr;
    std::unique_ptr<World> world = std::make_unique<World>();
    StandInScreens* screens = nullptr;
};

// The colour of `top` at `alpha` over the game's red.
Color OverRed(Color top, float alpha) {
    // Plain alpha blending over (1, 0, 0): red alone gains what the top layer lets through. Black
    // at 0.72 gives (0.28, 0, 0).
    return {top.r * alpha + (1 - alpha), top.g * alpha, top.b * alpha, 1};
}

TEST_P(StandInScreensImageTest, TheAdCoversTheGameWithItsNetworksCard) {
    ServiceSettings s;
    s.ads.consent = ConsentDecision::Granted;
    // Certain fill and no failures take chance out of the test, and consent granted beforehand
    // means there is no decision left to ask for.
    s.ads.fillRate = 1;
    s.ads.failureRate = 0;
    s.ads.latencySeconds = 0.25;
    s.ads.overlaySeconds = 4;
    auto owned = std::make_unique<AdsStandIn>(s);
    // Taken before the move: ownership passes to Services, but the object stays where it is, so
    // the reference remains good.
    AdsStandIn& ads = *owned;
    Services::SetAds(std::move(owned));
    ads.Initialize();
    Run(0.25);
    ads.LoadRewarded("unit");
    Run(0.25);
    ads.ShowRewarded("unit");
    // Long enough for the close button to appear, yet short of the 4 seconds of overlaySeconds.
    Run(2.5);
    ASSERT_NE(ads.Overlay(), nullptr);
    const auto& ad = screens->Ad();
    ASSERT_TRUE(ad.close->gameObject()->ActiveInHierarchy());

    Expectation e(Name("ad"), GetParam().width, GetParam().height);
    e.Region(0, 0, 4, 4, OverRed({0.03f, 0.03f, 0.05f, 1}, 0.97f), 0.03f, "the backdrop over the game", "rgb");
    Probe(e, ScreenRect(ad.body.Get()), ad.body->GetComponent<Image>()->color, "the card");
    Probe(e, ScreenRect(ad.close.Get()), Color::White(), "the close button");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

TEST_P(StandInScreensImageTest, TheConsentDialogDimsTheGameUnderItsTwoButtons) {
    ServiceSettings s;
    s.ads.latencySeconds = 0.25;
    Services::SetAds(std::make_unique<AdsStandIn>(s));
    Services::Ads().Initialize();
    // Twice the latency, so the dialog is up when it is read.
    Run(0.5);
    ASSERT_NE(Services::Ads().ConsentDialog(), nullptr);

    const auto& dialog = screens->Consent();
    Expectation e(Name("consent"), GetParam().width, GetParam().height);
    e.Region(0, 0, 4, 4, OverRed(Color::Black(), 0.72f), 0.03f, "the game dimmed", "rgb");
    Probe(e, ScreenRect(dialog.accept.Get()), {0.16f, 0.44f, 0.9f, 1}, "Accept");
    Probe(e, ScreenRect(dialog.decline.Get()), {0.86f, 0.87f, 0.9f, 1}, "Decline");
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

TEST_P(StandInScreensImageTest, TheStarsLightUpToTheChosenOne) {
    ServiceSettings s;
    s.review.latencySeconds = 0.25;
    auto owned = std::make_unique<StoreReviewStandIn>(s);
    StoreReviewStandIn& review = *owned;
    Services::SetStoreReview(std::move(owned));
    ReviewFlowToken token;
    // The callback writes to the local `token`, so it has to run during the next Run, before the
    // token is used to launch the flow.
    review.RequestReviewFlow([&token](ReviewErrorCode, ReviewFlowToken t) { token = t; });
    Run(0.25);
    review.LaunchReviewFlow(token, nullptr);
    Run(0.25);
    ASSERT_NE(review.Dialog(), nullptr);
    review.Dialog()->SetStars(3);
    Run(0.25);

    const auto& dialog = screens->Review();
    ASSERT_EQ(dialog.stars.size(), 5u);
    Expectation e(Name("review"), GetParam().width, GetParam().height);
    for (int i = 0; i < 5; ++i) {
        Rect r = ScreenRect(dialog.stars[i].Get());
        // Each star is sampled in a 3 by 3 pixel square at its centre. With 3 chosen, indices 0 to
        // 2 must be lit and 3 and 4 unlit.
        int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height / 2);
        e.Region(x - 1, y - 1, x + 2, y + 2,
                 i < 3 ? StandInScreens::LitStarColor() : StandInScreens::UnlitStarColor(), 0.06f,
                 "star " + std::to_string(i + 1), "rgb");
    }
    EXPECT_TRUE(e.Matches(ReadScreen()));
}

// The case name becomes part of the test's name, where googletest accepts letters, digits and
// underscores, and also of the picture's name, so it must be unique.
INSTANTIATE_TEST_SUITE_P(
    Screens, StandInScreensImageTest,
    ::testing::Values(ScreenCase{"landscape", 1280, 720, ScreenOrientation::LandscapeLeft},
                      ScreenCase{"portrait", 720, 1600, ScreenOrientation::Portrait}),
    [](const ::testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

} // namespace
