#pragma once
// Saves a PNG of each main screen the first time it shows during a run (--screenshots DIR): the start
// screen, a client ready at the checkpoint, the X-ray's circle on a client, the ultraviolet marks,
// the lungs, each results stage, the upgrades window, the first advertisement and the consent dialog,
// the first-day guide, (pausing on the first day's title) the pause menu, the settings and the
// reset's question, and (tapping the help control once the first new-kinds window has closed) the
// help window.
// A game screen is taken only while no advertisement or service dialog covers it.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DecalPainter.h"
#include "game/scene/GameScene.h"

namespace Tollvane {
class Client;
}

class ScreenshotDirector : public engine::Component {
public:
    SceneParts parts;
    std::filesystem::path folder;
    // Seconds a screen must have been up (animations settled) before it is taken.
    float settle = 1.2f;

    // The shots taken so far, by name.
    const std::vector<std::string>& Taken() const { return taken; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void TourPauseMenu(bool uncovered);
    int pauseTour = 0; // 0 not begun, 1 menu, 2 settings, 3 question, 4 done
    bool startShotDrawn = false; // the day's title shot has been drawn (a frame after it was asked for)
    bool newSymptomsSeen = false; // the day's new-kinds window was up last frame
    bool helpAsked = false;       // the help control has been tapped for its shot
    struct Shot {
        std::string name;
        float shownFor = 0;
        bool done = false;
    };
    // A mark the painter was asked for, where it lies on its target.
    struct Mark {
        engine::DecalId id = 0;
        engine::Ref<engine::GameObject> target;
        engine::Vector3 local;
    };
    void Consider(Shot& shot, bool showing, float settleSeconds);
    void WatchPainter();
    bool UltravioletMarkInCircle(Tollvane::Client* client) const;
    std::vector<Mark> marks;
    engine::DecalId lastMarkSeen = 0;
    std::vector<Shot> shots;
    std::vector<std::string> taken;
};
