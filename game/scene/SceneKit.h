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
#include "engine/ui/UiKit.h"

namespace scenekit {

engine::GameObject* Node(engine::World& world, const std::string& name, engine::Transform* parent = nullptr,
                           engine::Vector3 localPosition = {});

// The interface builders are the engine's.
using engine::uikit::Box;
using engine::uikit::ButtonParts;
using engine::uikit::Label;
using engine::uikit::MakeButton;
using engine::uikit::Panel;
using engine::uikit::Stretch;

// A panel over the whole of `parent` kept inside the screen's safe area (a SafeAreaController on
// it): the screens put their buttons in one, so notches and rounded corners never cover them.
engine::RectTransform* SafeArea(engine::World& world, const std::string& name, engine::Transform* parent);

// `label` shows the interface text of `key` between `prefix` and `suffix` (a Localizator on it fills
// it on its first frame and again when the language changes).
engine::Text* Localized(engine::Text* label, const std::string& key, const std::string& prefix = "",
                        const std::string& suffix = "");

// `text` with the key that does the same where there is a keyboard ("Close (H)"); a phone shows no
// keyboard hints.
std::string WithKey(const std::string& text, const std::string& key);

std::shared_ptr<engine::Sprite> SpriteOf(const std::shared_ptr<engine::Texture2D>& texture);

// A primitive prop with its own material of `color`.
engine::GameObject* Prop(engine::World& world, const std::string& name, engine::Transform* parent,
                         engine::PrimitiveType shape, engine::Vector3 localPosition, engine::Vector3 localScale,
                         engine::Color color, engine::Vector3 localEuler = {});

} // namespace scenekit
