#pragma once
// The checkpoint's part of the game scene, built by the game's own builders (game/scene/
// CheckpointScene.h) on a canvas of its own: a queue with its routes and the client template of
// tests/support, the gate, the seat panel with its views, the day results screen with every
// element, the money and the interface texts. Tests build what they need.
//
// Layout (the client walks 2 units a second): spawn (0,0,-3) -> walking (0,0,-2.5) -> waiting
// (0,0,-2) -> checkpoint (0,0,0); exit route (1,0,0), (1,0,2); kill route (-1,0,0), (-1,0,-1).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/app/GameContent.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/checkpoint/Gates.h"
#include "game/checkpoint/QueueManager.h"
#include "game/clients/ClientCard.h"
#include "support/ClientFixture.h"

namespace engine {
class Button;
class Image;
class Text;
} // namespace engine
namespace UpgradesSystem {
class MoneyManager;
}
class LocalizationManager;
class LocalizationTerm;

namespace checkpointtest {

// 1/16 s: exact in binary, so frame times add up to whole seconds without drift.
constexpr float DT = 0.0625f;

struct SeatView {
    EvacuationSlot* slot = nullptr;
    engine::GameObject* emptyImage = nullptr;
    engine::GameObject* mask = nullptr;
    engine::Image* photo = nullptr;
};

// Everything the results screen shows, by the screen's own field names.
struct ScreenParts {
    engine::GameObject* content = nullptr;
    engine::Text* results = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Text* continueButtonText = nullptr;
    engine::GameObject* firstScreen = nullptr;
    engine::Text* description = nullptr;
    SurvivorsSlot* survivorsSlot = nullptr;
    engine::Text* survivorsCount = nullptr;
    std::vector<InfectedSlot*> infectedSlots;
    engine::GameObject* secondScreen = nullptr;
    engine::GameObject* infectedKilledSlot = nullptr;
    engine::GameObject* clearKilledSlot = nullptr;
    engine::Text* infectedKilled = nullptr;
    engine::Text* clearKilled = nullptr;
    engine::GameObject* rewardScreen = nullptr;
    engine::GameObject* survivorsSavedReward = nullptr;
    engine::GameObject* survivorsKilledReward = nullptr;
    engine::GameObject* infectedPassedReward = nullptr;
    engine::GameObject* infectedKilledReward = nullptr;
    engine::Text* survivorsSavedText = nullptr;
    engine::Text* survivorsKilledText = nullptr;
    engine::Text* infectedPassedText = nullptr;
    engine::Text* infectedKilledText = nullptr;
    engine::Text* survivorsSavedMoneyText = nullptr;
    engine::Text* survivorsKilledMoneyText = nullptr;
    engine::Text* infectedPassedMoneyText = nullptr;
    engine::Text* infectedKilledMoneyText = nullptr;
    engine::Text* survivorsPayCancelledText = nullptr;
    engine::GameObject* rewardSlot = nullptr;
    engine::Text* rewardText = nullptr;
    engine::Button* watchADButton = nullptr;
    engine::Text* watchADButtonText = nullptr;
    engine::Button* lastContinueButton = nullptr;
};

// What went over the bus, in order: "ready", "seats", "card", "day", "results".
struct BusLog {
    std::vector<std::string> lines;
    std::vector<Tollvane::Client*> ready;
    std::vector<ClientCard> cards;
    // For each OnDayFinishedEvent: the payload's address, its size, the game progress day and the stored
    // "Day".
    struct DayEnd {
        const std::vector<ClientCard>* list;
        size_t size;
        int progressDay;
        int storedDay;
    };
    std::vector<DayEnd> days;
    int resultsFinished = 0;
    // Called inside OnAllSeatsFilledEvent, before anything else runs.
    std::function<void()> onSeatsFilled;

    BusLog();
    ~BusLog();
    BusLog(const BusLog&) = delete;
    BusLog& operator=(const BusLog&) = delete;
    size_t Count(const std::string& line) const;

    void OnClientReady(Tollvane::Client* client);
    void OnAllSeatsFilled(std::nullptr_t);
    void OnClientFinish(const ClientCard& card);
    void OnDayFinished(const std::vector<ClientCard>& list);
    void OnResultsFinished(std::nullptr_t);
};

class CheckpointTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Scene pieces; each is created at once (its first frame runs on the next Step).
    static std::vector<LocalizationTerm> Terms();
    LocalizationManager* MakeTexts();
    QueueManager* MakeQueue();
    Gates* MakeGate();
    EvacuationSlots* MakeSeats(int views = 6);
    UpgradesSystem::MoneyManager* MakeMoney();
    FinishScreen* MakeScreen();
    // Every piece above.
    void MakeAll();

    void Frames(int n);
    // Steps whole frames of DT for `seconds`.
    void Run(float seconds);
    // Steps until `done` holds, at most `maxSeconds`; false on time-out.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds = 30);

    void StartDay();
    void FinishResults();
    // Live clients of the scene (not yet being destroyed).
    std::vector<Tollvane::Client*> Clients() const;
    // The client standing Ready at the checkpoint, once there is one (runs the world until then).
    Tollvane::Client* NextReady(float maxSeconds = 30);
    // A card as the queue delivers it.
    static ClientCard Card(bool infected, bool killed, std::shared_ptr<engine::Sprite> photo = nullptr);
    static std::shared_ptr<engine::Sprite> Photo();

    // The canvas the interface pieces go on, made with the first of them.
    engine::Transform* Canvas();

    engine::World world;
    GameContent content; // the interface texts of Terms(); the other content is left at its defaults
    engine::Transform* canvas = nullptr;
    std::shared_ptr<testsupport::ClientKit> kit;
    std::unique_ptr<BusLog> bus;

    engine::Transform* spawnPoint = nullptr;
    engine::Transform* waitingPoint = nullptr;
    engine::Transform* checkPoint = nullptr;
    std::vector<engine::Transform*> walkingPoints, killPoints, exitPoints;
    QueueManager* queue = nullptr;
    Gates* gate = nullptr;
    engine::Transform* gateModel = nullptr;
    EvacuationSlots* seats = nullptr;
    engine::Text* seatsText = nullptr;
    std::vector<SeatView> views;
    UpgradesSystem::MoneyManager* money = nullptr;
    FinishScreen* screen = nullptr;
    ScreenParts parts;
    AdsMagager* ads = nullptr;
};

} // namespace checkpointtest
