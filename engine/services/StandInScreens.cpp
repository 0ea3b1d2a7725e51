/*
 * Draws the ad overlay, the consent dialog and the review dialog on one canvas and passes the
 * player's taps back to the services. Awake builds the widgets once, hidden. Every LateUpdate then
 * asks Services for the three state objects, where null means "not showing", and the Show methods
 * copy them into the widgets before Fit adapts the layout to the screen. Button listeners look the
 * state up again at the tap and hold no pointer to it. Cached flags keep texts from being
 * rewritten each frame, and SetTexts clears them so that new words appear.
 */
#include "engine/services/StandInScreens.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Screen.h"
#include "engine/input/InputDriver.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKit.h"

namespace engine {

namespace {

// Canvas units, on the same reference screen as the game's canvases.
constexpr float MARGIN = 40;
constexpr float TOP_STRIP = 130;    // caption and close button above the card
constexpr float BOTTOM_STRIP = 190; // countdown and progress below it
constexpr float DIALOG_WIDTH = 920;
constexpr float CONSENT_HEIGHT = 540;
constexpr float REVIEW_HEIGHT = 660;
constexpr float STAR_SIZE = 120;
constexpr float STAR_PITCH = 140;
constexpr float DIALOG_BUTTON_WIDTH = 350;
constexpr float DIALOG_BUTTON_HEIGHT = 110; // at least a fingertip, whatever the screen (Fit)
constexpr float DIALOG_BUTTON_FOOT = 40;    // the dialogs' buttons above the sheet's foot
constexpr float CLOSE_WIDTH = 200;
constexpr float CLOSE_HEIGHT = 90;
constexpr float FINGERTIP_MM = 9; // the smallest a button is made on the screen, in millimetres

const Color AD_BACKDROP{0.03f, 0.03f, 0.05f, 0.97f};
const Color DIM{0, 0, 0, 0.72f};
// The dialogs are the platform's, not the game's: light, like a system sheet.
const Color SHEET{0.97f, 0.97f, 0.98f, 1};
const Color INK{0.1f, 0.1f, 0.13f, 1};
const Color SOFT_INK{0.28f, 0.29f, 0.34f, 1};
const Color PRIMARY{0.16f, 0.44f, 0.9f, 1};
const Color SECONDARY{0.86f, 0.87f, 0.9f, 1};

using uikit::Box;
using uikit::ButtonParts;
using uikit::Label;
using uikit::MakeButton;
using uikit::Panel;

// A dialog button's label keeps off the button's edges.
void KeepLabelOffEdges(const ButtonParts& parts) {
    RectTransform::Of(*parts.label->gameObject())->sizeDelta = {-16, 0};
}

// Does nothing for a label that is gone or already reads `value`, so callers may repeat it freely.
void SetText(const Ref<Text>& t, const std::string& value) {
    if (Text* text = t.Get(); text && text->text != value) text->text = value;
}

void SetShown(GameObject* go, bool shown) {
    if (go && go->ActiveSelf() != shown) go->SetActive(shown);
}

// Each network's ads come in its own colour, so two ads in a row look like two advertisers.
Color CardColor(const std::string& network) {
    static const Color PALETTE[] = {
        {0.11f, 0.42f, 0.82f, 1}, {0.06f, 0.55f, 0.47f, 1}, {0.88f, 0.42f, 0.09f, 1},
        {0.52f, 0.28f, 0.78f, 1}, {0.78f, 0.16f, 0.32f, 1},
    };
    // An FNV-1a hash, so a name gets the same colour in every run, which std::hash does not
    // promise. With five colours two networks can share one. The empty name hashes to the start
    // value, and 2166136261 % 5 = 1 picks the second entry.
    uint32_t h = 2166136261u;
    for (unsigned char c : network)
        h = (h ^ c) * 16777619u;
    return PALETTE[h % (sizeof(PALETTE) / sizeof(PALETTE[0]))];
}

// The English fallback for the words under KindKey. Interstitial leaves the switch and shares the
// last return with any value outside the enum.
const char* KindLine(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded:
        return "Rewarded video";
    case AdFormat::AppOpen:
        return "Welcome back";
    case AdFormat::Interstitial:
        break;
    }
    return "Sponsored";
}

// The keys of the words a format's ad shows: its kind line and its caption ("{0}" the network).
const char* KindKey(AdFormat format) {
    return format == AdFormat::Rewarded  ? "standIn_adKindRewarded"
           : format == AdFormat::AppOpen ? "standIn_adKindAppOpen"
                                         : "standIn_adKindInterstitial";
}
const char* CaptionKey(AdFormat format) {
    return format == AdFormat::Rewarded  ? "standIn_adCaptionRewarded"
           : format == AdFormat::AppOpen ? "standIn_adCaptionAppOpen"
                                         : "standIn_adCaptionInterstitial";
}

} // namespace

// Each call adds another object with its own canvas, so call it once per world. The object
// survives scene loads, and the world owns it, not the caller.
StandInScreens* StandInScreens::Create(World& world) {
    GameObject* go = world.CreateGameObject("StandInScreens");
    auto* screens = go->AddComponent<StandInScreens>();
    world.DontDestroyOnLoad(go);
    return screens;
}

const std::vector<std::string>& StandInScreens::TextKeys() {
    // Lists the keys passed to Say and Fixed in this file, including those that KindKey and
    // CaptionKey return. Nothing ties the list to those calls, so a new label's key has to be
    // added here as well.
    static const std::vector<std::string> keys = {
        "standIn_adClose",         "standIn_adBadge",           "standIn_adNote",
        "standIn_adLearnMore",     "standIn_adKindRewarded",    "standIn_adKindAppOpen",
        "standIn_adKindInterstitial", "standIn_adCaptionRewarded", "standIn_adCaptionAppOpen",
        "standIn_adCaptionInterstitial", "standIn_adEndsIn",    "standIn_adFinished",
        "standIn_consentTitle",    "standIn_consentMessage",    "standIn_consentAccept",
        "standIn_consentDecline",  "standIn_reviewTitle",       "standIn_reviewMessage",
        "standIn_reviewNotNow",    "standIn_reviewSubmit"};
    return keys;
}

void StandInScreens::SetTexts(Texts t) {
    // May be called while a screen is showing: the fixed labels change at once, the rest at the
    // next LateUpdate.
    texts = std::move(t);
    RewriteTexts();
}

void StandInScreens::RewriteTexts() {
    // Labels whose words never depend on a state can be rewritten right here from what Fixed
    // recorded.
    for (const FixedLabel& label : fixedLabels)
        SetText(label.text, label.open + Say(label.key, label.english) + label.close);
    // The other texts need a state object, which is not at hand here, so they are marked stale for
    // the Show methods. The value -2 matches no countdown ShowAd computes (-1 when finished,
    // otherwise 1 or more), which forces a rewrite.
    adTextsValid = false;
    adCountdownShown = -2;
    consentWritten = reviewWritten = false;
}

std::string StandInScreens::Say(const std::string& key, const std::string& english, const std::string& value) const {
    // No provider and an empty answer are treated alike: the caller's English is used.
    std::string said = texts ? texts(key) : std::string();
    // The English comes back untouched, so a caller must already have put the value into it, as
    // CountdownText does.
    if (said.empty()) return english;
    // Replaces the first "{0}" only: "Ends in {0}" with the value "5" becomes "Ends in 5". A
    // translation without the mark is shown as it is.
    if (const size_t at = said.find("{0}"); at != std::string::npos) said.replace(at, 3, value);
    return said;
}

void StandInScreens::Fixed(Text* text, const std::string& key, const std::string& english, const std::string& open,
                           const std::string& close) {
    // Records the label without writing to it; the builder has already given it its English words.
    // The English is kept so that a later provider lacking this key falls back to it, and `open`
    // and `close` keep markup such as bold tags out of the translations.
    fixedLabels.push_back({text, key, english, open, close});
}

std::string StandInScreens::CountdownText(const AdOverlayState& state) {
    // Rounds up, so 4.2 seconds reads 5 and 0.1 still reads 1; "Ad finished" appears only once
    // nothing remains.
    double remaining = state.SecondsRemaining();
    if (remaining <= 0) return "Ad finished";
    return "Ad ends in " + std::to_string(static_cast<int>(std::ceil(remaining)));
}

void StandInScreens::Awake() {
    auto* canvas = gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = SORTING_ORDER;
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    Build();
}

void StandInScreens::Build() {
    // Lowest first: an ad covers a dialog, as the SDK's full-screen activity would.
    BuildReview(transform());
    BuildConsent(transform());
    BuildAd(transform());
}

// The positions here suit the reference screen. Fit later overrides the close button, the
// caption's height, the card's top edge, the picture, the note and the title's size, so a change
// to one of those has to be made in both places.
void StandInScreens::BuildAd(Transform* parent) {
    World& w = world();
    Image* backdrop = Panel(w, "AdOverlay", parent, AD_BACKDROP, {0, 0}, {1, 1}); // takes every tap
    ad.root = backdrop->gameObject();
    // What the ad shows keeps inside the screen's safe area (off a notch and rounded corners); its
    // backdrop covers the whole screen.
    RectTransform* safe = uikit::Stretch(w, "SafeArea", backdrop->transform());
    adSafeArea = safe;
    Transform* root = safe->transform();

    ButtonParts close = MakeButton(w, "CloseButton", root, "Close", Color::White(), {1, 1}, {1, 1},
                                   {-MARGIN - CLOSE_WIDTH / 2, -TOP_STRIP / 2}, {CLOSE_WIDTH, CLOSE_HEIGHT}, 40, INK);
    KeepLabelOffEdges(close);
    Fixed(close.label, "standIn_adClose", "Close");
    // The state is looked up at the tap because this button is built once, in Awake, and outlives
    // any single ad or ads service.
    close.button->onClick.AddListener(this, [] {
        if (AdOverlayState* state = Services::Ads().Overlay()) state->Close();
    });
    ad.close = close.button;
    // The width is the safe area's less 2 * 40 + 200 + 30 = 310. Starting 40 from the left, the
    // caption ends 270 from the right edge, 30 short of the close button, whose left edge is 240
    // from it.
    ad.caption =
        Label(w, "Caption", root, "", 34, TextAnchor::MiddleLeft, {0, 1}, {1, 1}, {MARGIN, -TOP_STRIP / 2},
              {-(2 * MARGIN + CLOSE_WIDTH + 30), TOP_STRIP - 20}, {0.85f, 0.86f, 0.9f, 1}, {0, 0.5f});

    // Stretched over the safe area and then inset, leaving the strips above and below free. The
    // colour is provisional until ShowAd knows the network.
    Image* card = Panel(w, "Card", root, CardColor(""), {0, 0}, {1, 1});
    card->GetRectTransform()->SetOffsetMin({MARGIN, BOTTOM_STRIP});
    card->GetRectTransform()->SetOffsetMax({-MARGIN, -TOP_STRIP});
    // The whole card is the ad's click target, so the images laid on it have raycastTarget
    // switched off and let taps through to this button.
    auto* body = card->gameObject()->AddComponent<Button>();
    body->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    body->onClick.AddListener(this, [] {
        if (AdOverlayState* state = Services::Ads().Overlay()) state->Click();
    });
    ad.body = body;
    adCard = card;
    Transform* c = card->transform();
    Image* badge =
        Panel(w, "Badge", c, {1.0f, 0.84f, 0.2f, 1}, {0, 1}, {0, 1}, {30 + 55, -30 - 30}, {110, 60});
    badge->raycastTarget = false;
    ad.badge = Label(w, "Text", badge->transform(), "<b>Ad</b>", 34, TextAnchor::MiddleCenter, {0, 0}, {1, 1},
                     {}, {}, INK);
    Fixed(ad.badge.Get(), "standIn_adBadge", "Ad", "<b>", "</b>");
    Image* picture = Panel(w, "Picture", c, {1, 1, 1, 0.16f}, {0.5f, 1}, {0.5f, 1}, {}, {400, 400});
    picture->raycastTarget = false;
    ad.picture = picture;
    ad.initial = Label(w, "Initial", picture->transform(), "", 240, TextAnchor::MiddleCenter, {0, 0}, {1, 1},
                       {}, {}, {1, 1, 1, 0.9f});
    // Off until Fit finds enough height for it.
    picture->gameObject()->SetActive(false);
    ad.kind = Label(w, "Kind", c, "", 40, TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -140}, {-300, 70},
                    {1, 1, 1, 0.85f});
    ad.title = Label(w, "Title", c, "", 120, TextAnchor::MiddleCenter, {0, 0.5f}, {1, 0.5f}, {0, 70},
                     {-80, 280}, Color::White());
    ad.note = Label(w, "Note", c, "A stand-in advertisement: no real ad network is connected.", 36,
                    TextAnchor::MiddleCenter, {0, 0.5f}, {1, 0.5f}, {0, -140}, {-80, 110}, {1, 1, 1, 0.9f});
    // Takes the English from the label just built, so the sentence is written down once.
    Fixed(ad.note.Get(), "standIn_adNote", ad.note->text);
    Image* cta = Panel(w, "CallToAction", c, Color::White(), {0.5f, 0}, {0.5f, 0}, {0, 110}, {440, 110});
    cta->raycastTarget = false; // a tap on it is a tap on the card
    ad.callToAction = Label(w, "Text", cta->transform(), "<b>Learn more</b>", 44, TextAnchor::MiddleCenter,
                            {0, 0}, {1, 1}, {}, {}, INK);
    Fixed(ad.callToAction.Get(), "standIn_adLearnMore", "Learn more", "<b>", "</b>");

    ad.countdown = Label(w, "Countdown", root, "", 42, TextAnchor::MiddleCenter, {0, 0}, {1, 0}, {0, 110},
                         {-2 * MARGIN, 70}, Color::White());
    Image* track = Panel(w, "Progress", root, {1, 1, 1, 0.18f}, {0, 0}, {1, 0}, {0, 50}, {-2 * MARGIN, 14});
    track->raycastTarget = false;
    Image* fill = Panel(w, "Fill", track->transform(), {1.0f, 0.84f, 0.2f, 1}, {0, 0}, {1, 1});
    fill->raycastTarget = false;
    // ShowAd drives the bar through fillAmount, from 0 to 1; the rectangle itself keeps its size.
    fill->type = ImageType::Filled;
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    ad.progress = fill;
    ad.root->SetActive(false);
}

void StandInScreens::BuildConsent(Transform* parent) {
    World& w = world();
    Image* dim = Panel(w, "ConsentDialog", parent, DIM, {0, 0}, {1, 1});
    consent.root = dim->gameObject();
    Image* panel = Panel(w, "Panel", dim->transform(), SHEET, {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                         {DIALOG_WIDTH, CONSENT_HEIGHT});
    consentPanel = panel;
    Transform* p = panel->transform();
    consent.title =
        Label(w, "Title", p, "", 54, TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -80}, {-80, 90}, INK);
    consent.message = Label(w, "Message", p, "", 36, TextAnchor::UpperLeft, {0, 0}, {1, 1}, {}, {}, SOFT_INK);
    // The bottom inset of 190 is the buttons' 40 foot, their height of 110 and a gap of 40. Fit
    // recomputes it by the same sum when the buttons grow.
    consent.message->GetRectTransform()->SetOffsetMin({60, 190});
    consent.message->GetRectTransform()->SetOffsetMax({-60, -150});
    // The centre at 95 is the 40 foot plus half of 110. At 195 either side of the middle and 350
    // wide, the two buttons leave 40 between them and span 740 in total; Fit changes their height
    // but not this spread.
    ButtonParts decline = MakeButton(w, "DeclineButton", p, "Decline", SECONDARY, {0.5f, 0}, {0.5f, 0},
                                     {-195, 95}, {350, 110}, 40, INK);
    ButtonParts accept = MakeButton(w, "AcceptButton", p, "Accept", PRIMARY, {0.5f, 0}, {0.5f, 0}, {195, 95},
                                    {350, 110}, 40, Color::White());
    KeepLabelOffEdges(decline);
    KeepLabelOffEdges(accept);
    Fixed(decline.label, "standIn_consentDecline", "Decline");
    Fixed(accept.label, "standIn_consentAccept", "Accept");
    // Declining is an answer like accepting: both go through Answer, and the dialog disappears
    // here once the service stops returning its state.
    decline.button->onClick.AddListener(this, [] {
        if (ConsentDialogState* state = Services::Ads().ConsentDialog()) state->Answer(false);
    });
    accept.button->onClick.AddListener(this, [] {
        if (ConsentDialogState* state = Services::Ads().ConsentDialog()) state->Answer(true);
    });
    consent.decline = decline.button;
    consent.accept = accept.button;
    consent.root->SetActive(false);
}

void StandInScreens::BuildReview(Transform* parent) {
    World& w = world();
    Image* dim = Panel(w, "ReviewDialog", parent, DIM, {0, 0}, {1, 1});
    review.root = dim->gameObject();
    Image* panel = Panel(w, "Panel", dim->transform(), SHEET, {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                         {DIALOG_WIDTH, REVIEW_HEIGHT});
    review.panel = panel;
    Transform* p = panel->transform();
    review.title =
        Label(w, "Title", p, "", 54, TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -80}, {-80, 90}, INK);
    review.message = Label(w, "Message", p, "", 36, TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -185},
                           {-100, 100}, SOFT_INK);
    // Left empty here, because the number of stars is known only from a dialog's state; ShowReview
    // has BuildStars fill it.
    review.starRow = Box(w, "Stars", p, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -10}, {DIALOG_WIDTH - 80, STAR_SIZE});
    ButtonParts notNow = MakeButton(w, "NotNowButton", p, "Not now", SECONDARY, {0.5f, 0}, {0.5f, 0},
                                    {-195, 95}, {350, 110}, 40, INK);
    ButtonParts submit = MakeButton(w, "SubmitButton", p, "Submit", PRIMARY, {0.5f, 0}, {0.5f, 0}, {195, 95},
                                    {350, 110}, 40, Color::White());
    KeepLabelOffEdges(notNow);
    KeepLabelOffEdges(submit);
    Fixed(notNow.label, "standIn_reviewNotNow", "Not now");
    Fixed(submit.label, "standIn_reviewSubmit", "Submit");
    notNow.button->onClick.AddListener(this, [] {
        if (ReviewDialogState* state = Services::StoreReview().Dialog()) state->Dismiss();
    });
    // Checks the stars again although ShowReview disables the button without them, since
    // `interactable` is refreshed just once a frame.
    submit.button->onClick.AddListener(this, [] {
        if (ReviewDialogState* state = Services::StoreReview().Dialog(); state && state->stars > 0)
            state->Submit();
    });
    review.notNow = notNow.button;
    review.submit = submit.button;
    review.root->SetActive(false);
}

// One button per star the dialog offers; rebuilt only when that number changes.
void StandInScreens::BuildStars(int count) {
    for (auto& star : review.stars)
        if (Button* b = star.Get()) {
            // Hidden as well as destroyed, so the new row does not depend on when Destroy takes
            // effect.
            b->gameObject()->SetActive(false);
            world().Destroy(b->gameObject());
        }
    // The two lists run in parallel: Fit and ShowReview use one index for a star and its glyph, so
    // they must be cleared and filled together.
    review.stars.clear();
    review.starGlyphs.clear();
    RectTransform* row = review.starRow.Get();
    // With the lists left empty, ShowReview sees the count still differs and tries again next
    // frame.
    if (!row) return;
    for (int i = 0; i < count; ++i) {
        // Counts from 1, because 0 stars means nothing has been chosen. The listener captures this
        // copy, not the loop variable.
        int number = i + 1;
        // The faint square is the tap area, larger than the glyph on it, and gives the Button
        // something to be hit on.
        Image* hit = Panel(world(), "Star" + std::to_string(number), row->transform(), {0, 0, 0, 0.04f},
                           {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {STAR_SIZE, STAR_SIZE});
        auto* button = hit->gameObject()->AddComponent<Button>();
        button->onClick.AddListener(this, [number] {
            if (ReviewDialogState* state = Services::StoreReview().Dialog()) state->SetStars(number);
        });
        Text* glyph = Label(world(), "Glyph", hit->transform(), "\xE2\x98\x85", 100, TextAnchor::MiddleCenter,
                            {0, 0}, {1, 1}, {}, {}, UnlitStarColor());
        review.stars.emplace_back(button);
        review.starGlyphs.emplace_back(glyph);
    }
    fittedTo = {}; // placed by the next Fit
}

// Sizes that follow the screen: dialogs narrower than the reference width on a portrait phone, the
// stars spaced to fit, the ad's title smaller on a narrow card.
void StandInScreens::Fit(Vector2 screenCanvas, Rect safeArea) {
    // Remembered so that LateUpdate calls this again only when the canvas size or safe area
    // differs.
    fittedTo = screenCanvas;
    fittedSafeArea = safeArea;
    // The safe area in canvas units, as insets from the screen's edges (none when it is unset).
    const float scale = screenCanvas.x > 0 ? static_cast<float>(Screen::Width()) / screenCanvas.x : 1;
    Vector2 low, high;
    // Divides pixels by pixels per canvas unit. A 2400 pixel wide screen on a canvas 2000 wide has
    // scale 1.2, so a safe area starting at x = 120 gives a left inset of 100. An inset never goes
    // below 0.
    if (safeArea.width > 0 && safeArea.height > 0 && scale > 0) {
        low = {std::max(0.0f, safeArea.x / scale), std::max(0.0f, safeArea.y / scale)};
        high = {std::max(0.0f, (static_cast<float>(Screen::Width()) - safeArea.XMax()) / scale),
                std::max(0.0f, (static_cast<float>(Screen::Height()) - safeArea.YMax()) / scale)};
    }
    if (RectTransform* safe = adSafeArea.Get()) {
        safe->SetOffsetMin(low);
        safe->SetOffsetMax({-high.x, -high.y});
    }
    // What remains inside the insets; the limits below are measured against this and not the full
    // canvas.
    const Vector2 canvasSize{screenCanvas.x - low.x - high.x, screenCanvas.y - low.y - high.y};
    // A fingertip in canvas units at this screen's density: no button is made smaller, and the
    // sheets and the ad's top strip grow with their buttons.
    const float fingertip = scale > 0 ? FINGERTIP_MM / 25.4f * Screen::Dpi() / scale : 0;
    // At 508 dots per inch and scale 1 a fingertip is 9 / 25.4 * 508 = 180 units, so the buttons
    // become 180 high and `grow` is 70. At 254 it is 90, and the designed 110 stands.
    const float buttonHeight = std::max(DIALOG_BUTTON_HEIGHT, fingertip);
    const float grow = buttonHeight - DIALOG_BUTTON_HEIGHT;
    for (const Ref<Button>& ref : {consent.decline, consent.accept, review.notNow, review.submit})
        if (Button* b = ref.Get()) {
            RectTransform* rect = RectTransform::Of(*b->gameObject());
            rect->SetSize({DIALOG_BUTTON_WIDTH, buttonHeight});
            // Moves the centre up by half the height, so that the lower edge stays 40 above the
            // sheet's foot: 40 + 180 / 2 = 130 for a button 180 high.
            rect->anchoredPosition.y = DIALOG_BUTTON_FOOT + buttonHeight / 2;
        }
    if (Text* message = consent.message.Get())
        message->GetRectTransform()->SetOffsetMin({60, DIALOG_BUTTON_FOOT + buttonHeight + 40});
    // Keeps 30 free on either side: a usable width of 900 gives 840, while from 980 up the full
    // 920 is used.
    float dialogWidth = std::min(DIALOG_WIDTH, canvasSize.x - 2 * 30);
    if (Image* p = consentPanel.Get())
        p->GetRectTransform()->SetSize({dialogWidth, std::min(CONSENT_HEIGHT + grow, canvasSize.y - 60)});
    if (Image* p = review.panel.Get())
        p->GetRectTransform()->SetSize({dialogWidth, std::min(REVIEW_HEIGHT + grow, canvasSize.y - 60)});
    if (RectTransform* row = review.starRow.Get()) {
        // Spreads the stars over the sheet less 40 on either side. Five stars on a 580 wide sheet
        // get a pitch of 500 / 5 = 100 and a size of 90; on the full 920 they keep 140 and 120.
        // Zero stars skip the division.
        float n = static_cast<float>(review.stars.size());
        float pitch = n > 0 ? std::min(STAR_PITCH, (dialogWidth - 80) / n) : STAR_PITCH;
        float size = std::max(std::min(STAR_SIZE, pitch - 10), fingertip);
        // The fingertip minimum may have enlarged the stars past the pitch, so it is widened again
        // to keep 10 between neighbours.
        pitch = std::max(pitch, size + 10);
        row->SetSize({dialogWidth - 80, size});
        for (size_t i = 0; i < review.stars.size(); ++i)
            if (Button* b = review.stars[i].Get()) {
                auto* rect = b->gameObject()->GetComponent<RectTransform>();
                // Centres the row: with five stars at pitch 140 the positions are -280, -140, 0,
                // 140 and 280.
                rect->anchoredPosition = {(static_cast<float>(i) - (n - 1) / 2) * pitch, 0};
                rect->SetSize({size, size});
                if (Text* glyph = review.starGlyphs[i].Get())
                    glyph->fontSize = static_cast<int>(size * 0.85f);
            }
    }
    // The ad's close button, and the strip above the card that holds it and the caption.
    const float closeHeight = std::max(CLOSE_HEIGHT, fingertip);
    // Grows once the button needs more than 120: a height of 180 makes the strip 190, while the
    // usual 90 leaves it at 130. The button, the caption and the card's top edge all follow this
    // value.
    const float topStrip = std::max(TOP_STRIP, closeHeight + 10);
    if (Button* close = ad.close.Get()) {
        RectTransform* rect = RectTransform::Of(*close->gameObject());
        rect->SetSize({CLOSE_WIDTH, closeHeight});
        rect->anchoredPosition.y = -topStrip / 2;
    }
    if (Text* caption = ad.caption.Get()) {
        RectTransform* rect = caption->GetRectTransform();
        rect->anchoredPosition.y = -topStrip / 2;
        rect->sizeDelta.y = topStrip - 20;
    }
    if (Image* card = adCard.Get()) card->GetRectTransform()->SetOffsetMax({-MARGIN, -topStrip});
    float cardWidth = canvasSize.x - 2 * MARGIN;
    // A tall card has room between its format line and its title for the advertiser's mark.
    float cardHeight = canvasSize.y - topStrip - BOTTOM_STRIP;
    // The height between the format line and the title. The line ends 140 + 35 = 175 below the
    // card's top, and the title begins 70 + 140 = 210 above its middle, together 385. A card 1600
    // high leaves 800 - 385 = 415; one 760 high leaves -5.
    float room = cardHeight / 2 - 385;
    if (Image* picture = ad.picture.Get()) {
        // With room 415 and a card 1000 wide this is min(335, 800, 520) = 335. When there is no
        // room the result can be negative, and the picture is then hidden by the test for 200
        // below.
        float side = std::min({room - 80, cardWidth - 200, 520.0f});
        SetShown(picture->gameObject(), side >= 200);
        RectTransform* rect = picture->GetRectTransform();
        // Halfway down the free space, measured from the card's top, where the picture is
        // anchored.
        rect->anchoredPosition = {0, -(175 + room / 2)};
        rect->SetSize({side, side});
        if (Text* initial = ad.initial.Get()) initial->fontSize = static_cast<int>(side * 0.6f);
    }
    // On a short card (a landscape phone's safe area) the note rises clear of the call to action,
    // which stands 55 to 165 units above the card's foot.
    if (Text* note = ad.note.Get())
        note->GetRectTransform()->anchoredPosition = {0, std::max(-140.0f, 175 + 55 - cardHeight / 2)};
    // A twelfth of the card's width within 56 to 120: a card 1000 wide gets 83, one 1840 wide gets
    // the upper limit.
    if (Text* title = ad.title.Get())
        title->fontSize = static_cast<int>(std::clamp(cardWidth / 12, 56.0f, 120.0f));
}

void StandInScreens::LateUpdate() {
    Canvas* canvas = GetComponent<Canvas>();
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // The screen in canvas units, the measure the layout constants use; a missing canvas or a zero
    // scale counts as 1.
    Vector2 size = Canvas::ScreenSize() / (scale > 0 ? scale : 1.0f);
    const ReviewDialogState* reviewState = Services::StoreReview().Dialog();
    const ConsentDialogState* consentState = Services::Ads().ConsentDialog();
    const AdOverlayState* adState = Services::Ads().Overlay();
    // The Show methods run before the Fit test because ShowReview may rebuild the stars and clear
    // fittedTo, and the new stars are then placed in this same frame.
    ShowReview(reviewState);
    ShowConsent(consentState);
    ShowAd(adState);
    if (!(size == fittedTo) || !(Screen::SafeArea() == fittedSafeArea)) Fit(size, Screen::SafeArea());
    // The keys are the screen's while it is up, not the game's below it.
    const bool up = reviewState || consentState || adState;
    // On the first frame of a showing, the game's cursor state is saved before it is overwritten
    // below.
    if (up && !capturing) {
        gameLock = Input::CursorLockState();
        gameCursorVisible = Input::CursorVisible();
    }
    if (up) {
        // The game may lock the cursor again while a screen is up. Such a mode is remembered for
        // the end and then overridden. None is not recorded, as it cannot be told from the value
        // set here in the previous frame.
        if (Input::CursorLockState() != CursorLockMode::None) gameLock = Input::CursorLockState();
        Input::SetCursorLockState(CursorLockMode::None);
        Input::SetCursorVisible(true);
    } else if (capturing) {
        // Reached once, on the first frame with nothing showing, because `capturing` is cleared
        // just below.
        Input::SetCursorLockState(gameLock);
        Input::SetCursorVisible(gameCursorVisible);
    }
    // Has to come after the cursor code, which compares `up` with the previous frame's `capturing`
    // to find the start and end of a showing.
    if (up != capturing) {
        capturing = up;
        InputDriver::SetKeyboardCaptured(up);
    }
}

void StandInScreens::OnDestroy() {
    // LateUpdate will not run again to release the keyboard, so without this the game would stay
    // cut off from its keys.
    if (capturing) InputDriver::SetKeyboardCaptured(false);
    capturing = false;
}

void StandInScreens::ShowAd(const AdOverlayState* state) {
    SetShown(ad.root.Get(), state != nullptr);
    if (!state) {
        // Forgets the last ad, so the next one writes its texts even if format and network are the
        // same.
        adTextsValid = false;
        adCountdownShown = -2;
        return;
    }
    // The words depend on the format and the network, so they are rewritten when either changes,
    // also when one ad follows another without a frame between them.
    if (!adTextsValid || adTextsFormat != state->format || adTextsNetwork != state->networkName) {
        adTextsValid = true;
        adTextsFormat = state->format;
        adTextsNetwork = state->networkName;
        SetText(ad.caption, Say(CaptionKey(state->format), state->Caption(), state->networkName));
        SetText(ad.kind, Say(KindKey(state->format), KindLine(state->format)));
        SetText(ad.initial,
                "<b>" + (state->networkName.empty() ? std::string("?") : state->networkName.substr(0, 1)) +
                    "</b>");
        SetText(ad.title, "<b>" +
                              (state->networkName.empty() ? std::string("Advertisement") : state->networkName) +
                              "</b>");
        if (Image* card = adCard.Get()) card->color = CardColor(state->networkName);
        // The countdown's words may be stale too, after SetTexts for example, so it is written
        // again even if the number is unchanged.
        adCountdownShown = -2;
    }
    const double remaining = state->SecondsRemaining();
    // Reduced to whole seconds, so the label changes about once a second: 4.2 gives 5, 0.3 gives
    // 1, and -1 stands for finished.
    const long long secondsLeft = remaining <= 0 ? -1 : static_cast<long long>(std::ceil(remaining));
    if (secondsLeft != adCountdownShown) {
        adCountdownShown = secondsLeft;
        SetText(ad.countdown, secondsLeft < 0 ? Say("standIn_adFinished", CountdownText(*state))
                                              : Say("standIn_adEndsIn", CountdownText(*state),
                                                    std::to_string(secondsLeft)));
    }
    // Until the state allows closing, the button is hidden altogether, not just disabled.
    if (Button* close = ad.close.Get()) SetShown(close->gameObject(), state->CanClose());
    // 12 of 30 seconds fill 0.4 of the bar. A duration of 0 or less shows it full and avoids the
    // division.
    if (Image* fill = ad.progress.Get())
        fill->fillAmount =
            state->durationSeconds > 0
                ? static_cast<float>(std::clamp(state->SecondsShown() / state->durationSeconds, 0.0, 1.0))
                : 1.0f;
}

void StandInScreens::ShowConsent(const ConsentDialogState* state) {
    SetShown(consent.root.Get(), state != nullptr);
    if (!state) {
        consentWritten = false;
        return;
    }
    // The texts are written once per showing; closing the dialog or calling SetTexts clears the
    // flag. A state that changed its title while open would not be picked up.
    if (consentWritten) return;
    consentWritten = true;
    SetText(consent.title, Say("standIn_consentTitle", state->title));
    SetText(consent.message, Say("standIn_consentMessage", state->message));
}

void StandInScreens::ShowReview(const ReviewDialogState* state) {
    SetShown(review.root.Get(), state != nullptr);
    if (!state) {
        reviewWritten = false;
        return;
    }
    // A negative count is taken as 0; compared as it is, it would never equal the list's size and
    // would rebuild the row every frame.
    if (static_cast<int>(review.stars.size()) != std::max(0, state->starCount))
        BuildStars(std::max(0, state->starCount));
    if (!reviewWritten) {
        reviewWritten = true;
        SetText(review.title, Say("standIn_reviewTitle", state->title));
        SetText(review.message, Say("standIn_reviewMessage", state->message));
    }
    // Runs every frame, so a tap that changed the state shows here: with 3 stars chosen, indexes
    // 0, 1 and 2 are lit.
    for (size_t i = 0; i < review.starGlyphs.size(); ++i)
        if (Text* glyph = review.starGlyphs[i].Get())
            glyph->color = static_cast<int>(i) < state->stars ? LitStarColor() : UnlitStarColor();
    if (Button* submit = review.submit.Get()) submit->interactable = state->stars > 0;
}

} // namespace engine
