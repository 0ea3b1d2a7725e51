/*
 * Builds the pieces the scene builders share: nodes, styled boxes and buttons, drawn sprites and
 * coloured primitives. Boxes and buttons come from engine::uikit and get their look from Shaped,
 * which copies a Shape onto an Image; ButtonLook adds the focus ring and state colours. Picture
 * turns a shade function into a white sprite whose alpha is the shape, leaving the colour to the
 * Image that shows it. The helpers keep no state between calls.
 */
#include "game/scene/SceneKit.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/AppearMotion.h"
#include "game/ui/Localizator.h"
#include "game/ui/SafeAreaController.h"

using namespace engine;

namespace scenekit {

GameObject* Node(World& world, const std::string& name, Transform* parent, Vector3 localPosition) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

// Leaves the colour and the sprite alone, so a caller can set either before or after.
Image* Shaped(Image* image, const InterfaceStyle::Shape& shape) {
    image->cornerRadius = shape.cornerRadius;
    image->shade = shape.shade;
    image->rim = shape.rim;
    image->shadow.color = shape.shadow;
    image->shadow.offset = shape.shadowOffset;
    image->shadow.softness = shape.shadowSoftness;
    return image;
}

// The colour also picks the shape through ShapeOf; for another shape, call Shaped again on the
// result.
Image* Panel(World& world, const std::string& name, Transform* parent, Color color, Vector2 anchorMin,
             Vector2 anchorMax, Vector2 position, Vector2 size, Vector2 pivot) {
    return Shaped(engine::uikit::Panel(world, name, parent, color, anchorMin, anchorMax, position, size, pivot),
                  InterfaceStyle::ShapeOf(color));
}

ButtonParts MakeButton(World& world, const std::string& name, Transform* parent, const std::string& text,
                       Color color, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size,
                       int fontSize, Color textColor) {
    ButtonParts parts = engine::uikit::MakeButton(world, name, parent, text, color, anchorMin, anchorMax, position,
                                                  size, fontSize, textColor);
    ButtonLook(parts.button, parts.image);
    return parts;
}

// Replaces any shape the face already had. The face becomes the target graphic, the one the state
// colours act on; states not set here keep the button's own colours.
void ButtonLook(Button* button, Image* face) {
    using namespace InterfaceStyle;
    Shaped(face, BUTTON_SHAPE);
    face->ringColor = FOCUS_RING;
    face->ringWidth = FOCUS_RING_WIDTH;
    button->targetGraphic = face;
    ColorBlock& colors = button->colors;
    colors.pressedColor = BUTTON_PRESSED;
    colors.selectedColor = BUTTON_FOCUSED;
    colors.disabledColor = BUTTON_DISABLED;
    colors.fadeDuration = BUTTON_FADE_SECONDS;
}

RectTransform* Appearing(RectTransform* element) {
    auto* motion = element->gameObject()->AddComponent<AppearMotion>();
    motion->fromScale = InterfaceStyle::WINDOW_OPEN_SCALE;
    motion->duration = InterfaceStyle::WINDOW_OPEN_SECONDS;
    motion->closeDuration = InterfaceStyle::WINDOW_CLOSE_SECONDS;
    return element;
}

// Reorder a control by moving this box, not the child inside it, as the player scene does with the
// joystick.
RectTransform* SafeArea(World& world, const std::string& name, Transform* parent) {
    RectTransform* area = Stretch(world, name, parent);
    area->gameObject()->AddComponent<SafeAreaController>();
    return area;
}

Text* Localized(Text* label, const std::string& key, const std::string& prefix, const std::string& suffix) {
    auto* localizator = label->gameObject()->AddComponent<Localizator>();
    localizator->key = key;
    localizator->text = label;
    localizator->prefix = prefix;
    localizator->suffix = suffix;
    return label;
}

// With empty text it yields just the suffix for Localized: "U" gives " (U)", or nothing on a
// mobile platform.
std::string WithKey(const std::string& text, const std::string& key) {
    return Application::IsMobilePlatform() ? text : text + " (" + key + ")";
}

std::string KeyFirst(const std::string& key, const std::string& text) {
    return Application::IsMobilePlatform() ? text : key + " - " + text;
}

std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture2D>& texture) {
    return texture ? Sprite::Create(texture) : nullptr;
}

// Samples pixel centres, so the picture is symmetric: at size 64, u runs from -0.984 to 0.984. The
// shade's result is clamped to 0..1.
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

namespace {
// Softens an outline: 0 on it or outside, full from 1/24 inside. In a 64-pixel picture a pixel is
// 1/32 wide, so the ramp takes about 1.3 pixels.
float Edge(float distanceInside) {
    return Mathf::Clamp01(distanceInside * 24);
}
} // namespace

float DiscShade(float x, float y) {
    return Edge(1 - std::sqrt(x * x + y * y));
}
// A solid band between radius 0.86 and 1 over a faint disc: r = 0.93 gives 1, r = 0.5 gives 0.25.
float RingShade(float x, float y) {
    float r = std::sqrt(x * x + y * y);
    return std::fmax(Edge(1 - r) * Edge(r - 0.86f), 0.25f * Edge(1 - r));
}

// Only for show: no collider is added. Each call creates its own material, named after the prop.
GameObject* Prop(World& world, const std::string& name, Transform* parent, PrimitiveType shape, Vector3 localPosition,
                 Vector3 localScale, Color color, Vector3 localEuler) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalScale(localScale);
    go->transform()->SetLocalEulerAngles(localEuler);
    go->AddComponent<MeshFilter>(Mesh::CreatePrimitive(shape));
    auto material = Material::Create(name + "_Mat");
    material->SetMainColor(color);
    go->AddComponent<MeshRenderer>(material);
    return go;
}

} // namespace scenekit
