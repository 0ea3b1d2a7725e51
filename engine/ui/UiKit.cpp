/*
 * Builds interface objects in layers: Box makes the game object with its RectTransform, Panel and
 * Label add an Image or a Text to a Box, and MakeButton puts a Button on a Panel and a Label
 * beneath it. The builders hand back plain pointers to components of objects made through the
 * world, and delete nothing themselves.
 */
#include "engine/ui/UiKit.h"

namespace engine::uikit {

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
    // Anchors on two opposite corners of the parent plus the default zero size leave no margin, so
    // the rectangle follows the parent's size.
    return Box(world, name, parent, {0, 0}, {1, 1});
}

Image* Panel(World& world, const std::string& name, Transform* parent, Color color, Vector2 anchorMin,
             Vector2 anchorMax, Vector2 position, Vector2 size, Vector2 pivot) {
    auto* image = Box(world, name, parent, anchorMin, anchorMax, position, size, pivot)->gameObject()->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Label(World& world, const std::string& name, Transform* parent, const std::string& text, int fontSize,
            TextAnchor alignment, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size, Color color,
            Vector2 pivot) {
    auto* label = Box(world, name, parent, anchorMin, anchorMax, position, size, pivot)->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = color;
    // A button's label covers its image and is drawn after it, so as a raycast target it would be
    // the topmost hit in the image's place.
    label->raycastTarget = false;
    return label;
}

ButtonParts MakeButton(World& world, const std::string& name, Transform* parent, const std::string& text,
                       Color color, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size,
                       int fontSize, Color textColor) {
    Image* image = Panel(world, name, parent, color, anchorMin, anchorMax, position, size);
    auto* button = image->gameObject()->AddComponent<Button>();
    // A child of the image, so the walk draws it on top; zero position and size keep it to the
    // image's rectangle.
    Text* label = Label(world, "Text", image->transform(), text, fontSize, TextAnchor::MiddleCenter, {0, 0},
                        {1, 1}, {}, {}, textColor);
    return {button, image, label};
}

} // namespace engine::uikit
