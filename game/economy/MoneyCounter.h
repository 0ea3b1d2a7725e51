#pragma once
// The balance on screen counts to a new amount instead of jumping to it: up in the rising colour
// when money comes in, down in the falling one when it goes, over `seconds` of real time (it also
// runs while the game is paused), then back in its resting colour. The first amount it is given
// shows at once.
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"

namespace engine {
class Text;
}

namespace UpgradesSystem {

class MoneyCounter : public engine::Component {
public:
    // Designer-set.
    engine::Ref<engine::Text> text;
    float seconds = 0.8f;
    engine::Color restColor{0.98f, 0.86f, 0.35f, 1};
    engine::Color risingColor{0.55f, 0.95f, 0.5f, 1};
    engine::Color fallingColor{1.0f, 0.45f, 0.4f, 1};

    // Counts from what is shown now to `amount`.
    void CountTo(int32_t amount);
    // The amount shown now, and the one it counts to.
    int32_t Shown() const { return shown; }
    int32_t Target() const { return target; }

    // "$" and the amount, as the balance is written.
    static std::string Format(int32_t amount);

protected:
    void Update() override;

private:
    void Write();

    bool started = false;
    int32_t from = 0, shown = 0, target = 0;
    float elapsed = 0;
};

} // namespace UpgradesSystem
