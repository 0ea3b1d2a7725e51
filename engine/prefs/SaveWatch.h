#pragma once
// Watches the preference store while the game runs: when saves fail (a full disk, a read-only folder,
// another program holding the file) it tries again every few seconds, so progress lands as soon as it
// can, and shows a strip at the top of the safe area saying that progress is not being saved and why.
// The strip takes no taps and keeps off the game's top row (SetTopRow): between its two ends when
// there is room, below it on a narrow screen.
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

class SaveWatch final : public Component {
public:
    // Above the game's screens and the service stand-ins' ones: it is news about the whole game.
    static constexpr int SORTING_ORDER = 31000;
    // Seconds of real time between tries while saving fails.
    static constexpr double RETRY_SECONDS = 5;

    // A root object of `world` with the watch on it, kept across scene loads.
    static SaveWatch* Create(World& world);

    // "Progress is not being saved: the disk is full. The game keeps trying."
    static std::string BannerText(const std::string& problem);

    // The game's top row, in units of a 1920x1080 reference canvas: how far it reaches in from the
    // left and the right edge, and how far down. Without one the strip is centred at the very top.
    void SetTopRow(float left, float right, float depth);

    // The strip, for tests and tools; inactive while saving works.
    GameObject* Banner() const { return banner.Get(); }
    Text* BannerLabel() const { return label.Get(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void FitSafeArea();

    Ref<RectTransform> safeArea;
    Ref<GameObject> banner;
    Ref<Text> label;
    Rect fittedArea{0, 0, 0, 0};
    float fittedScale = 0;
    float rowLeft = 0, rowRight = 0, rowDepth = 0;
    double lastTry = -1;
};

} // namespace engine
