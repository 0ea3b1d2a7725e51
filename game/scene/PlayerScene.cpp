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

// The shop laid out for the screen it is on: the panel as wide as the screen allows (at most its
// designed width), the tabs and the upgrade cards in centred rows that wrap onto further rows when
// the panel is narrow (a phone held upright), and the panel as tall as its rows need.
class ShopLayout : public Component {
public:
    Ref<RectTransform> area, panel, tabs, title, slots;
    float maxWidth = 1120, minHeight = 760, margin = 24, minWidth = 280;
    Vector2 tabSpacing{16, 10}, slotSpacing{13, 12};

protected:
    void LateUpdate() override {
        RectTransform *a = area.Get(), *p = panel.Get(), *t = tabs.Get(), *n = title.Get(), *s = slots.Get();
        if (!a || !p || !t || !n || !s) return;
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
    }

private:
    static constexpr float HEADER = 95;  // the header and the close button above the tabs
    static constexpr float TITLE = 50;   // the selected feature's name
    static constexpr float TOP_BAR = 80; // the money and the open button take this much at the top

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

using Shade = float (*)(float x, float y); // coverage 0..1 at (x, y) in -1..1

std::shared_ptr<Sprite> Picture(int size, Shade shade) {
    auto texture = Texture2D::Create(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            texture->SetPixel(x, y, Color{1, 1, 1, Mathf::Clamp01(shade(u, v))});
        }
    texture->Apply();
    return Sprite::Create(texture);
}

float Edge(float distanceInside) {
    return Mathf::Clamp01(distanceInside * 24);
}

float DiscShade(float x, float y) {
    return Edge(1 - std::sqrt(x * x + y * y));
}
float RingShade(float x, float y) {
    float r = std::sqrt(x * x + y * y);
    return std::fmax(Edge(1 - r) * Edge(r - 0.86f), 0.25f * Edge(1 - r));
}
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

// A marker that points at something to buy: a bright disc with "!".
GameObject* Marker(World& world, Transform* parent, const std::shared_ptr<Sprite>& disc, Vector2 anchor,
                   Vector2 position, float size) {
    Image* dot = Panel(world, "Arrow", parent, MARKER, anchor, anchor, position, {size, size});
    dot->sprite = disc;
    dot->raycastTarget = false;
    Text* mark = Label(world, "Mark", dot->transform(), "!", static_cast<int>(size * 0.7f),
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
            rt->sizeDelta = {250, 120};
            Image* bg = root.AddComponent<Image>();
            bg->sprite = art.tab;
            root.AddComponent<Button>()->targetGraphic = bg;
            auto* tab = root.AddComponent<UpgradableItemSlot>();
            tab->bg = bg;
            tab->commonBg = art.tab;
            tab->selectedBg = art.tabSelected;
            Image* icon = Panel(world, "Icon", root.transform(), Color::White(), {0, 0.5f}, {0, 0.5f},
                                {52, 0}, {80, 80});
            icon->raycastTarget = false;
            tab->icon = icon;
            Text* name = Label(world, "Name", root.transform(), "", 21, TextAnchor::MiddleLeft, {0, 0},
                               {1, 1}, {46, 0}, {-104, -10});
            name->raycastTarget = false;
            tab->upgradableName = name;
            Image* black = Panel(world, "BlackBg", root.transform(), LOCKED_COVER, {0, 0}, {1, 1});
            black->raycastTarget = false;
            tab->blackBg = black->gameObject();
            Image* locker =
                Panel(world, "Locker", root.transform(), PADLOCK, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {64, 64});
            locker->sprite = art.padlock;
            locker->raycastTarget = false;
            tab->locker = locker->gameObject();
            tab->arrow = Marker(world, root.transform(), art.disc, {1, 1}, {-6, -6}, 40);
        }};
}

Prefab SlotTemplate(const GameContent& content) {
    std::string buy = Loc(content, "buy"), purchased = Loc(content, "purchased");
    AudioClipPtr clip = content.Sound("upgrade_buy");
    return Prefab{
        "UpgradeSlot", [buy, purchased, clip](GameObject& root) {
            World& world = root.world();
            RectTransform* rt = RectTransform::Of(root);
            rt->sizeDelta = {255, 420};
            root.AddComponent<Image>()->color = CARD;
            auto* slot = root.AddComponent<UpgradeSlot>();
            auto* sound = root.AddComponent<Sound>();
            sound->sound = clip;
            slot->purchaseSound = sound;
            Transform* t = root.transform();
            slot->icon = Panel(world, "Icon", t, Color::White(), {0.5f, 1}, {0.5f, 1}, {0, -70}, {100, 100});
            slot->description = Label(world, "Description", t, "", 22, TextAnchor::UpperCenter, {0, 1},
                                      {1, 1}, {0, -195}, {-24, 120});
            Label(world, "Currency", t, "$", BODY_SIZE, TextAnchor::MiddleRight, {0.5f, 0}, {0.5f, 0},
                  {-40, 170}, {40, 44}, GOLD);
            slot->cost = Label(world, "Cost", t, "0", BODY_SIZE, TextAnchor::MiddleLeft, {0.5f, 0}, {0.5f, 0},
                               {45, 170}, {130, 44});
            ButtonParts purchase = MakeButton(world, "PurchaseButton", t, buy, GOOD, {0.5f, 0}, {0.5f, 0},
                                              {0, 105}, {215, 60}, SMALL_SIZE);
            purchase.button->gameObject()->SetActive(false);
            Localized(purchase.label, "buy");
            slot->purchaseBtn = purchase.button;
            ButtonParts ad = MakeButton(world, "WatchAdButton", t, "Watch ad", ACCENT, {0.5f, 0}, {0.5f, 0},
                                        {0, 38}, {215, 56}, 26);
            ad.button->gameObject()->SetActive(false);
            slot->watchAdBtn = ad.button;
            Text* bought = Label(world, "UnlockedText", t, purchased, 32, TextAnchor::MiddleCenter, {0.5f, 0},
                                 {0.5f, 0}, {0, 70}, {215, 60}, GOOD);
            Localized(bought, "purchased");
            bought->gameObject()->SetActive(false);
            slot->unlockedText = bought->gameObject();
            Image* black = Panel(world, "BlackBg", t, CLOSED_COVER, {0, 0}, {1, 1});
            slot->blackBg = black->gameObject();
            // Above the price line, which stays under the cover.
            slot->lockedText = Label(world, "LockedText", black->transform(), "", 28,
                                     TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, 30}, {-24, -280});
            black->gameObject()->SetActive(false);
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
                   {1, 1}, {1, 1}, {-170, -150}, {300, 80}, BODY_SIZE);
    Localized(open.label, "upgrades", "", WithKey("", "U"));
    shop->openButton = open.button;
    shop->openButtonArrow = Marker(world, open.image->transform(), art.disc, {0, 1}, {4, -4}, 44);

    Image* panel =
        Panel(world, "Window", holder->transform(), DARK, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {1120, 760});
    shop->window = panel->gameObject();
    Localized(Label(world, "Header", panel->transform(), Loc(content, "upgrades"), 48, TextAnchor::MiddleLeft,
                    {0, 1}, {1, 1}, {40, -45}, {-80, 70}, ACCENT),
              "upgrades");
    ButtonParts close = MakeButton(world, "CloseButton", panel->transform(), Loc(content, "close"), MUTED,
                                   {1, 1}, {1, 1}, {-110, -45}, {180, 66}, SMALL_SIZE);
    Localized(close.label, "close");
    shop->closeButton = close.button;

    RectTransform* tabs = Box(world, "Tabs", panel->transform(), {0, 1}, {1, 1}, {0, -160}, {0, 130});
    shop->upgradablesParent = tabs->transform();
    shop->upgradableSlotPrefab = TabTemplate(art);

    shop->selectedFeatureName = Label(world, "SelectedFeatureName", panel->transform(), "", BUTTON_SIZE,
                                      TextAnchor::MiddleLeft, {0, 1}, {1, 1}, {40, -265}, {-80, 50});

    RectTransform* slots = Box(world, "Slots", panel->transform(), {0, 0}, {1, 0}, {0, 240}, {0, 440});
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

    // Under everything else on the canvas: the screens and the other controls take presses first.
    shop->transform()->SetAsFirstSibling();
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
