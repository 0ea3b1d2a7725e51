#include "CheckpointScene.h"

#include <utility>

#include "engine/app/Application.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/clients/Client.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"
#include "game/monetization/AdsMagager.h"
#include "game/ui/LocalizationManager.h"

using namespace engine;

namespace checkpointtest {

// ---- bus log ----

BusLog::BusLog() {
    auto& e = GlobalEventManager::Get();
    e.GetEvent<OnClientReadyEvent>().Subscribe<&BusLog::OnClientReady>(this);
    e.GetEvent<OnAllSeatsFilledEvent>().Subscribe<&BusLog::OnAllSeatsFilled>(this);
    e.GetEvent<OnClientFinishEvent>().Subscribe<&BusLog::OnClientFinish>(this);
    e.GetEvent<OnDayFinishedEvent>().Subscribe<&BusLog::OnDayFinished>(this);
    e.GetEvent<OnResultsFinishedEvent>().Subscribe<&BusLog::OnResultsFinished>(this);
}

BusLog::~BusLog() {
    auto& e = GlobalEventManager::Get();
    e.GetEvent<OnClientReadyEvent>().Unsubscribe<&BusLog::OnClientReady>(this);
    e.GetEvent<OnAllSeatsFilledEvent>().Unsubscribe<&BusLog::OnAllSeatsFilled>(this);
    e.GetEvent<OnClientFinishEvent>().Unsubscribe<&BusLog::OnClientFinish>(this);
    e.GetEvent<OnDayFinishedEvent>().Unsubscribe<&BusLog::OnDayFinished>(this);
    e.GetEvent<OnResultsFinishedEvent>().Unsubscribe<&BusLog::OnResultsFinished>(this);
}

size_t BusLog::Count(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : lines)
        n += l == line;
    return n;
}

void BusLog::OnClientReady(Tollvane::Client* client) {
    lines.push_back("ready");
    ready.push_back(client);
}

void BusLog::OnAllSeatsFilled(std::nullptr_t) {
    lines.push_back("seats");
    if (onSeatsFilled) onSeatsFilled();
}

void BusLog::OnClientFinish(const ClientCard& card) {
    lines.push_back("card");
    cards.push_back(card);
}

void BusLog::OnDayFinished(const std::vector<ClientCard>& list) {
    lines.push_back("day");
    days.push_back({&list, list.size(), GameManager::GameProgress().Day(), PlayerPrefs::GetInt("Day", -1)});
}

void BusLog::OnResultsFinished(std::nullptr_t) {
    lines.push_back("results");
    ++resultsFinished;
}

// ---- scene ----

namespace {

Transform* Point(World& world, const std::string& name, Vector3 at) {
    GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(at);
    return go->transform();
}

GameObject* Child(World& world, GameObject* parent, const std::string& name) {
    return world.CreateGameObject(name, parent ? parent->transform() : nullptr);
}

Text* Label(World& world, GameObject* parent, const std::string& name) {
    return Child(world, parent, name)->AddComponent<Text>();
}

Button* MakeButton(World& world, GameObject* parent, const std::string& name, Text** label) {
    GameObject* go = Child(world, parent, name);
    auto* button = go->AddComponent<Button>();
    if (label) *label = Label(world, go, name + "Text");
    return button;
}

} // namespace

void CheckpointTest::SetUp() {
    PlayerPrefs::OpenInMemory();
    Random::InitState(20240611);
    Time::SetTimeScale(1);
    Application::SetMobilePlatform(false);
    Input::Attach(world);
    kit = testsupport::MakeClientKit();
    bus = std::make_unique<BusLog>();
}

void CheckpointTest::TearDown() {
    bus.reset();
    Input::Detach();
}

LocalizationManager* CheckpointTest::MakeTexts() {
    GameObject* go = world.CreateGameObject("Localization");
    auto* loc = go->AddComponent<LocalizationManager>();
    auto term = [](const char* key, const char* en) {
        LocalizationTerm t;
        t.key = key;
        t.en = en;
        return t;
    };
    loc->terms = {term("evacuationSlots", "Evacuation seats"), term("dayResults", "Day [n] results"),
                  term("continue", "Continue"), term("youLetInfectedIn", "You let [n] infected in"),
                  term("youLetNoInfected", "You let no infected in")};
    return loc;
}

QueueManager* CheckpointTest::MakeQueue() {
    spawnPoint = Point(world, "Spawn", {0, 0, -3});
    walkingPoints = {Point(world, "Walk0", {0, 0, -2.5f})};
    waitingPoint = Point(world, "Waiting", {0, 0, -2});
    checkPoint = Point(world, "CheckPoint", {0, 0, 0});
    exitPoints = {Point(world, "Exit0", {1, 0, 0}), Point(world, "Exit1", {1, 0, 2})};
    killPoints = {Point(world, "Kill0", {-1, 0, 0}), Point(world, "Kill1", {-1, 0, -1})};

    GameObject* go = world.CreateGameObject("Queue");
    World::BuildScope scope(world);
    queue = go->AddComponent<QueueManager>();
    queue->clientPrefab = testsupport::MakeClientPrefab(kit);
    queue->spawnPoint = spawnPoint;
    for (Transform* t : walkingPoints)
        queue->walkingPoints.emplace_back(t);
    queue->waitingPoint = waitingPoint;
    queue->checkPoint = checkPoint;
    for (Transform* t : killPoints)
        queue->killPoints.emplace_back(t);
    for (Transform* t : exitPoints)
        queue->exitPoints.emplace_back(t);
    return queue;
}

Gates* CheckpointTest::MakeGate() {
    GameObject* go = world.CreateGameObject("Gate");
    gateModel = Child(world, go, "GateModel")->transform();
    gate = go->AddComponent<Gates>();
    gate->gates = gateModel;
    return gate;
}

EvacuationSlots* CheckpointTest::MakeSeats(int count) {
    GameObject* panel = world.CreateGameObject("SeatPanel");
    World::BuildScope scope(world);
    seats = panel->AddComponent<EvacuationSlots>();
    seatsText = Label(world, panel, "Counter");
    seats->description = seatsText;
    views.clear();
    for (int i = 0; i < count; ++i) {
        GameObject* view = Child(world, panel, "Seat" + std::to_string(i));
        SeatView v;
        v.slot = view->AddComponent<EvacuationSlot>();
        v.emptyImage = Child(world, view, "Empty");
        v.mask = Child(world, view, "Mask");
        v.mask->SetActive(false);
        v.photo = Child(world, v.mask, "Photo")->AddComponent<Image>();
        v.slot->emptyImage = v.emptyImage;
        v.slot->mask = v.mask;
        v.slot->clientPhoto = v.photo;
        seats->slots.emplace_back(v.slot);
        views.push_back(v);
    }
    return seats;
}

UpgradesSystem::MoneyManager* CheckpointTest::MakeMoney() {
    GameObject* go = world.CreateGameObject("Money");
    money = go->AddComponent<UpgradesSystem::MoneyManager>();
    money->moneyText = Label(world, go, "MoneyText");
    return money;
}

FinishScreen* CheckpointTest::MakeScreen() {
    GameObject* adsObject = world.CreateGameObject("Ads");
    ads = adsObject->AddComponent<AdsMagager>();

    GameObject* root = world.CreateGameObject("Results");
    World::BuildScope scope(world);
    screen = root->AddComponent<FinishScreen>();
    ScreenParts& p = parts;
    p.content = Child(world, root, "Content");
    p.results = Label(world, p.content, "Title");
    p.continueButton = MakeButton(world, p.content, "Continue", &p.continueButtonText);

    p.firstScreen = Child(world, p.content, "FirstScreen");
    p.description = Label(world, p.firstScreen, "Description");
    GameObject* survivors = Child(world, p.firstScreen, "Survivors");
    p.survivorsSlot = survivors->AddComponent<SurvivorsSlot>();
    p.survivorsSlot->content = Child(world, survivors, "Pop")->transform();
    p.survivorsCount = Label(world, survivors, "Count");
    p.survivorsSlot->survivorsCount = p.survivorsCount;
    survivors->SetActive(false);
    for (int i = 0; i < 5; ++i) {
        GameObject* tileObject = Child(world, p.firstScreen, "Infected" + std::to_string(i));
        auto* tile = tileObject->AddComponent<InfectedSlot>();
        GameObject* pop = Child(world, tileObject, "Pop");
        tile->content = pop->transform();
        tile->photo = Child(world, pop, "Photo")->AddComponent<Image>();
        tile->symptomes = Label(world, pop, "Symptoms");
        tileObject->SetActive(false);
        p.infectedSlots.push_back(tile);
    }

    p.secondScreen = Child(world, p.content, "SecondScreen");
    p.infectedKilledSlot = Child(world, p.secondScreen, "InfectedKilledSlot");
    p.clearKilledSlot = Child(world, p.secondScreen, "ClearKilledSlot");
    p.infectedKilled = Label(world, p.infectedKilledSlot, "Count");
    p.clearKilled = Label(world, p.clearKilledSlot, "Count");

    p.rewardScreen = Child(world, p.content, "RewardScreen");
    auto line = [&](const char* name, GameObject** object, Text** count, Text** cash) {
        *object = Child(world, p.rewardScreen, name);
        *count = Label(world, *object, "Count");
        *cash = Label(world, *object, "Money");
    };
    line("SurvivorsSaved", &p.survivorsSavedReward, &p.survivorsSavedText, &p.survivorsSavedMoneyText);
    line("SurvivorsKilled", &p.survivorsKilledReward, &p.survivorsKilledText, &p.survivorsKilledMoneyText);
    line("InfectedPassed", &p.infectedPassedReward, &p.infectedPassedText, &p.infectedPassedMoneyText);
    line("InfectedKilled", &p.infectedKilledReward, &p.infectedKilledText, &p.infectedKilledMoneyText);
    p.rewardSlot = Child(world, p.rewardScreen, "RewardSlot");
    p.rewardText = Label(world, p.rewardSlot, "Total");
    p.watchADButton = MakeButton(world, p.rewardScreen, "WatchAD", &p.watchADButtonText);
    p.lastContinueButton = MakeButton(world, p.rewardScreen, "LastContinue", nullptr);

    for (GameObject* stage : {p.firstScreen, p.secondScreen, p.rewardScreen})
        stage->SetActive(false);
    p.content->SetActive(false);

    FinishScreen* s = screen;
    s->adsManager = ads;
    s->content = p.content;
    s->results = p.results;
    s->continueButton = p.continueButton;
    s->continueButtonText = p.continueButtonText;
    s->firstScreen = p.firstScreen;
    s->description = p.description;
    s->survivorsSlot = p.survivorsSlot;
    for (InfectedSlot* tile : p.infectedSlots)
        s->infectedSlots.emplace_back(tile);
    s->secondScreen = p.secondScreen;
    s->infectedKilledSlot = p.infectedKilledSlot;
    s->clearKilledSlot = p.clearKilledSlot;
    s->infectedKilled = p.infectedKilled;
    s->clearKilled = p.clearKilled;
    s->moneyManager = money;
    s->rewardScreen = p.rewardScreen;
    s->survivorsSavedReward = p.survivorsSavedReward;
    s->survivorsKilledReward = p.survivorsKilledReward;
    s->infectedPassedReward = p.infectedPassedReward;
    s->infectedKilledReward = p.infectedKilledReward;
    s->survivorsSavedText = p.survivorsSavedText;
    s->survivorsKilledText = p.survivorsKilledText;
    s->infectedPassedText = p.infectedPassedText;
    s->infectedKilledText = p.infectedKilledText;
    s->survivorsSavedMoneyText = p.survivorsSavedMoneyText;
    s->survivorsKilledMoneyText = p.survivorsKilledMoneyText;
    s->infectedPassedMoneyText = p.infectedPassedMoneyText;
    s->infectedKilledMoneyText = p.infectedKilledMoneyText;
    s->rewardSlot = p.rewardSlot;
    s->rewardText = p.rewardText;
    s->watchADButton = p.watchADButton;
    s->watchADButtonText = p.watchADButtonText;
    s->lastContinueButton = p.lastContinueButton;
    return screen;
}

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
    Frames(static_cast<int>(seconds / DT + 0.5f));
}

bool CheckpointTest::RunUntil(const std::function<bool()>& done, float maxSeconds) {
    for (float t = 0; t < maxSeconds; t += DT) {
        if (done()) return true;
        world.Step(DT);
    }
    return done();
}

void CheckpointTest::StartDay() {
    GlobalEventManager::Get().GetEvent<OnStartScreenShowedEvent>().Publish(nullptr);
}

void CheckpointTest::FinishResults() {
    GlobalEventManager::Get().GetEvent<OnResultsFinishedEvent>().Publish(nullptr);
}

std::vector<Tollvane::Client*> CheckpointTest::Clients() const {
    std::vector<Tollvane::Client*> out;
    for (Tollvane::Client* c : world.FindObjectsOfType<Tollvane::Client>())
        if (!c->gameObject()->IsDestroying()) out.push_back(c);
    return out;
}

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
