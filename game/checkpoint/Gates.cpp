/*
 * Glides the gate to its raised height when the start screen is shown and to its lowered height
 * once the seats are filled. Both moves share one tween handle.
 */
#include "game/checkpoint/Gates.h"

#include "game/core/Events.h"
#include "game/core/GlobalEventManager.h"

void Gates::Start() {
    // Placed raised at once, without a tween; this also sets the local X and Z to 0.
    if (gates) gates->SetLocalPosition({0, RAISED_HEIGHT, 0});
    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnStartScreenShowedEvent>().Subscribe<&Gates::OnStartScreenShowed>(this);
    events.GetEvent<OnAllSeatsFilledEvent>().Subscribe<&Gates::OnAllSeatsFilled>(this);
    subscribed = true;
}

void Gates::OnDestroy() {
    // Stopped before the subscription check, so a running move ends with the component either way.
    move.Kill();
    if (!subscribed) return;
    auto& events = GlobalEventManager::Get();
    events.GetEvent<OnStartScreenShowedEvent>().Unsubscribe<&Gates::OnStartScreenShowed>(this);
    events.GetEvent<OnAllSeatsFilledEvent>().Unsubscribe<&Gates::OnAllSeatsFilled>(this);
    subscribed = false;
}

void Gates::OnStartScreenShowed(std::nullptr_t) {
    MoveTo(RAISED_HEIGHT, RAISE_SECONDS);
}

void Gates::OnAllSeatsFilled(std::nullptr_t) {
    MoveTo(LOWERED_HEIGHT, LOWER_SECONDS);
}

void Gates::MoveTo(float height, float seconds) {
    if (!gates) return;
    move.Kill();
    move = engine::TweenLocalMoveY(gates.Get(), height, seconds).SetEase(engine::Ease::OutQuad);
}
