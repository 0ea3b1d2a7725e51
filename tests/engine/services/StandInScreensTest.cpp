// The stand-in services' screens, tapped through the input layer: the ad overlay with its caption,
// countdown and late close button, the consent dialog's answers, the store's star dialog, and every
// text inside its box on a landscape and a portrait screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ServicesTestSupport.h"
#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/ui/TextLayout.h"
#include "engine/services/AdsStandIn.h"
#include "engine/services/StandInScreens.h"
#include "engine/services/StoreReviewStandIn.h"
#include "engine/ui/UI.h"
#include "support/LayoutAudit.h"

using namespace engine;
using services_test::WorldFixture;

namespace {

ServiceSettings Quick() {
    ServiceSettings s;
    // Half a second is four frames of 1/8 s, so Run(0.5) is just long enough for one answer.
    s.ads.latencySeconds = 0.5;
    // A fill rate of 1 with a failure rate of 0 makes loading certain, so no test depends on the
    // random draw.
    s.ads.fillRate = 1;
    s.ads.failureRate = 0;
    // Closable at 2 s and over at 3 s, which leaves one second in which the ad can be closed while
    // its countdown still runs.
    s.ads.overlaySeconds = 3;
    s.ads.closableAfterSeconds = 2;
    s.ads.consent = ConsentDecision::Granted;
    s.review.latencySeconds = 0.5;
    return s;
}

// A null reference counts as not shown, so checks can be made before a screen exists.
bool Shown(const Ref<GameObject>& go) { return go && go->ActiveInHierarchy(); }
bool Shown(const Button* b) { return b && b->gameObject()->ActiveInHierarchy(); }

class StandInScreensTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Screen::SetMetrics(1280, 720, Rect(), ScreenOrientation::LandscapeLeft, 96);
        Services::SetInteractive(true);
        Input::Attach(world);
        world.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        screens = StandInScreens::Create(world);
    }
    // Undone in the reverse order of SetUp.
    void TearDown() override {
        Input::Detach();
        WorldFixture::TearDown();
    }

    AdsStandIn& Ads(const ServiceSettings& s = Quick()) {
        auto owned = std::make_unique<AdsStandIn>(s);
        ads = owned.get();
        Services::SetAds(std::move(owned));
        return *ads;
    }
    // Works like Ads(): the registry takes ownership and review is only a view of it, good until
    // the next replacement.
    StoreReviewStandIn& Review(const ServiceSettings& s = Quick()) {
        auto owned = std::make_unique<StoreReviewStandIn>(s);
        review = owned.get();
        Services::SetStoreReview(std::move(owned));
        return *review;
    }
    // An initialized SDK with a loaded ad of `format` on unit "unit", not yet shown.
    void AdReady(AdFormat format) {
        // Initializing and loading each take the 0.5 s latency of Quick(), so each gets its own
        // run of four frames. A failed ASSERT in here ends only this helper, not the test that
        // called it.
        Ads().Initialize();
        Run(0.5);
        ads->Load(format, "unit");
        Run(0.5);
        ASSERT_TRUE(ads->IsReady("unit"));
    }
    // The store's dialog on screen; `closed` gets the launch's result.
    void DialogUp(std::optional<ReviewErrorCode>& closed) {
        Review();
        ReviewFlowToken token;
        // The callback writes into a local variable, so it has to run before this function
        // returns; the 0.5 s stepped next equal the review latency.
        review->RequestReviewFlow([&token](ReviewErrorCode, ReviewFlowToken t) { token = t; });
        Run(0.5);
        ASSERT_TRUE(token.Valid());
        // closed belongs to the caller and is written when the dialog ends, long after this
        // function has returned, so it has to live at least that long.
        review->LaunchReviewFlow(token, [&closed](ReviewErrorCode e) { closed = e; });
        Run(0.5);
        ASSERT_NE(review->Dialog(), nullptr);
        // One more frame for the screens to pick up the dialog that the service has just opened.
        Frames(1);
    }

    // A finger taps the middle of `button`, as a player would; false (and no tap) when something
    // else is on top there or the button is not on screen.
    bool Tap(const Button* button) {
        if (!Shown(button)) return false;
        Rect r = button->gameObject()->GetComponent<RectTransform>()->GetScreenRect();
        Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
        // The topmost graphic may be the button's label instead of the button, hence the test for
        // a child. Without this check a covered button would pass as usable.
        Graphic* top = EventSystem::Raycast(world, p);
        if (!top || !top->transform()->IsChildOf(button->transform())) return false;
        // The finger goes down and up with no frame in between; the two frames after it let press
        // and release be handled before the caller looks at the result.
        InputDriver::TouchBegin(1, p);
        InputDriver::TouchEnd(1);
        Frames(2);
        return true;
    }
    // The placeholder keeps a missing text object apart from one that is there but empty.
    std::string TextOf(const Ref<Text>& t) { return t ? t->PlainText() : std::string("<none>"); }

    StandInScreens* screens = nullptr;
    // Null until Ads() is called, and not owned.
    AdsStandIn* ads = nullptr;
    StoreReviewStandIn* review = nullptr;
};

struct FormatCase {
    AdFormat format;
    // Ends in a space because the network's name is appended directly: "Ad from " plus the name.
    const char* captionStart;
};

class AdOverlayTest : public StandInScreensTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AdOverlayTest, ShowsCaptionAndCountdownWhileTheAdPlaysAndGoesWhenItIsClosed) {
    const FormatCase& c = GetParam();
    AdReady(c.format);
    // A reference to the screens' own parts, so later checks read their current state.
    const auto& ad = screens->Ad();
    Frames(1);
    EXPECT_FALSE(Shown(ad.root)) << "nothing plays yet";

    std::vector<std::string> seen;
    ads->Events(c.format).hidden.AddListener(
        [&](const std::string& unit, const AdInfo&) { seen.push_back(unit); });
    ads->Show(c.format, "unit");
    Frames(1);
    ASSERT_TRUE(Shown(ad.root));
    // Copied, since the overlay it comes from is gone once the ad is closed.
    const std::string network = ads->Overlay()->networkName;
    EXPECT_EQ(TextOf(ad.caption), c.captionStart + network);
    EXPECT_EQ(TextOf(ad.title), network);
    // One frame of 1/8 s leaves at least 2.875 s of 3, and the countdown rounds up.
    EXPECT_EQ(TextOf(ad.countdown), "Ad ends in 3");
    // A point close to the corner, away from the card, so the hit must be the backdrop itself.
    EXPECT_EQ(EventSystem::Raycast(world, {5, 5})->gameObject(), ad.root.Get()) << "the game below takes no tap";
    InputDriver::KeyDown(KeyCode::F);
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::F)) << "nor a key";
    InputDriver::KeyUp(KeyCode::F);

    Run(1.5);
    // Fourteen frames, 1.75 s, have been stepped since Show, which leaves about 1.25 s; rounding
    // up gives 2, rounding to the nearest would give 1.
    EXPECT_EQ(TextOf(ad.countdown), "Ad ends in 2");
    // Sixteen frames more make 3.75 s, past the end at 3 s. Being finished does not take the ad
    // down.
    Run(2);
    EXPECT_EQ(TextOf(ad.countdown), "Ad finished");
    EXPECT_TRUE(Shown(ad.root)) << "a player closes it";

    ASSERT_TRUE(Tap(ad.close.Get()));
    EXPECT_EQ(ads->Overlay(), nullptr);
    EXPECT_FALSE(Shown(ad.root));
    Frames(1);
    // The overlay is gone at once, but the notification is looked for a frame later. Comparing the
    // whole list also catches a second one.
    EXPECT_EQ(seen, std::vector<std::string>{"unit"});
    InputDriver::KeyDown(KeyCode::F);
    Frames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::F)) << "the keys are the game's again";
}

INSTANTIATE_TEST_SUITE_P(Formats, AdOverlayTest,
                         ::testing::Values(FormatCase{AdFormat::Interstitial, "Ad from "},
                                           FormatCase{AdFormat::AppOpen, "App-open ad from "},
                                           FormatCase{AdFormat::Rewarded, "Rewarded ad from "}));

TEST_F(StandInScreensTest, TheCloseButtonComesOnlyWhenTheAdCanCloseAndTheCardClicksTheAd) {
    AdReady(AdFormat::Interstitial);
    int clicked = 0, hidden = 0;
    ads->interstitial.clicked.AddListener([&](const std::string&, const AdInfo&) { ++clicked; });
    ads->interstitial.hidden.AddListener([&](const std::string&, const AdInfo&) { ++hidden; });
    ads->ShowInterstitial("unit");
    const auto& ad = screens->Ad();
    Frames(1);
    // A tap where the close button will be lands on the ad's backdrop while it is hidden.
    Rect r = ad.close->gameObject()->GetComponent<RectTransform>()->GetScreenRect();
    InputDriver::TouchBegin(1, {r.x + r.width / 2, r.y + r.height / 2});
    InputDriver::TouchEnd(1);
    Frames(3);
    EXPECT_NE(ads->Overlay(), nullptr);
    // Both are counts, so a sum of zero means that neither was raised.
    EXPECT_EQ(clicked + hidden, 0);
    // Steps frame by frame so that the button is checked at each moment before the ad can close.
    // The limit of 40 frames is 5 s, well past the 3 s ad, and turns an ad that cannot be closed
    // into a failure instead of an endless loop.
    for (int frame = 0; !ads->Overlay()->CanClose(); ++frame) {
        ASSERT_LT(frame, 40);
        EXPECT_FALSE(Shown(ad.close.Get())) << "at " << ads->Overlay()->SecondsShown() << " s";
        Frames(1);
    }
    EXPECT_TRUE(Shown(ad.close.Get())) << "drawn in the frame the ad can close";

    // Tap steps two frames and the next line one, so the ad is 0.375 s past its closable time of 2
    // s and about 0.6 s remain. The check for time remaining below depends on that: some more
    // frames here would use it up.
    ASSERT_TRUE(Tap(ad.body.Get()));
    Frames(1);
    EXPECT_EQ(clicked, 1);
    EXPECT_NE(ads->Overlay(), nullptr) << "a click leaves the ad up";

    ASSERT_TRUE(Shown(ad.close.Get()));
    EXPECT_GT(ads->Overlay()->SecondsRemaining(), 0) << "closable before the end";
    ASSERT_TRUE(Tap(ad.close.Get()));
    EXPECT_EQ(ads->Overlay(), nullptr);
    EXPECT_FALSE(Shown(ad.root));
    Frames(1);
    EXPECT_EQ(hidden, 1);
}

struct ConsentCase {
    // Serves twice: it picks the button to tap and is the label that button must carry.
    const char* button;
    bool granted;
};

class ConsentDialogTest : public StandInScreensTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentDialogTest, AnAnswerClosesTheDialogAndTheAdsInitializeWithIt) {
    ServiceSettings s = Quick();
    s.ads.consent = ConsentDecision::Ask;
    Ads(s);
    int initialized = 0;
    ads->initialized.AddListener([&] { ++initialized; });
    ads->Initialize();
    // The latency has to pass before the service asks, and the extra frame lets the screen show
    // the question.
    Run(0.5);
    Frames(1);
    const auto& dialog = screens->Consent();
    ASSERT_TRUE(Shown(dialog.root));
    EXPECT_EQ(TextOf(dialog.title), ads->ConsentDialog()->title);
    EXPECT_EQ(TextOf(dialog.message), ads->ConsentDialog()->message);
    // Eighty frames, twenty times the latency, without an answer: the dialog has no timeout that
    // decides for the player.
    Run(10);
    EXPECT_FALSE(ads->IsInitialized()) << "it waits for the player";

    const bool accept = std::string(GetParam().button) == "Accept";
    Button* button = accept ? dialog.accept.Get() : dialog.decline.Get();
    EXPECT_EQ(button->GetComponentInChildren<Text>()->text, GetParam().button);
    ASSERT_TRUE(Tap(button));
    Frames(1);
    EXPECT_FALSE(Shown(dialog.root));
    EXPECT_EQ(initialized, 1);
    // Declining is an answer too: consent counts as set and the ads initialize in both cases, and
    // only HasConsent differs.
    EXPECT_TRUE(ads->IsConsentSet());
    EXPECT_EQ(ads->HasConsent(), GetParam().granted);
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentDialogTest,
                         ::testing::Values(ConsentCase{"Accept", true}, ConsentCase{"Decline", false}));

TEST_F(StandInScreensTest, TheScreensSpeakTheLanguageTheyAreGivenAndFollowEachChange) {
    std::map<std::string, std::string> words = {{"standIn_consentTitle", "Конфиденциальность"},
                                                {"standIn_consentAccept", "Принять"},
                                                {"standIn_adCaptionInterstitial", "Реклама от {0}"},
                                                {"standIn_adEndsIn", "Ещё {0} с"},
                                                {"standIn_adClose", "Закрыть"}};
    // The map is captured by reference, so changing it below changes what the screens are told. An
    // empty string means there are no words for the key, and the built-in English text is used.
    screens->SetTexts([&words](const std::string& key) { return words.count(key) ? words[key] : ""; });
    ServiceSettings s = Quick();
    s.ads.consent = ConsentDecision::Ask;
    Ads(s).Initialize();
    Run(0.5);
    Frames(1);
    const auto& dialog = screens->Consent();
    ASSERT_TRUE(Shown(dialog.root));
    EXPECT_EQ(TextOf(dialog.title), "Конфиденциальность");
    EXPECT_EQ(TextOf(dialog.message), ads->ConsentDialog()->message) << "a text without words of its own stays";
    EXPECT_EQ(dialog.accept->GetComponentInChildren<Text>()->text, "Принять");
    EXPECT_EQ(dialog.decline->GetComponentInChildren<Text>()->text, "Decline");
    words.clear(); // the player chose English again
    // Has the open dialog ask for its words again now that the map is empty.
    screens->RewriteTexts();
    Frames(1);
    EXPECT_EQ(TextOf(dialog.title), ads->ConsentDialog()->title);
    EXPECT_EQ(dialog.accept->GetComponentInChildren<Text>()->text, "Accept");
    // Answered on the service directly, as this test is about words and not taps; the ads can then
    // finish initializing.
    ads->ConsentDialog()->Answer(true);

    // Only two keys this time, to mix translated and built-in text on one screen. {0} takes the
    // network's name in the caption and the seconds in the countdown, so 3 gives "Ещё 3 с", while
    // the label of kind has no entry and stays "Sponsored".
    words = {{"standIn_adCaptionInterstitial", "Реклама от {0}"}, {"standIn_adEndsIn", "Ещё {0} с"}};
    screens->RewriteTexts();
    Run(0.5);
    ads->Load(AdFormat::Interstitial, "unit");
    Run(0.5);
    ads->Show(AdFormat::Interstitial, "unit");
    Frames(1);
    ASSERT_NE(ads->Overlay(), nullptr);
    EXPECT_EQ(TextOf(screens->Ad().caption), "Реклама от " + ads->Overlay()->networkName);
    EXPECT_EQ(TextOf(screens->Ad().countdown), "Ещё 3 с");
    EXPECT_EQ(TextOf(screens->Ad().kind), "Sponsored");
}

TEST_F(StandInScreensTest, WhileAScreenIsUpThePointerIsFreeAndTheLockTheGameWantsComesBackAfter) {
    AdReady(AdFormat::Interstitial);
    Input::SetCursorLockState(CursorLockMode::Locked); // the mouse-look scheme holds the pointer
    Input::SetCursorVisible(false);
    ads->Show(AdFormat::Interstitial, "unit");
    Frames(1);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None) << "the player must reach Close";
    EXPECT_TRUE(Input::CursorVisible());
    // The request made under the ad must be remembered but not applied: the state read back stays
    // None now and becomes Locked once the ad is closed.
    Input::SetCursorLockState(CursorLockMode::Locked); // the game asks again under the ad (a click)
    Frames(1);
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None);
    // Takes the ad past both the 2 s after which it can close and its end at 3 s.
    Run(3.5);
    ASSERT_TRUE(Tap(screens->Ad().close.Get()));
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());
}

TEST_F(StandInScreensTest, StarsFillUpToTheTappedOneAndSubmitSendsThatRating) {
    // Empty until the launch reports back, which keeps "no answer yet" apart from NoError.
    std::optional<ReviewErrorCode> closed;
    DialogUp(closed);
    const auto& dialog = screens->Review();
    ASSERT_TRUE(Shown(dialog.root));
    EXPECT_EQ(TextOf(dialog.title), review->Dialog()->title);
    // Fatal, because the stars are indexed up to 4 below.
    ASSERT_EQ(dialog.stars.size(), 5u);
    EXPECT_FALSE(dialog.submit->IsInteractable()) << "nothing to send yet";
    // Two outcomes are fine: the tap does not land on the disabled button, or it lands and the
    // dialog stays. Only a tap that lands and closes the dialog fails.
    EXPECT_FALSE(Tap(dialog.submit.Get()) && review->Dialog() == nullptr);
    ASSERT_NE(review->Dialog(), nullptr);

    // Counts the glyphs in the lit colour; each comparison adds 0 or 1.
    auto lit = [&] {
        int n = 0;
        for (const auto& g : dialog.starGlyphs)
            n += g->color == StandInScreens::LitStarColor();
        return n;
    };
    // Indexes start at 0, so stars[3] is the fourth star and gives a rating of 4.
    ASSERT_TRUE(Tap(dialog.stars[3].Get()));
    EXPECT_EQ(review->Dialog()->stars, 4);
    EXPECT_EQ(lit(), 4);
    ASSERT_TRUE(Tap(dialog.stars[1].Get()));
    EXPECT_EQ(lit(), 2) << "a lower star takes the rating down";
    ASSERT_TRUE(Tap(dialog.stars[4].Get()));
    EXPECT_EQ(lit(), 5);
    EXPECT_TRUE(dialog.submit->IsInteractable());

    ASSERT_TRUE(Tap(dialog.submit.Get()));
    EXPECT_FALSE(Shown(dialog.root));
    EXPECT_EQ(review->Ratings(), std::vector<int>{5});
    Frames(1);
    EXPECT_EQ(closed, ReviewErrorCode::NoError);
}

TEST_F(StandInScreensTest, NotNowDismissesWithoutARating) {
    std::optional<ReviewErrorCode> closed;
    DialogUp(closed);
    const auto& dialog = screens->Review();
    // Three stars are chosen first, so the 0 recorded below shows that dismissing discards the
    // choice. The launch still ends with NoError: its result does not tell whether the player
    // rated.
    ASSERT_TRUE(Tap(dialog.stars[2].Get()));
    ASSERT_TRUE(Tap(dialog.notNow.Get()));
    EXPECT_FALSE(Shown(dialog.root));
    EXPECT_EQ(review->Ratings(), std::vector<int>{0});
    Frames(1);
    EXPECT_EQ(closed, ReviewErrorCode::NoError);
}

// ---- fitting the screen ---------------------------------------------------------------------

struct ScreenCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    int width, height;
    ScreenOrientation orientation;
    Rect safeArea; // pixels; empty: the whole screen
    float dpi = 96;
};

class StandInScreensFitTest : public StandInScreensTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The base builds the screens at 1280x720, and the metrics are then replaced by those of the
    // case before any frame is stepped.
    void SetUp() override {
        StandInScreensTest::SetUp();
        // Skipping leaves SetUp at this point and the test body does not run. Without the real
        // fonts the measured widths would mean nothing.
        if (!std::filesystem::exists(std::string(FontLibrary::DEFAULT_FOLDER) + "/DejaVuSans.ttf"))
            GTEST_SKIP() << "no DejaVu fonts (fonts-dejavu-core) on this machine";
        fonts = std::make_unique<FontLibrary>();
        const ScreenCase& c = GetParam();
        Screen::SetMetrics(c.width, c.height, c.safeArea, c.orientation, c.dpi);
    }

    // Every text shown under `root` draws all its lines inside its own box and the screen, every
    // element but the backdrop lies in the safe area, and no two texts' ink overlaps.
    void ExpectFits(const Ref<GameObject>& root, const std::string& what) {
        ASSERT_TRUE(Shown(root)) << what;
        const Rect safe = GetParam().safeArea.width > 0
                              ? GetParam().safeArea
                              : Rect{0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
        // The boxes below are already in screen pixels, so the canvas scale is handed to the
        // layout separately.
        const float scale = screens->GetComponent<Canvas>()->ScaleFactor();
        std::vector<RectTransform*> rects;
        root->GetComponentsInChildren<RectTransform>(rects);
        for (RectTransform* rt : rects) {
            // The root is the backdrop, which may reach beyond the safe area; hidden elements are
            // not judged.
            if (rt->gameObject() == root.Get() || !rt->gameObject()->ActiveInHierarchy()) continue;
            Rect r = rt->GetScreenRect();
            // Half a pixel of slack for rounding when the canvas is scaled.
            EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.XMax() <= safe.XMax() + 0.5f &&
                        r.YMax() <= safe.YMax() + 0.5f)
                << what << ": " << rt->gameObject()->name << " " << r.ToString() << " outside the safe area "
                << safe.ToString();
        }
        std::vector<Text*> texts;
        root->GetComponentsInChildren<Text>(texts);
        std::vector<std::pair<Rect, std::string>> inks;
        for (Text* t : texts) {
            if (t->text.empty()) continue;
            const std::string name = what + ": " + t->gameObject()->name + " \"" + t->PlainText() + "\"";
            TextLayoutSettings s;
            s.rect = t->GetRectTransform()->GetScreenRect();
            s.scale = scale;
            s.alignment = t->alignment;
            s.horizontalOverflow = t->horizontalOverflow;
            // The text is laid out twice. With overflow allowed, the layout tells how many lines
            // the text needs; with the text's own mode, how many it draws. A text that needs 3
            // lines in a box that holds 2 gives 3 against 2 and fails.
            s.verticalOverflow = VerticalWrapMode::Overflow;
            std::vector<GlyphQuad> all, shown;
            TextLayout layout;
            int needed = layout.Build(t->Runs(), s, *fonts, all);
            s.verticalOverflow = t->verticalOverflow;
            int drawn = layout.Build(t->Runs(), s, *fonts, shown);
            EXPECT_EQ(drawn, needed) << name << ": lines cut off";
            // Fatal, because front() on an empty list is undefined.
            ASSERT_FALSE(shown.empty()) << name;
            // Starts from the first glyph, as an empty rectangle would pull the corner of the
            // screen into the ink.
            Rect ink = shown.front().rect;
            for (const GlyphQuad& q : shown) {
                EXPECT_TRUE(q.rect.x >= s.rect.x - 1 && q.rect.XMax() <= s.rect.XMax() + 1 &&
                            q.rect.y >= s.rect.y - 1 && q.rect.YMax() <= s.rect.YMax() + 1)
                    << name << ": ink outside its box";
                float x0 = std::min(ink.x, q.rect.x), y0 = std::min(ink.y, q.rect.y);
                float x1 = std::max(ink.XMax(), q.rect.XMax()), y1 = std::max(ink.YMax(), q.rect.YMax());
                // Stored as position and size: ink from x 10 to 20 joined with a glyph from 18 to
                // 30 becomes x 10 with width 20.
                ink = {x0, y0, x1 - x0, y1 - y0};
            }
            // Compared with the texts before it only, so each pair is checked once. The
            // comparisons are strict: texts that merely touch do not overlap.
            for (const auto& [other, otherName] : inks)
                EXPECT_FALSE(ink.x < other.XMax() && other.x < ink.XMax() && ink.y < other.YMax() &&
                             other.y < ink.YMax())
                    << name << " overlaps " << otherName;
            inks.emplace_back(ink, name);
        }
        // And as the game's layout test reads a screen: every button at least a fingertip (9 mm at
        // the screen's dpi), nothing covering or cut.
        testsupport::LayoutAuditSettings audit;
        audit.safeArea = safe;
        audit.dpi = GetParam().dpi;
        // Each string returned is one fault and is reported without stopping, so a single run
        // lists them together.
        for (const std::string& fault : testsupport::AuditLayout(world, audit))
            ADD_FAILURE() << what << ": " << fault;
    }

    std::unique_ptr<FontLibrary> fonts;
};

TEST_P(StandInScreensFitTest, EveryTextStaysInsideItsBox) {
    // The longest caption and title: an app-open ad from the network with the longest name.
    ServiceSettings s = Quick();
    s.ads.consent = ConsentDecision::Ask;
    Ads(s).Initialize();
    Run(0.5);
    Frames(1);
    ExpectFits(screens->Consent().root, "consent");
    ads->ConsentDialog()->Answer(true);
    Frames(2);

    std::string longest;
    // On equal lengths the first name is kept. Length is counted in bytes.
    for (const std::string& n : AdsStandIn::NetworkNames())
        if (n.size() > longest.size()) longest = n;
    // The test cannot choose the network, so it loads and shows ads until the one with the longest
    // name comes up.
    for (int attempt = 0; attempt < 40; ++attempt) {
        ads->Load(AdFormat::AppOpen, "unit");
        Run(0.5);
        ads->ShowAppOpen("unit");
        Frames(1);
        ASSERT_NE(ads->Overlay(), nullptr);
        if (ads->Overlay()->networkName == longest) break;
        // Waits out the 2 s after which the ad can close, then closes it and loads the next.
        Run(2);
        ads->Overlay()->Close();
        Frames(2);
    }
    ASSERT_EQ(ads->Overlay()->networkName, longest);
    // Past 2 s but short of 3 s, so the close button and a running countdown are both there to be
    // measured.
    Run(2.5);
    ASSERT_TRUE(Shown(screens->Ad().close.Get()));
    ExpectFits(screens->Ad().root, "ad");
    // The call to action is a white panel: the note must not run under it.
    const Rect cta = RectTransform::Of(*screens->Ad().callToAction->transform()->Parent()->gameObject())->GetScreenRect();
    const Rect note = screens->Ad().note->GetRectTransform()->GetScreenRect();
    EXPECT_TRUE(note.y >= cta.YMax() || note.YMax() <= cta.y)
        << "the note " << note.ToString() << " runs under the call to action " << cta.ToString();
    // The ad has to go before the review dialog is brought up, or it would still be on screen when
    // that is measured.
    ASSERT_TRUE(Tap(screens->Ad().close.Get()));

    std::optional<ReviewErrorCode> closed;
    DialogUp(closed);
    // A chosen star enables the submit button, so the dialog is measured as the player sees it
    // just before sending.
    ASSERT_TRUE(Tap(screens->Review().stars[2].Get()));
    ExpectFits(screens->Review().root, "review");
}

// The safe areas leave strips at the edges: in portrait 70 + 1490 = 1560 of 1600 pixels, so 70 at
// one end and 40 at the other; on the wide phone 110 on both sides and 20 above and below. The dpi
// sets how large a 9 mm button is: 9 / 25.4 inch is about 34 pixels at 96 dpi, 96 at 270 and 142
// at 400.
INSTANTIATE_TEST_SUITE_P(
    Screens, StandInScreensFitTest,
    ::testing::Values(ScreenCase{"Landscape1280x720", 1280, 720, ScreenOrientation::LandscapeLeft, Rect()},
                      ScreenCase{"Portrait720x1600", 720, 1600, ScreenOrientation::Portrait, {0, 70, 720, 1490}, 270},
                      ScreenCase{"PhoneLandscape2400x1080", 2400, 1080, ScreenOrientation::LandscapeLeft,
                                 {110, 20, 2180, 1040}, 400}),
    [](const ::testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

} // namespace
