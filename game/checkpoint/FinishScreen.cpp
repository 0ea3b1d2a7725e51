/*
 * Tallies clients as they finish, then leads the player through three result stages and pays the
 * day's reward. OnDayFinished recounts the day's cards and starts the first stage;
 * OnContinueButtonClicked reads the current stage from the active screen object, moves to the
 * next, and after the last hides the panel and publishes the results-finished event. The stages
 * are coroutines that share the counts and the reward through members. The reward is also stored
 * as owed when the day's last client passes, so that a later Start can pay it if the reward stage
 * never did.
 */
#include "game/checkpoint/FinishScreen.h"

#include <limits>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/PopTween.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/core/Ledger.h"
#include "game/economy/MoneyManager.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/SoundManager.h"
#include "game/ui/WindowStack.h"

namespace {

// Waits between the elements of a stage (scaled game time).
constexpr float FIRST_TILES_DELAY = 0.2f;
constexpr float TILE_DELAY = 0.2f;
constexpr float DESCRIPTION_DELAY = 0.5f;
constexpr float SECOND_STEP_DELAY = 0.3f;
constexpr float SECOND_LAST_DELAY = 0.5f;
constexpr float REWARD_STEP_DELAY = 0.3f;
constexpr float WATCH_AD_DELAY = 0.5f;

const char* const COUNT_COLOR_OPEN = "<color=#d18420>";
const char* const COUNT_COLOR_CLOSE = "</color>";

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, since an empty string matches at every position. "Day
// [n]" with "[n]" and "4" gives "Day 4".
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// The day's sums in 64 bits, held at the 32-bit limits: designer sizes times a day's counts must not wrap.
int32_t Clamp32(int64_t v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// One operand is widened before the multiplication: 100000 times 50000 gives 5000000000 here,
// which 32 bits could not hold. Callers clamp the product afterwards.
int64_t Times(int32_t count, int32_t size) {
    return static_cast<int64_t>(count) * size;
}

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}

// The title brings its own separator, as in "Infected Killed: "; only the number is coloured.
std::string CountText(const std::string& title, int32_t count) {
    return title + COUNT_COLOR_OPEN + std::to_string(count) + COUNT_COLOR_CLOSE;
}

} // namespace

engine::StaticReset FinishScreen::reset([] { instance = nullptr; });

// Also false when no screen exists, as OnDestroy clears instance, and when no content is wired.
bool FinishScreen::IsActive() {
    return instance && instance->Shown();
}

void FinishScreen::SetLabels() {
    std::string continueText = LocalizationManager::GetLocalization("continue");
    // The hint must match the key that Start registers with the window stack.
    if (!engine::Application::IsMobilePlatform()) continueText = "F - " + continueText;
    SetText(continueButtonText, continueText);
    // Kept with its "[n]" placeholder, which is filled with a day number each time the title is
    // written.
    dayResultsLoc = LocalizationManager::GetLocalization("dayResults");
}

bool FinishScreen::Shown() const {
    return content && content->ActiveSelf();
}

void FinishScreen::Awake() {
    instance = this;
}

void FinishScreen::Start() {
    SetLabels();
    // WriteTexts rewrites only lines that have already appeared. The title is renewed only while
    // the screen shows, because the day counter has then moved on and Day() - 1 is the day on
    // display.
    LocalizationManager::LanguageChanged().AddListener(this, [this] {
        SetLabels();
        WriteTexts();
        if (Shown())
            SetText(results,
                    ReplaceAll(dayResultsLoc, "[n]", std::to_string(GameManager::GameProgress().Day() - 1)));
    });

    if (!content)
        engine::Log::Warning("FinishScreen '" + gameObject()->name +
                             "': no content wired; the results cannot show");
    // The survivors tile uses one of the MAX_TILES places, but on a day without passed survivors
    // infected clients can fill them all, so the full number is needed.
    if (infectedSlots.size() < static_cast<size_t>(MAX_TILES))
        engine::Log::Warning("FinishScreen '" + gameObject()->name +
                             "': " + std::to_string(infectedSlots.size()) + " infected tiles wired, " +
                             std::to_string(MAX_TILES) + " needed; infected clients beyond them get no tile");

    GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Subscribe<&FinishScreen::OnDayFinished>(this);
    GlobalEventManager::Get().GetEvent<OnClientFinishEvent>().Subscribe<&FinishScreen::OnClientFinish>(this);
    subscribed = true;
    PayOwedResults();
    // Both continue buttons share one handler, which finds the stage itself. The tokens are kept
    // so that OnDestroy can remove exactly these listeners.
    if (continueButton)
        continueListener = continueButton->onClick.AddListener(this, [this] { OnContinueButtonClicked(); });
    if (lastContinueButton)
        lastContinueListener =
            lastContinueButton->onClick.AddListener(this, [this] { OnContinueButtonClicked(); });
    if (watchADButton)
        watchADListener = watchADButton->onClick.AddListener(this, [this] { OnWatchADButtonClicked(); });
    rewardedToken = AdsMagager::OnRewardedReceived.AddListener(
        this, [this](const std::string& id) { OnRewardedWatched(id); });
    // F continues, as the continue buttons do; the back gesture does not skip the day's results.
    UI::WindowStack::Register(this, {.name = "Results",
                                     .isOpen = [this] { return Shown(); },
                                     .close = [this] { OnContinueButtonClicked(); },
                                     .keys = {engine::KeyCode::F},
                                     .backCloses = false});
}

void FinishScreen::OnDestroy() {
    if (subscribed) {
        GlobalEventManager::Get().GetEvent<OnDayFinishedEvent>().Unsubscribe<&FinishScreen::OnDayFinished>(
            this);
        GlobalEventManager::Get().GetEvent<OnClientFinishEvent>().Unsubscribe<&FinishScreen::OnClientFinish>(
            this);
    }
    subscribed = false;
    if (continueButton) continueButton->onClick.RemoveListener(continueListener);
    if (lastContinueButton) lastContinueButton->onClick.RemoveListener(lastContinueListener);
    if (watchADButton) watchADButton->onClick.RemoveListener(watchADListener);
    AdsMagager::OnRewardedReceived.RemoveListener(rewardedToken);
    rewardedToken = 0;
    // Another screen's Awake may already have taken over instance, and its pointer must stay.
    if (instance == this) instance = nullptr;
}

void FinishScreen::Update() {
    // R works on the reward stage alone, while F arrives through the window stack on every stage.
    if (!Shown()) return;
    if (rewardScreen && rewardScreen->ActiveSelf() && engine::Input::GetKeyDown(engine::KeyCode::R))
        OnContinueButtonClicked();
}

void FinishScreen::OnClientFinish(const ClientCard& card) {
    // The conditional yields the tally field itself, so the increment changes that field and not a
    // copy.
    if (!card.isInfected)
        ++(card.isKilled ? dayTally.clearKilled : dayTally.clearPassed);
    else
        ++(card.isKilled ? dayTally.infectedKilled : dayTally.infectedPassed);
    // The queue stores the day counter right after this card; unsaved writes land in that commit.
    if (card.islast && !card.isKilled) {
        // The counter has not moved yet, so this is the finishing day itself. For day 4 the record
        // holds 4; once the counter reads 5, PayOwedResults accepts it because 5 - 1 is 4.
        engine::PlayerPrefs::SetInt(RESULTS_OWED_DAY_KEY, GameManager::GameProgress().Day());
        engine::PlayerPrefs::SetInt(RESULTS_OWED_KEY,
                                    DayReward(dayTally.clearPassed, dayTally.clearKilled,
                                              dayTally.infectedPassed, dayTally.infectedKilled));
    }
}

// Must give the same amount as RewardsSscreenAnimation, or a day paid after a restart would differ
// from one paid on screen. With sizes of 10 per survivor saved, 20 per infected killed, 15 per
// survivor killed and 25 per infected passed: 5 saved, 1 infected killed and 2 survivors killed
// give 50 + 20 - 30 = 40. One infected let in as well drops the 50 and adds a penalty: 20 - 30 -
// 25 = -35, which becomes 0.
int32_t FinishScreen::DayReward(int32_t clearPassed, int32_t clearKilled, int32_t infectedPassed,
                                int32_t infectedKilled) const {
    // Kept in 64 bits so that the whole sum below is computed there and clamped once at its end.
    const int64_t saved = infectedPassed == 0 ? Clamp32(Times(clearPassed, survivorsSavedRewardSize)) : 0;
    const int32_t total = Clamp32(saved + Clamp32(Times(infectedKilled, infectedKilledRewardSize)) -
                                  Clamp32(Times(clearKilled, survivorsKilledPenaltySize)) -
                                  Clamp32(Times(infectedPassed, infectedPassedPenaltySize)));
    return total < 0 ? 0 : total;
}

// Fills the texts from the stored counts, so a language change can repeat it at any time. Each
// group waits for its own marker (infectedLineCount at 0 or more, countsWritten, totalWritten);
// without them a change of language would reveal lines whose turn in the animation has not come.
void FinishScreen::WriteTexts() {
    if (description && infectedLineCount >= 0)
        description->text = infectedLineCount > 0
                                ? ReplaceAll(LocalizationManager::GetLocalization("youLetInfectedIn"), "[n]",
                                             std::to_string(infectedLineCount))
                                : LocalizationManager::GetLocalization("youLetNoInfected");
    if (countsWritten) {
        auto count = [](const char* key, const char* english, int32_t n) {
            return CountText(LocalizationManager::GetLocalizationOr(key, english), n);
        };
        SetText(survivorsSavedText, count("survivorsSavedCount", "Survivors Saved: ", clearPassedCount));
        SetText(survivorsKilledText, count("survivorsKilledCount", "Survivors Killed: ", clearKilledCount));
        SetText(infectedPassedText, count("infectedPassedCount", "Infected Passed: ", infectedPassedCount));
        SetText(infectedKilledText, count("infectedKilledCount", "Infected Killed: ", infectedKilledCount));
        SetText(survivorsPayCancelledText,
                LocalizationManager::GetLocalizationOr("survivorsPayCancelled",
                                                       "Letting an infected client in cancels the pay for survivors."));
    }
    if (totalWritten) {
        SetText(rewardText, LocalizationManager::GetLocalization("dayTotal", "+$" + std::to_string(reward)));
        // The button says that it plays an advertisement, and what it brings.
        SetText(watchADButtonText,
                LocalizationManager::GetLocalization(
                    "adReward", std::to_string(reward != 0 ? reward : watchADRewardSize)));
    }
}

// Settles the record left by OnClientFinish when the reward stage did not clear it. One key alone
// is enough to enter, so half a record is removed too.
void FinishScreen::PayOwedResults() {
    if (!engine::PlayerPrefs::HasKey(RESULTS_OWED_DAY_KEY) && !engine::PlayerPrefs::HasKey(RESULTS_OWED_KEY))
        return;
    const int32_t day = engine::PlayerPrefs::GetInt(RESULTS_OWED_DAY_KEY, 0);
    const int32_t owed = engine::PlayerPrefs::GetInt(RESULTS_OWED_KEY, 0);
    // Removed before the checks, so the record is used up whether it is paid or dropped and cannot
    // be paid twice.
    engine::PlayerPrefs::DeleteKey(RESULTS_OWED_DAY_KEY);
    engine::PlayerPrefs::DeleteKey(RESULTS_OWED_KEY);
    // Only the day just finished can be owed; anything else is a stray record.
    if (!moneyManager || day != GameManager::GameProgress().Day() - 1 || owed < 0) {
        engine::Log::Warning("FinishScreen '" + gameObject()->name +
                             "': dropped a stored unpaid result (day " + std::to_string(day) + ", $" +
                             std::to_string(owed) + ") that does not fit the day counter");
        // No payment follows on this path to commit the removal, so it is saved here.
        engine::PlayerPrefs::Save();
        return;
    }
    engine::Log::Info("paying day " + std::to_string(day) + "'s results ($" + std::to_string(owed) +
                      "), left unpaid when the game stopped");
    // The clearing above lands in the payment's commit.
    moneyManager->AddMoney(owed, Ledger::DayResults(day));
}

void FinishScreen::OnDayFinished(const std::vector<ClientCard>& list) {
    // The day counter has already moved on to the next day.
    const int64_t finishedDay = static_cast<int64_t>(GameManager::GameProgress().Day()) - 1;
    SetText(results, ReplaceAll(dayResultsLoc, "[n]", std::to_string(finishedDay)));

    // Counted afresh from the cards, since the members still hold the previous results; dayTally
    // serves only the owed record.
    clearPassedCount = clearKilledCount = infectedPassedCount = infectedKilledCount = 0;
    std::vector<ClientCard> infectedClients;
    for (const ClientCard& card : list) {
        if (!card.isInfected) {
            if (card.isKilled)
                ++clearKilledCount;
            else
                ++clearPassedCount;
        } else if (card.isKilled) {
            ++infectedKilledCount;
        } else {
            // These cards are copied, not just counted, because the first stage shows a tile for
            // each as far as places allow.
            infectedClients.push_back(card);
        }
    }
    infectedPassedCount = static_cast<int32_t>(infectedClients.size());
    SetText(infectedKilled, std::to_string(infectedKilledCount));
    SetText(clearKilled, std::to_string(clearKilledCount));

    // From here Shown() is true, and the continue handler, the R key and the window stack start to
    // respond.
    SetShown(content.Get(), true);
    StartCoroutine(FirstScreenAnimation(clearPassedCount, std::move(infectedClients)));
    if (SoundManager* sounds = SoundManager::Instance(); sounds && sound) sounds->PlaySFX(sound, 1, true, 1);
}

// First stage: tiles, then the line about infected clients, then the continue button. The cards
// are taken by value because the routine goes on after OnDayFinished has returned and must not
// refer to the caller's list.
engine::Coroutine FinishScreen::FirstScreenAnimation(int32_t clearClientsCount,
                                                     std::vector<ClientCard> infectedClients) {
    SetShown(firstScreen.Get(), true);
    SetShown(ObjectOf(continueButton.Get()), false);
    SetText(description, "");
    // Clears the markers of the previous results, so a language change during the opening wait
    // cannot bring their texts back.
    infectedLineCount = -1;
    countsWritten = totalWritten = false;
    co_await engine::WaitForSeconds(FIRST_TILES_DELAY);

    // Taken now because the list is emptied before the description needs the number.
    const int32_t infectedCount = static_cast<int32_t>(infectedClients.size());
    std::vector<engine::Ref<InfectedSlot>> prepared;
    // Once the player has left stage 1 its tiles would only be prepared hidden, and would hold on to
    // photos of a day that may already be cleared.
    if (!firstScreen || firstScreen->ActiveSelf()) {
        int shown = 0;
        if (clearClientsCount > 0) {
            if (SurvivorsSlot* tile = survivorsSlot.Get()) {
                tile->SetSurvivorsCount(clearClientsCount);
                SetShown(tile->gameObject(), true);
                tile->Appear();
            }
            shown = 1;
        }
        // Client k goes to tile k. The loop ends at whichever comes first: no more cards, all
        // MAX_TILES places used (the survivors tile counts as one), or no more wired tiles.
        for (size_t k = 0; k < infectedClients.size() && shown < MAX_TILES && k < infectedSlots.size(); ++k) {
            InfectedSlot* tile = infectedSlots[k].Get();
            if (!tile) continue;
            tile->Prepare(infectedClients[k]);
            SetShown(tile->gameObject(), true);
            prepared.emplace_back(tile);
            ++shown;
        }
    }
    // The cards own the photos; this routine's copies go now rather than when it ends.
    infectedClients.clear();
    infectedClients.shrink_to_fit();
    co_await engine::WaitForSeconds(FIRST_TILES_DELAY);

    // Several frames may pass between two tiles, so each reference is tested again before use.
    for (const auto& tile : prepared) {
        if (tile) tile->Appear();
        co_await engine::WaitForSeconds(TILE_DELAY);
    }

    if (description) {
        description->transform()->SetLocalScale(engine::Vector3::Zero());
        // Set before WriteTexts, which leaves the description alone while this is -1. A count of 0
        // is valid and selects the sentence for no infected.
        infectedLineCount = infectedCount;
        WriteTexts();
        Pop(description->gameObject(), false);
    }
    co_await engine::WaitForSeconds(DESCRIPTION_DELAY);

    Pop(ObjectOf(continueButton.Get()), true);
}

// Second stage: the two killed tiles pop one after the other, then the continue button returns.
engine::Coroutine FinishScreen::SecondSscreenAnimation() {
    SetShown(secondScreen.Get(), true);
    SetShown(ObjectOf(continueButton.Get()), false);
    for (engine::GameObject* tile : {infectedKilledSlot.Get(), clearKilledSlot.Get()}) {
        if (!tile) continue;
        // Active but at zero scale, a tile stays invisible until its own pop; Pop gets false below
        // since the scale is already zero.
        tile->transform()->SetLocalScale(engine::Vector3::Zero());
        tile->SetActive(true);
    }
    co_await engine::WaitForSeconds(SECOND_STEP_DELAY);
    Pop(infectedKilledSlot.Get(), false);
    co_await engine::WaitForSeconds(SECOND_STEP_DELAY);
    Pop(clearKilledSlot.Get(), false);
    co_await engine::WaitForSeconds(SECOND_LAST_DELAY);
    Pop(ObjectOf(continueButton.Get()), true);
}

// Third stage: shows the four reward lines one by one, pays the total, then offers the
// advertisement and the last continue button. The payment does not wait for a click.
engine::Coroutine FinishScreen::RewardsSscreenAnimation() {
    reward = 0;
    SetShown(rewardScreen.Get(), true);
    SetShown(ObjectOf(lastContinueButton.Get()), false);
    SetShown(ObjectOf(watchADButton.Get()), false);
    SetShown(rewardSlot.Get(), false);
    SetShown(ObjectOf(survivorsPayCancelledText.Get()), false);
    for (engine::GameObject* line : {survivorsSavedReward.Get(), survivorsKilledReward.Get(),
                                     infectedPassedReward.Get(), infectedKilledReward.Get()}) {
        if (!line) continue;
        line->transform()->SetLocalScale(engine::Vector3::Zero());
        line->SetActive(true);
    }

    // The counts are final already, but the total is not, so totalWritten stays false until the
    // sum has been clamped and a language change cannot show it early.
    countsWritten = true;
    totalWritten = false;
    WriteTexts();

    // One infected client let in cancels the whole survivors income of the day.
    const int32_t saved =
        infectedPassedCount == 0 ? Clamp32(Times(clearPassedCount, survivorsSavedRewardSize)) : 0;
    const int32_t killedPenalty = Clamp32(Times(clearKilledCount, survivorsKilledPenaltySize));
    const int32_t infectedPenalty = Clamp32(Times(infectedPassedCount, infectedPassedPenaltySize));
    const int32_t infectedBounty = Clamp32(Times(infectedKilledCount, infectedKilledRewardSize));
    SetText(survivorsSavedMoneyText, "+ $" + std::to_string(saved));
    SetText(survivorsKilledMoneyText, "- $" + std::to_string(killedPenalty));
    SetText(infectedPassedMoneyText, "- $" + std::to_string(infectedPenalty));
    SetText(infectedKilledMoneyText, "+ $" + std::to_string(infectedBounty));
    // The first operand is 64-bit, so the sum runs in 64 bits and is clamped once. It may still be
    // negative here; the lines above show the single amounts, and the floor at 0 follows before
    // the total is written.
    reward = Clamp32(static_cast<int64_t>(saved) + infectedBounty - killedPenalty - infectedPenalty);
    co_await engine::WaitForSeconds(REWARD_STEP_DELAY);

    // Incomes come first, then penalties. An unwired line is skipped by Pop but keeps its wait, so
    // the rhythm does not change.
    for (engine::GameObject* line : {survivorsSavedReward.Get(), infectedKilledReward.Get(),
                                     infectedPassedReward.Get(), survivorsKilledReward.Get()}) {
        Pop(line, false);
        // The survivors' "+ $0" says why at once.
        if (line == survivorsSavedReward.Get() && infectedPassedCount > 0 && clearPassedCount > 0)
            Pop(ObjectOf(survivorsPayCancelledText.Get()), true);
        co_await engine::WaitForSeconds(REWARD_STEP_DELAY);
    }

    if (engine::GameObject* slot = rewardSlot.Get()) {
        slot->transform()->SetLocalScale(engine::Vector3::Zero());
        slot->SetActive(true);
    }
    // Penalties can at most cancel the day's income.
    if (reward < 0) reward = 0;
    // Set after the floor at 0, so neither the text nor the payment sees a negative total: a sum
    // of -35 shows as +$0.
    totalWritten = true;
    WriteTexts();
    if (moneyManager) {
        // Paid, so no longer owed: both land in the payment's commit.
        engine::PlayerPrefs::DeleteKey(RESULTS_OWED_DAY_KEY);
        engine::PlayerPrefs::DeleteKey(RESULTS_OWED_KEY);
        // Booked under the same ledger entry and day number as PayOwedResults uses, so either
        // route records the day alike.
        moneyManager->AddMoney(reward, Ledger::DayResults(GameManager::GameProgress().Day() - 1));
    }
    Pop(rewardSlot.Get(), false);
    co_await engine::WaitForSeconds(REWARD_STEP_DELAY);

    Pop(ObjectOf(watchADButton.Get()), true);
    co_await engine::WaitForSeconds(WATCH_AD_DELAY);

    Pop(ObjectOf(lastContinueButton.Get()), true);
    // The buttons need a free cursor; a screen already left hands the cursor back to the game as it was.
    if (!engine::Application::IsMobilePlatform() && Shown()) {
        engine::Input::SetCursorLockState(engine::CursorLockMode::None);
        engine::Input::SetCursorVisible(true);
    }
}

// Advances one stage per call, judging by which screen object is active: first to second, second
// to rewards, and anything else closes the results. It serves the buttons, both keys and a watched
// advertisement.
void FinishScreen::OnContinueButtonClicked() {
    // Closing twice would clear the next day (a late reward, or R and F in one frame).
    if (!Shown()) return;
    if (firstScreen && firstScreen->ActiveSelf()) {
        HideTiles();
        SetShown(firstScreen.Get(), false);
        StartCoroutine(SecondSscreenAnimation());
    } else if (secondScreen && secondScreen->ActiveSelf()) {
        // The reward stage has its own continue button, so this one stays hidden until the next
        // day's first stage pops it again.
        SetShown(ObjectOf(continueButton.Get()), false);
        SetShown(infectedKilledSlot.Get(), false);
        SetShown(clearKilledSlot.Get(), false);
        SetShown(secondScreen.Get(), false);
        StartCoroutine(RewardsSscreenAnimation());
    } else {
        for (engine::GameObject* line : {survivorsSavedReward.Get(), survivorsKilledReward.Get(),
                                         infectedPassedReward.Get(), infectedKilledReward.Get()})
            SetShown(line, false);
        SetShown(ObjectOf(survivorsPayCancelledText.Get()), false);
        SetShown(rewardScreen.Get(), false);
        SetShown(ObjectOf(lastContinueButton.Get()), false);
        SetShown(ObjectOf(watchADButton.Get()), false);
        SetShown(content.Get(), false);
        // Emptied only on closing, so that the next day's finish events count from zero.
        dayTally = Tally();
        // The day's photos belong to its cards, which are cleared next; the tiles let go of them.
        for (const auto& tile : infectedSlots)
            if (tile) tile->ReleasePhoto();
        // Published last, when the panel is hidden and the photos are released, so subscribers
        // such as the seat panel find the results closed.
        GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Publish(nullptr);
    }
}

void FinishScreen::OnWatchADButtonClicked() {
    if (adsManager) adsManager->ShowRewardedAd(DoubledMoneyRewardId);
}

// The event reports every rewarded advertisement by id, so others are ignored. The bonus repeats
// the day's reward: 40 earned brings another 40. On a day that earned 0 it is the fixed
// watchADRewardSize, the same choice WriteTexts prints on the button.
void FinishScreen::OnRewardedWatched(const std::string& id) {
    if (id != DoubledMoneyRewardId) return;
    if (moneyManager)
        moneyManager->AddMoney(reward != 0 ? reward : watchADRewardSize,
                               Ledger::DayAdvert(GameManager::GameProgress().Day() - 1));
    OnContinueButtonClicked();
}

// Only hides the tiles; their photos are let go when the results close.
void FinishScreen::HideTiles() {
    if (survivorsSlot) SetShown(survivorsSlot->gameObject(), false);
    for (const auto& tile : infectedSlots)
        if (tile) SetShown(tile->gameObject(), false);
}

void FinishScreen::SetShown(engine::GameObject* element, bool shown) {
    if (element) element->SetActive(shown);
}

// With fromZero the element starts invisible; without it the caller must have set the starting
// scale. The scale is set before activation, so the element does not flash at full size.
void FinishScreen::Pop(engine::GameObject* element, bool fromZero) {
    if (!element) return;
    if (fromZero) element->transform()->SetLocalScale(engine::Vector3::Zero());
    element->SetActive(true);
    PopTween::Play(element->transform(), POP_SIZE, POP_SECONDS);
}

// Passes null through, so SetShown and Pop can take the result of an unwired reference directly.
engine::GameObject* FinishScreen::ObjectOf(const engine::Component* component) {
    return component ? component->gameObject() : nullptr;
}
