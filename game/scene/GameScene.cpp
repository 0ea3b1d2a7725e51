/*
 * Assembles the playable scene in code: BuildGameScene runs one LoadScene callback that creates
 * the objects, and the helpers above it each make one piece of the world or the interface.
 * SceneParts is the state they share; a step fills a field and later steps read it, so the order
 * of calls follows who needs whom. The start screen, the advertisement timer and the rating window
 * keep their component on a holder that stays active, while the visible panel below it starts
 * switched off. Links to something built later are set afterwards, as with the upgrades manager of
 * the start and help screens.
 */
#include "game/scene/GameScene.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FlowLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "game/analytics/AnalyticManager.h"
#include "game/analytics/CloudServicesManager.h"
#include "game/analytics/EventAnalytics.h"
#include "game/analytics/ProgressionAnalytics.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/checkpoint/Gates.h"
#include "game/checkpoint/QueueManager.h"
#include "game/core/GameManager.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/monetization/AdsMagager.h"
#include "game/monetization/InterstitialTimer.h"
#include "game/monetization/RateUsController.h"
#include "game/monetization/RateUsWindow.h"
#include "game/retention/MobileNotificationsManager.h"
#include "game/retention/NotificationsStarter.h"
#include "game/retention/PlayerSessions.h"
#include "game/scene/CheckpointScene.h"
#include "game/scene/CheckpointSet.h"
#include "game/scene/ClientTemplate.h"
#include "game/scene/DayLight.h"
#include "game/scene/InteractionScene.h"
#include "game/scene/PauseScene.h"
#include "game/scene/PlayerScene.h"
#include "game/scene/SceneKit.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/InterfaceStyle.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/GameSettings.h"
#include "game/ui/MusicPlayer.h"
#include "game/ui/SoundManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/SymptomSlot.h"
#include "game/ui/TopBandPlacement.h"
#include "game/ui/WindowStack.h"
#include "engine/services/Services.h"

using namespace engine;
using namespace scenekit;

namespace {

using namespace InterfaceStyle;

// ---- world ---------------------------------------------------------------------------------

void BuildWorld(World& world, const GameContent& content, SceneParts& parts) {
    // Has no components of its own here; it is the first parent handed to BuildCheckpointSet at
    // the end of this function.
    GameObject* env = Node(world, "Environment");
    // The booth: the player stands at the origin facing +z; the table carries the tools.
    GameObject* booth = Node(world, "Booth", nullptr, {0, 0, 0});
    parts.booth = booth->transform();

    // Camera and light.
    GameObject* cameraObject = Node(world, "Main Camera", nullptr, {0, 1.6f, -0.2f});
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetEulerAngles({8, 0, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::Skybox;
    camera->backgroundColor = content.look.fogColor;
    camera->fieldOfView = 60;
    camera->farClipPlane = 400;
    parts.mainCamera = camera;
    GameObject* sun = Node(world, "Sun");
    auto* light = sun->AddComponent<Light>();
    // The look is applied once for every scene, so a scene without the day cycle keeps this light
    // as it is.
    ApplyLook(content.look, content.Texture(content.look.cloudTexture), light);
    // DayLight exists only when the content asks for a day cycle. BuildGameScene later searches
    // the world for it and gives it its progress function, and skips that step when the search
    // finds nothing.
    if (content.look.dayCycle) {
        auto* day = sun->AddComponent<DayLight>();
        day->look = content.look;
        day->sun = light;
    }

    // The gate has to be built before the checkpoint set, which takes both its transform and its
    // Gates component.
    parts.gates = BuildGate(world, content.scene.gatePosition);
    BuildCheckpointSet(world, content,
                       {env->transform(), booth->transform(), parts.gates->transform(), parts.gates->gates.Get()});
}

// ---- interface -----------------------------------------------------------------------------

GameObject* BuildLoadingScreen(World& world, const GameContent& content, Transform* canvas) {
    // Anchors from {0, 0} to {1, 1} with no offset make the cover fill the canvas. It is parented
    // to the canvas and not to a safe area, so it also covers the screen's margins.
    Image* cover = Panel(world, "LoadingScreen", canvas, LOADING_BACK, {0, 0}, {1, 1});
    Label(world, "Title", cover->transform(), "TOLLVANE", TITLE_SIZE, TextAnchor::MiddleCenter, {0, 0.5f},
          {1, 0.5f}, {0, 80}, {0, 180}, ACCENT);
    Localized(Label(world, "Loading", cover->transform(), Loc(content, "loading"), LARGE_SIZE,
                    TextAnchor::MiddleCenter, {0, 0.5f}, {1, 0.5f}, {0, -60}, {0, 60}),
              "loading");
    // Starts hidden. The active state of this object is also what tells the window stack whether
    // loading is in progress, so show and hide this object and not just its children.
    cover->gameObject()->SetActive(false);
    return cover->gameObject();
}

// A list entry for one symptom kind: its picture and name.
void SymptomEntry(World& world, const GameContent& content, Transform* list, const SymptomConfig& s, int row) {
    // Rows are 110 apart and 100 tall: row 0 is centred at -60, row 2 at -60 - 220 = -280, with a
    // gap of 10 between neighbours. The anchors span the list's width, so -20 makes the entry 20
    // narrower than the list.
    RectTransform* entry = Box(world, std::string("Symptom_") + SymptomName(s.symptom), list, {0, 1}, {1, 1},
                                {0, -60 - 110.0f * static_cast<float>(row)}, {-20, 100});
    auto* slot = entry->gameObject()->AddComponent<UI::SymptomSlot>();
    slot->symptom = s.symptom;
    Image* bg = Panel(world, "Background", entry->transform(), ROW, {0, 0}, {1, 1});
    // The first picture present wins, in the order decal, eye, nose, mouth. A kind may have none
    // of them, and then the icon has to rely on colour alone.
    std::shared_ptr<Texture2D> picture = s.decal ? s.decal : s.eye ? s.eye : s.nose ? s.nose : s.mouth;
    // A kind with a skin colour shows it as the icon's tint, over the picture if there is one;
    // otherwise white leaves the picture's own colours.
    Image* icon = Panel(world, "Icon", bg->transform(), s.HasSkinColor() ? s.skinColor : Color::White(), {0, 0.5f},
                        {0, 0.5f}, {55, 0}, {84, 84});
    icon->sprite = SpriteOf(picture);
    // With neither picture nor skin colour the icon would be a blank white square, so it gets a
    // flat colour: BAD for fever, ACCENT for the rest.
    if (!picture && !s.HasSkinColor()) icon->color = s.symptom == Symptom::fever ? BAD : ACCENT;
    // The name, and under it what shows the sign.
    Text* name = Label(world, "Name", bg->transform(), s.name, BODY_SIZE, TextAnchor::MiddleLeft, {0, 0.45f}, {1, 1},
                       {70, 0}, {-160, 0});
    // The kind's name in the player's language where the localization has it.
    const std::string nameKey = std::string("symptom_") + SymptomName(s.symptom);
    // The label already holds the name from the content. It is bound to a localization key only
    // when such a term exists, so a kind without a translation keeps that name.
    for (const auto& term : content.terms)
        if (term.key == nameKey) Localized(name, nameKey);
    // The slot writes it: where the tool is not bought yet it says where to buy it.
    slot->tool = ToolShowing(s);
    // The caption is looked up from slot->tool, so the tool has to be set first.
    slot->toolText = Label(world, "SeenWith", bg->transform(), Loc(content, SignToolKey(slot->tool)), CAPTION_SIZE,
                           TextAnchor::MiddleLeft, {0, 0}, {1, 0.45f}, {70, 4}, {-160, 0}, SIGN_TOOL_TEXT);
    slot->shopKeyHint = WithKey("", "U"); // as the upgrades button shows its name
    // The text, its colour and the localization key all hang on isSafe and must agree: the key has
    // to name the same word that was written at build time, or a change of language would turn the
    // label into the other verdict.
    Localized(Label(world, "Kind", bg->transform(),
                    s.isSafe ? Loc(content, "harmless") : Loc(content, "dangerous"), CAPTION_SIZE,
                    TextAnchor::MiddleRight, {0, 0}, {1, 1}, {-20, 0}, {-40, 0},
                    s.isSafe ? HARMLESS_TEXT : DANGEROUS_TEXT),
              s.isSafe ? "harmless" : "dangerous");
}

// A scrolling list of every usable symptom kind; the screens show the entries they need.
ScrollRect* SymptomList(World& world, const GameContent& content, Transform* parent, Vector2 anchorMin,
                        Vector2 anchorMax, Vector2 position, Vector2 size) {
    // The viewport is the fixed window, and the list built under it is the part that moves. Mask,
    // scroll and background all sit on the viewport object.
    RectTransform* viewport = Box(world, "Viewport", parent, anchorMin, anchorMax, position, size);
    viewport->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    Image* hit = viewport->gameObject()->AddComponent<Image>();
    hit->color = LIST_BACK;
    int usable = 0;
    // Counted ahead of the entries because the list's height is needed when its box is made. Each
    // canUse adds 0 or 1.
    for (const auto& s : content.health.symptoms) usable += s.canUse;
    // Three usable kinds give 20 + 330 = 350 units. The pivot at the top centre keeps the top edge
    // in place when the layout changes the height, so the list grows and shrinks downwards.
    RectTransform* list = Box(world, "Content", viewport->transform(), {0, 1}, {1, 1}, {0, 0},
                               {0, 20 + 110.0f * static_cast<float>(usable)}, {0.5f, 1});
    int row = 0;
    // The row number advances only for usable kinds, so a skipped one leaves no hole: with the
    // second of four unusable, the others get rows 0, 1 and 2.
    for (const auto& s : content.health.symptoms)
        if (s.canUse) SymptomEntry(world, content, list->transform(), s, row++);
    // The screens show only some entries: the shown ones close up and the list scrolls over them.
    auto* rows = list->gameObject()->AddComponent<FlowLayout>();
    rows->column = true;
    // The height follows the entries on show, replacing the one computed above for the full list.
    rows->fitHeight = true;
    // Padding and spacing of 10 match the placement in SymptomEntry: 100 for an entry plus 10
    // between gives the same step of 110. Change these numbers together.
    rows->padding = 10;
    rows->spacing = {0, 10};
    scroll->content = list;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    return scroll;
}

// Builds two separate things for one StartScreen component: the full-screen day title, and the
// window that presents new symptoms. Both start hidden.
StartScreen* BuildStartScreen(World& world, const GameContent& content, Transform* canvas) {
    GameObject* holder = Stretch(world, "StartScreen", canvas)->gameObject();
    auto* start = holder->AddComponent<StartScreen>();
    Image* cover = Panel(world, "Content", holder->transform(), TITLE_BACK, {0, 0}, {1, 1});
    RectTransform* title = Stretch(world, "Title", cover->transform());
    auto* group = title->gameObject()->AddComponent<CanvasGroup>();
    // The group sits on the title's own box and not on the cover, so changing it affects the text
    // and leaves the background alone.
    start->textCanvas = group;
    start->dayText = Label(world, "DayText", title->transform(), Loc(content, "day") + " 1", TITLE_SIZE,
                           TextAnchor::MiddleCenter, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 200}, ACCENT);
    cover->gameObject()->SetActive(false);
    start->content = cover->gameObject();
    start->sound = content.Sound("day_start");

    // The window hangs under its own safe area on the canvas, outside the start screen's holder.
    // Hiding the day title therefore does not hide it, and it has to be switched on and off by
    // itself.
    Image* window =
        Panel(world, "NewSymptomsWindow", SafeArea(world, "NewSymptomsSafeArea", canvas)->transform(), DARK,
              {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {WINDOW_WIDTH, 880});
    Appearing(window->GetRectTransform());
    Localized(Label(world, "Header", window->transform(), Loc(content, "newSymptoms"), HEADING_SIZE,
                    TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -60}, {0, 90}, ACCENT),
              "newSymptoms");
    // The list is 880 - 300 = 580 tall and lowered by 10, which leaves 160 above it for the header
    // and 140 below for the close button.
    ScrollRect* scroll = SymptomList(world, content, window->transform(), {0, 0}, {1, 1}, {0, -10}, {-60, -300});
    start->scrollRect = scroll;
    std::vector<UI::SymptomSlot*> slots;
    // Gathers the entries SymptomList has just made, so it must follow that call. The flag takes
    // in inactive ones too; the screen needs the full set to pick from.
    scroll->gameObject()->GetComponentsInChildren<UI::SymptomSlot>(slots, true);
    for (auto* s : slots) start->symptomSlots.emplace_back(s);
    ButtonParts close = MakeButton(world, "CloseButton", window->transform(), WithKey(Loc(content, "close"), "H"),
                                   GOOD, {0.5f, 0}, {0.5f, 0}, {0, 20 + TAP_MIN / 2}, {420, TAP_MIN}, ACTION_SIZE);
    // The key hint is passed as a separate suffix, so a new translation replaces only the word and
    // the hint stays behind it.
    Localized(close.label, "close", "", WithKey("", "H"));
    start->closeNewSymptomsButton = close.button;
    window->gameObject()->SetActive(false);
    start->newSymptomsWindow = window->gameObject();
    return start;
}

// Makes the window and the button that opens it, and hands both to one HelpWindow. The component
// sits on the window panel itself, and the panel is left active here, unlike those of the other
// screens.
UI::HelpWindow* BuildHelpWindow(World& world, const GameContent& content, Transform* canvas) {
    Transform* safe = SafeArea(world, "HelpSafeArea", canvas)->transform();
    // The help control stays on the heads-up display, top right under the upgrades button, where the
    // view shows sky and the bus on every screen shape: the lower corners show the verdict buttons.
    ButtonParts open = MakeButton(world, "HelpButton", safe, Loc(content, "help"), BAR_BUTTON, {1, 1}, {1, 1},
                                  {-HUD_BUTTON_INSET, -HELP_BUTTON_TOP - TAP_MIN / 2},
                                  {HUD_BUTTON_WIDTH, TAP_MIN}, BUTTON_SIZE);
    // A phone keeps this label (a keyboard's names the key, in the help window's own code).
    if (Application::IsMobilePlatform()) Localized(open.label, "help");
    // Centred, as every window: it covers neither the money nor the upgrades button at the top.
    Image* window = Panel(world, "HelpWindow", safe, DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {WINDOW_WIDTH, 860});
    Appearing(window->GetRectTransform());
    auto* help = window->gameObject()->AddComponent<UI::HelpWindow>();
    Localized(Label(world, "Header", window->transform(), Loc(content, "help"), HEADING_SIZE,
                    TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -50}, {0, 80}, ACCENT),
              "help");
    // 860 - 300 = 560 tall and raised by 30: 120 stay free above for the header and 180 below for
    // the close button.
    help->scrollRect = SymptomList(world, content, window->transform(), {0, 0}, {1, 1}, {0, 30}, {-40, -300});
    ButtonParts close = MakeButton(world, "CloseButton", window->transform(), WithKey(Loc(content, "close"), "H"),
                                   MUTED, {0.5f, 0}, {0.5f, 0}, {0, 20 + TAP_MIN / 2}, {420, TAP_MIN}, BUTTON_SIZE);
    Localized(close.label, "close", "", WithKey("", "H"));
    help->closeButton = close.button;
    help->helpButton = open.button;
    help->helpText = open.label;
    return help;
}

// Keeps `panel` in the top band of `area`, clear of the aim point and the verdict buttons.
void KeepToTopBand(RectTransform* area, Image* panel) {
    // At the reference width of 1920 the two corners leave 1920 - 660 - 340 = 920 between them, so
    // the 880 wide rating panel fits with 40 to spare. A wider panel or wider corners would use
    // that up.
    auto* place = area->gameObject()->AddComponent<TopBandPlacement>();
    place->area = area;
    place->panel = panel->GetRectTransform();
    place->leftCorner = HUD_LEFT_WIDTH;
    place->rightCorner = HUD_RIGHT_WIDTH;
    place->cornerHeight = HUD_DEPTH;
    // Called last, once all the fields are set, so the panel has its place before it is first
    // shown.
    place->Place();
}

// Builds the notice with an empty text; the timer component receives the label and the panel and
// is itself handed to the advertising manager later.
InterstitialTimer* BuildInterstitialTimer(World& world, Transform* canvas) {
    RectTransform* area = SafeArea(world, "InterstitialTimer", canvas);
    GameObject* holder = area->gameObject();
    auto* timer = holder->AddComponent<InterstitialTimer>();
    Image* panel =
        Panel(world, "Content", holder->transform(), DARK, {0.5f, 1}, {0.5f, 1}, {0, 0}, {600, 130});
    KeepToTopBand(area, panel);
    Appearing(panel->GetRectTransform());
    panel->raycastTarget = false; // a notice: a finger looking around passes through it
    timer->timer =
        Label(world, "Timer", panel->transform(), "", HEADING_SIZE, TextAnchor::MiddleCenter, {0, 0}, {1, 1});
    // The label covers the whole panel, so it has to let the pointer through as well; switching
    // off only the panel would still leave the text catching it.
    timer->timer->raycastTarget = false;
    panel->gameObject()->SetActive(false);
    timer->content = panel->gameObject();
    return timer;
}

// Builds the rating panel: five star buttons that report their number to the window, and a button
// to put the rating off.
RateUsWindow* BuildRateUsWindow(World& world, const GameContent& content, Transform* canvas) {
    RectTransform* area = SafeArea(world, "RateUsWindow", canvas);
    GameObject* holder = area->gameObject();
    auto* rate = holder->AddComponent<RateUsWindow>();
    // Low enough to sit above the aim point on a landscape screen: the title, the stars and the
    // close button one under the other with little room between.
    Image* panel =
        Panel(world, "Content", holder->transform(), DARK, {0.5f, 1}, {0.5f, 1}, {0, 0}, {880, 400});
    KeepToTopBand(area, panel);
    Appearing(panel->GetRectTransform());
    Localized(Label(world, "Title", panel->transform(), Loc(content, "rateUsTitle"), HEADING_SIZE,
                    TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -50}, {0, 70}, ACCENT),
              "rateUsTitle");
    // The centres run from -300 to 300 in steps of 150, so the third star sits at 0, the middle of
    // the panel.
    for (int i = 0; i < 5; ++i) {
        ButtonParts star = MakeButton(world, "Star" + std::to_string(i + 1), panel->transform(), "", MUTED,
                                      {0.5f, 0.5f}, {0.5f, 0.5f}, {-300 + 150.0f * static_cast<float>(i), 45},
                                      {TAP_MIN, TAP_MIN});
        // The lit face lies over the grey button and is 16 smaller each way, leaving a rim of 8
        // around it. It ignores the pointer so that a star already lit can still be tapped.
        Image* lit = Panel(world, "Lit", star.image->transform(), STAR_LIT, {0, 0}, {1, 1}, {}, {-16, -16});
        lit->raycastTarget = false;
        lit->gameObject()->SetActive(false);
        // Added in order, so stars[i] is the face of star number i + 1, the number its button
        // reports.
        rate->stars.emplace_back(lit->gameObject());
        // The listener holds a Ref and tests it before the call, so a click that comes after the
        // window is gone does nothing.
        Ref<RateUsWindow> target = rate;
        // A separate copy for each pass, so each button keeps its own number from 1 to 5.
        int number = i + 1;
        star.button->onClick.AddListener([target, number] {
            if (target) target->OnStarClick(number);
        });
    }
    ButtonParts close = MakeButton(world, "CloseButton", panel->transform(), Loc(content, "rateUsLater"),
                                   MUTED, {0.5f, 0}, {0.5f, 0}, {0, 15 + TAP_MIN / 2}, {360, TAP_MIN}, BUTTON_SIZE);
    Localized(close.label, "rateUsLater");
    rate->closeButton = close.button;
    panel->gameObject()->SetActive(false);
    rate->content = panel->gameObject();
    return rate;
}

} // namespace

// The callback captures the local `parts` by reference and fills it, so it has to run before
// LoadScene returns; the copy handed back would otherwise be empty. Lambdas that are stored for
// later must not capture `parts` this way.
SceneParts BuildGameScene(World& world, const GameContent& content) {
    SceneParts parts;
    world.LoadScene([&](World& w) {
        // Managers that live across scene loads.
        GameObject* localization = Node(w, "LocalizationManager");
        localization->AddComponent<LocalizationManager>()->terms = content.terms;
        GameObject* soundObject = Node(w, "SoundManager");
        auto* sound = soundObject->AddComponent<SoundManager>();
        auto* music = Node(w, "Music", soundObject->transform())->AddComponent<AudioSource>();
        music->clip = content.Sound(content.scene.musicClip);
        sound->musicSource = music;
        sound->delayBeforeStart = content.scene.musicDelay;
        sound->fadeDuration = content.scene.musicFade;
        // The music starts with the scene (after its delay, then the fade-in), at the player's level.
        auto* musicPlayer = soundObject->AddComponent<MusicPlayer>();
        musicPlayer->volume = content.scene.musicVolume;
        // The player's music volume (the settings) reaches the music here, at once on every change.
        musicPlayer->level = [] { return GameSettings::MusicLevel(); };
        // Only a change of the music volume leads to Apply; the other settings raise the same
        // event and are passed over.
        GameSettings::Changed().AddListener(musicPlayer, [musicPlayer](GameSettings::Setting s) {
            if (s == GameSettings::Setting::MusicVolume) musicPlayer->Apply();
        });

        GameObject* analytics = Node(w, "Analytics");
        analytics->AddComponent<AnalyticManager>();
        analytics->AddComponent<ProgressionAnalytics>();
        analytics->AddComponent<EventAnalytics>();
        analytics->AddComponent<CloudServicesManager>();

        BuildWorld(w, content, parts);
        // The clients' template gets its own shared copy of the health config, so it does not
        // depend on how long `content` lives.
        parts.queue = BuildQueue(w, content.scene,
                                 MakeClientTemplate(std::make_shared<HealthConfig>(content.health), content));

        // The interface.
        GameObject* canvasObject = Node(w, "Canvas");
        canvasObject->AddComponent<RectTransform>();
        auto* canvas = canvasObject->AddComponent<Canvas>();
        // Sizes and offsets in the builders are in units of the reference resolution and are
        // scaled to the real screen, so they are not pixels.
        canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = REFERENCE_RESOLUTION;
        canvas->matchWidthOrHeight = MATCH_WIDTH_OR_HEIGHT;
        parts.canvas = canvasObject;
        Node(w, "EventSystem")->AddComponent<EventSystem>();
        // One window at a time: the keys go to the top one, the pointer is free while one is up.
        GameObject* windows = Node(w, "WindowKeys");
        windows->AddComponent<UI::WindowKeys>();
        // The platform's screens (an advertisement, the consent and rating dialogs) count as windows.
        UI::WindowStack::Register(windows->GetComponent<UI::WindowKeys>(),
                                  {.name = "ServiceScreens",
                                   .isOpen = [] {
                                       return Services::Ads().Overlay() || Services::Ads().ConsentDialog() ||
                                              Services::StoreReview().Dialog();
                                   },
                                   .layer = UI::WindowStack::SERVICE,
                                   .holdsPlayer = false});
        Transform* ui = canvasObject->transform();
        // The money and seat panels share this safe area. The builders below get the bare canvas,
        // because each decides for itself: full-screen covers fill it, while windows make a safe
        // area of their own.
        Transform* hud = SafeArea(w, "HudSafeArea", ui)->transform();
        parts.money = BuildMoney(w, hud);
        parts.seats = BuildSeatPanel(w, hud, content.scene.seatViews);
        // The day's light follows the seats: morning with none filled, afternoon with the last.
        if (auto* day = w.FindFirstObjectOfType<DayLight>())
            day->progress = [seats = parts.seats] {
                // The number of active seats is read afresh on each call, so bought seats count at
                // once: 3 filled of 12 gives 0.25. With no active seat the answer is 0, which also
                // avoids a division by zero. The lambda holds a copy of the seats' Ref because it
                // outlives `parts`.
                const int32_t active = EvacuationSlots::ActiveSlotsCount();
                return seats && active > 0 ? static_cast<float>(seats->curslot) / static_cast<float>(active) : 0.0f;
            };
        UI::HelpWindow* help = BuildHelpWindow(w, content, ui);
        parts.helpWindow = help;
        StartScreen* start = BuildStartScreen(w, content, ui);
        parts.startScreen = start;
        // Needs the money built above. The advertising manager does not exist yet, so
        // finish->adsManager is set further down.
        FinishScreen* finish = BuildFinishScreen(w, content, ui, parts.money.Get(), nullptr);
        parts.finishScreen = finish;
        InterstitialTimer* timer = BuildInterstitialTimer(w, ui);
        RateUsWindow* rateWindow = BuildRateUsWindow(w, content, ui);
        GameObject* loading = BuildLoadingScreen(w, content, ui);
        parts.loadingScreen = loading;
        // The test asks for ActiveInHierarchy, so a cover whose parent is switched off counts as
        // closed. The captured Ref also makes a destroyed cover count as closed.
        UI::WindowStack::Register(loading->GetComponent<Image>(),
                                  {.name = "Loading", .isOpen = [loading = Ref<GameObject>(loading)] {
                                       return loading && loading->ActiveInHierarchy();
                                   },
                                   .holdsPlayer = false});

        // The catalogue, with what it applies purchases to.
        GameObject* upgradesObject = Node(w, "UpgradesManager");
        auto* upgrades = upgradesObject->AddComponent<UpgradesManager>();
        upgrades->allUpgrades = content.upgrades;
        // Purchases act on the money and the seats, so both have to be in `parts` by now.
        upgrades->moneyManager = parts.money;
        upgrades->evacuationSlots = parts.seats;
        parts.upgrades = upgrades;
        // These two screens were built before the manager and receive it here; until this line
        // their pointers are not set.
        start->upgradesManager = upgrades;
        help->upgradesManager = upgrades;

        // Boot: the game manager and the advertising manager share one object.
        GameObject* managers = Node(w, "GameManager");
        auto* ads = managers->AddComponent<AdsMagager>();
        ads->interstitialCd = content.scene.interstitialCooldown;
        // The timer notice was built with the interface and meets its manager here.
        ads->interstitialTimer = timer;
        finish->adsManager = ads;
        parts.ads = ads;
        auto* game = managers->AddComponent<GameManager>();
        // The game manager gets the finished loading and start screens, which is why it comes
        // after the interface.
        game->loadingScreen = loading;
        game->startScreen = start;
        parts.gameManager = game;

        GameObject* rating = Node(w, "RateUs");
        rating->AddComponent<RateUsController>()->rateUsWindow = rateWindow;

        GameObject* retention = Node(w, "Retention");
        // A chain of three: the sessions go to the notifications manager, and that manager goes to
        // the starter, so they are created in this order.
        auto* sessions = retention->AddComponent<PlayerSessions>();
        auto* notifications = retention->AddComponent<MobileNotificationsManager>();
        notifications->playerSessions = sessions;
        retention->AddComponent<NotificationsStarter>()->notificationsManager = notifications;

        // Interaction and player scene parts are added here (see InteractionScene.h / PlayerScene.h).
        BuildPlayerAndWindow(w, content, parts);
        // These last builders receive `parts` with the camera, booth, seats, money and upgrades
        // already filled in. Moving one of them up would hand it empty references.
        BuildInteraction(w, content, parts);
        BuildFirstDayGuide(w, content, parts);
        BuildPauseMenu(w, content, parts);
    });
    return parts;
}
