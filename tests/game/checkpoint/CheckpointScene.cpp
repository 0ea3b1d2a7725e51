/*
 * Builds the checkpoint scene for tests piece by piece, drives it in fixed steps and records what
 * crosses the event bus. SetUp resets the shared engine state and subscribes the log before any
 * scene piece exists. The Make methods then call the game's builders and keep raw pointers to what
 * the world owns, so tests can look at elements directly. Tests publish the events that start a
 * day or end the results, step the world, and read the log or the pointers. MakeMoney has to come
 * before MakeScreen, and MakeQueue before NextReady.
 */
#include "CheckpointScene.h"

#include <utility>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowStack.h"
#include "game/clients/Client.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"
#include "game/monetization/AdsMagager.h"
#include "game/scene/CheckpointScene.h"
#include "game/ui/LocalizationManager.h"

using namespace engine;

namespace checkpointtest {

// ---- bus log ----

BusLog::BusLog() {
    // The bus keeps this object's address, so the log must stay where it is until the destructor
    // has run.
    auto& e = GlobalEventManager::Get();
    e.GetEvent<OnClientReadyEvent>().Subscribe<&BusLog::OnClientReady>(this);
    e.GetEvent<OnAllSeatsFilledEvent>().Subscribe<&BusLog::OnAllSeatsFilled>(this);
    e.GetEvent<OnClientFinishEvent>().Subscribe<&BusLog::OnClientFinish>(this);
    e.GetEvent<OnDayFinishedEvent>().Subscribe<&BusLog::OnDayFinished>(this);
    e.GetEvent<OnResultsFinishedEvent>().Subscribe<&BusLog::OnResultsFinished>(this);
}

// Mirrors the constructor one for one. A subscription left behind would have the global bus call
// into a destroyed log during a later test.
BusLog::~BusLog() {
    auto& e = GlobalEventManager::Get();
    e.GetEvent<OnClientReadyEvent>().Unsubscribe<&BusLog::OnClientReady>(this);
    e.GetEvent<OnAllSeatsFilledEvent>().Unsubscribe<&BusLog::OnAllSeatsFilled>(this);
    e.GetEvent<OnClientFinishEvent>().Unsubscribe<&BusLog::OnClientFinish>(this);
    e.GetEvent<OnDayFinishedEvent>().Unsubscribe<&BusLog::OnDayFinished>(this);
    e.GetEvent<OnResultsFinishedEvent>().Unsubscribe<&BusLog::OnResultsFinished>(this);
}

// Counts exact matches by adding each comparison as 0 or 1: for ready, card, ready, asking for
// "ready" gives 2, and an unknown line gives 0.
size_t BusLog::Count(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : lines)
        n += l == line;
    return n;
}

void BusLog::OnClientReady(Tollvane::Client* client) {
    lines.push_back("ready");
    // Only the pointer is kept, so it is good for use only while the client lives. The nth "ready"
    // line belongs to the nth entry here.
    ready.push_back(client);
}

void BusLog::OnAllSeatsFilled(std::nullptr_t) {
    lines.push_back("seats");
    // The line is logged before the hook runs, so the hook already finds "seats" in the log.
    // Calling an empty std::function would throw, hence the check.
    if (onSeatsFilled) onSeatsFilled();
}

void BusLog::OnClientFinish(const ClientCard& card) {
    lines.push_back("card");
    cards.push_back(card);
}

void BusLog::OnDayFinished(const std::vector<ClientCard>& list) {
    lines.push_back("day");
    // The address serves to tell which list was sent; the size is copied because the list may
    // change later. Both day values are read during the event, and -1 means no "Day" was stored.
    days.push_back({&list, list.size(), GameManager::GameProgress().Day(), PlayerPrefs::GetInt("Day", -1)});
}

void BusLog::OnResultsFinished(std::nullptr_t) {
    lines.push_back("results");
    ++resultsFinished;
}

// ---- scene ----

void CheckpointTest::SetUp() {
    // Preferences, random state, time scale and platform flag are shared by the whole process, so
    // each test sets them afresh instead of inheriting what the previous one left.
    PlayerPrefs::OpenInMemory();
    Random::InitState(20240611);
    Time::SetTimeScale(1);
    Application::SetMobilePlatform(false);
    Input::Attach(world);
    kit = testsupport::MakeClientKit();
    // Subscribed before any scene piece is made, since onSeatsFilled counts on running ahead of
    // the game's handlers.
    bus = std::make_unique<BusLog>();
    content.terms = Terms();
    // The keys go to the windows through the one window stack, as in the game.
    world.CreateGameObject("WindowKeys")->AddComponent<UI::WindowKeys>();
}

void CheckpointTest::TearDown() {
    // The world is a member and outlives this call, so anything published while it is destroyed no
    // longer reaches the log.
    bus.reset();
    Input::Detach();
}

std::vector<LocalizationTerm> CheckpointTest::Terms() {
    auto term = [](const char* key, const char* en) {
        LocalizationTerm t;
        t.key = key;
        t.en = en;
        return t;
    };
    // The markers [n] and {0} are part of the texts and have to stay in them. The same list feeds
    // both the content and the LocalizationManager, so the two agree.
    return {term("evacuationSlots", "Evacuation seats"), term("dayResults", "Day [n] results"),
            term("continue", "Continue"), term("youLetInfectedIn", "You let [n] infected in"),
            term("youLetNoInfected", "You let no infected in"), term("dayTotal", "Total: {0}"),
            term("adReward", "Watch ad: +${0}")};
}

LocalizationManager* CheckpointTest::MakeTexts() {
    GameObject* go = world.CreateGameObject("Localization");
    auto* loc = go->AddComponent<LocalizationManager>();
    loc->terms = Terms();
    return loc;
}

Transform* CheckpointTest::Canvas() {
    // Made on first use, so the seats, the money and the screen share one canvas whichever is
    // built first.
    if (!canvas) {
        GameObject* go = world.CreateGameObject("Canvas");
        go->AddComponent<RectTransform>();
        // Qualified because inside this class the plain name means the method.
        go->AddComponent<engine::Canvas>();
        canvas = go->transform();
    }
    return canvas;
}

QueueManager* CheckpointTest::MakeQueue() {
    SceneConfig layout;
    // At 2 units a second, the 1 unit from the spawn to the waiting point takes about half a
    // second, or 8 steps of DT.
    layout.spawnPoint = {0, 0, -3};
    layout.walkingPoints = {{0, 0, -2.5f}};
    layout.waitingPoint = {0, 0, -2};
    layout.checkPoint = {0, 0, 0};
    layout.exitPoints = {{1, 0, 0}, {1, 0, 2}};
    layout.killPoints = {{-1, 0, 0}, {-1, 0, -1}};
    World::BuildScope scope(world);
    queue = BuildQueue(world, layout, testsupport::MakeClientPrefab(kit));
    spawnPoint = queue->spawnPoint.Get();
    waitingPoint = queue->waitingPoint.Get();
    checkPoint = queue->checkPoint.Get();
    // Emptied first so that a second call does not mix routes of two queues. The order of the
    // points is the order of the queue's own lists.
    walkingPoints.clear();
    killPoints.clear();
    exitPoints.clear();
    for (const auto& t : queue->walkingPoints)
        walkingPoints.push_back(t.Get());
    for (const auto& t : queue->killPoints)
        killPoints.push_back(t.Get());
    for (const auto& t : queue->exitPoints)
        exitPoints.push_back(t.Get());
    return queue;
}

Gates* CheckpointTest::MakeGate() {
    gate = BuildGate(world, {0, 0, 0});
    gateModel = gate->gates.Get();
    return gate;
}

EvacuationSlots* CheckpointTest::MakeSeats(int count) {
    World::BuildScope scope(world);
    seats = BuildSeatPanel(world, Canvas(), count);
    seatsText = seats->description.Get();
    // Rebuilt in slot order, so views[i] describes the seat at index i of the panel.
    views.clear();
    for (const auto& ref : seats->slots) {
        EvacuationSlot* slot = ref.Get();
        views.push_back({slot, slot->emptyImage.Get(), slot->mask.Get(), slot->clientPhoto.Get()});
    }
    return seats;
}

UpgradesSystem::MoneyManager* CheckpointTest::MakeMoney() {
    money = BuildMoney(world, Canvas());
    return money;
}

FinishScreen* CheckpointTest::MakeScreen() {
    // Passes on the current money pointer, which is null unless MakeMoney has run.
    GameObject* adsObject = world.CreateGameObject("Ads");
    ads = adsObject->AddComponent<AdsMagager>();

    World::BuildScope scope(world);
    screen = BuildFinishScreen(world, content, Canvas(), money, ads);
    ScreenParts& p = parts;
    FinishScreen* s = screen;
    p.content = s->content.Get();
    p.results = s->results.Get();
    p.continueButton = s->continueButton.Get();
    p.continueButtonText = s->continueButtonText.Get();
    p.firstScreen = s->firstScreen.Get();
    p.description = s->description.Get();
    p.survivorsSlot = s->survivorsSlot.Get();
    // The counter belongs to the slot, so it can be reached only when the screen has one.
    p.survivorsCount = p.survivorsSlot ? p.survivorsSlot->survivorsCount.Get() : nullptr;
    p.infectedSlots.clear();
    for (const auto& tile : s->infectedSlots)
        p.infectedSlots.push_back(tile.Get());
    p.secondScreen = s->secondScreen.Get();
    p.infectedKilledSlot = s->infectedKilledSlot.Get();
    p.clearKilledSlot = s->clearKilledSlot.Get();
    p.infectedKilled = s->infectedKilled.Get();
    p.clearKilled = s->clearKilled.Get();
    p.rewardScreen = s->rewardScreen.Get();
    p.survivorsSavedReward = s->survivorsSavedReward.Get();
    p.survivorsKilledReward = s->survivorsKilledReward.Get();
    p.infectedPassedReward = s->infectedPassedReward.Get();
    p.infectedKilledReward = s->infectedKilledReward.Get();
    p.survivorsSavedText = s->survivorsSavedText.Get();
    p.survivorsKilledText = s->survivorsKilledText.Get();
    p.infectedPassedText = s->infectedPassedText.Get();
    p.infectedKilledText = s->infectedKilledText.Get();
    p.survivorsSavedMoneyText = s->survivorsSavedMoneyText.Get();
    p.survivorsKilledMoneyText = s->survivorsKilledMoneyText.Get();
    p.infectedPassedMoneyText = s->infectedPassedMoneyText.Get();
    p.infectedKilledMoneyText = s->infectedKilledMoneyText.Get();
    p.survivorsPayCancelledText = s->survivorsPayCancelledText.Get();
    p.rewardSlot = s->rewardSlot.Get();
    p.rewardText = s->rewardText.Get();
    p.watchADButton = s->watchADButton.Get();
    p.watchADButtonText = s->watchADButtonText.Get();
    p.lastContinueButton = s->lastContinueButton.Get();
    return screen;
}

// The money comes before the screen, which takes it as an argument.
void CheckpointTest::MakeAll() {
    MakeTexts();
    MakeQueue();
    MakeGate();
    MakeSeats();
    MakeMoney();
    MakeScreen();
}

void CheckpointTest::Frames(int n) {
    for (int i = 0; i < n; ++i)
        world.Step(DT);
}

void CheckpointTest::Run(float seconds) {
    // Adding a half rounds to the nearest frame: 1 second gives 16 frames, and 0.1 gives 1.6 and
    // so 2.
    Frames(static_cast<int>(seconds / DT + 0.5f));
}

// Checks before each step, so a condition that already holds costs no frame, and once more after
// the last step. The default 30 seconds allow 480 steps.
bool CheckpointTest::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    for (float t = 0; t < maxSeconds; t += DT) {
        if (done()) return true;
        world.Step(DT);
    }
    return done();
}

// Stands in for the start screen, which the fixture does not build.
void CheckpointTest::StartDay() {
    GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Publish(nullptr);
}

// The log hears this event too, so it adds a "results" line and raises resultsFinished.
void CheckpointTest::FinishResults() {
    GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Publish(nullptr);
}

std::vector<Tollvane::Client*> CheckpointTest::Clients() const {
    std::vector<Tollvane::Client*> out;
    // An object marked for destruction can still turn up in the search, so it is filtered out
    // here.
    for (Tollvane::Client* c : world.FindObjectsOfType<Tollvane::Client>())
        if (!c->gameObject()->IsDestroying()) out.push_back(c);
    return out;
}

// Needs the queue from MakeQueue. A client already standing Ready is returned without a step, so
// deal with it before asking for the next one. Gives null on time-out.
Tollvane::Client* CheckpointTest::NextReady(float maxSeconds) {
    auto ready = [this] {
        return queue->currentClient && queue->currentClient->State() == ClientState::Ready;
    };
    if (!RunUntil(ready, maxSeconds)) return nullptr;
    return queue->currentClient.Get();
}

ClientCard CheckpointTest::Card(bool infected, bool killed, std::shared_ptr<Sprite> photo) {
    ClientCard card;
    card.isInfected = infected;
    card.isKilled = killed;
    // A killed client's card has neither photo nor symptom list, and a photo passed for it is
    // ignored. Otherwise the list is empty but present, and a missing photo is replaced by a blank
    // one.
    if (!killed) {
        card.photo = photo ? std::move(photo) : Photo();
        card.symptomes = std::make_shared<SymptomList>();
    }
    return card;
}

std::shared_ptr<Sprite> CheckpointTest::Photo() {
    return Sprite::Create(Texture2D::Create(8, 8));
}

} // namespace checkpointtest
