// The upgrade catalogue on a small scene: availability by day, symptom kinds by calendar, purchases
// that pay and mark together, effects on the tools and seats, and their re-application at start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/checkpoint/EvacuationSlots.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradesManager.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"

using namespace engine;
using UpgradesSystem::MoneyManager;

namespace {

using Entry = std::shared_ptr<UpgradeConfig>;

// Builds the entry directly and so bypasses the loader's checks; tests can use combinations that a
// file may not contain. The name doubles as the title and forms the store key, for example
// Upgrade_Seat for Seat.
Entry Unlock(const char* name, FeatureType f, int day, int cost, std::vector<Symptom> symptoms = {}) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->unlocksNewFeature = true;
    u->featureType = f;
    u->availableOnDay = day;
    u->cost = cost;
    u->unlockedSymptoms = std::move(symptoms);
    return u;
}

// The feature goes into targetFeatureType here, while Unlock fills featureType; the two flags tell
// the manager which field applies.
Entry Enhance(const char* name, FeatureType f, EnhancementType e, float amount, int day, int cost,
              std::vector<Symptom> symptoms = {}) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->enhancesExisting = true;
    u->targetFeatureType = f;
    u->enhancementType = e;
    u->enhancementAmount = amount;
    u->availableOnDay = day;
    u->cost = cost;
    u->unlockedSymptoms = std::move(symptoms);
    return u;
}

bool Contains(const std::vector<Symptom>& list, Symptom s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Records the announced balances in order. The tests create it after the manager, so the list
// starts with the first change made by the test itself.
struct MoneyEvents {
    std::vector<int32_t> seen;
    MoneyEvents() {
        GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Subscribe<&MoneyEvents::On>(this);
    }
    ~MoneyEvents() {
        GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Unsubscribe<&MoneyEvents::On>(this);
    }
    void On(int32_t m) { seen.push_back(m); }
};

// The tools, the seats and the money as the scene has them, and a catalogue that the test fills.
struct UpgradesTest : ::testing::Test {
    World world;
    // The world owns the components; these are plain pointers that go stale when their object is
    // destroyed, as Restart does.
    Xray* xray = nullptr;
    Termometer* termometer = nullptr;
    LungsScanner* lungs = nullptr;
    EvacuationSlots* seats = nullptr;
    MoneyManager* money = nullptr;
    // Day 1 and cost 0 together make starting equipment, which counts as bought from the start.
    Entry xrayUnlock =
        Unlock("XRayUnlock", FeatureType::XRayVision, 1, 0, {Symptom::rash, Symptom::scratches});
    Entry seatsUnlock = Unlock("SeatsUnlock", FeatureType::EvacuationSlots, 1, 0);
    Entry thermoUnlock =
        Unlock("ThermometerUnlock", FeatureType::TemperatureScanner, 2, 100, {Symptom::fever});
    // Lists rash again, which xrayUnlock already brings, to show that repeated kinds are kept.
    Entry xrayRange = Enhance("XRayRange", FeatureType::XRayVision, EnhancementType::Range, 1.5f, 3, 60,
                              {Symptom::nosebleed, Symptom::rash});
    Entry seat =
        Enhance("Seat", FeatureType::EvacuationSlots, EnhancementType::EvacSlotsEnhancement, 1, 3, 80);
    Entry pulse = Enhance("Pulse", FeatureType::TemperatureScanner, EnhancementType::PulseEnhancement, 1, 4,
                          150, {Symptom::low_pulse});
    Entry lungsUnlock = Unlock("LungsUnlock", FeatureType::LungsScanner, 6, 250, {Symptom::smokerLungs});
    // Has to stay below the entries, because members are initialised in the order of declaration.
    // It shares the same objects, so comparing pointers identifies an entry.
    std::vector<Entry> catalogue{xrayUnlock, seatsUnlock, thermoUnlock, xrayRange, seat, pulse, lungsUnlock};

    void SetUp() override { PlayerPrefs::OpenInMemory(); }

    // Sets the day the game starts on (before anything reads it).
    void StartOnDay(int day) { PlayerPrefs::SetInt("Day", day); }

    // All tools sit on one object, so Restart can drop them together by its name.
    void MakeTools() {
        GameObject* go = world.CreateGameObject("Tools");
        xray = go->AddComponent<Xray>();
        // A fixed starting value for the sums in the tests, such as 0.1 + 0.25 = 0.35.
        xray->radius = 0.1f;
        termometer = go->AddComponent<Termometer>();
        lungs = go->AddComponent<LungsScanner>();
        seats = go->AddComponent<EvacuationSlots>();
        money = go->AddComponent<MoneyManager>();
    }

    // An upgrades manager wired as the designer does, created (and so loaded) at once.
    UpgradesManager* Make() {
        // A test may have made the tools itself already; they are then used as they are.
        if (!xray) MakeTools();
        GameObject* go = world.CreateGameObject("Upgrades");
        // Closes when Make returns, after all references are set. The manager loads and applies
        // bought upgrades as it is created, so a tool assigned later would miss its effects.
        World::BuildScope scope(world);
        auto* m = go->AddComponent<UpgradesManager>();
        m->allUpgrades = catalogue;
        m->moneyManager = money;
        m->xRayScanner = xray;
        m->termometer = termometer;
        m->lungsScanner = lungs;
        m->evacuationSlots = seats;
        return m;
    }

    // What a new run of the game sees: the same store, fresh class-wide state and fresh tools.
    void Restart() {
        // The count is class-wide and outlives the component; left alone, seats applied again at
        // the next start would add to the old total.
        EvacuationSlots::_activeSlotsCount = 3;
        // The null tells the next Make to build new tools. The other tool pointers are stale until
        // then.
        xray = nullptr;
        world.DestroyImmediate(world.Find("Tools"));
        world.DestroyImmediate(world.Find("Upgrades"));
    }
};

TEST_F(UpgradesTest, StartingEquipmentIsBoughtWithoutAKey) {
    StartOnDay(1);
    UpgradesManager* m = Make();
    EXPECT_TRUE(m->IsPurchased(xrayUnlock));
    EXPECT_TRUE(m->IsPurchased(seatsUnlock));
    EXPECT_FALSE(m->IsPurchased(thermoUnlock));
    // Starting equipment follows from its day and cost, so nothing needs to be stored for it.
    EXPECT_FALSE(PlayerPrefs::HasKey("Upgrade_XRayUnlock"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Upgrade_SeatsUnlock"));
    EXPECT_TRUE(m->IsFeatureUnlocked(FeatureType::XRayVision));
    EXPECT_FALSE(m->IsFeatureUnlocked(FeatureType::TemperatureScanner));
    auto tabs = m->GetAllFeatureUnlockUpgrades();
    // One record per unlock entry in catalogue order, so index 2 is the thermometer. Entries whose
    // day has not come, such as the lungs on day 6, are listed too.
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(tabs[0].FeatureConfig, xrayUnlock);
    EXPECT_TRUE(tabs[0].IsPurchased);
    EXPECT_FALSE(tabs[0].HasUpgrades) << "its range upgrade is not out until day 3";
    EXPECT_EQ(tabs[2].FeatureConfig, thermoUnlock);
    EXPECT_FALSE(tabs[2].IsPurchased);
    // A paid entry of day 1 is not starting equipment.
    catalogue.push_back(Unlock("Paid", FeatureType::LungsScanner, 1, 5));
    // The bought set is worked out on loading, so the added entry needs a new manager.
    Restart();
    EXPECT_FALSE(Make()->IsPurchased(catalogue.back()));
}

TEST_F(UpgradesTest, AvailabilityAndSymptomsFollowTheCalendar) {
    StartOnDay(3);
    UpgradesManager* m = Make();
    EXPECT_TRUE(m->IsUpgradeAvailable(xrayRange)) << "available on the very day named";
    EXPECT_TRUE(m->IsUpgradeAvailable(thermoUnlock)) << "and after it";
    EXPECT_FALSE(m->IsUpgradeAvailable(pulse)) << "day 4";
    EXPECT_FALSE(m->IsUpgradeAvailable(xrayUnlock)) << "bought is never available again";
    EXPECT_TRUE(m->IsFeatureHasAvailableUpgrades(FeatureType::XRayVision));
    // The thermometer's own unlock is available on day 3 but does not count here; its only
    // enhancement, pulse, opens on day 4.
    EXPECT_FALSE(m->IsFeatureHasAvailableUpgrades(FeatureType::TemperatureScanner));
    EXPECT_FALSE(m->IsFeatureHasAvailableUpgrades(FeatureType::LungsScanner))
        << "a feature without enhancements";
    EXPECT_TRUE(m->GetAllUpgradesForFeature(FeatureType::LungsScanner).empty());

    // Unbought entries still bring their kinds; a kind listed twice occurs twice.
    EXPECT_EQ(m->GetAllUnlockedSymptoms(),
              (std::vector<Symptom>{Symptom::rash, Symptom::scratches, Symptom::fever, Symptom::nosebleed,
                                    Symptom::rash}));
    // Day 4 lies after the current day 3, so its kinds are not drawn yet.
    EXPECT_FALSE(Contains(m->GetAllUnlockedSymptoms(), Symptom::low_pulse));
    // This query takes just the entries of the day given, while GetAllUnlockedSymptoms adds up all
    // days so far.
    EXPECT_EQ(m->GetAllNewSymptomsOnDay(1), (std::vector<Symptom>{Symptom::rash, Symptom::scratches}));
    EXPECT_EQ(m->GetAllNewSymptomsOnDay(4), (std::vector<Symptom>{Symptom::low_pulse}));
    EXPECT_TRUE(m->GetAllNewSymptomsOnDay(5).empty());

    // Moves from day 3 to day 4 without a restart, so the manager must ask for the day on each
    // query and not keep it from loading.
    GameManager::GameProgress().AddDay();
    EXPECT_TRUE(m->IsUpgradeAvailable(pulse)) << "the next day is read at once";
    EXPECT_TRUE(Contains(m->GetAllUnlockedSymptoms(), Symptom::low_pulse));
}

TEST_F(UpgradesTest, EnhancementRecordsCarryTheParentUnlock) {
    StartOnDay(4);
    // Marks the enhancement as bought while its parent is not, to show that the two flags of a
    // record are worked out separately.
    PlayerPrefs::SetInt("Upgrade_Pulse", 1);
    UpgradesManager* m = Make();
    auto list = m->GetAllUpgradesForFeature(FeatureType::TemperatureScanner);
    // The unlock entry of the feature is not part of this list; it holds enhancements only.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].UpgradeConfig, pulse);
    EXPECT_TRUE(list[0].IsPurchased);
    EXPECT_FALSE(list[0].IsParentFeatureUnlocked) << "pulse was granted, the thermometer not bought";
    auto xrayList = m->GetAllUpgradesForFeature(FeatureType::XRayVision);
    ASSERT_EQ(xrayList.size(), 1u);
    EXPECT_FALSE(xrayList[0].IsPurchased);
    EXPECT_TRUE(xrayList[0].IsParentFeatureUnlocked);
}

TEST_F(UpgradesTest, OnlyAStoredOneCountsAsBought) {
    StartOnDay(5);
    // Any number other than 1 means not bought, even one that would convert to true.
    for (int v : {0, 2, -1}) {
        PlayerPrefs::SetInt("Upgrade_XRayRange", v);
        // The key is read on loading, so each value needs a fresh manager.
        Restart();
        EXPECT_FALSE(Make()->IsPurchased(xrayRange)) << v;
    }
    // The text is not converted to the number 1.
    PlayerPrefs::SetString("Upgrade_XRayRange", "1");
    Restart();
    EXPECT_FALSE(Make()->IsPurchased(xrayRange)) << "a text";
    PlayerPrefs::SetInt("Upgrade_XRayRange", 1);
    Restart();
    EXPECT_TRUE(Make()->IsPurchased(xrayRange));
}

TEST_F(UpgradesTest, PurchasesPayWhatIsAskedOrNothing) {
    StartOnDay(3);
    // Exactly the price of the thermometer.
    PlayerPrefs::SetInt("Money", 100);
    UpgradesManager* m = Make();
    MoneyEvents events;
    // Refused because of the day; the money is left alone, as the single event with balance 0
    // below confirms.
    EXPECT_FALSE(m->TryPurchaseUpgrade(pulse)) << "not out until day 4";
    EXPECT_TRUE(m->TryPurchaseUpgrade(thermoUnlock)) << "a balance equal to the cost is enough";
    EXPECT_EQ(MoneyManager::MoneyCount(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Money", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_ThermometerUnlock", 0), 1);
    EXPECT_TRUE(termometer->isUnlocked);
    EXPECT_EQ(events.seen, (std::vector<int32_t>{0}));

    // A refusal for lack of money announces nothing, so with the 500 added next the list ends at
    // two events: 0 and 500.
    EXPECT_FALSE(m->TryPurchaseUpgrade(xrayRange)) << "60 from 0";
    money->AddMoney(500);
    EXPECT_FALSE(m->TryPurchaseUpgrade(thermoUnlock)) << "bought already";
    EXPECT_EQ(MoneyManager::MoneyCount(), 500) << "and charged nothing";
    EXPECT_EQ(events.seen.size(), 2u);
    // A null entry is refused, not dereferenced.
    EXPECT_FALSE(m->TryPurchaseUpgrade(nullptr));
}

TEST_F(UpgradesTest, AFreePurchaseStillAnnouncesTheBalance) {
    StartOnDay(2);
    PlayerPrefs::SetInt("Money", 42);
    // It is free but opens on day 2, so it has to be taken like any other purchase and gets a key.
    catalogue.push_back(Enhance("Gift", FeatureType::XRayVision, EnhancementType::Area, 0.5f, 2, 0));
    UpgradesManager* m = Make();
    MoneyEvents events;
    EXPECT_FALSE(m->IsPurchased(catalogue.back())) << "day 2: not starting equipment";
    EXPECT_TRUE(m->TryPurchaseUpgrade(catalogue.back()));
    // A withdrawal of 0 succeeds and announces the unchanged balance.
    EXPECT_EQ(events.seen, (std::vector<int32_t>{42}));
    EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_Gift", 0), 1);
    EXPECT_FLOAT_EQ(xray->radius, 0.6f);
}

TEST_F(UpgradesTest, EveryEffectReachesItsToolAtOnce) {
    StartOnDay(1);
    // These extras open on day 9 and cost 1, while the test runs on day 1 with no money, so a
    // regular purchase would refuse them.
    Entry area = Enhance("Area", FeatureType::XRayVision, EnhancementType::Area, 0.25f, 9, 1);
    // The amount 7 must not matter: this effect only switches something on.
    Entry uv = Enhance("UV", FeatureType::XRayVision, EnhancementType::UltravioletEnhancement, 7, 9, 1);
    Entry thermoRange = Enhance("TR", FeatureType::TemperatureScanner, EnhancementType::Range, 0.5f, 9, 1);
    Entry lungsRange = Enhance("LR", FeatureType::LungsScanner, EnhancementType::Range, 3, 9, 1);
    Entry twoSeats =
        Enhance("Seats29", FeatureType::EvacuationSlots, EnhancementType::EvacSlotsEnhancement, 2.9f, 9, 1);
    Entry noEffect = Enhance("LungsArea", FeatureType::LungsScanner, EnhancementType::Area, 5, 9, 1);
    catalogue.insert(catalogue.end(), {area, uv, thermoRange, lungsRange, twoSeats, noEffect});
    UpgradesManager* m = Make();
    // Checks the state before the grants, so the values below are known to come from them.
    ASSERT_FALSE(termometer->isUnlocked);
    ASSERT_EQ(EvacuationSlots::ActiveSlotsCount(), 3);

    // Granting needs neither money nor the day.
    for (const Entry& e : catalogue)
        m->UnlockUpgrade(e);
    EXPECT_TRUE(termometer->isUnlocked);
    EXPECT_TRUE(termometer->isPulseUnlocked);
    // The scanners start with a range of 2, and the amount is added: 2 + 0.5 here, 2 + 3 for the
    // lungs and 2 + 1.5 for the X-ray.
    EXPECT_FLOAT_EQ(termometer->maxDistance, 2.5f);
    EXPECT_TRUE(lungs->isUnlocked);
    EXPECT_FLOAT_EQ(lungs->maxDistance, 5);
    EXPECT_FLOAT_EQ(xray->maxDistance, 3.5f);
    EXPECT_FLOAT_EQ(xray->radius, 0.35f) << "the lungs' Area has no effect on anything";
    EXPECT_TRUE(xray->IsUltravioletUnlocked());
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 3 + 1 + 2) << "2.9 seats give 2";
    for (const Entry& e : catalogue) {
        // Starting equipment has no key, so it is left out of this check.
        if (e->availableOnDay == 1 && e->cost == 0) continue;
        EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_" + e->name, 0), 1) << e->name;
    }
    EXPECT_FALSE(PlayerPrefs::HasKey("Upgrade_XRayUnlock")) << "starting equipment is never written";
}

TEST_F(UpgradesTest, GrantingABoughtEntryAgainChangesNothing) {
    StartOnDay(3);
    UpgradesManager* m = Make();
    m->UnlockUpgrade(seat);
    // 3 base seats + 1. Applying the same entry a second time would give 5, which the check after
    // the repeated grants rules out.
    ASSERT_EQ(EvacuationSlots::ActiveSlotsCount(), 4);
    const size_t bought = m->PurchasedUpgrades().size();
    m->UnlockUpgrade(seat);
    m->UnlockUpgrade(xrayUnlock);
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 4);
    EXPECT_EQ(m->PurchasedUpgrades().size(), bought);
}

TEST_F(UpgradesTest, ASecondStartSeesTheSameBoughtSetAndAppliesItOnce) {
    StartOnDay(4);
    PlayerPrefs::SetInt("Money", 1000);
    UpgradesManager* first = Make();
    ASSERT_TRUE(first->TryPurchaseUpgrade(seat));
    ASSERT_TRUE(first->TryPurchaseUpgrade(xrayRange));
    ASSERT_TRUE(first->TryPurchaseUpgrade(thermoUnlock));
    ASSERT_TRUE(first->TryPurchaseUpgrade(pulse));
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 4) << "a seat bought during the day counts at once";
    // A copy, since the first manager is destroyed by the restart below.
    const std::vector<Entry> bought = first->PurchasedUpgrades();

    Restart();
    UpgradesManager* second = Make();
    // The load walks the catalogue, so the set comes back in catalogue order.
    std::vector<Entry> expected;
    // The purchases were made in another order, seat first, so the expected list is rebuilt from
    // the catalogue. Pointers can be compared because both managers share the same entries.
    for (const Entry& e : catalogue)
        if (std::find(bought.begin(), bought.end(), e) != bought.end()) expected.push_back(e);
    EXPECT_EQ(second->PurchasedUpgrades(), expected);
    EXPECT_EQ(EvacuationSlots::ActiveSlotsCount(), 4)
        << "base seats plus one, from the key and not a stored count";
    // New tools start at 2 again and the upgrade is applied once: 2 + 1.5. Applied twice it would
    // read 5.
    EXPECT_FLOAT_EQ(xray->maxDistance, 3.5f);
    EXPECT_TRUE(termometer->isUnlocked);
    EXPECT_TRUE(termometer->isPulseUnlocked);
    EXPECT_FALSE(lungs->isUnlocked);
    // Only the purchases are charged; loading them again costs nothing, which leaves 610.
    EXPECT_EQ(PlayerPrefs::GetInt("Money", 0), 1000 - 80 - 60 - 100 - 150);
}

TEST_F(UpgradesTest, AMissingToolSkipsItsEffect) {
    StartOnDay(6);
    PlayerPrefs::SetInt("Money", 1000);
    // Made by hand so that the lungs can be set to null before Make wires them; Make then finds
    // the X-ray and builds nothing new.
    MakeTools();
    lungs = nullptr;
    UpgradesManager* m = Make();
    m->lungsScanner = nullptr;
    // The purchase must succeed and be recorded even though there is no scanner to switch on.
    EXPECT_TRUE(m->TryPurchaseUpgrade(lungsUnlock));
    EXPECT_TRUE(m->IsFeatureUnlocked(FeatureType::LungsScanner));
}

// A crash right when the payment is announced: with payment and bought mark committed together,
// the next run has both; a payment saved on its own would be lost money.
TEST_F(UpgradesTest, PaymentAndBoughtMarkLandTogether) {
    const auto file =
        std::filesystem::temp_directory_path() / ("tollvane-upgrades-" + std::to_string(::getpid()) + ".db");
    // Leftovers of an earlier run would bring their own money and keys, so the side files go as
    // well as the database.
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
    ASSERT_TRUE(PlayerPrefs::Open(file));
    PlayerPrefs::SetInt("Day", 3);
    PlayerPrefs::SetInt("Money", 200);
    // Puts the starting state safely in the file before the simulated crash, so the loss can
    // concern only what the purchase writes.
    PlayerPrefs::Save();

    // Stands in for a process that dies inside the announcement.
    struct CrashOnPayment {
        bool markSeen = false;
        void On(int32_t) {
            // Read before the close, as the store cannot be asked afterwards.
            markSeen = PlayerPrefs::GetInt("Upgrade_Seat", 0) == 1;
            PlayerPrefs::Close(); // drops whatever was not committed
        }
    } crash;
    // Created before the subscription, so nothing that happens while loading can set off the
    // crash.
    UpgradesManager* m = Make();
    GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Subscribe<&CrashOnPayment::On>(&crash);
    EXPECT_TRUE(m->TryPurchaseUpgrade(seat));
    // The handler object is local to this test, so the event must not keep its address.
    GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Unsubscribe<&CrashOnPayment::On>(&crash);
    EXPECT_TRUE(crash.markSeen) << "the upgrade is recorded before the payment is announced";

    ASSERT_TRUE(PlayerPrefs::Open(file));
    // 200 - 80 = 120. Both values were committed before the event; had just one of them been, the
    // player would have lost the money or got the seat for free.
    EXPECT_EQ(PlayerPrefs::GetInt("Money", 0), 120);
    EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_Seat", 0), 1);
    PlayerPrefs::Close();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix);
}

} // namespace
