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
#include "game/ui/InterfaceStyle.h"

namespace scenekit {

engine::GameObject* Node(engine::World& world, const std::string& name, engine::Transform* parent = nullptr,
                           engine::Vector3 localPosition = {});

// The interface builders are the engine's, with the game's look (InterfaceStyle) on panels and
// buttons.
using engine::uikit::Box;
using engine::uikit::ButtonParts;
using engine::uikit::Label;
using engine::uikit::Stretch;

// engine::uikit::Panel in the shape of its surface colour (InterfaceStyle::ShapeOf).
engine::Image* Panel(engine::World& world, const std::string& name, engine::Transform* parent, engine::Color color,
                     engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 position = {},
                     engine::Vector2 size = {0, 0}, engine::Vector2 pivot = {0.5f, 0.5f});
// engine::uikit::MakeButton with the game's button: its shape, and its looks when pressed,
// focused and disabled.
ButtonParts MakeButton(engine::World& world, const std::string& name, engine::Transform* parent,
                       const std::string& text, engine::Color color, engine::Vector2 anchorMin,
                       engine::Vector2 anchorMax, engine::Vector2 position, engine::Vector2 size,
                       int fontSize = InterfaceStyle::BUTTON_SIZE, engine::Color textColor = engine::Color::White());
// The game's button look on `button` drawn on `face`: its shape, and its looks when pressed,
// focused and disabled.
void ButtonLook(engine::Button* button, engine::Image* face);
// Gives `image` a shape of InterfaceStyle (corners, shadow, shade); returns it.
engine::Image* Shaped(engine::Image* image, const InterfaceStyle::Shape& shape);
// A panel that covers the screen: no corners, no shadow.
inline engine::Image* Flat(engine::Image* image) { return Shaped(image, InterfaceStyle::FLAT); }
// `element` plays the window entrance (InterfaceStyle's motion) each time it is switched on.
engine::RectTransform* Appearing(engine::RectTransform* element);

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
// The same with the key first ("R - Continue").
std::string KeyFirst(const std::string& key, const std::string& text);

std::shared_ptr<engine::Sprite> SpriteOf(const std::shared_ptr<engine::Texture2D>& texture);

// A white picture drawn at load: `shade` gives the coverage 0..1 at (x, y), each in -1..1.
using Shade = float (*)(float x, float y);
std::shared_ptr<engine::Sprite> Picture(int size, Shade shade);
// A filled disc, and a ring with a faint fill, each as wide as the picture.
float DiscShade(float x, float y);
float RingShade(float x, float y);

// A primitive prop with its own material of `color`.
engine::GameObject* Prop(engine::World& world, const std::string& name, engine::Transform* parent,
                         engine::PrimitiveType shape, engine::Vector3 localPosition, engine::Vector3 localScale,
                         engine::Color color, engine::Vector3 localEuler = {});

} // namespace scenekit
