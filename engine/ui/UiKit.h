#pragma once
// Building interface in code, the way a designer lays it out: rectangles with anchors under parents,
// images, texts and buttons. Anchors are normalized in the parent; positions and sizes in canvas units.
// Every builder takes its arguments in one order: world, name, parent, what it shows (colour of a
// panel, text of a label or button), then where it goes (anchors, position, size), then how it
// looks (font size, text colour, pivot). The game's scene kit and the stand-in screens both use them.
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::uikit {

RectTransform* Box(World& world, const std::string& name, Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                   Vector2 position = {}, Vector2 size = {0, 0}, Vector2 pivot = {0.5f, 0.5f});
// A rectangle filling its parent.
RectTransform* Stretch(World& world, const std::string& name, Transform* parent);
Image* Panel(World& world, const std::string& name, Transform* parent, Color color, Vector2 anchorMin,
             Vector2 anchorMax, Vector2 position = {}, Vector2 size = {0, 0}, Vector2 pivot = {0.5f, 0.5f});
// A text that lets taps through to what lies under it.
Text* Label(World& world, const std::string& name, Transform* parent, const std::string& text, int fontSize,
            TextAnchor alignment, Vector2 anchorMin, Vector2 anchorMax, Vector2 position = {}, Vector2 size = {0, 0},
            Color color = Color::White(), Vector2 pivot = {0.5f, 0.5f});
struct ButtonParts {
    Button* button;
    Image* image;
    Text* label;
};
// A coloured button with a centred label filling it.
ButtonParts MakeButton(World& world, const std::string& name, Transform* parent, const std::string& text,
                       Color color, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size,
                       int fontSize = 36, Color textColor = Color::White());

} // namespace engine::uikit
