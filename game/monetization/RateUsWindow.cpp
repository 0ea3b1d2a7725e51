#include "game/monetization/RateUsWindow.h"

#include <utility>

#include "engine/ui/RectTransform.h"
#include "game/ui/WindowStack.h"

void RateUsWindow::Start() {
    if (content) content->SetActive(false);
    for (auto& star : stars)
        if (star) star->SetActive(false);
    if (closeButton) closeListener = closeButton->onClick.AddListener(this, [this] { OnCloseClick(); });
    // The back gesture means "later", as the close button does.
    UI::WindowStack::Register(this, {.name = "RateUs",
                                     .isOpen = [this] { return content && content->ActiveInHierarchy(); },
                                     .close = [this] { OnCloseClick(); },
                                     .panel = content ? engine::RectTransform::Of(*content.Get()) : nullptr});
}

void RateUsWindow::OnDestroy() {
    if (closeButton && closeListener) closeButton->onClick.RemoveListener(closeListener);
    closeListener = 0;
}

void RateUsWindow::Show(std::function<void(int32_t)> onRateCallback) {
    onRate = std::move(onRateCallback);
    if (content) content->SetActive(true);
}

void RateUsWindow::OnCloseClick() {
    if (content) content->SetActive(false);
    starsCount = 0;
}

void RateUsWindow::OnStarClick(int32_t number) {
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->SetActive(static_cast<int64_t>(i) < number);
    starsCount = number;
    // Every click starts its own close; each one reports the rating chosen last.
    StartCoroutine(WaitAndHide());
}

engine::Coroutine RateUsWindow::WaitAndHide() {
    co_await engine::WaitForSeconds(CLOSE_DELAY_SECONDS);
    if (content) content->SetActive(false);
    if (onRate) {
        auto callback = onRate; // the callback may show the window again and replace onRate
        callback(starsCount);
    }
}
