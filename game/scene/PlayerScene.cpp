#include "game/scene/PlayerScene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/FlowLayout.h"
#include "engine/ui/Joystick.h"
#include "game/core/GameManager.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesWindow.h"
#include "game/interaction/CameraController.h"
#include "game/interaction/CameraLens.h"
#include "game/interaction/CameraSwipe.h"
#include "game/interaction/PlatformTag.h"
#include "game/interaction/PlayerMovement.h"
#include "game/scene/SceneKit.h"
#include "game/ui/InterfaceStyle.h"
#include "game/ui/SoundManager.h"

using namespace engine;
using namespace scenekit;

namespace {

using namespace InterfaceStyle;

// Designer values of the control schemes.
constexpr float MOVE_SPEED = 1.5f;      // units per second
constexpr float UP_DOWN_RANGE = 60.0f;  // degrees either way
constexpr float ROTATION_SENSIVITY = 4; // touch: 4 × 2 / 60 degrees per pixel at 96 dpi (5 per cm)
constexpr float MOUSE_SENSITIVITY = 1.5f;
constexpr float SWIPE_SENSITIVITY = 6;
constexpr float INITIAL_ROTATION_Y = 0; // facing the checkpoint (+z)
// Looking down onto the table: the near edge of the verdict buttons (35 degrees below the eye line)
// and the top of a client's head at the checkpoint (2 above it) both fit a 60-degree-high view.
constexpr float INITIAL_ROTATION_X = 14;

// The body's capsule.
constexpr float BODY_HEIGHT = 1.8f;
constexpr float BODY_RADIUS = 0.3f;

// The shop's pieces, in canvas units. A tab: the icon at the left, the name beside it, as tall as a
// fingertip. An upgrade card holds its two buttons side by side, each a fingertip wide.
constexpr Vector2 TAB_SIZE{250, TAP_MIN};
constexpr float TAB_ICON = 64, TAB_ICON_X = 44, TAB_NAME_LEFT = 84, TAB_MARGIN = 8;
constexpr Vector2 SLOT_SIZE{2 * TAP_MIN + 14, 440};

// The shop laid out for the screen it is on: the panel as wide as the screen allows (at most its
// designed width), the tabs and the upgrade cards in centred rows that wrap onto further rows when
// the panel is narrow (a phone held upright), and the panel as tall as its rows need.
class ShopLayout : public Component {
public:
    Ref<RectTransform> area, panel, tabs, title, slots;
    static constexpr float maxWidth = 1180, minHeight = 760, margin = 24, minWidth = 280;
    static constexpr Vector2 tabSpacing{16, 10}, slotSpacing{13, 12};

protected:
    void LateUpdate() override {
        RectTransform *a = area.Get(), *p = panel.Get(), *t = tabs.Get(), *n = title.Get(), *s = slots.Get();
        if (!a || !p || !t || !n || !s) return;
        // Again only when the screen, the window or the tabs and cards in it changed.
        RectTransform* const boxes[] = {a, p, t, n, s};
        RectTransform* const lists[] = {t, s};
        if (inputs.Same(boxes, lists)) return;
        const Rect room = a->LocalRect();
        p->sizeDelta.x = std::max(minWidth, std::min(maxWidth, room.width - 2 * margin));
        float y = HEADER;
        Stack(*t, y, FlowLayout::Arrange(*t, tabSpacing));
        y += t->sizeDelta.y + 10;
        Stack(*n, y, TITLE);
        y += TITLE + 10;
        Stack(*s, y, FlowLayout::Arrange(*s, slotSpacing));
        const float height = std::max(minHeight, y + s->sizeDelta.y + 30);
        p->sizeDelta.y = height;
        // Below the money and the open button when there is room, centred otherwise.
        p->anchoredPosition = {0, room.height - height > 2 * TOP_BAR ? -TOP_BAR / 2 : 0};
        inputs.Keep(boxes, lists);
    }

private:
    static constexpr float HEADER = TAP_MIN + 20; // the header and the close button above the tabs
    static constexpr float TITLE = 50;            // the selected feature's name
    static constexpr float TOP_BAR = 250;         // the money and the open button take this much at the top
    LayoutInputs inputs;

    // Sets `box` at `top` below the panel's top edge, `height` tall, full width.
    static void Stack(RectTransform& box, float top, float height) {
        box.anchorMin = {0, 1};
        box.anchorMax = {1, 1};
        box.pivot = {0.5f, 1};
        box.anchoredPosition = {box.anchoredPosition.x, -top};
        box.sizeDelta = {box.sizeDelta.x, height};
    }
};

// ---- pictures drawn at load ----------------------------------------------------------------

float PadlockShade(float x, float y) {
    bool body = x > -0.6f && x < 0.6f && y > -0.85f && y < 0.1f;
    float r = std::sqrt(x * x + (y - 0.1f) * (y - 0.1f));
    bool shackle = y >= 0.1f && r < 0.5f && r > 0.3f;
    bool keyhole = std::sqrt(x * x + (y + 0.35f) * (y + 0.35f)) < 0.12f;
    return (body && !keyhole) || shackle ? 1.0f : 0.0f;
}

std::shared_ptr<Sprite> Solid(Color color) {
    auto texture = Texture2D::Create(4, 4);
    texture->Fill(color);
    texture->Apply();
    return Sprite::Create(texture);
}

// A marker that points at something to buy: a bright disc (`size` across) with "!".
GameObject* Marker(World& world, Transform* parent, const std::shared_ptr<Sprite>& disc, Vector2 anchor,
                   Vector2 position, float size) {
    Image* dot = Panel(world, "Arrow", parent, MARKER, anchor, anchor, position, {size, size});
    dot->sprite = disc;
    dot->raycastTarget = false;
    Text* mark = Label(world, "Mark", dot->transform(), "!", SMALL_SIZE,
                       TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {}, {}, MARKER_INK);
    mark->raycastTarget = false;
    return dot->gameObject();
}

// ---- the booth and the body ----------------------------------------------------------------

// Invisible walls that keep the player in the booth: the side walls, the table and the open back.
void BuildBoothBounds(World& world, Transform* booth) {
    struct Bound {
        const char* name;
        Vector3 position;
        Vector3 size;
    };
    const Bound bounds[] = {
        {"WallLeftBound", {-1.7f, 1.3f, 0}, {0.08f, 2.6f, 2.6f}},
        {"WallRightBound", {1.7f, 1.3f, 0}, {0.08f, 2.6f, 2.6f}},
        {"BackBound", {0, 1.3f, -1.3f}, {3.48f, 2.6f, 0.08f}},
        {"TableBound", {0, 0.47f, 0.8f}, {2.4f, 0.94f, 0.7f}},
    };
    for (const Bound& b : bounds)
        Node(world, b.name, booth, b.position)->AddComponent<BoxCollider>(b.size);
}

template <class Scheme> void Configure(Scheme& scheme) {
    scheme.moveSpeed = MOVE_SPEED;
    scheme.upDownRange = UP_DOWN_RANGE;
    scheme.initialRotationY = INITIAL_ROTATION_Y;
    scheme.initialRotationX = INITIAL_ROTATION_X;
}

Joystick* BuildJoystick(World& world, Transform* canvas) {
    RectTransform* area = Box(world, "Joystick", SafeArea(world, "JoystickSafeArea", canvas)->transform(),
                              {0, 0}, {0.32f, 0.55f});
    Image* hit = area->gameObject()->AddComponent<Image>();
    hit->color = TOUCH_AREA;
    Image* ring =
        Panel(world, "Background", area->transform(), JOYSTICK_RING, {0, 0}, {0, 0}, {160, 160}, {250, 250});
    ring->sprite = Picture(128, RingShade);
    ring->raycastTarget = false;
    Image* knob =
        Panel(world, "Handle", ring->transform(), JOYSTICK_KNOB, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {110, 110});
    knob->sprite = Picture(64, DiscShade);
    knob->raycastTarget = false;
    auto* stick = area->gameObject()->AddComponent<Joystick>();
    stick->background = ring->GetRectTransform();
    stick->handle = knob->GetRectTransform();
    area->gameObject()->AddComponent<PlatformTag>()->targetPlatform = TargetPlatform::Android;
    return stick;
}

CameraSwipe* BuildSwipeArea(World& world, Transform* canvas) {
    RectTransform* area = Stretch(world, "CameraSwipe", canvas);
    Image* hit = area->gameObject()->AddComponent<Image>();
    hit->color = TOUCH_AREA;
    auto* swipe = area->gameObject()->AddComponent<CameraSwipe>();
    swipe->swipeSensitivity = SWIPE_SENSITIVITY;
    area->gameObject()->AddComponent<PlatformTag>()->targetPlatform = TargetPlatform::WebGL;
    return swipe;
}

void BuildPlayer(World& world, SceneParts& parts, Joystick* stick, CameraSwipe* swipe) {
    GameObject* body = Node(world, "Player", nullptr, PLAYER_BODY_POSITION);
    auto* controller = body->AddComponent<CharacterController>();
    controller->height = BODY_HEIGHT;
    controller->radius = BODY_RADIUS;
    controller->center = {0, BODY_HEIGHT / 2, 0};

    auto* movement = body->AddComponent<PlayerMovement>();
    parts.player = movement;
    movement->helpWindow = parts.helpWindow;
    if (Camera* camera = parts.mainCamera.Get()) {
        // The head: held tools hang under the camera, so they travel with the body and never block it.
        camera->transform()->SetParent(body->transform(), true);
        movement->cameraController = camera->gameObject()->AddComponent<CameraController>();
        auto* lens = camera->gameObject()->AddComponent<CameraLens>();
        lens->camera = camera;
        lens->joystick = stick;
        lens->referenceFieldOfView = camera->fieldOfView;
    } else {
        Log::Error("PlayerScene: the scene has no main camera; the player cannot look around");
    }
    Configure(movement->mobileControl);
    movement->mobileControl.joystick = stick;
    movement->mobileControl.rotationSensivity = ROTATION_SENSIVITY;
    Configure(movement->desktopControl);
    movement->desktopControl.mouseSensitivity = MOUSE_SENSITIVITY;
    Configure(movement->webPCControl);
    movement->webPCControl.mouseSensitivity = MOUSE_SENSITIVITY;
    Configure(movement->webMobileControl);
    movement->webMobileControl.cameraSwipe = swipe;
    movement->webMobileControl.joystick = stick;
}

// ---- the upgrades window -------------------------------------------------------------------

struct WindowArt {
    std::shared_ptr<Sprite> tab, tabSelected, disc, padlock;
};

Prefab TabTemplate(const WindowArt& art) {
    return Prefab{
        "UpgradableItemSlot", [art](GameObject& root) {
            World& world = root.world();
            RectTransform* rt = RectTransform::Of(root);
            rt->sizeDelta = {TAB_SIZE.x, TAB_SIZE.y};
            Image* bg = root.AddComponent<Image>();
            bg->sprite = art.tab;
            ButtonLook(root.AddComponent<Button>(), bg);
            auto* tab = root.AddComponent<UpgradableItemSlot>();
            tab->bg = bg;
            tab->commonBg = art.tab;
            tab->selectedBg = art.tabSelected;
            // The icon at the left, the name in the rest: a padlock covers the icon, never the name.
            Image* icon = Panel(world, "Icon", root.transform(), Color::White(), {0, 0.5f}, {0, 0.5f},
                                {TAB_ICON_X, 0}, {TAB_ICON, TAB_ICON});
            icon->raycastTarget = false;
            tab->icon = icon;
            Text* name = Label(world, "Name", root.transform(), "", FINE_SIZE, TextAnchor::MiddleLeft, {0, 0}, {1, 1},
                               {(TAB_NAME_LEFT - TAB_MARGIN) / 2, 0}, {-TAB_NAME_LEFT - TAB_MARGIN, -10});
            name->raycastTarget = false;
            tab->upgradableName = name;
            Image* black = Panel(world, "BlackBg", root.transform(), LOCKED_COVER, {0, 0}, {1, 1});
            black->raycastTarget = false;
            tab->blackBg = black->gameObject();
            Image* locker = Panel(world, "Locker", root.transform(), PADLOCK, {0, 0.5f}, {0, 0.5f}, {TAB_ICON_X, 0},
                                  {TAB_ICON - 8, TAB_ICON - 8});
            locker->sprite = art.padlock;
            locker->raycastTarget = false;
            tab->locker = locker->gameObject();
            tab->arrow = Marker(world, root.transform(), art.disc, {1, 1}, {-6, -6}, 40);
        }};
}

Prefab SlotTemplate(const GameContent& content) {
    std::string buy = Loc(content, "buy"), purchased = Loc(content, "purchased"), ad = Loc(content, "watchAdForUpgrade");
    AudioClipPtr clip = content.Sound("upgrade_buy");
    return Prefab{
        "UpgradeSlot", [buy, purchased, ad, clip](GameObject& root) {
            World& world = root.world();
            RectTransform* rt = RectTransform::Of(root);
            rt->sizeDelta = {SLOT_SIZE.x, SLOT_SIZE.y};
            Shaped(root.AddComponent<Image>(), CARD_SHAPE)->color = CARD;
            auto* slot = root.AddComponent<UpgradeSlot>();
            auto* sound = root.AddComponent<Sound>();
            sound->sound = clip;
            slot->purchaseSound = sound;
            Transform* t = root.transform();
            // From the top: icon, name, description, price, then the two buttons side by side (each a
            // fingertip wide), where a bought upgrade says so instead.
            slot->description = Label(world, "Description", t, "", FINE_SIZE, TextAnchor::UpperCenter, {0, 1}, {1, 1},
                                      {0, -196}, {-24, 100});
            RectTransform* price = Box(world, "Price", t, {0, 0}, {1, 0}, {0, 170}, {0, 40});
            slot->price = price->gameObject();
            Label(world, "Currency", price->transform(), "$", BODY_SIZE, TextAnchor::MiddleRight, {0.5f, 0},
                  {0.5f, 1}, {-30, 0}, {60, 0}, GOLD);
            slot->cost = Label(world, "Cost", price->transform(), "0", BODY_SIZE, TextAnchor::MiddleLeft, {0.5f, 0},
                               {0.5f, 1}, {65, 0}, {130, 0});
            const float half = (SLOT_SIZE.x - 14) / 2;
            ButtonParts purchase = MakeButton(world, "PurchaseButton", t, buy, GOOD, {0, 0}, {0, 0},
                                              {5 + half / 2, 12 + TAP_MIN / 2}, {half, TAP_MIN}, SMALL_SIZE);
            purchase.button->gameObject()->SetActive(false);
            Localized(purchase.label, "buy");
            slot->purchaseBtn = purchase.button;
            ButtonParts watch = MakeButton(world, "WatchAdButton", t, ad, ACCENT, {1, 0}, {1, 0},
                                           {-5 - half / 2, 12 + TAP_MIN / 2}, {half, TAP_MIN}, CAPTION_SIZE);
            watch.button->gameObject()->SetActive(false);
            Localized(watch.label, "watchAdForUpgrade");
            slot->watchAdBtn = watch.button;
            Text* bought = Label(world, "UnlockedText", t, purchased, BUTTON_SIZE, TextAnchor::MiddleCenter, {0, 0}, {1, 0},
                                 {0, 12 + TAP_MIN / 2}, {-24, TAP_MIN}, GOOD);
            Localized(bought, "purchased");
            bought->gameObject()->SetActive(false);
            slot->unlockedText = bought->gameObject();
            Image* black = Panel(world, "BlackBg", t, CLOSED_COVER, {0, 0}, {1, 1});
            slot->blackBg = black->gameObject();
            // Below the name: when it opens, over where the price and the buttons will be.
            slot->lockedText = Label(world, "LockedText", black->transform(), "", SMALL_SIZE, TextAnchor::MiddleCenter,
                                     {0, 0}, {1, 0}, {0, 150}, {-24, 220});
            black->gameObject()->SetActive(false);
            // Over the cover: a slot not on sale yet still shows what it is.
            slot->icon = Panel(world, "Icon", t, Color::White(), {0.5f, 1}, {0.5f, 1}, {0, -50}, {76, 76});
            slot->upgradeName = Label(world, "Name", t, "", CAPTION_SIZE, TextAnchor::MiddleCenter, {0, 1}, {1, 1},
                                      {0, -117}, {-20, 58});
        }};
}

GameObject* BuildUpgradesWindow(World& world, const GameContent& content, Transform* canvas,
                                SceneParts& parts) {
    WindowArt art{Solid(TAB), Solid(TAB_SELECTED), Picture(64, DiscShade), Picture(64, PadlockShade)};

    RectTransform* holder = SafeArea(world, "UpgradesWindow", canvas);
    auto* shop = holder->gameObject()->AddComponent<UpgradesWindow>();
    parts.upgradesWindow = shop;
    shop->upgradesManager = parts.upgrades;

    // The open button sits under the money, top right.
    ButtonParts open =
        MakeButton(world, "UpgradesButton", holder->transform(), WithKey(Loc(content, "upgrades"), "U"), ACCENT,
                   {1, 1}, {1, 1}, {-HUD_BUTTON_INSET, -UPGRADES_BUTTON_TOP - TAP_MIN / 2},
                   {HUD_BUTTON_WIDTH, TAP_MIN}, BODY_SIZE);
    Localized(open.label, "upgrades", "", WithKey("", "U"));
    shop->openButton = open.button;
    shop->openButtonArrow = Marker(world, open.image->transform(), art.disc, {0, 1}, {4, -4}, 44);

    Image* panel =
        Panel(world, "Window", holder->transform(), DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1120, 760});
    Appearing(panel->GetRectTransform());
    shop->window = panel->gameObject();
    const float headerY = -10 - TAP_MIN / 2;
    Localized(Label(world, "Header", panel->transform(), Loc(content, "upgrades"), HEADING_SIZE, TextAnchor::MiddleLeft,
                    {0, 1}, {1, 1}, {-110, headerY}, {-300, 70}, ACCENT),
              "upgrades");
    ButtonParts close = MakeButton(world, "CloseButton", panel->transform(), Loc(content, "close"),
                                   MUTED, {1, 1}, {1, 1}, {-130, headerY}, {220, TAP_MIN}, SMALL_SIZE);
    Localized(close.label, "close");
    shop->closeButton = close.button;

    RectTransform* tabs = Box(world, "Tabs", panel->transform(), {0, 1}, {1, 1}, {0, -160}, {0, 130});
    shop->upgradablesParent = tabs->transform();
    shop->upgradableSlotPrefab = TabTemplate(art);

    shop->selectedFeatureName = Label(world, "SelectedFeatureName", panel->transform(), "", BUTTON_SIZE,
                                      TextAnchor::MiddleLeft, {0, 1}, {1, 1}, {40, -265}, {-80, 50});
    // The answer to a purchase, in the title's row at its right.
    shop->notice = Label(world, "Notice", shop->selectedFeatureName->transform(), "", SMALL_SIZE,
                         TextAnchor::MiddleRight, {0.45f, 0}, {1, 1});
    shop->notice->gameObject()->SetActive(false);

    RectTransform* slots = Box(world, "Slots", panel->transform(), {0, 0}, {1, 0}, {0, 240}, {0, SLOT_SIZE.y});
    shop->upgradeParent = slots->transform();
    shop->upgradeSlotPrefab = SlotTemplate(content);

    auto* layout = holder->gameObject()->AddComponent<ShopLayout>();
    layout->area = holder;
    layout->panel = RectTransform::Of(*panel->gameObject());
    layout->tabs = tabs;
    layout->title = RectTransform::Of(*shop->selectedFeatureName->gameObject());
    layout->slots = slots;
    return holder->gameObject();
}

} // namespace

void BuildPlayerAndWindow(World& world, const GameContent& content, SceneParts& parts) {
    if (Transform* booth = parts.booth.Get()) BuildBoothBounds(world, booth);

    GameObject* canvasObject = parts.canvas.Get();
    Transform* canvas = canvasObject ? canvasObject->transform() : nullptr;
    if (!canvas)
        Log::Error("PlayerScene: the scene has no canvas; the joystick and the upgrades window are left out");

    Joystick* stick = canvas ? BuildJoystick(world, canvas) : nullptr;
    CameraSwipe* swipe = canvas ? BuildSwipeArea(world, canvas) : nullptr;
    BuildPlayer(world, parts, stick, swipe);
    if (!canvas) return;
    GameObject* shop = BuildUpgradesWindow(world, content, canvas, parts);

    // Under everything else on the canvas but the heads-up display, which it covers while open (one
    // window at a time: nothing else is up then); the screens and the other controls take presses first.
    shop->transform()->SetAsFirstSibling();
    if (UpgradesSystem::MoneyManager* money = parts.money.Get())
        if (Transform* hud = money->transform()->Parent()) hud->SetAsFirstSibling();
    stick->transform()->Parent()->SetAsFirstSibling(); // its safe area
    swipe->transform()->SetAsFirstSibling();

    if (GameManager* game = parts.gameManager.Get()) {
        // A browser on a computer plays with mouse and keys (PlayerMovement): no joystick there.
        const bool computerBrowser = Application::IsWebPlatform() && !Application::IsMobilePlatform();
        (computerBrowser ? game->webGLManagers : game->mobileManagers).emplace_back(stick->gameObject());
        game->webGLManagers.emplace_back(swipe->gameObject());
    } else {
        // Without the game manager nobody switches the web objects off.
        swipe->gameObject()->SetActive(false);
    }
}
