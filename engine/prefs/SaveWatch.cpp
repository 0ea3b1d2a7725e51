/*
 * Polls the preference store for a save problem each frame, retries the save at a fixed interval
 * while there is one, and shows or hides a strip that names it. Awake builds the canvas, the safe
 * area and the hidden strip; Update then drives the retry, the strip and the layout. FitSafeArea
 * remembers the area and scale it laid out for, and Update calls it again when either differs.
 */
#include "engine/prefs/SaveWatch.h"

#include "engine/app/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiKit.h"

namespace engine {

namespace {
// Canvas units on the reference screen (1920x1080). Two lines of text fit; a wide strip needs one.
constexpr float HEIGHT = 78;
constexpr float MAX_WIDTH = 1100;
constexpr float MIN_WIDTH = 680; // narrower than this between the row's ends: go below the row
constexpr float MARGIN = 12;
const Color STRIP{0.12f, 0.08f, 0.04f, 0.86f};
const Color WARNING_INK{1.0f, 0.8f, 0.35f, 1};
} // namespace

SaveWatch* SaveWatch::Create(World& world) {
    GameObject* go = world.CreateGameObject("SaveWatch");
    auto* watch = go->AddComponent<SaveWatch>();
    world.DontDestroyOnLoad(go);
    return watch;
}

std::string SaveWatch::BannerText(const std::string& problem) {
    return "Progress is not being saved: " + problem + ". The game keeps trying.";
}

void SaveWatch::Awake() {
    auto* canvas = gameObject()->AddComponent<Canvas>();
    canvas->sortingOrder = SORTING_ORDER;
    canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas->referenceResolution = {1920, 1080};
    canvas->matchWidthOrHeight = 0.5f;
    World& w = world();
    RectTransform* area = uikit::Stretch(w, "SafeArea", transform());
    safeArea = area;
    Image* strip = uikit::Panel(w, "NotSavedBanner", area->transform(), STRIP, {0.5f, 1}, {0.5f, 1}, {0, -MARGIN},
                                {MAX_WIDTH, HEIGHT}, {0.5f, 1});
    strip->raycastTarget = false; // news, not a control: taps go to the game under it
    banner = strip->gameObject();
    label = uikit::Label(w, "Text", strip->transform(), "", 26, TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {},
                         {-24, -8}, WARNING_INK);
    strip->gameObject()->SetActive(false);
    FitSafeArea();
}

void SaveWatch::SetTopRow(float left, float right, float depth) {
    rowLeft = left;
    rowRight = right;
    rowDepth = depth;
    // FitSafeArea only stores scales above 0, so 0 differs from a working canvas's factor and the
    // next Update applies the new row.
    fittedScale = 0; // lay out again
}

void SaveWatch::FitSafeArea() {
    const Rect area = Screen::SafeArea();
    RectTransform* rect = safeArea.Get();
    const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Canvas* canvas = GetComponent<Canvas>();
    const float scale = canvas && canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1.0f;
    // Returning before the fitted values are stored leaves the mismatch in place, so Update tries
    // again.
    if (!rect || w <= 0 || h <= 0) return;
    fittedArea = area;
    fittedScale = scale;
    // Anchors are fractions of the screen: a safe area at x 96, 1728 wide, on a 1920 screen spans
    // 0.05 to 0.95.
    rect->anchorMin = {area.x / w, area.y / h};
    rect->anchorMax = {(area.x + area.width) / w, (area.y + area.height) / h};
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    Image* strip = banner.Get() ? banner->GetComponent<Image>() : nullptr;
    if (!strip) return;
    // Between the ends of the game's top row when the gap is wide enough, else just below the row.
    const float width = area.width / scale;
    // With width 1920, rowLeft 300 and rowRight 500 the gap is 1096: the strip fits between the
    // ends, and its centre moves by -100 to sit midway between them.
    const float gap = width - rowLeft - rowRight - 2 * MARGIN;
    RectTransform* r = strip->GetRectTransform();
    if (gap >= MIN_WIDTH) {
        const float size = gap < MAX_WIDTH ? gap : MAX_WIDTH;
        r->anchoredPosition = {(rowLeft - rowRight) / 2, -MARGIN};
        r->SetSize({size, HEIGHT});
    } else {
        const float size = width - 2 * MARGIN < MAX_WIDTH ? width - 2 * MARGIN : MAX_WIDTH;
        r->anchoredPosition = {0, -(rowDepth + MARGIN)};
        r->SetSize({size, HEIGHT});
    }
}

void SaveWatch::Update() {
    const std::string problem = PlayerPrefs::SaveProblem();
    const double now = Time::UnscaledTime();
    // lastTry starts at -1, so the first problem is retried at once. Success does not clear it, so
    // a new problem soon after waits out the rest of the interval.
    if (!problem.empty() && (lastTry < 0 || now - lastTry >= RETRY_SECONDS)) {
        lastTry = now;
        PlayerPrefs::Save();
    }
    // Asked again because the Save above may have cleared or changed the problem; the strip then
    // follows in the same frame.
    const std::string still = PlayerPrefs::SaveProblem();
    if (GameObject* strip = banner.Get()) {
        if (strip->ActiveSelf() != !still.empty()) strip->SetActive(!still.empty());
        if (Text* text = label.Get(); text && !still.empty()) {
            const std::string wanted = BannerText(still);
            if (text->text != wanted) text->text = wanted;
        }
    }
    const Rect area = Screen::SafeArea();
    Canvas* canvas = GetComponent<Canvas>();
    const float scale = canvas ? canvas->ScaleFactor() : 0;
    if (area.x != fittedArea.x || area.y != fittedArea.y || area.width != fittedArea.width ||
        area.height != fittedArea.height || scale != fittedScale)
        FitSafeArea();
}

} // namespace engine
