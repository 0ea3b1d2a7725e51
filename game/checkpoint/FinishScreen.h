#pragma once
// The day results: tallies the day's cards (healthy or infected, let in or killed) and walks the
// player through three animated stages — who was let in, who was killed, and the money, which is paid
// at once and can be paid once more for watching a rewarded advertisement. Leaving the last stage
// publishes OnResultsFinishedEvent, which clears the day.
//
// F (any stage) and R (money stage) act as the continue button, also while a stage still animates.
// A stage that was left keeps animating with its elements hidden; the money is paid when its routine
// reaches the payment step even if the screen was already left.
//
// What the day's results pay is stored as owed in the same commit as the day counter (the last seat's
// card comes just before it), and cleared in the payment's commit: a crash in between leaves it owed,
// and the next start pays it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/ListenerList.h"
#include "game/checkpoint/InfectedSlot.h"
#include "game/checkpoint/SurvivorsSlot.h"
#include "game/clients/ClientCard.h"
#include "game/monetization/AdsMagager.h"

namespace engine {
class Button;
class Text;
} // namespace engine
namespace UpgradesSystem {
class MoneyManager;
}

class FinishScreen : public engine::Component {
public:
    // The rewarded-advertisement placement of this screen.
    static constexpr const char* DoubledMoneyRewardId = "DoubledMoneyReward";
    // Stage 1 shows at most this many tiles: the survivors tile and infected tiles.
    static constexpr int MAX_TILES = 5;
    static constexpr float POP_SIZE = 1.25f;
    static constexpr float POP_SECONDS = 0.1f;
    // The finished day whose results are still unpaid, and their amount.
    static constexpr const char* RESULTS_OWED_DAY_KEY = "ResultsOwedDay";
    static constexpr const char* RESULTS_OWED_KEY = "ResultsOwed";

    // Designer-set references to the screen's elements.
    engine::Ref<AdsMagager> adsManager;
    engine::Ref<engine::GameObject> content; // the whole screen; this component's object stays active
    engine::Ref<engine::Text> results;       // title with the finished day's number
    engine::Ref<engine::Button> continueButton;
    engine::Ref<engine::Text> continueButtonText;
    // Stage 1: who was let in.
    engine::Ref<engine::GameObject> firstScreen;
    engine::Ref<engine::Text> description;
    engine::Ref<SurvivorsSlot> survivorsSlot;
    std::vector<engine::Ref<InfectedSlot>> infectedSlots; // at least MAX_TILES
    // Stage 2: who was killed.
    engine::Ref<engine::GameObject> secondScreen;
    engine::Ref<engine::GameObject> infectedKilledSlot;
    engine::Ref<engine::GameObject> clearKilledSlot;
    engine::Ref<engine::Text> infectedKilled;
    engine::Ref<engine::Text> clearKilled;
    engine::AudioClipPtr sound; // played when the screen opens
    engine::Ref<UpgradesSystem::MoneyManager> moneyManager;
    // Stage 3: the money.
    engine::Ref<engine::GameObject> rewardScreen;
    engine::Ref<engine::GameObject> survivorsSavedReward;
    engine::Ref<engine::GameObject> survivorsKilledReward;
    engine::Ref<engine::GameObject> infectedPassedReward;
    engine::Ref<engine::GameObject> infectedKilledReward;
    engine::Ref<engine::Text> survivorsSavedText;
    engine::Ref<engine::Text> survivorsKilledText;
    engine::Ref<engine::Text> infectedPassedText;
    engine::Ref<engine::Text> infectedKilledText;
    engine::Ref<engine::Text> survivorsSavedMoneyText;
    engine::Ref<engine::Text> survivorsKilledMoneyText;
    engine::Ref<engine::Text> infectedPassedMoneyText;
    engine::Ref<engine::Text> infectedKilledMoneyText;
    // Shown with the survivors' line on a day that had survivors and let an infected in: why they
    // brought nothing.
    engine::Ref<engine::Text> survivorsPayCancelledText;
    engine::Ref<engine::GameObject> rewardSlot;
    engine::Ref<engine::Text> rewardText;
    engine::Ref<engine::Button> watchADButton;
    engine::Ref<engine::Text> watchADButtonText;
    engine::Ref<engine::Button> lastContinueButton;
    engine::Ref<engine::Text> lastContinueText; // its label is scene content

    // Designer values (dollars).
    int32_t survivorsSavedRewardSize = 20;   // per healthy client let in (none when any infected was)
    int32_t survivorsKilledPenaltySize = 10; // per healthy client killed
    int32_t infectedPassedPenaltySize = 25;  // per infected client let in
    int32_t infectedKilledRewardSize = 15;   // per infected client killed
    int32_t watchADRewardSize = 30;          // what the advertisement pays when the day paid nothing

    // The text of "dayResults", read on the first frame.
    std::string dayResultsLoc;
    // The day's tally and total; kept until the next day's results.
    int32_t clearPassedCount = 0;
    int32_t clearKilledCount = 0;
    int32_t infectedPassedCount = 0;
    int32_t infectedKilledCount = 0;
    int32_t reward = 0;

    static FinishScreen* Instance() { return instance; }
    // True while the results screen (`content`) is shown.
    static bool IsActive();

    void OnDayFinished(const std::vector<ClientCard>& list);
    // Counts the day's cards as they come; the last seat's card stores what the day's results owe.
    void OnClientFinish(const ClientCard& card);
    // What a day of these counts pays, as the money stage reckons it (never below 0).
    int32_t DayReward(int32_t clearPassed, int32_t clearKilled, int32_t infectedPassed,
                      int32_t infectedKilled) const;
    // Leaves the current stage; after the last one closes the screen and publishes
    // OnResultsFinishedEvent. Does nothing while the screen is not shown.
    void OnContinueButtonClicked();
    void OnWatchADButtonClicked();
    // Pays the doubled reward for this screen's placement and closes the results; other ids are not ours.
    void OnRewardedWatched(const std::string& id);

    engine::Coroutine FirstScreenAnimation(int32_t clearClientsCount,
                                           std::vector<ClientCard> infectedClients);
    engine::Coroutine SecondSscreenAnimation();
    engine::Coroutine RewardsSscreenAnimation();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The texts taken from the localization (again when the language changes).
    void SetLabels();
    // The words the screen has written so far (the infected line, the counts, the total and the
    // advertisement's button), in the chosen language: again at each change of language.
    void WriteTexts();
    bool Shown() const;
    void HideTiles();
    static void SetShown(engine::GameObject* element, bool shown);
    // Optionally from scale 0, shows `element` and pops it.
    static void Pop(engine::GameObject* element, bool fromZero);
    static engine::GameObject* ObjectOf(const engine::Component* component);
    // Pays results that a crash left owed.
    void PayOwedResults();

    struct Tally {
        int32_t clearPassed = 0, clearKilled = 0, infectedPassed = 0, infectedKilled = 0;
    };
    Tally dayTally; // the cards of the day so far; cleared when its results close
    int32_t infectedLineCount = -1; // how many infected the shown line names; -1 while none shows
    bool countsWritten = false; // the last stage's four counts hold this day's values
    bool totalWritten = false;  // so do its total and the advertisement's button

    static inline FinishScreen* instance = nullptr;
    static engine::StaticReset reset;

    bool subscribed = false;
    engine::ListenerId continueListener = 0;
    engine::ListenerId lastContinueListener = 0;
    engine::ListenerId watchADListener = 0;
    engine::ListenerId rewardedToken = 0;
};
