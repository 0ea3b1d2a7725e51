/*
 * Keeps one list of registered windows and asks each one's isOpen whenever the answer is needed,
 * so no open state is stored that could go stale. WindowKeys drives it: Update has ServeKeys
 * collect the frame's keys and hand them to Press one by one, and LateUpdate sets the pointer by
 * what is up afterwards. Entries whose owner has gone stay in the list until the next Register, so
 * each walk over it checks Live.
 */
#include "game/ui/WindowStack.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/input/Input.h"

using namespace engine;

namespace UI {

namespace {
WindowStack::Id lastId = 0;
StaticReset reset([] {
    lastId = 0;
});

bool Has(const std::vector<KeyCode>& keys, KeyCode key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
} // namespace

std::vector<WindowStack::Entry>& WindowStack::Entries() {
    static std::vector<Entry> entries;
    static StaticReset clear([] { entries.clear(); });
    return entries;
}

bool WindowStack::Live(const Entry& e) {
    return e.ownerless || e.owner;
}

WindowStack::Id WindowStack::Register(Component* owner, Window window) {
    auto& entries = Entries();
    std::erase_if(entries, [](const Entry& e) { return !Live(e); });
    Entry entry;
    entry.id = ++lastId;
    entry.owner = owner;
    // An empty owner reference looks the same whether none was given or the owner has gone; this
    // flag tells the two apart and keeps ownerless windows alive.
    entry.ownerless = owner == nullptr;
    entry.window = std::move(window);
    entries.push_back(std::move(entry));
    return lastId;
}

void WindowStack::Unregister(Id id) {
    std::erase_if(Entries(), [id](const Entry& e) { return e.id == id; });
}

// The pointer leads into the entry list, so it holds only until the next Register or Unregister.
const WindowStack::Window* WindowStack::Top() {
    const Window* top = nullptr;
    for (const Entry& e : Entries()) {
        if (!Live(e) || !e.window.isOpen || !e.window.isOpen()) continue;
        // With >= the later entry wins among equal layers.
        if (!top || e.window.layer >= top->layer) top = &e.window;
    }
    return top;
}

bool WindowStack::AnyOpen() {
    return Top() != nullptr;
}

bool WindowStack::HoldsPlayer() {
    for (const Entry& e : Entries())
        if (Live(e) && e.window.holdsPlayer && e.window.isOpen && e.window.isOpen()) return true;
    return false;
}

std::vector<const WindowStack::Window*> WindowStack::All() {
    std::vector<const Window*> all;
    for (const Entry& e : Entries())
        if (Live(e)) all.push_back(&e.window);
    return all;
}

bool WindowStack::Press(KeyCode key, bool paused) {
    // Callbacks may open or register windows: work on what the press found, by id.
    const Window* top = Top();
    if (top && top->close && (!paused || top->whilePaused) &&
        (Has(top->keys, key) || (key == KeyCode::Escape && top->backCloses))) {
        // Copied out first: the callback may register a window, which can move the entries and the
        // very function being run. For the same reason `top` is not used after the call.
        std::function<void()> close = top->close;
        close();
        return true;
    }
    // -1 lies below SCREEN (0), so with nothing up every layer may open. With a game window up
    // only higher layers can, such as a menu at 10.
    const int above = top ? top->layer : -1;
    for (const Entry& e : Entries()) {
        const Window& w = e.window;
        if (!Live(e) || !w.open || w.layer <= above || !Has(w.keys, key)) continue;
        if (paused && !w.whilePaused) continue;
        if (w.isOpen && w.isOpen()) continue;
        std::function<void()> open = w.open;
        // Returning right after the call ends the walk over a list the callback may have changed,
        // and keeps one press to one window.
        open();
        return true;
    }
    return false;
}

void WindowStack::ServeKeys() {
    // The list of this frame's keys reuses the last one's room (a press that serves keys again from
    // inside finds it taken and makes its own).
    static std::vector<KeyCode> spare;
    std::vector<KeyCode> pressed;
    pressed.swap(spare);
    pressed.clear();
    for (const Entry& e : Entries()) {
        if (!Live(e)) continue;
        // A key shared by several windows is listed once, so it gets one Press and cannot close
        // one window and open another in the same frame.
        for (KeyCode key : e.window.keys)
            if (!Has(pressed, key) && Input::GetKeyDown(key)) pressed.push_back(key);
    }
    // Escape is added even when no window lists it, because Press also lets it close a window
    // through backCloses.
    if (Input::GetKeyDown(KeyCode::Escape) && !Has(pressed, KeyCode::Escape)) pressed.push_back(KeyCode::Escape);
    // Read once, so a window that stops time on one key does not change how the frame's other keys
    // are served.
    const bool paused = Time::TimeScale() == 0;
    for (KeyCode key : pressed)
        Press(key, paused);
    if (pressed.capacity() > spare.capacity()) spare.swap(pressed);
}

void WindowKeys::Update() {
    WindowStack::ServeKeys();
}

void WindowKeys::LateUpdate() {
    // A phone has no pointer to hold; on a computer the game looks around with a locked one.
    if (Application::IsMobilePlatform()) return;
    const bool up = WindowStack::AnyOpen();
    // `freed` limits the cursor calls to the moments when the first window comes up and the last
    // one goes, so the lock is not set again each frame.
    if (up && !freed) {
        Input::SetCursorLockState(CursorLockMode::None);
        Input::SetCursorVisible(true);
        freed = true;
    } else if (!up && freed) {
        Input::SetCursorLockState(CursorLockMode::Locked);
        Input::SetCursorVisible(false);
        freed = false;
    }
}

} // namespace UI
