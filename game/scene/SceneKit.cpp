#include "game/scene/SceneKit.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace scenekit {

GameObject* Node(World& world, const std::string& name, Transform* parent, Vector3 localPosition) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go;
}

RectTransform* Box(World& world, const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                    Vector2 position, Vector2 size, Vector2 pivot) {
    GameObject* go = world.CreateGameObject(name, parent);
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    rect->pivot = pivot;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

RectTransform* Stretch(World& world, const std::string& name, Transform* parent) {
    return Box(world, name, parent, {0, 0}, {1, 1});
}

Image* Panel(World& world, const std::string& name, Transform* parent, Color color, Vector2 anchorMin,
             Vector2 anchorMax, Vector2 position, Vector2 size) {
    RectTransform* rect = Box(world, name, parent, anchorMin, anchorMax, position, size);
    auto* image = rect->gameObject()->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Label(World& world, const std::string& name, Transform* parent, const std::string& text, int fontSize,
            TextAnchor alignment, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size, Color color) {
    RectTransform* rect = Box(world, name, parent, anchorMin, anchorMax, position, size);
    auto* label = rect->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    label->raycastTarget = false;
    return label;
}

ButtonParts MakeButton(World& world, const std::string& name, Transform* parent, const std::string& text, Color color,
                       Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size, int fontSize) {
    Image* image = Panel(world, name, parent, color, anchorMin, anchorMax, position, size);
    auto* button = image->gameObject()->AddComponent<Button>();
    Text* label = Label(world, "Text", image->transform(), text, fontSize, TextAnchor::MiddleCenter, {0, 0}, {1, 1});
    return {button, image, label};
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
