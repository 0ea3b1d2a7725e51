/*
 * CountTo sets the two ends of a count, Update moves the shown amount between them each frame, and
 * Write puts it on the label.
 */
#include "game/economy/MoneyCounter.h"

#include <cmath>
#include <string>

#include "engine/ui/Text.h"

namespace UpgradesSystem {

std::string MoneyCounter::Format(int32_t amount) {
    return "$" + std::to_string(amount);
}

void MoneyCounter::CountTo(int32_t amount) {
    if (!started) {
        started = true;
        from = shown = target = amount;
        Write();
        return;
    }
    // A new amount in mid-count continues from the number on screen.
    from = shown;
    target = amount;
    elapsed = 0;
    if (!(seconds > 0)) shown = target;
    Write();
}

void MoneyCounter::Update() {
    if (shown == target) return;
    elapsed += engine::Time::UnscaledDeltaTime();
    const float t = std::fmin(1.0f, elapsed / seconds);
    const float eased = 1 - (1 - t) * (1 - t); // fast at first, settling on the amount
    const double span = static_cast<double>(target) - static_cast<double>(from);
    // From 100 to 200 at half time, eased is 0.75 and 175 shows; the end takes the target itself,
    // free of rounding.
    shown = t >= 1 ? target : static_cast<int32_t>(std::lround(static_cast<double>(from) + span * eased));
    Write();
}

void MoneyCounter::Write() {
    engine::Text* label = text.Get();
    if (!label) return;
    label->text = Format(shown);
    label->color = shown == target ? restColor : target > from ? risingColor : fallingColor;
}

} // namespace UpgradesSystem
