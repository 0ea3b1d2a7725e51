#pragma once
// Small interface scenes for the toolkit's tests: a screen of known size, canvases and elements
// placed by their bottom-left corner in canvas units.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Screen.h"
#include "engine/core/Engine.h"
#include "engine/ui/UI.h"

namespace uitest {

using namespace engine;

class UIScene : public ::testing::Test {
protected:
    void SetUp() override { Screen::SetMetrics(1000, 1000, Rect(), ScreenOrientation::Portrait, 96); }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject* go = world.CreateGameObject(name);
        Canvas* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // A child element whose rectangle is (x, y, w, h) in its parent's rectangle, from the bottom-left.
    GameObject* MakeRect(const std::string& name, Component* parent, Rect r) {
        GameObject* go = world.CreateGameObject(name, parent->transform());
        RectTransform* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return go;
    }
    Image* MakeImage(const std::string& name, Component* parent, Rect r) {
        return MakeRect(name, parent, r)->AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, Component* parent, Rect r, int* clicks) {
        Image* img = MakeImage(name, parent, r);
        Button* b = img->gameObject()->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Name of the topmost hit at a point, or "".
    std::string HitAt(Vector2 p) {
        Graphic* g = EventSystem::Raycast(world, p);
        return g ? g->gameObject()->name : "";
    }

    World world;
    EventSystem* events = [this] {
        EventSystem* e = world.CreateGameObject("EventSystem")->AddComponent<EventSystem>();
        e->readInput = false;
        return e;
    }();
};

} // namespace uitest
