#include "game/scene/SceneKit.h"

#include "engine/app/Application.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Sprite.h"
#include "game/ui/Localizator.h"
#include "game/ui/SafeAreaController.h"

using namespace engine;

namespace scenekit {

GameObject* Node(World& world, const std::string& name, Transform* parent, Vector3 localPosition) {
    GameObject* go = world.CreateGameObject(name, parent);
    go->transform()->SetLocalPosition(localPosition);
    return go;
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
