#pragma once
// The checkpoint's gate: raised while a day runs, lowered once every seat of the day is taken.
#include <cstddef>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

class Gates : public engine::Component {
public:
    static constexpr float RAISED_HEIGHT = 2.0f;
    static constexpr float LOWERED_HEIGHT = 0.0f;
    static constexpr float RAISE_SECONDS = 1.0f;
    static constexpr float LOWER_SECONDS = 0.3f;

    // Designer-set: the gate's transform.
    engine::Ref<engine::Transform> gates;

    void OnStartScreenShowed(std::nullptr_t);
    void OnAllSeatsFilled(std::nullptr_t);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // A new move replaces one still running, so the gate never fights itself.
    void MoveTo(float height, float seconds);

    engine::Tween move;
    bool subscribed = false;
};
