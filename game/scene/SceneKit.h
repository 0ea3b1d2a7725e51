#pragma once
// Small helpers for assembling the scene in code the way a scene designer lays it out: objects
// under parents, interface rectangles with anchors, texts, images, buttons, primitive props.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace scenekit {

engine::GameObject* Node(engine::World& world, const std::string& name, engine::Transform* parent = nullptr,
                           engine::Vector3 localPosition = {});

// An interface rectangle. Anchors are normalized in the parent; `position` and `size` in canvas units.
engine::RectTransform* Box(engine::World& world, const std::string& name, engine::Transform* parent,
                            engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 position = {},
                            engine::Vector2 size = {0, 0}, engine::Vector2 pivot = {0.5f, 0.5f});
// A rectangle filling its parent.
engine::RectTransform* Stretch(engine::World& world, const std::string& name, engine::Transform* parent);
engine::Image* Panel(engine::World& world, const std::string& name, engine::Transform* parent, engine::Color color,
                     engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 position = {},
                     engine::Vector2 size = {0, 0});
engine::Text* Label(engine::World& world, const std::string& name, engine::Transform* parent, const std::string& text,
                    int fontSize, engine::TextAnchor alignment, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                    engine::Vector2 position = {}, engine::Vector2 size = {0, 0},
                    engine::Color color = engine::Color::White());
struct ButtonParts {
    engine::Button* button;
    engine::Image* image;
    engine::Text* label;
};
ButtonParts MakeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                       const std::string& text, engine::Color color, engine::Vector2 anchorMin,
                       engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size, int fontSize = 36);

std::shared_ptr<engine::Sprite> SpriteOf(const std::shared_ptr<engine::Texture2D>& texture);

// A primitive prop with its own material of `color`.
engine::GameObject* Prop(engine::World& world, const std::string& name, engine::Transform* parent,
                         engine::PrimitiveType shape, engine::Vector3 localPosition, engine::Vector3 localScale,
                         engine::Color color, engine::Vector3 localEuler = {});

} // namespace scenekit
