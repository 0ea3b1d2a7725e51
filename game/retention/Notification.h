#pragma once
// A small on-screen toast: a check-mark and a background picture in their "ok" or "fail" look, and a
// line of text. It pops in, stays 2 s (real time, so a paused game does not keep it up) and shrinks
// away. Unrelated to the device notifications of MobileNotificationsManager.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Notification : public engine::Component {
public:
    static constexpr float POP_SECONDS = 0.2f;
    static constexpr float SHOW_SECONDS = 2.0f;
    static constexpr float POP_FROM_SCALE = 2.0f;

    // Designer-set.
    std::shared_ptr<engine::Sprite> okChecker;
    std::shared_ptr<engine::Sprite> failChecker;
    std::shared_ptr<engine::Sprite> okBg;
    std::shared_ptr<engine::Sprite> failBg;
    engine::Ref<engine::Image> checker;
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> descriptionText;

    // Shows `description` in the ok or fail look, cutting short whatever the toast was doing.
    void ShowNotification(bool ok, const std::string& description);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void StopAnimation();
    void Hide();

    // The running step: the pop-in, the wait, or the shrink.
    engine::Tween animation;
};
