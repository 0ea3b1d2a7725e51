#pragma once
// Which window or dialog is up, asked by everything that must stand back while one is: the action
// bar and the aim (hidden, no presses), the player's body (no walking, no looking), and the keys.
// Every window registers here once, tied to the component that owns it (it drops out when that
// component goes). One window at a time: a window's key opens it only while nothing of its layer or
// above is up, and a press goes to one window only - the top one's close first.
//
//     UI::WindowStack::Register(this, {.name = "Help", .isOpen = [this] { return IsVisible(); },
//                                      .open = [this] { OpenWindow(); }, .close = [this] { CloseWindow(); },
//                                      .keys = {KeyCode::H}, .panel = RectTransform::Of(*window)});
//
// A `WindowKeys` component in the scene serves the keys once a frame and frees the pointer while a
// window is up (on a computer the game holds it locked to look around).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"

namespace engine {
class RectTransform;
}

namespace UI {

class WindowStack {
public:
    // Layers: a window opens over those of lower layers only.
    static constexpr int SCREEN = 0;     // the game's windows and full screens
    static constexpr int MENU = 10;      // menus that open over any game window (the pause menu)
    static constexpr int SERVICE = 100;  // the platform's screens: advertisements, consent, rating

    struct Window {
        std::string name;
        std::function<bool()> isOpen;
        // Opened by one of `keys`; empty: only the game opens it.
        std::function<void()> open;
        // Closed by one of `keys` while it is the top window, and by Escape (the phone's back gesture)
        // when `backCloses`; empty: it has to be answered with its own buttons.
        std::function<void()> close;
        std::vector<engine::KeyCode> keys;
        int layer = SCREEN;
        bool backCloses = true;
        // Its keys are served while the game is paused (time stopped); the others wait.
        bool whilePaused = false;
        // The player stands still while it is up (a window to read or answer); a screen that only
        // passes (the day's title, the loading screen) leaves the view free to turn.
        bool holdsPlayer = true;
        // The window's frame on screen, for the layout checks; may stay empty (a full screen).
        engine::Ref<engine::RectTransform> panel;
    };
    using Id = uint64_t;

    static Id Register(engine::Component* owner, Window window);
    static void Unregister(Id id);

    // Whether any registered window is up.
    static bool AnyOpen();
    // Whether a window that holds the player still is up.
    static bool HoldsPlayer();
    // The open window on the highest layer (the later registered of equals); null when none is up.
    static const Window* Top();
    // The registered windows, open or not (for tools and tests).
    static std::vector<const Window*> All();

    // Gives one press of `key` its one action: closes the top window when it answers to the key,
    // otherwise opens the window the key opens when nothing of its layer or above is up. Returns
    // whether the press did something.
    static bool Press(engine::KeyCode key, bool paused = false);
    // Press for every key a window answers to that went down this frame.
    static void ServeKeys();

private:
    struct Entry {
        Id id = 0;
        engine::Ref<engine::Component> owner;
        bool ownerless = false;
        Window window;
    };
    static std::vector<Entry>& Entries();
    static bool Live(const Entry& e);
};

// Serves the windows' keys once a frame and keeps the pointer free while a window is up.
class WindowKeys : public engine::Component {
protected:
    void Update() override;
    void LateUpdate() override;

private:
    bool freed = false;
};

} // namespace UI
