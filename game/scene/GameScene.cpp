#include "game/scene/GameScene.h"

#include <string>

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
#include "game/checkpoint/EvacuationSlot.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/checkpoint/Gates.h"
#include "game/checkpoint/InfectedSlot.h"
#include "game/checkpoint/QueueManager.h"
#include "game/checkpoint/SurvivorsSlot.h"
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
#include "game/scene/AutoPlayer.h"
#include "game/scene/CheckpointSet.h"
#include "game/scene/ClientTemplate.h"
#include "game/scene/InteractionScene.h"
#include "game/scene/PlayerScene.h"
#include "game/scene/SceneKit.h"
#include "game/scene/ScreenshotDirector.h"
#include "game/ui/HelpWindow.h"
#include "game/ui/InterfaceStyle.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/StartScreen.h"
#include "game/ui/SymptomSlot.h"

using namespace engine;
using namespace scenekit;

namespace {

using namespace InterfaceStyle;

// The results column fits inside the narrowest canvas a phone gives either way up, as the windows do.
const Vector2 RESULTS_COLUMN{WINDOW_WIDTH, 920};

// ---- world ---------------------------------------------------------------------------------

void BuildWorld(World& world, const GameContent& content, SceneParts& parts) {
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
    ApplyLook(content.look, content.Texture(content.look.cloudTexture), sun->AddComponent<Light>());

    // The gate: a bar that the gate component raises and lowers by its local height.
    GameObject* gateRoot = Node(world, "Gate", nullptr, content.scene.gatePosition);
    GameObject* bar = Node(world, "Bar", gateRoot->transform(), {0, 2, 0});
    auto* gates = gateRoot->AddComponent<Gates>();
    gates->gates = bar->transform();
    parts.gates = gates;

    BuildCheckpointSet(world, content, {env->transform(), booth->transform(), gateRoot->transform(), bar->transform()});
}

QueueManager::Route Points(World& world, Transform* parent, const std::string& name,
                           const std::vector<Vector3>& positions) {
    QueueManager::Route route;
    for (size_t i = 0; i < positions.size(); ++i)
        route.emplace_back(Node(world, name + std::to_string(i), parent, positions[i])->transform());
    return route;
}

void BuildQueue(World& world, const GameContent& content, SceneParts& parts) {
    GameObject* go = Node(world, "Queue");
    auto* queue = go->AddComponent<QueueManager>();
    auto health = std::make_shared<HealthConfig>(content.health);
    queue->clientPrefab = MakeClientTemplate(health, content);
    const SceneConfig& s = content.scene;
    queue->spawnPoint = Node(world, "SpawnPoint", go->transform(), s.spawnPoint)->transform();
    queue->walkingPoints = Points(world, go->transform(), "WalkingPoint", s.walkingPoints);
    queue->waitingPoint = Node(world, "WaitingPoint", go->transform(), s.waitingPoint)->transform();
    queue->checkPoint = Node(world, "CheckPoint", go->transform(), s.checkPoint)->transform();
    queue->killPoints = Points(world, go->transform(), "KillPoint", s.killPoints);
    queue->exitPoints = Points(world, go->transform(), "ExitPoint", s.exitPoints);
    parts.queue = queue;
}

// ---- interface -----------------------------------------------------------------------------

void BuildHud(World& world, const GameContent& content, Transform* canvas, SceneParts& parts) {
    // Money, top right.
    Image* moneyPanel = Panel(world, "MoneyPanel", canvas, PANEL, {1, 1}, {1, 1}, {-170, -60}, {300, 80});
    Text* moneyText = Label(world, "MoneyText", moneyPanel->transform(), "$0", LARGE_SIZE,
                            TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {}, {}, GOLD);
    auto* money = moneyPanel->gameObject()->AddComponent<UpgradesSystem::MoneyManager>();
    money->moneyText = moneyText;
    parts.money = money;

    // Seat panel, top left: a counter and one view per seat.
    Image* seatPanel = Panel(world, "SeatPanel", canvas, PANEL, {0, 1}, {0, 1}, {330, -95},
                             {620, 170});
    auto* seats = seatPanel->gameObject()->AddComponent<EvacuationSlots>();
    seats->description = Label(world, "SeatCounter", seatPanel->transform(), "", SMALL_SIZE,
                               TextAnchor::UpperLeft, {0, 1}, {1, 1}, {0, -24}, {-30, 40});
    for (int i = 0; i < content.scene.seatViews; ++i) {
        RectTransform* view = Box(world, "Seat" + std::to_string(i), seatPanel->transform(), {0, 0}, {0, 0},
                                   {62 + 98.0f * static_cast<float>(i), 62}, {88, 88});
        auto* slot = view->gameObject()->AddComponent<EvacuationSlot>();
        Image* empty = Panel(world, "Empty", view->transform(), MUTED, {0, 0}, {1, 1});
        Image* mask = Panel(world, "Mask", view->transform(), PHOTO_FRAME, {0, 0}, {1, 1});
        Image* photo = Panel(world, "Photo", mask->transform(), Color::White(), {0, 0}, {1, 1}, {}, {-6, -6});
        photo->preserveAspect = true;
        mask->gameObject()->SetActive(false);
        slot->emptyImage = empty->gameObject();
        slot->mask = mask->gameObject();
        slot->clientPhoto = photo;
        view->gameObject()->SetActive(false); // the seats show as many views as are active
        seats->slots.emplace_back(slot);
    }
    parts.seats = seats;
}

GameObject* BuildLoadingScreen(World& world, const GameContent& content, Transform* canvas) {
    Image* cover = Panel(world, "LoadingScreen", canvas, LOADING_BACK, {0, 0}, {1, 1});
    Label(world, "Title", cover->transform(), "TOLLVANE", BRAND_SIZE, TextAnchor::MiddleCenter, {0, 0.5f},
          {1, 0.5f}, {0, 80}, {0, 160}, ACCENT);
    Label(world, "Loading", cover->transform(), Loc(content, "loading"), 40, TextAnchor::MiddleCenter, {0, 0.5f},
          {1, 0.5f}, {0, -60}, {0, 60});
    cover->gameObject()->SetActive(false);
    return cover->gameObject();
}

// A list entry for one symptom kind: its picture and name.
void SymptomEntry(World& world, const GameContent& content, Transform* list, const SymptomConfig& s, int row) {
    RectTransform* entry = Box(world, std::string("Symptom_") + SymptomName(s.symptom), list, {0, 1}, {1, 1},
                                {0, -60 - 110.0f * static_cast<float>(row)}, {-20, 100});
    auto* slot = entry->gameObject()->AddComponent<UI::SymptomSlot>();
    slot->symptom = s.symptom;
    Image* bg = Panel(world, "Background", entry->transform(), ROW, {0, 0}, {1, 1});
    std::shared_ptr<Texture2D> picture = s.decal ? s.decal : s.eye ? s.eye : s.nose ? s.nose : s.mouth;
    Image* icon = Panel(world, "Icon", bg->transform(), s.HasSkinColor() ? s.skinColor : Color::White(), {0, 0.5f},
                        {0, 0.5f}, {55, 0}, {84, 84});
    icon->sprite = SpriteOf(picture);
    if (!picture && !s.HasSkinColor()) icon->color = s.symptom == Symptom::fever ? BAD : ACCENT;
    Label(world, "Name", bg->transform(), s.name, BODY_SIZE, TextAnchor::MiddleLeft, {0, 0}, {1, 1}, {70, 0},
          {-160, 0});
    Label(world, "Kind", bg->transform(), s.isSafe ? Loc(content, "harmless") : Loc(content, "dangerous"), 26,
          TextAnchor::MiddleRight, {0, 0}, {1, 1}, {-20, 0}, {-40, 0},
          s.isSafe ? HARMLESS_TEXT : DANGEROUS_TEXT);
}

// A scrolling list of every usable symptom kind; the screens show the entries they need.
ScrollRect* SymptomList(World& world, const GameContent& content, Transform* parent, Vector2 anchorMin,
                        Vector2 anchorMax, Vector2 position, Vector2 size) {
    RectTransform* viewport = Box(world, "Viewport", parent, anchorMin, anchorMax, position, size);
    viewport->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = viewport->gameObject()->AddComponent<ScrollRect>();
    Image* hit = viewport->gameObject()->AddComponent<Image>();
    hit->color = LIST_BACK;
    int usable = 0;
    for (const auto& s : content.health.symptoms) usable += s.canUse;
    RectTransform* list = Box(world, "Content", viewport->transform(), {0, 1}, {1, 1}, {0, 0},
                               {0, 20 + 110.0f * static_cast<float>(usable)}, {0.5f, 1});
    int row = 0;
    for (const auto& s : content.health.symptoms)
        if (s.canUse) SymptomEntry(world, content, list->transform(), s, row++);
    // The screens show only some entries: the shown ones close up and the list scrolls over them.
    auto* rows = list->gameObject()->AddComponent<FlowLayout>();
    rows->column = true;
    rows->fitHeight = true;
    rows->padding = 10;
    rows->spacing = {0, 10};
    scroll->content = list;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    return scroll;
}

StartScreen* BuildStartScreen(World& world, const GameContent& content, Transform* canvas) {
    GameObject* holder = Stretch(world, "StartScreen", canvas)->gameObject();
    auto* start = holder->AddComponent<StartScreen>();
    Image* cover = Panel(world, "Content", holder->transform(), TITLE_BACK, {0, 0}, {1, 1});
    RectTransform* title = Stretch(world, "Title", cover->transform());
    auto* group = title->gameObject()->AddComponent<CanvasGroup>();
    start->textCanvas = group;
    start->dayText = Label(world, "DayText", title->transform(), Loc(content, "day") + " 1", TITLE_SIZE,
                           TextAnchor::MiddleCenter, {0, 0.5f}, {1, 0.5f}, {0, 0}, {0, 200}, ACCENT);
    cover->gameObject()->SetActive(false);
    start->content = cover->gameObject();
    start->sound = content.Sound("day_start");

    Image* window = Panel(world, "NewSymptomsWindow", canvas, DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                          {WINDOW_WIDTH, 880});
    Label(world, "Header", window->transform(), Loc(content, "newSymptoms"), 56, TextAnchor::MiddleCenter, {0, 1},
          {1, 1}, {0, -60}, {0, 90}, ACCENT);
    ScrollRect* scroll = SymptomList(world, content, window->transform(), {0, 0}, {1, 1}, {0, -10}, {-60, -300});
    start->scrollRect = scroll;
    std::vector<UI::SymptomSlot*> slots;
    scroll->gameObject()->GetComponentsInChildren<UI::SymptomSlot>(slots, true);
    for (auto* s : slots) start->symptomSlots.emplace_back(s);
    ButtonParts close = MakeButton(world, "CloseButton", window->transform(), Loc(content, "close") + " (H)", GOOD,
                                   {0.5f, 0}, {0.5f, 0}, {0, 80}, {420, 100}, 40);
    start->closeNewSymptomsButton = close.button;
    window->gameObject()->SetActive(false);
    start->newSymptomsWindow = window->gameObject();
    return start;
}

UI::HelpWindow* BuildHelpWindow(World& world, const GameContent& content, Transform* canvas) {
    Image* window = Panel(world, "HelpWindow", canvas, DARK, {1, 0.5f}, {1, 0.5f}, {-420, -40}, {780, 860});
    auto* group = window->gameObject()->AddComponent<CanvasGroup>();
    auto* help = window->gameObject()->AddComponent<UI::HelpWindow>();
    help->canvasGroup = group;
    Label(world, "Header", window->transform(), Loc(content, "help"), HEADING_SIZE, TextAnchor::MiddleCenter,
          {0, 1}, {1, 1}, {0, -50}, {0, 80}, ACCENT);
    help->scrollRect = SymptomList(world, content, window->transform(), {0, 0}, {1, 1}, {0, -40}, {-40, -140});
    help->helpText = Label(world, "HelpHint", canvas, "H - " + Loc(content, "help"), SMALL_SIZE,
                           TextAnchor::LowerRight, {1, 0}, {1, 0}, {-160, 40}, {300, 50});
    return help;
}

// Stage 1's tiles, in the results column: the survivors tile, then the infected tiles four to a row
// (a fifth only shows when there is no survivors tile).
constexpr float TILE_HEIGHT = 250;
constexpr float TILE_ROW_Y = 100;
constexpr float TILE_ROW_STEP = 270;
constexpr float INFECTED_TILE_WIDTH = 150;
constexpr Vector2 TILE_SPACING{16, 20};

SurvivorsSlot* BuildSurvivorsTile(World& world, Transform* parent) {
    RectTransform* tile = Box(world, "SurvivorsSlot", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {190, TILE_HEIGHT});
    auto* slot = tile->gameObject()->AddComponent<SurvivorsSlot>();
    Image* content = Panel(world, "Content", tile->transform(), GOOD, {0, 0}, {1, 1});
    slot->content = content->transform();
    Label(world, "Caption", content->transform(), "Survivors", SMALL_SIZE, TextAnchor::UpperCenter, {0, 1},
          {1, 1}, {0, -30}, {0, 50});
    slot->survivorsCount = Label(world, "Count", content->transform(), "0", COUNT_SIZE,
                                 TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, -20}, {});
    return slot;
}

InfectedSlot* BuildInfectedTile(World& world, Transform* parent, int index) {
    RectTransform* tile = Box(world, "InfectedSlot" + std::to_string(index), parent, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {}, {INFECTED_TILE_WIDTH, TILE_HEIGHT});
    auto* slot = tile->gameObject()->AddComponent<InfectedSlot>();
    Image* content = Panel(world, "Content", tile->transform(), BAD, {0, 0}, {1, 1});
    slot->content = content->transform();
    Image* photo = Panel(world, "Photo", content->transform(), Color::White(), {0.5f, 1}, {0.5f, 1}, {0, -75}, {130, 130});
    photo->preserveAspect = true;
    slot->photo = photo;
    slot->symptomes = Label(world, "Symptoms", content->transform(), "", 20, TextAnchor::UpperCenter, {0, 0}, {1, 0},
                            {0, 55}, {-10, 100});
    tile->gameObject()->SetActive(false);
    return slot;
}

// One line of the reward stage: its object, the count text and the money text.
struct RewardRow {
    GameObject* row;
    Text* count;
    Text* money;
};
RewardRow MakeRewardRow(World& world, Transform* parent, const std::string& name, int index, Color color) {
    Image* row = Panel(world, name, parent, ROW, {0.5f, 1}, {0.5f, 1},
                       {0, -180 - 86.0f * static_cast<float>(index)}, {860, 76});
    Text* count = Label(world, "Count", row->transform(), "", BODY_SIZE, TextAnchor::MiddleLeft, {0, 0},
                        {1, 1}, {30, 0}, {-60, 0});
    Text* money = Label(world, "Money", row->transform(), "", BUTTON_SIZE, TextAnchor::MiddleRight, {0, 0},
                        {1, 1}, {-30, 0}, {-60, 0}, color);
    row->gameObject()->SetActive(false);
    return {row->gameObject(), count, money};
}

FinishScreen* BuildFinishScreen(World& world, const GameContent& content, Transform* canvas, SceneParts& parts) {
    GameObject* holder = Stretch(world, "FinishScreen", canvas)->gameObject();
    auto* finish = holder->AddComponent<FinishScreen>();
    const SceneConfig& s = content.scene;
    finish->survivorsSavedRewardSize = s.survivorSavedReward;
    finish->survivorsKilledPenaltySize = s.survivorKilledPenalty;
    finish->infectedPassedPenaltySize = s.infectedPassedPenalty;
    finish->infectedKilledRewardSize = s.infectedKilledReward;
    finish->watchADRewardSize = s.watchAdReward;
    finish->sound = content.Sound("results_open");
    finish->moneyManager = parts.money;

    Image* screen = Panel(world, "Content", holder->transform(), DARK, {0, 0}, {1, 1});
    finish->content = screen->gameObject();
    // Every stage lays out in one centred column: the title at its top, the continue buttons at its
    // foot, so they stay together on a tall screen.
    RectTransform* column =
        Box(world, "Column", screen->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, RESULTS_COLUMN);
    finish->results = Label(world, "Results", column->transform(), Loc(content, "dayResults"), HEADLINE_SIZE,
                            TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -55}, {0, 100}, ACCENT);
    ButtonParts next = MakeButton(world, "ContinueButton", column->transform(), Loc(content, "continue"), GOOD,
                                  {0.5f, 0}, {0.5f, 0}, {0, 65}, {460, 110}, 42);
    finish->continueButton = next.button;
    finish->continueButtonText = next.label;

    // First stage: survivors and the infected let in.
    RectTransform* first = Stretch(world, "FirstScreen", column->transform());
    finish->firstScreen = first->gameObject();
    finish->description = Label(world, "Description", first->transform(), "", LARGE_SIZE,
                                TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -150}, {0, 70});
    // The tiles shown sit in centred rows, whichever of them the day brings.
    RectTransform* tiles = Box(world, "Tiles", first->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                               {0, TILE_ROW_Y + TILE_HEIGHT / 2}, {860, 2 * TILE_ROW_STEP}, {0.5f, 1});
    tiles->gameObject()->AddComponent<FlowLayout>()->spacing = TILE_SPACING;
    finish->survivorsSlot = BuildSurvivorsTile(world, tiles->transform());
    for (int i = 0; i < FinishScreen::MAX_TILES; ++i)
        finish->infectedSlots.emplace_back(BuildInfectedTile(world, tiles->transform(), i));
    first->gameObject()->SetActive(false);

    // Second stage: who was killed.
    RectTransform* second = Stretch(world, "SecondScreen", column->transform());
    finish->secondScreen = second->gameObject();
    Image* infectedKilled = Panel(world, "InfectedKilledSlot", second->transform(), BAD, {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {-210, 20}, {380, 300});
    finish->infectedKilledSlot = infectedKilled->gameObject();
    Label(world, "Caption", infectedKilled->transform(), Loc(content, "infectedKilled"), BODY_SIZE,
          TextAnchor::UpperCenter, {0, 1}, {1, 1}, {0, -40}, {0, 60});
    finish->infectedKilled = Label(world, "Text", infectedKilled->transform(), "", 64, TextAnchor::MiddleCenter,
                                   {0, 0}, {1, 1}, {0, -20}, {});
    Image* clearKilled = Panel(world, "ClearKilledSlot", second->transform(), MUTED, {0.5f, 0.5f}, {0.5f, 0.5f},
                               {210, 20}, {380, 300});
    finish->clearKilledSlot = clearKilled->gameObject();
    Label(world, "Caption", clearKilled->transform(), Loc(content, "healthyKilled"), BODY_SIZE,
          TextAnchor::UpperCenter, {0, 1}, {1, 1}, {0, -40}, {0, 60});
    finish->clearKilled = Label(world, "Text", clearKilled->transform(), "", 64, TextAnchor::MiddleCenter, {0, 0},
                                {1, 1}, {0, -20}, {});
    infectedKilled->gameObject()->SetActive(false);
    clearKilled->gameObject()->SetActive(false);
    second->gameObject()->SetActive(false);

    // Third stage: the money.
    RectTransform* reward = Stretch(world, "RewardScreen", column->transform());
    finish->rewardScreen = reward->gameObject();
    RewardRow saved = MakeRewardRow(world, reward->transform(), "SurvivorsSavedReward", 0, GOOD);
    RewardRow killed = MakeRewardRow(world, reward->transform(), "SurvivorsKilledReward", 1, BAD);
    RewardRow passed = MakeRewardRow(world, reward->transform(), "InfectedPassedReward", 2, BAD);
    RewardRow infectedRow = MakeRewardRow(world, reward->transform(), "InfectedKilledReward", 3, GOOD);
    finish->survivorsSavedReward = saved.row;
    finish->survivorsSavedText = saved.count;
    finish->survivorsSavedMoneyText = saved.money;
    finish->survivorsKilledReward = killed.row;
    finish->survivorsKilledText = killed.count;
    finish->survivorsKilledMoneyText = killed.money;
    finish->infectedPassedReward = passed.row;
    finish->infectedPassedText = passed.count;
    finish->infectedPassedMoneyText = passed.money;
    finish->infectedKilledReward = infectedRow.row;
    finish->infectedKilledText = infectedRow.count;
    finish->infectedKilledMoneyText = infectedRow.money;
    Image* total = Panel(world, "RewardSlot", reward->transform(), REWARD_BACK, {0.5f, 1}, {0.5f, 1},
                         {0, -560}, {860, 100});
    finish->rewardSlot = total->gameObject();
    finish->rewardText = Label(world, "RewardText", total->transform(), "", HEADING_SIZE,
                               TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {}, {}, GOLD);
    total->gameObject()->SetActive(false);
    ButtonParts watch = MakeButton(world, "WatchADButton", reward->transform(), Loc(content, "watchAd"),
                                   ACCENT, {0.5f, 0}, {0.5f, 0}, {-220, 65}, {410, 110}, BUTTON_SIZE);
    finish->watchADButton = watch.button;
    finish->watchADButtonText = watch.label;
    watch.button->gameObject()->SetActive(false);
    ButtonParts last =
        MakeButton(world, "LastContinueButton", reward->transform(), "R - " + Loc(content, "continue"), GOOD,
                   {0.5f, 0}, {0.5f, 0}, {220, 65}, {410, 110}, BUTTON_SIZE);
    finish->lastContinueButton = last.button;
    finish->lastContinueText = last.label;
    last.button->gameObject()->SetActive(false);
    reward->gameObject()->SetActive(false);

    screen->gameObject()->SetActive(false);
    parts.finishScreen = finish;
    return finish;
}

InterstitialTimer* BuildInterstitialTimer(World& world, Transform* canvas) {
    GameObject* holder = Stretch(world, "InterstitialTimer", canvas)->gameObject();
    auto* timer = holder->AddComponent<InterstitialTimer>();
    Image* panel = Panel(world, "Content", holder->transform(), DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                         {WINDOW_WIDTH, 180});
    timer->timer =
        Label(world, "Timer", panel->transform(), "", HEADING_SIZE, TextAnchor::MiddleCenter, {0, 0}, {1, 1});
    panel->gameObject()->SetActive(false);
    timer->content = panel->gameObject();
    return timer;
}

RateUsWindow* BuildRateUsWindow(World& world, const GameContent& content, Transform* canvas) {
    GameObject* holder = Stretch(world, "RateUsWindow", canvas)->gameObject();
    auto* rate = holder->AddComponent<RateUsWindow>();
    Image* panel = Panel(world, "Content", holder->transform(), DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                         {WINDOW_WIDTH, 520});
    Label(world, "Title", panel->transform(), Loc(content, "rateUsTitle"), HEADING_SIZE,
          TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -80}, {0, 100}, ACCENT);
    for (int i = 0; i < 5; ++i) {
        ButtonParts star = MakeButton(world, "Star" + std::to_string(i + 1), panel->transform(), "", MUTED,
                                      {0.5f, 0.5f}, {0.5f, 0.5f}, {-280 + 140.0f * static_cast<float>(i), 0}, {110, 110});
        Image* lit = Panel(world, "Lit", star.image->transform(), STAR_LIT, {0, 0}, {1, 1}, {}, {-16, -16});
        lit->raycastTarget = false;
        lit->gameObject()->SetActive(false);
        rate->stars.emplace_back(lit->gameObject());
        Ref<RateUsWindow> target = rate;
        int number = i + 1;
        star.button->onClick.AddListener([target, number] {
            if (target) target->OnStarClick(number);
        });
    }
    ButtonParts close = MakeButton(world, "CloseButton", panel->transform(), Loc(content, "rateUsLater"),
                                   MUTED, {0.5f, 0}, {0.5f, 0}, {0, 80}, {360, 90}, BUTTON_SIZE);
    rate->closeButton = close.button;
    panel->gameObject()->SetActive(false);
    rate->content = panel->gameObject();
    return rate;
}

} // namespace

SceneParts BuildGameScene(World& world, const GameContent& content, const SceneOptions& options) {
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

        GameObject* analytics = Node(w, "Analytics");
        analytics->AddComponent<AnalyticManager>();
        analytics->AddComponent<ProgressionAnalytics>();
        analytics->AddComponent<EventAnalytics>();
        analytics->AddComponent<CloudServicesManager>();

        BuildWorld(w, content, parts);
        BuildQueue(w, content, parts);

        // The interface.
        GameObject* canvasObject = Node(w, "Canvas");
        canvasObject->AddComponent<RectTransform>();
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = REFERENCE_RESOLUTION;
        canvas->matchWidthOrHeight = MATCH_WIDTH_OR_HEIGHT;
        parts.canvas = canvasObject;
        Node(w, "EventSystem")->AddComponent<EventSystem>();
        Transform* ui = canvasObject->transform();
        BuildHud(w, content, ui, parts);
        UI::HelpWindow* help = BuildHelpWindow(w, content, ui);
        parts.helpWindow = help;
        StartScreen* start = BuildStartScreen(w, content, ui);
        parts.startScreen = start;
        FinishScreen* finish = BuildFinishScreen(w, content, ui, parts);
        InterstitialTimer* timer = BuildInterstitialTimer(w, ui);
        RateUsWindow* rateWindow = BuildRateUsWindow(w, content, ui);
        GameObject* loading = BuildLoadingScreen(w, content, ui);
        parts.loadingScreen = loading;

        // The catalogue, with what it applies purchases to.
        GameObject* upgradesObject = Node(w, "UpgradesManager");
        auto* upgrades = upgradesObject->AddComponent<UpgradesManager>();
        upgrades->allUpgrades = content.upgrades;
        upgrades->moneyManager = parts.money;
        upgrades->evacuationSlots = parts.seats;
        parts.upgrades = upgrades;
        start->upgradesManager = upgrades;
        help->upgradesManager = upgrades;

        // Boot: the game manager and the advertising manager share one object.
        GameObject* managers = Node(w, "GameManager");
        auto* ads = managers->AddComponent<AdsMagager>();
        ads->interstitialCd = content.scene.interstitialCooldown;
        ads->interstitialTimer = timer;
        finish->adsManager = ads;
        parts.ads = ads;
        auto* game = managers->AddComponent<GameManager>();
        game->loadingScreen = loading;
        game->startScreen = start;
        parts.gameManager = game;

        GameObject* rating = Node(w, "RateUs");
        rating->AddComponent<RateUsController>()->rateUsWindow = rateWindow;

        GameObject* retention = Node(w, "Retention");
        auto* sessions = retention->AddComponent<PlayerSessions>();
        auto* notifications = retention->AddComponent<MobileNotificationsManager>();
        notifications->playerSessions = sessions;
        retention->AddComponent<NotificationsStarter>()->notificationsManager = notifications;

        // Interaction and player scene parts are added here (see InteractionScene.h / PlayerScene.h).
        BuildPlayerAndWindow(w, content, parts);
        BuildInteraction(w, content, parts);

        if (!options.screenshotDir.empty()) {
            auto* director = Node(w, "ScreenshotDirector")->AddComponent<ScreenshotDirector>();
            director->parts = parts;
            director->folder = options.screenshotDir;
        }
        if (options.autoplay) Node(w, "AutoPlayer")->AddComponent<AutoPlayer>()->parts = parts;
    });
    return parts;
}
