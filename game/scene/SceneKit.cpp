#include "game/scene/SceneKit.h"

#include "engine/app/Application.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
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

Image* Shaped(Image* image, const InterfaceStyle::Shape& shape) {
    image->cornerRadius = shape.cornerRadius;
    image->shade = shape.shade;
    image->rim = shape.rim;
    image->shadow.color = shape.shadow;
    image->shadow.offset = shape.shadowOffset;
    image->shadow.softness = shape.shadowSoftness;
    return image;
}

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
    return element;
}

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

std::string WithKey(const std::string& text, const std::string& key) {
    return Application::IsMobilePlatform() ? text : text + " (" + key + ")";
}

std::string KeyFirst(const std::string& key, const std::string& text) {
    return Application::IsMobilePlatform() ? text : key + " - " + text;
}

std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture2D>& texture) {
    return texture ? Sprite::Create(texture) : nullptr;
}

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
