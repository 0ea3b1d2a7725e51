#include "game/scene/InteractionScene.h"

#include <memory>
#include <string>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/HealthConfig.h"
#include "game/economy/UpgradesManager.h"
#include "game/interaction/AimMark.h"
#include "game/interaction/Button3D.h"
#include "game/interaction/HeldToolDisplay.h"
#include "game/interaction/InteractManager.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/ObjectRaycaster.h"
#include "game/interaction/PressLight.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/VerdictReaction.h"
#include "game/interaction/Xray.h"
#include "game/scene/SceneKit.h"
#include "game/ui/ButtonAnimator.h"
#include "game/ui/InterfaceStyle.h"
#include "game/ui/SoundManager.h"

using namespace engine;
using namespace scenekit;

namespace {

// Designer values. The player's eye is at (0, 1.6, -0.2), the table top at height 0.94 around
// z 0.8, the client at the checkpoint about 2.6 away: the tools reach it from the start and the
// range upgrades let them reach further.
constexpr float TABLE_TOP = 0.94f;
constexpr float TOOL_ROW_Z = 0.72f;
constexpr float AIM_DISTANCE = 5.0f;
constexpr float TOOL_RANGE = 3.0f;
constexpr float XRAY_RADIUS = 0.15f;
constexpr float BUTTON_PRESS_DEPTH = 0.02f;
const Color HIGHLIGHT{1.0f, 0.85f, 0.3f, 1};
const Color XRAY_LIGHT{0.45f, 0.75f, 1.0f, 1};
const Color ULTRAVIOLET_LIGHT{0.62f, 0.3f, 1.0f, 1};
const Color PASS_GREEN{0.2f, 0.75f, 0.3f, 1};
const Color KILL_RED{0.85f, 0.16f, 0.14f, 1};
const Color PASS_LIT{0.55f, 1.0f, 0.6f, 1};
const Color KILL_LIT{1.0f, 0.5f, 0.42f, 1};
// What the aim mark calls the buttons, in their colours brightened for a dark or a bright sky.
const Color PASS_NAME{0.45f, 0.95f, 0.5f, 1};
const Color KILL_NAME{1.0f, 0.45f, 0.4f, 1};
// A verdict button's aim target, in the cap's own units (the cap is 0.16 across and 0.025 high):
// 0.26 across and 0.15 high, taking in the base and the air just over the cap, so the aim finds
// the button a little off its edge as well.
constexpr Vector3 BUTTON_AIM_TARGET{1.6f, 6, 1.6f};
using namespace InterfaceStyle;
// Body of a client, as the tools' rays see it.
// A client's body for the tools' rays: a box close to the chest and thighs, so the X-ray's circle,
// centred where the ray meets it, lies on the clothes rather than in the air in front of them.
constexpr Vector3 CLIENT_BODY{0.56f, 1.8f, 0.28f};

constexpr int FIRST_GAME_LAYER = 8;
constexpr float ACTION_WIDTH = 340; // an action bar button

Outline* AddOutline(GameObject* go) {
    auto* outline = go->AddComponent<Outline>(HIGHLIGHT, 3.0f);
    outline->SetEnabled(false); // on only while aimed at
    return outline;
}

// A Sound playing content clip `name`; none when the content lacks it (the owner then stays silent).
Sound* AddSound(GameObject* go, const GameContent& content, const std::string& name, float volume) {
    AudioClipPtr clip = content.Sound(name);
    if (!clip) {
        Log::Error("sounds.json: no sound \"" + name + "\" for " + go->name + "; it stays silent");
        return nullptr;
    }
    auto* sound = go->AddComponent<Sound>();
    sound->sound = clip;
    sound->volume = volume;
    return sound;
}

// A tool's root: unit scale (it is re-parented to the camera), on the interactable layer, with its
// collider and highlight; the meshes are children.
GameObject* ToolRoot(World& world, const std::string& name, Transform* booth, Vector3 position, int layer,
                     Vector3 colliderSize, Vector3 colliderCenter) {
    GameObject* go = Node(world, name, booth, position);
    go->layer = layer;
    go->AddComponent<BoxCollider>(colliderSize, colliderCenter);
    return go;
}

MeshRenderer* MeshPart(World& world, const std::string& name, Transform* parent, PrimitiveType shape,
                       Vector3 position, Vector3 scale, MaterialPtr material, Vector3 euler = {}) {
    GameObject* go = Node(world, name, parent, position);
    go->transform()->SetLocalScale(scale);
    go->transform()->SetLocalEulerAngles(euler);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(shape));
    return go->AddComponent<MeshRenderer>(std::move(material));
}

MaterialPtr Colored(const std::string& name, Color color, const std::string& shader = "Lit") {
    MaterialPtr m = Material::Create(name, shader);
    m->SetMainColor(color);
    if (color.a < 1) m->renderQueue = 3000;
    return m;
}

Xray* BuildXray(World& world, const GameContent& content, Transform* booth, int interactable, int clients) {
    GameObject* go = ToolRoot(world, "Xray", booth, {-0.35f, TABLE_TOP, TOOL_ROW_Z}, interactable,
                              {0.22f, 0.14f, 0.3f}, {0, 0.04f, 0});
    auto* xray = go->AddComponent<Xray>();
    xray->canPickup = true;
    xray->interactionType = ClientInteractionType::Scan;
    xray->localPosition = {0.16f, -0.14f, 0.38f};
    xray->maxDistance = TOOL_RANGE;
    xray->radius = XRAY_RADIUS;
    xray->layer = LayerMask::Of(clients);
    xray->outlinable = AddOutline(go);
    xray->sound = AddSound(go, content, "xray_hum", 0.6f);
    xray->xRayColor = XRAY_LIGHT;
    xray->ultravioletColor = ULTRAVIOLET_LIGHT;
    MeshPart(world, "Body", go->transform(), PrimitiveType::Box, {0, 0.035f, 0}, {0.1f, 0.07f, 0.2f},
             Colored("XrayBody", {0.25f, 0.3f, 0.38f, 1}));
    MeshPart(world, "Lens", go->transform(), PrimitiveType::Cylinder, {0, 0.035f, 0.1f},
             {0.06f, 0.005f, 0.06f}, Colored("XrayLens", {0.1f, 0.12f, 0.15f, 1}), {90, 0, 0});
    xray->lightMesh = MeshPart(world, "Light", go->transform(), PrimitiveType::Sphere, {0, 0.035f, 0.105f},
                               {0.045f, 0.045f, 0.02f}, Colored("XrayLight", XRAY_LIGHT, "Unlit"));
    // A carrying handle on top and, on the back towards the player, the lit window the picture
    // shows in; rubber bumpers at the corners.
    const MaterialPtr rubber = Colored("XrayRubber", {0.08f, 0.08f, 0.09f, 1});
    MeshPart(world, "Handle", go->transform(), PrimitiveType::Cylinder, {0, 0.098f, -0.005f},
             {0.02f, 0.055f, 0.02f}, rubber, {90, 0, 0});
    for (int end = -1; end <= 1; end += 2)
        MeshPart(world, "HandlePost", go->transform(), PrimitiveType::Box,
                 {0, 0.083f, 0.045f * static_cast<float>(end)}, {0.016f, 0.03f, 0.016f}, rubber);
    MeshPart(world, "WindowFrame", go->transform(), PrimitiveType::Box, {0, 0.037f, -0.1f},
             {0.084f, 0.058f, 0.006f}, Colored("XrayFrame", {0.12f, 0.13f, 0.15f, 1}));
    MeshPart(world, "Window", go->transform(), PrimitiveType::Quad, {0, 0.037f, -0.1035f}, {0.07f, 0.045f, 1},
             Colored("XrayWindow", {0.55f, 0.85f, 1.0f, 1}, "Unlit"));
    for (int side = -1; side <= 1; side += 2)
        for (int end = -1; end <= 1; end += 2)
            MeshPart(world, "Bumper", go->transform(), PrimitiveType::Box,
                     {0.048f * static_cast<float>(side), 0.035f, 0.096f * static_cast<float>(end)},
                     {0.012f, 0.074f, 0.016f}, rubber);
    MeshPart(world, "Stripe", go->transform(), PrimitiveType::Box, {0, 0.0705f, 0.06f}, {0.1f, 0.002f, 0.03f},
             Colored("XrayStripe", {0.95f, 0.75f, 0.1f, 1}));
    // The beams run along the tool's forward axis, the way it points when held.
    xray->blueRays =
        MeshPart(world, "BlueRays", go->transform(), PrimitiveType::Cylinder, {0, 0.035f, 0.6f},
                 {0.05f, 0.5f, 0.05f}, Colored("BlueRays", {0.45f, 0.75f, 1.0f, 0.35f}, "Unlit"), {90, 0, 0})
            ->gameObject();
    xray->purpleRays =
        MeshPart(world, "PurpleRays", go->transform(), PrimitiveType::Cylinder, {0, 0.035f, 0.6f},
                 {0.05f, 0.5f, 0.05f}, Colored("PurpleRays", {0.62f, 0.3f, 1.0f, 0.35f}, "Unlit"), {90, 0, 0})
            ->gameObject();
    return xray;
}

// The readout of the held thermometer: texts are drawn on the screen, so its display is mirrored in a
// small panel by the lower right corner, near where the tool is held, shown only while it is held.
void BuildTermometerReadout(World& world, Transform* canvas, Termometer& termometer) {
    RectTransform* holder = Box(world, "TermometerDisplay", canvas, {1, 0}, {1, 0}, {-260, 300}, {340, 170});
    auto* display = holder->gameObject()->AddComponent<HeldToolDisplay>();
    Image* panel = Panel(world, "Content", holder->transform(), READOUT_BACK, {0, 0}, {1, 1});
    panel->raycastTarget = false;
    termometer.temperatureText =
        Label(world, "TemperatureText", panel->transform(), Termometer::NO_TEMPERATURE, FIGURE_SIZE,
              TextAnchor::MiddleCenter, {0, 0.45f}, {1, 1});
    termometer.pulseText = Label(world, "PulseText", panel->transform(), "", LARGE_SIZE,
                                 TextAnchor::MiddleCenter, {0, 0}, {1, 0.45f});
    display->tool = &termometer;
    display->content = panel->gameObject();
    panel->gameObject()->SetActive(false);
}

Termometer* BuildTermometer(World& world, Transform* booth, Transform* canvas, int interactable,
                            int clients) {
    GameObject* go = ToolRoot(world, "Termometer", booth, {0.0f, TABLE_TOP, TOOL_ROW_Z}, interactable,
                              {0.2f, 0.12f, 0.26f}, {0, 0.02f, 0});
    auto* termometer = go->AddComponent<Termometer>();
    termometer->canPickup = true;
    termometer->interactionType = ClientInteractionType::Temperature;
    termometer->localPosition = {0.12f, -0.12f, 0.32f};
    termometer->maxDistance = TOOL_RANGE;
    termometer->layer = LayerMask::Of(clients);
    termometer->outlinable = AddOutline(go);
    termometer->temperatureColors = {{0.55f, 0.95f, 0.6f, 1}, {1.0f, 0.85f, 0.3f, 1}, {1.0f, 0.3f, 0.25f, 1}};
    termometer->pulseColors = {
        {0.55f, 0.95f, 0.6f, 1}, {1.0f, 0.85f, 0.3f, 1}, {1.0f, 0.55f, 0.2f, 1}, {0.35f, 0.6f, 1.0f, 1}};
    MeshPart(world, "Body", go->transform(), PrimitiveType::Box, {0, 0.0125f, 0}, {0.045f, 0.025f, 0.16f},
             Colored("TermometerBody", {0.9f, 0.9f, 0.92f, 1}));
    MeshPart(world, "Tip", go->transform(), PrimitiveType::Cylinder, {0, 0.0125f, 0.1f},
             {0.015f, 0.02f, 0.015f}, Colored("TermometerTip", {0.6f, 0.62f, 0.66f, 1}), {90, 0, 0});
    MeshPart(world, "Display", go->transform(), PrimitiveType::Box, {0, 0.026f, -0.03f},
             {0.036f, 0.003f, 0.07f}, Colored("TermometerDisplay", {0.05f, 0.08f, 0.06f, 1}));
    // A pistol lying on its side: the grip and trigger point right, the sensor's wide nose forward,
    // the lit screen faces up at the back.
    const MaterialPtr grip = Colored("TermometerGrip", {0.15f, 0.16f, 0.18f, 1});
    MeshPart(world, "Grip", go->transform(), PrimitiveType::Box, {0.05f, 0.0125f, -0.055f},
             {0.075f, 0.024f, 0.034f}, grip, {0, -18, 0});
    MeshPart(world, "Trigger", go->transform(), PrimitiveType::Box, {0.033f, 0.0125f, -0.018f},
             {0.024f, 0.01f, 0.012f}, Colored("TermometerTrigger", {0.9f, 0.25f, 0.15f, 1}), {0, -10, 0});
    MeshPart(world, "Nose", go->transform(), PrimitiveType::Cylinder, {0, 0.0125f, 0.082f},
             {0.04f, 0.012f, 0.03f}, grip, {90, 0, 0});
    MeshPart(world, "Screen", go->transform(), PrimitiveType::Box, {0, 0.0278f, -0.03f}, {0.03f, 0.001f, 0.056f},
             Colored("TermometerScreen", {0.45f, 0.95f, 0.6f, 1}, "Unlit"));
    if (canvas) BuildTermometerReadout(world, canvas, *termometer);
    return termometer;
}

LungsScanner* BuildLungsScanner(World& world, const GameContent& content, Transform* booth, int interactable,
                                int clients) {
    GameObject* go = ToolRoot(world, "LungsScanner", booth, {0.35f, TABLE_TOP, TOOL_ROW_Z}, interactable,
                              {0.22f, 0.16f, 0.12f}, {0, 0.055f, 0});
    auto* scanner = go->AddComponent<LungsScanner>();
    scanner->canPickup = true;
    scanner->interactionType = ClientInteractionType::Scan;
    scanner->localPosition = {0.14f, -0.13f, 0.36f};
    scanner->localRotation = {-8, 0, 0};
    scanner->maxDistance = TOOL_RANGE;
    scanner->layer = LayerMask::Of(clients);
    scanner->outlinable = AddOutline(go);
    scanner->sound = AddSound(go, content, "lungs_beep", 0.5f);
    MeshPart(world, "Body", go->transform(), PrimitiveType::Box, {0, 0.055f, 0}, {0.16f, 0.11f, 0.025f},
             Colored("LungsScannerBody", {0.2f, 0.45f, 0.5f, 1}));
    // The screen faces the player (the quad faces -z); dark until a client's lungs show.
    MaterialPtr screen = Colored("LungsScannerDisplay", {0.45f, 1.0f, 0.6f, 1}, "Lungs");
    screen->SetMainTexture(content.Texture("lungs_healthy"));
    screen->SetFloat(LungsScanner::OPACITY, 0);
    scanner->display = MeshPart(world, "Display", go->transform(), PrimitiveType::Quad, {0, 0.055f, -0.0135f},
                                {0.14f, 0.09f, 1}, screen);
    // A tablet with a bezel round its screen, grips either side, the sensor pad on top and two lamps.
    const MaterialPtr trim = Colored("LungsScannerTrim", {0.1f, 0.11f, 0.12f, 1});
    MeshPart(world, "Bezel", go->transform(), PrimitiveType::Box, {0, 0.055f, -0.0128f}, {0.152f, 0.1f, 0.0006f},
             trim);
    for (int side = -1; side <= 1; side += 2)
        MeshPart(world, "GripSide", go->transform(), PrimitiveType::Cylinder,
                 {0.086f * static_cast<float>(side), 0.055f, 0}, {0.022f, 0.05f, 0.022f}, trim);
    MeshPart(world, "Sensor", go->transform(), PrimitiveType::Cylinder, {0, 0.118f, 0.004f}, {0.05f, 0.008f, 0.03f},
             Colored("LungsScannerSensor", {0.75f, 0.78f, 0.8f, 1}));
    MeshPart(world, "Foot", go->transform(), PrimitiveType::Box, {0, 0.004f, 0.01f}, {0.12f, 0.008f, 0.05f}, trim);
    const Color lamps[] = {{0.3f, 1.0f, 0.45f, 1}, {1.0f, 0.7f, 0.2f, 1}};
    for (int i = 0; i < 2; ++i)
        MeshPart(world, i ? "LampAmber" : "LampGreen", go->transform(), PrimitiveType::Sphere,
                 {0.055f - 0.018f * static_cast<float>(i), 0.112f, -0.014f}, Vector3::One() * 0.008f,
                 Colored(i ? "LungsScannerLampAmber" : "LungsScannerLampGreen", lamps[i], "Unlit"));
    return scanner;
}

struct VerdictLook {
    Color color, lit;
    const char* sound;
};

Button3D* BuildVerdictButton(World& world, const GameContent& content, Transform* booth,
                             const std::string& name, ClientInteractionType type, float x, VerdictLook look,
                             int interactable) {
    Prop(world, name + "Base", booth, PrimitiveType::Box, {x, TABLE_TOP + 0.01f, 0.78f},
         {0.24f, 0.02f, 0.24f}, {0.22f, 0.22f, 0.24f, 1});
    // The cap carries everything: it is what the aim hits, what lights up and what sinks.
    GameObject* cap = Prop(world, name, booth, PrimitiveType::Cylinder, {x, TABLE_TOP + 0.045f, 0.78f},
                           {0.16f, 0.025f, 0.16f}, look.color);
    cap->layer = interactable;
    cap->AddComponent<BoxCollider>(BUTTON_AIM_TARGET);
    auto* button = cap->AddComponent<Button3D>();
    button->canPickup = false;
    button->interactionType = type;
    button->outlinable = AddOutline(cap);
    button->sound = AddSound(cap, content, look.sound, 1.0f);
    auto* animator = cap->AddComponent<ButtonAnimator>();
    animator->pressDepth = BUTTON_PRESS_DEPTH;
    button->buttonAnimator = animator;
    auto* light = cap->AddComponent<PressLight>();
    light->lamp = cap->GetComponent<MeshRenderer>();
    light->litMaterial = Colored(name + "Lit", look.lit, "Unlit");
    button->pressLight = light;
    return button;
}

InteractObjectsButtons* BuildActionBar(World& world, Transform* canvas) {
    // At the foot of the screen, in the middle, under the aim.
    RectTransform* bar =
        Box(world, "InteractObjectsButtons", SafeArea(world, "ActionBarSafeArea", canvas)->transform(),
            {0.5f, 0}, {0.5f, 0}, {0, 25 + TAP_MIN / 2}, {ACTION_WIDTH, TAP_MIN});
    bar->gameObject()->AddComponent<CanvasGroup>();
    auto* buttons = bar->gameObject()->AddComponent<InteractObjectsButtons>();
    auto make = [&](const std::string& name, float y, Ref<Button>& button, Ref<Text>& label) {
        ButtonParts p = MakeButton(world, name, bar->transform(), "", BAR_BUTTON, {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0, y}, {ACTION_WIDTH, TAP_MIN}, ACTION_SIZE);
        button = p.button;
        label = p.label;
        p.button->gameObject()->SetActive(false); // shown when the aim or the hand has something
    };
    // Use, pick-up and drop never show together: they share the place; toggle sits above them.
    make("UseButton", 0, buttons->useButton, buttons->useButtontext);
    make("PickupButton", 0, buttons->pickupButton, buttons->pickupButtontext);
    make("DropButton", 0, buttons->dropButton, buttons->dropButtontext);
    make("ToggleButton", TAP_MIN + 12, buttons->toggleButton, buttons->toggleButtontext);
    return buttons;
}

// The mark at the centre of the screen and the names it shows over what can be aimed at.
void BuildAimMark(World& world, Transform* canvas, SceneParts& parts) {
    RectTransform* holder = Stretch(world, "AimMark", canvas);
    auto* aim = holder->gameObject()->AddComponent<AimMark>();
    GameObject* content = Stretch(world, "Content", holder->transform())->gameObject();
    Image* ring = Panel(world, "Ring", content->transform(), Color::White(), {0.5f, 0.5f}, {0.5f, 0.5f}, {},
                        {aim->restSize, aim->restSize});
    ring->sprite = Picture(96, RingShade);
    ring->raycastTarget = false;
    Image* dot =
        Panel(world, "Dot", ring->transform(), Color::White(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {6, 6});
    dot->sprite = Picture(16, DiscShade);
    dot->raycastTarget = false;
    Image* tag = Panel(world, "NameTag", content->transform(), READOUT_BACK, {0.5f, 0.5f}, {0.5f, 0.5f},
                       {0, -80}, {380, 56});
    tag->raycastTarget = false;
    Text* name =
        Label(world, "Name", tag->transform(), "", SMALL_SIZE, TextAnchor::MiddleCenter, {0, 0}, {1, 1});
    name->raycastTarget = false;
    tag->gameObject()->SetActive(false);
    aim->content = content;
    aim->mark = ring->GetRectTransform();
    aim->ring = ring;
    aim->nameTag = tag->gameObject();
    aim->label = name;
    aim->manager = parts.interactManager;
    aim->helpWindow = parts.helpWindow;
    aim->targetColor = HIGHLIGHT;
    aim->names = {{parts.xray.Get(), "aimXray", HIGHLIGHT},
                  {parts.termometer.Get(), "aimTermometer", HIGHLIGHT},
                  {parts.lungsScanner.Get(), "aimLungsScanner", HIGHLIGHT},
                  {parts.passButton.Get(), "pass", PASS_NAME},
                  {parts.killButton.Get(), "kill", KILL_NAME}};
    // Under the screens and windows, which hide it anyway.
    holder->transform()->SetAsFirstSibling();
}

// A client's answer to the verdict: a bubble over the head, and the gesture.
void BuildVerdictReaction(World& world, Transform* canvas, Camera* camera) {
    RectTransform* holder = Stretch(world, "VerdictReaction", canvas);
    auto* reaction = holder->gameObject()->AddComponent<VerdictReaction>();
    Image* bubble =
        Panel(world, "Bubble", holder->transform(), Color{1, 1, 1, 0.92f}, {0, 0}, {0, 0}, {}, {360, 76});
    bubble->raycastTarget = false;
    RectTransform* rect = bubble->GetRectTransform();
    rect->pivot = {0.5f, 0};
    Text* words = Label(world, "Words", bubble->transform(), "", BODY_SIZE, TextAnchor::MiddleCenter, {0, 0},
                        {1, 1}, {}, {-16, 0}, Color{0.08f, 0.08f, 0.1f, 1});
    words->raycastTarget = false;
    reaction->bubble = rect;
    reaction->text = words;
    reaction->camera = camera;
    holder->transform()->SetAsFirstSibling();
}

// Gives every client a body the tools' rays can hit, on the clients' layer, unless the template
// already brings a collider of its own.
void GiveClientsABody(QueueManager& queue, int clients) {
    Prefab inner = queue.clientPrefab;
    if (!inner) return;
    queue.clientPrefab = Prefab{inner.name, [inner, clients](GameObject& root) {
                                    inner.build(root);
                                    if (root.GetComponentInChildren<Collider>(true)) return;
                                    root.layer = clients;
                                    root.AddComponent<BoxCollider>(CLIENT_BODY,
                                                                   Vector3{0, CLIENT_BODY.y / 2, 0});
                                }};
}

} // namespace

int EnsureLayer(const char* name) {
    int layer = LayerMask::NameToLayer(name);
    if (layer >= 0) return layer;
    for (int i = FIRST_GAME_LAYER; i < LayerMask::LAYER_COUNT; ++i)
        if (LayerMask::LayerToName(i).empty() && LayerMask::SetLayerName(i, name)) return i;
    Log::Error(std::string("no free collision layer for \"") + name + "\"");
    return -1;
}

void BuildInteraction(World& world, const GameContent& content, SceneParts& parts) {
    const int interactable = EnsureLayer(INTERACTABLE_LAYER);
    const int clients = EnsureLayer(CLIENT_LAYER);
    Transform* booth = parts.booth.Get();

    Xray* xray = BuildXray(world, content, booth, interactable, clients);
    Transform* canvas = parts.canvas ? parts.canvas->transform() : nullptr;
    Termometer* termometer = BuildTermometer(world, booth, canvas, interactable, clients);
    LungsScanner* lungsScanner = BuildLungsScanner(world, content, booth, interactable, clients);
    parts.killButton = BuildVerdictButton(world, content, booth, "KillButton", ClientInteractionType::Kill,
                                          -0.8f, {KILL_RED, KILL_LIT, "verdict_kill"}, interactable);
    parts.passButton = BuildVerdictButton(world, content, booth, "PassButton", ClientInteractionType::Pass,
                                          0.8f, {PASS_GREEN, PASS_LIT, "verdict_pass"}, interactable);
    parts.xray = xray;
    parts.termometer = termometer;
    parts.lungsScanner = lungsScanner;
    parts.symptomGuide = std::make_shared<const HealthConfig>(content.health);

    // The aim sits on the first-person camera; the manager listens to it.
    if (Camera* camera = parts.mainCamera.Get()) {
        auto* raycaster = camera->gameObject()->AddComponent<ObjectRaycaster>();
        raycaster->maxDistance = AIM_DISTANCE;
        raycaster->layer = LayerMask::Of(interactable);
        GameObject* manager = Node(world, "InteractManager");
        auto* interactManager = manager->AddComponent<InteractManager>();
        interactManager->objectRaycaster = raycaster;
        parts.interactManager = interactManager;
    } else {
        Log::Error("BuildInteraction: the scene has no main camera; nothing can be aimed at");
    }

    if (canvas) {
        parts.actionBar = BuildActionBar(world, canvas);
        BuildAimMark(world, canvas, parts);
        BuildVerdictReaction(world, canvas, parts.mainCamera.Get());
    }
    if (QueueManager* queue = parts.queue.Get()) GiveClientsABody(*queue, clients);

    // The upgrades model applies the bought upgrades when it wakes, at the end of this build.
    if (UpgradesManager* upgrades = parts.upgrades.Get()) {
        upgrades->xRayScanner = xray;
        upgrades->termometer = termometer;
        upgrades->lungsScanner = lungsScanner;
    }
}
