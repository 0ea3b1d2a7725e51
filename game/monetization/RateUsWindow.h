#pragma once
// The game's own star window: the player lights one to five stars (or closes it) and, half a
// second after a star click, the window hides and reports the number to whoever showed it.
//
// Put this component on an object that stays active (the window's canvas), not on `content`: the
// closing routine runs on this component's object.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

class RateUsWindow : public engine::Component {
public:
    static constexpr float CLOSE_DELAY_SECONDS = 0.5f;

    // Designer-set.
    engine::Ref<engine::GameObject> content;            // the window panel
    std::vector<engine::Ref<engine::GameObject>> stars; // lit-star images, from the first star on
    engine::Ref<engine::Button> closeButton;            // closes without a rating

    std::function<void(int32_t)> onRate; // set by Show
    int32_t starsCount = 0;              // the last rating chosen; 0 after closing

    // Stores `onRate` and shows the panel.
    void Show(std::function<void(int32_t)> onRateCallback);
    // Wired to the star buttons in the scene, each with the number of stars it stands for (from 1).
    // Lights the first `number` stars and closes the window half a second later with that rating.
    void OnStarClick(int32_t number);
    void OnCloseClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Coroutine WaitAndHide();
    engine::ListenerId closeListener = 0;
};
