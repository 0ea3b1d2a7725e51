#pragma once
// The bot's hands, the only way it acts on the game: a finger that drags on free screen to turn the
// view (the touch scheme), taps on interface buttons at their screen rectangles, and key presses,
// all through the input layer as a person's would arrive.
#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/UiWalk.h"
#include "game/bot/BotSettings.h"
#include "game/scene/GameScene.h"

namespace engine {
class Button;
}

class BotFinger {
public:
    // Finger ids the bot touches with: one turns the view, one taps buttons.
    static constexpr int LOOK_FINGER = 41;
    static constexpr int TAP_FINGER = 42;

    BotFinger(engine::World& world, const SceneParts& parts, const BotSettings& settings);

    // The next tap or press in the shop or at the booth waits until this moment (unscaled seconds).
    double nextAction = 0;

    // Turns the view a bounded step towards `point` with the look finger; true once the view is on it.
    bool TurnTowards(engine::Vector3 point);
    void LiftFinger();
    bool FingerOnScreen(int fingerId) const;

    void Press(engine::KeyCode key);
    // Taps the centre of `button` when nothing covers it there; false when it is hidden or covered.
    bool Tap(const engine::Button* button);

private:
    enum class FingerState { Up, Placing, Down, Lifting };
    void Drag(engine::Vector2 delta);
    bool IsFreeSpot(engine::Vector2 point);
    bool AwayFromEdges(engine::Vector2 point) const;
    bool FindFreeSpot(engine::Vector2 away, engine::Vector2& spot);

    engine::World& world;
    const SceneParts& parts;
    const BotSettings& settings;
    FingerState finger = FingerState::Up;
    engine::Vector2 fingerAt;
    int fingerWait = 0;
    // What is over the interface: taken again before each question, which keeps it while the
    // interface stands still (a search for room asks about dozens of points; a drag asks each frame).
    engine::UiHitMap overInterface;
};
