#pragma once
// Draws what the service stand-ins put on screen, on a canvas above every other: the full-screen ad
// with its countdown and close button, the ad SDK's consent dialog and the store's rating dialog.
// Taps go back to the stand-ins. The states are read afresh every frame and never kept, so a panel
// goes as soon as its state does.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/services/AdOverlayState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

class AdOverlayState;
class ConsentDialogState;
class ReviewDialogState;

class StandInScreens final : public Component {
public:
    // Above every screen the game builds.
    static constexpr int SORTING_ORDER = 30000;

    // A root object of `world` with the screens on it, kept across scene loads.
    static StandInScreens* Create(World& world);

    // The texts shown for an ad: "Ad ends in 3" while it plays, then "Ad finished".
    static std::string CountdownText(const AdOverlayState& ad);

    // The screens' words in the player's language, as an SDK shows its sheets in the device's: each
    // text is asked for by its key (TEXT_KEYS, "{0}" standing for the network's name or the seconds
    // left), and where the answer is empty the stand-in's own English stays. Set again (or call
    // RewriteTexts) when the language changes: every shown text follows at once.
    using Texts = std::function<std::string(const std::string& key)>;
    void SetTexts(Texts texts);
    void RewriteTexts();
    static const std::vector<std::string>& TextKeys();

    struct AdParts {
        Ref<GameObject> root;
        Ref<Text> caption;
        Ref<Text> countdown;
        Ref<Text> badge;
        Ref<Text> kind;
        Ref<Image> picture; // the advertiser's mark, on cards tall enough for it
        Ref<Text> initial;
        Ref<Text> title;
        Ref<Text> note;
        Ref<Text> callToAction;
        Ref<Button> body;  // the card: a tap on it clicks the ad
        Ref<Button> close; // shown once the ad can be closed
        Ref<Image> progress;
    };
    struct ConsentParts {
        Ref<GameObject> root;
        Ref<Text> title;
        Ref<Text> message;
        Ref<Button> accept;
        Ref<Button> decline;
    };
    struct ReviewParts {
        Ref<GameObject> root;
        Ref<Image> panel;
        Ref<Text> title;
        Ref<Text> message;
        Ref<RectTransform> starRow;
        std::vector<Ref<Button>> stars;
        std::vector<Ref<Text>> starGlyphs;
        Ref<Button> submit;
        Ref<Button> notNow;
    };
    // The parts, for tests and tools; each root is inactive while its state is gone.
    const AdParts& Ad() const { return ad; }
    const ConsentParts& Consent() const { return consent; }
    const ReviewParts& Review() const { return review; }

    // Colours the stars show.
    static Color LitStarColor() { return {1.0f, 0.74f, 0.12f, 1}; }
    static Color UnlitStarColor() { return {0.74f, 0.75f, 0.79f, 1}; }

protected:
    void Awake() override;
    // After every Update: an ad shown or a dialog answered this frame is drawn this frame.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Build();
    void BuildAd(Transform* parent);
    void BuildConsent(Transform* parent);
    void BuildReview(Transform* parent);
    void BuildStars(int count);
    // Sizes the screens for a canvas of `screenCanvas` units whose safe area is `safeArea` (pixels).
    void Fit(Vector2 screenCanvas, Rect safeArea);
    void ShowAd(const AdOverlayState* state);
    void ShowConsent(const ConsentDialogState* state);
    void ShowReview(const ReviewDialogState* state);
    // The text of `key` in the player's language, else `english`; "{0}" in a translation is `value`.
    std::string Say(const std::string& key, const std::string& english, const std::string& value = "") const;

    Texts texts;
    // Labels that say the same whatever is shown: the text, its key, its English and its markup.
    struct FixedLabel {
        Ref<Text> text;
        std::string key, english, open, close;
    };
    std::vector<FixedLabel> fixedLabels;
    void Fixed(Text* text, const std::string& key, const std::string& english, const std::string& open = "",
               const std::string& close = "");
    bool consentWritten = false; // the dialog's words are written for the dialog up now
    bool reviewWritten = false;

    AdParts ad;
    // What the ad's texts were last written for: they are written again only when it changes, so a
    // frame of a playing ad builds no text.
    std::string adTextsNetwork;
    AdFormat adTextsFormat = AdFormat::Interstitial;
    bool adTextsValid = false;
    long long adCountdownShown = -2; // whole seconds left, -1 finished, -2 nothing written yet
    ConsentParts consent;
    ReviewParts review;
    Ref<Image> adCard;
    Ref<Image> consentPanel;
    Vector2 fittedTo;
    Rect fittedSafeArea;
    Ref<RectTransform> adSafeArea;
    bool capturing = false; // the keyboard is held for a screen that is up
    // While a screen is up the pointer is free, to reach its buttons; the lock the game wants
    // (asked before or meanwhile) comes back when the last screen goes.
    CursorLockMode gameLock = CursorLockMode::None;
    bool gameCursorVisible = true;
};

} // namespace engine
