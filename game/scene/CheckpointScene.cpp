/*
 * Builds the working objects of the checkpoint: the queue, the gate, the money display, the seat
 * panel and the day results screen. Each builder creates its nodes, adds the component that runs
 * them and stores pointers to the parts in that component's fields, so dropping an assignment
 * leaves the component without that part. The results screen is handed the money manager, which
 * ties the two together. Parts that show only at times, such as tiles, reward rows and whole
 * stages, are built once and left inactive.
 */
#include "game/scene/CheckpointScene.h"

#include <string>
#include <utility>

#include "engine/ui/FlowLayout.h"
#include "game/checkpoint/EvacuationSlot.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/checkpoint/Gates.h"
#include "game/checkpoint/InfectedSlot.h"
#include "game/checkpoint/QueueManager.h"
#include "game/checkpoint/SurvivorsSlot.h"
#include "game/economy/MoneyCounter.h"
#include "game/economy/MoneyManager.h"
#include "game/scene/SceneKit.h"
#include "game/ui/InterfaceStyle.h"

using namespace engine;
using namespace scenekit;
using namespace InterfaceStyle;

namespace {

// Makes one node per position under `parent`, named by its index ("KillPoint0", "KillPoint1"), and
// returns their transforms in the order of `positions`. That order is the order of the route; an
// empty list gives an empty route.
QueueManager::Route Points(World& world, Transform* parent, const std::string& name,
                           const std::vector<Vector3>& positions) {
    QueueManager::Route route;
    for (size_t i = 0; i < positions.size(); ++i)
        route.emplace_back(Node(world, name + std::to_string(i), parent, positions[i])->transform());
    return route;
}

} // namespace

QueueManager* BuildQueue(World& world, const SceneConfig& s, Prefab clientPrefab) {
    GameObject* go = Node(world, "Queue");
    auto* queue = go->AddComponent<QueueManager>();
    // The prefab came in by value, so it is moved on into the component; `clientPrefab` must not
    // be used below this line.
    queue->clientPrefab = std::move(clientPrefab);
    queue->spawnPoint = Node(world, "SpawnPoint", go->transform(), s.spawnPoint)->transform();
    queue->walkingPoints = Points(world, go->transform(), "WalkingPoint", s.walkingPoints);
    queue->waitingPoint = Node(world, "WaitingPoint", go->transform(), s.waitingPoint)->transform();
    queue->checkPoint = Node(world, "CheckPoint", go->transform(), s.checkPoint)->transform();
    queue->killPoints = Points(world, go->transform(), "KillPoint", s.killPoints);
    queue->exitPoints = Points(world, go->transform(), "ExitPoint", s.exitPoints);
    return queue;
}

// The component sits on the root but is given the bar's transform, so the root stays put while the
// bar moves. Whatever should ride with the bar has to hang from "Bar", and whatever stands still
// from the root.
Gates* BuildGate(World& world, Vector3 position) {
    GameObject* gateRoot = Node(world, "Gate", nullptr, position);
    GameObject* bar = Node(world, "Bar", gateRoot->transform(), {0, 2, 0});
    auto* gates = gateRoot->AddComponent<Gates>();
    gates->gates = bar->transform();
    return gates;
}

// ---- interface -----------------------------------------------------------------------------

UpgradesSystem::MoneyManager* BuildMoney(World& world, Transform* canvas) {
    // Anchored to the top right corner: a centre 170 in and 60 down with a size of 300 by 80
    // leaves a margin of 20 at both edges.
    Image* moneyPanel = Panel(world, "MoneyPanel", canvas, PANEL, {1, 1}, {1, 1}, {-170, -60}, {300, 80});
    Text* moneyText = Label(world, "MoneyText", moneyPanel->transform(), "$0", LARGE_SIZE,
                            TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {}, {}, GOLD);
    auto* money = moneyPanel->gameObject()->AddComponent<UpgradesSystem::MoneyManager>();
    money->moneyText = moneyText;
    // Manager and counter hold the same text object, and the manager holds the counter as well.
    // The rest colour repeats the one the label was created with, so the two have to change
    // together.
    auto* counter = moneyPanel->gameObject()->AddComponent<UpgradesSystem::MoneyCounter>();
    counter->text = moneyText;
    counter->restColor = GOLD;
    money->counter = counter;
    return money;
}

// The views are made from left to right, so an index in `slots` matches the place on the panel and
// the number in the object's name.
EvacuationSlots* BuildSeatPanel(World& world, Transform* canvas, int seatViews) {
    Image* seatPanel = Panel(world, "SeatPanel", canvas, PANEL, {0, 1}, {0, 1}, {330, -95}, {620, 170});
    auto* seats = seatPanel->gameObject()->AddComponent<EvacuationSlots>();
    seats->description = Label(world, "SeatCounter", seatPanel->transform(), "", SMALL_SIZE,
                               TextAnchor::UpperLeft, {0, 1}, {1, 1}, {0, -24}, {-30, 40});
    for (int i = 0; i < seatViews; ++i) {
        // Views are 88 wide at a step of 98, which leaves gaps of 10. The sixth is centred at 62 +
        // 98 * 5 = 552 and ends at 596, inside the panel's 620; a seventh would be centred at 650,
        // outside it.
        RectTransform* view = Box(world, "Seat" + std::to_string(i), seatPanel->transform(), {0, 0}, {0, 0},
                                  {62 + 98.0f * static_cast<float>(i), 62}, {88, 88});
        auto* slot = view->gameObject()->AddComponent<EvacuationSlot>();
        Image* empty = Panel(world, "Empty", view->transform(), MUTED, {0, 0}, {1, 1});
        Image* mask = Panel(world, "Mask", view->transform(), PHOTO_FRAME, {0, 0}, {1, 1});
        // Stretched over the frame but 6 smaller each way, so a border of 3 in the frame's colour
        // stays visible round the photo.
        Image* photo = Panel(world, "Photo", mask->transform(), Color::White(), {0, 0}, {1, 1}, {}, {-6, -6});
        photo->preserveAspect = true;
        // A seat starts out empty: the mask is off, and the photo under it with it, while the
        // empty image stays on.
        mask->gameObject()->SetActive(false);
        slot->emptyImage = empty->gameObject();
        slot->mask = mask->gameObject();
        slot->clientPhoto = photo;
        view->gameObject()->SetActive(false); // the seats show as many views as are active
        seats->slots.emplace_back(slot);
    }
    return seats;
}

namespace {

// The results column fits inside the narrowest canvas a phone gives either way up, as the windows do.
const Vector2 RESULTS_COLUMN{WINDOW_WIDTH, 920};

// Stage 1's tiles, in the results column: the survivors tile, then the infected tiles four to a row
// (a fifth only shows when there is no survivors tile).
constexpr float TILE_HEIGHT = 250;
// Centre height of the first row above the middle of the column. The tiles box adds half a tile to
// get its top edge: 100 + 125 = 225.
constexpr float TILE_ROW_Y = 100;
// One tile height plus the vertical spacing, 250 + 20; it has to follow when either of those
// changes.
constexpr float TILE_ROW_STEP = 270;
// Four infected tiles beside the survivors tile take 4 * 150 + 190 + 4 * 16 = 854 of the tiles
// box's 860. With only 6 to spare, tiles 2 wider would push the fourth into the next row.
constexpr float INFECTED_TILE_WIDTH = 150;
constexpr Vector2 TILE_SPACING{16, 20};

// The position is left at zero because the flow layout on the parent places the tile.
SurvivorsSlot* BuildSurvivorsTile(World& world, Transform* parent) {
    RectTransform* tile =
        Box(world, "SurvivorsSlot", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {190, TILE_HEIGHT});
    auto* slot = tile->gameObject()->AddComponent<SurvivorsSlot>();
    Image* content = Panel(world, "Content", tile->transform(), GOOD, {0, 0}, {1, 1});
    slot->content = content->transform();
    // This builder is given no game content to look the text up in, so the label starts with a
    // literal and is tied to its key.
    Localized(Label(world, "Caption", content->transform(), "Survivors", SMALL_SIZE, TextAnchor::UpperCenter,
                    {0, 1}, {1, 1}, {0, -30}, {0, 50}),
              "survivors");
    slot->survivorsCount = Label(world, "Count", content->transform(), "0", FIGURE_LARGE_SIZE,
                                 TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, -20}, {});
    // Shown by the results screen on a day that let healthy clients in, like the infected tiles.
    tile->gameObject()->SetActive(false);
    return slot;
}

// The photo takes 10 to 140 from the top and the symptoms the lowest 5 to 105, which leaves 5
// between them in a tile 250 high.
InfectedSlot* BuildInfectedTile(World& world, Transform* parent, int index) {
    RectTransform* tile = Box(world, "InfectedSlot" + std::to_string(index), parent, {0.5f, 0.5f},
                              {0.5f, 0.5f}, {}, {INFECTED_TILE_WIDTH, TILE_HEIGHT});
    auto* slot = tile->gameObject()->AddComponent<InfectedSlot>();
    Image* content = Panel(world, "Content", tile->transform(), BAD, {0, 0}, {1, 1});
    slot->content = content->transform();
    Image* photo = Panel(world, "Photo", content->transform(), Color::White(), {0.5f, 1}, {0.5f, 1}, {0, -75},
                         {130, 130});
    photo->preserveAspect = true;
    slot->photo = photo;
    slot->symptomes = Label(world, "Symptoms", content->transform(), "", FINE_SIZE, TextAnchor::UpperCenter, {0, 0},
                            {1, 0}, {0, 55}, {-10, 100});
    tile->gameObject()->SetActive(false);
    return slot;
}

// One line of the reward stage: its object, the count text and the money text.
struct RewardRow {
    GameObject* row;
    Text* count;
    Text* money;
};
// Rows are 76 high at a step of 86, so 10 stays free between them: index 0 is centred 180 below
// the parent's top, index 3 at 180 + 258 = 438. Both texts span the row and are kept apart by
// their alignment alone.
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

} // namespace

// The component lives on the holder, which stays active, while everything visible is under the
// "Content" child that is switched off at the end. On the hidden object itself the component would
// be inactive too.
FinishScreen* BuildFinishScreen(World& world, const GameContent& content, Transform* canvas,
                                UpgradesSystem::MoneyManager* money, AdsMagager* ads) {
    GameObject* holder = Stretch(world, "FinishScreen", canvas)->gameObject();
    auto* finish = holder->AddComponent<FinishScreen>();
    const SceneConfig& s = content.scene;
    // Rewards and penalties are passed on as the config has them, with no change of sign here.
    finish->survivorsSavedRewardSize = s.survivorSavedReward;
    finish->survivorsKilledPenaltySize = s.survivorKilledPenalty;
    finish->infectedPassedPenaltySize = s.infectedPassedPenalty;
    finish->infectedKilledRewardSize = s.infectedKilledReward;
    finish->watchADRewardSize = s.watchAdReward;
    finish->sound = content.Sound("results_open");
    finish->moneyManager = money;
    finish->adsManager = ads;

    Image* screen = Flat(Panel(world, "Content", holder->transform(), DARK, {0, 0}, {1, 1}));
    finish->content = screen->gameObject();
    // Every stage lays out in one centred column: the title at its top, the continue buttons at its
    // foot, so they stay together on a tall screen.
    RectTransform* column =
        Box(world, "Column", SafeArea(world, "SafeArea", screen->transform())->transform(), {0.5f, 0.5f},
            {0.5f, 0.5f}, {0, 0}, RESULTS_COLUMN);
    finish->results = Label(world, "Results", column->transform(), Loc(content, "dayResults"), HEADLINE_SIZE,
                            TextAnchor::MiddleCenter, {0, 1}, {1, 1}, {0, -55}, {0, 100}, ACCENT);
    // Belongs to the column and not to a stage, so switching stages leaves it standing. It is 460
    // wide in the middle of the strip where the reward stage has its own two buttons, so it would
    // overlap them if all were shown at once.
    ButtonParts next = MakeButton(world, "ContinueButton", column->transform(), Loc(content, "continue"),
                                  GOOD, {0.5f, 0}, {0.5f, 0}, {0, 10 + TAP_MIN / 2}, {460, TAP_MIN}, ACTION_SIZE);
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
    // Created before the infected tiles, which makes it the first child of the flow.
    finish->survivorsSlot = BuildSurvivorsTile(world, tiles->transform());
    for (int i = 0; i < FinishScreen::MAX_TILES; ++i)
        finish->infectedSlots.emplace_back(BuildInfectedTile(world, tiles->transform(), i));
    first->gameObject()->SetActive(false);

    // Second stage: who was killed.
    RectTransform* second = Stretch(world, "SecondScreen", column->transform());
    finish->secondScreen = second->gameObject();
    // The two slots stand side by side: centres 210 either side of the middle and widths of 380
    // leave a gap of 40.
    Image* infectedKilled = Panel(world, "InfectedKilledSlot", second->transform(), BAD, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {-210, 20}, {380, 300});
    finish->infectedKilledSlot = infectedKilled->gameObject();
    Localized(Label(world, "Caption", infectedKilled->transform(), Loc(content, "infectedKilled"), BODY_SIZE,
                    TextAnchor::UpperCenter, {0, 1}, {1, 1}, {0, -40}, {0, 60}),
              "infectedKilled");
    finish->infectedKilled = Label(world, "Text", infectedKilled->transform(), "", FIGURE_SIZE,
                                   TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, -20}, {});
    Image* clearKilled = Panel(world, "ClearKilledSlot", second->transform(), MUTED, {0.5f, 0.5f},
                               {0.5f, 0.5f}, {210, 20}, {380, 300});
    finish->clearKilledSlot = clearKilled->gameObject();
    Localized(Label(world, "Caption", clearKilled->transform(), Loc(content, "healthyKilled"), BODY_SIZE,
                    TextAnchor::UpperCenter, {0, 1}, {1, 1}, {0, -40}, {0, 60}),
              "healthyKilled");
    finish->clearKilled = Label(world, "Text", clearKilled->transform(), "", FIGURE_SIZE, TextAnchor::MiddleCenter,
                                {0, 0}, {1, 1}, {0, -20}, {});
    // Slots and stage are hidden separately, so turning the stage on shows neither slot until its
    // own object is turned on too.
    infectedKilled->gameObject()->SetActive(false);
    clearKilled->gameObject()->SetActive(false);
    second->gameObject()->SetActive(false);

    // Third stage: the money.
    RectTransform* reward = Stretch(world, "RewardScreen", column->transform());
    finish->rewardScreen = reward->gameObject();
    // Rows have fixed places by index and no layout is added to close the gaps, so a hidden row
    // leaves its place empty. `killed` is the row for survivors killed, a penalty; the infected
    // killed are in `infectedRow`, a reward.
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
    // The fourth row ends at 438 + 38 = 476 from the top. This panel spans 510 to 610, and the
    // note about cancelled pay below it 625 to 705.
    Image* total = Panel(world, "RewardSlot", reward->transform(), REWARD_BACK, {0.5f, 1}, {0.5f, 1},
                         {0, -560}, {860, 100});
    finish->rewardSlot = total->gameObject();
    finish->rewardText = Label(world, "RewardText", total->transform(), "", HEADING_SIZE,
                               TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {}, {}, GOLD);
    total->gameObject()->SetActive(false);
    Text* cancelled = Label(world, "SurvivorsPayCancelled", reward->transform(), "", SMALL_SIZE,
                            TextAnchor::MiddleCenter, {0.5f, 1}, {0.5f, 1}, {0, -665}, {860, 80}, DANGEROUS_TEXT);
    cancelled->gameObject()->SetActive(false);
    finish->survivorsPayCancelledText = cancelled;
    // Mirrors the last continue button about the middle: centres 220 out and widths of 410 leave
    // 30 between them.
    ButtonParts watch = MakeButton(world, "WatchADButton", reward->transform(), Loc(content, "watchAd"),
                                   ACCENT, {0.5f, 0}, {0.5f, 0}, {-220, 10 + TAP_MIN / 2}, {410, TAP_MIN}, BUTTON_SIZE);
    finish->watchADButton = watch.button;
    finish->watchADButtonText = watch.label;
    watch.button->gameObject()->SetActive(false);
    ButtonParts last =
        MakeButton(world, "LastContinueButton", reward->transform(), KeyFirst("R", Loc(content, "continue")), GOOD,
                   {0.5f, 0}, {0.5f, 0}, {220, 10 + TAP_MIN / 2}, {410, TAP_MIN}, BUTTON_SIZE);
    Localized(last.label, "continue", KeyFirst("R", ""));
    finish->lastContinueButton = last.button;
    finish->lastContinueText = last.label;
    last.button->gameObject()->SetActive(false);
    reward->gameObject()->SetActive(false);

    // All three stages are already off beneath it, so opening the screen takes both the content
    // and a stage.
    screen->gameObject()->SetActive(false);
    return finish;
}
