// The upgrades window on a small scene: tabs and their markers, the slot states of a page, price
// colours at the money event, buying a feature's unlock (the page is rebuilt in place), the U key,
// and the rewarded advertisement that grants without charging.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputDriver.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/UI.h"
#include "game/core/Events.h"
#include "game/core/GameManager.h"
#include "game/core/GlobalEventManager.h"
#include "game/economy/MoneyManager.h"
#include "game/economy/UpgradableItemSlot.h"
#include "game/economy/UpgradeSlot.h"
#include "game/economy/UpgradesManager.h"
#include "game/economy/UpgradesWindow.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/WindowStack.h"
#include "game/monetization/AdsMagager.h"
#include "game/ui/SoundManager.h"

using namespace engine;
using UpgradesSystem::MoneyManager;

namespace {

using Entry = std::shared_ptr<UpgradeConfig>;

// Builds an entry that opens a new feature. The three strings differ on purpose: purchases are
// stored under the name ("Upgrade_XRayRange"), while notices and advertisement rewards use the
// title ("XRayRange title"), so a mix-up of the two fails a check.
Entry Unlock(const char* name, FeatureType f, int day, int cost) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = std::string(name) + " title";
    u->description = std::string(name) + " text";
    u->unlocksNewFeature = true;
    u->featureType = f;
    u->availableOnDay = day;
    u->cost = cost;
    return u;
}

// Builds an entry that improves a feature. The feature goes into targetFeatureType, not
// featureType, and unlocksNewFeature is left alone, which is what keeps such entries from getting
// a tab of their own.
Entry Enhance(const char* name, FeatureType f, EnhancementType e, int day, int cost) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = std::string(name) + " title";
    u->description = std::string(name) + " text";
    u->enhancesExisting = true;
    u->targetFeatureType = f;
    u->enhancementType = e;
    u->enhancementAmount = 1;
    u->availableOnDay = day;
    u->cost = cost;
    return u;
}

GameObject* Child(GameObject& root, const char* name) {
    return root.world().CreateGameObject(name, root.transform());
}

// Templates as a designer would make them: every marker, overlay and label a child object.
Prefab TabPrefab(std::shared_ptr<Sprite> common, std::shared_ptr<Sprite> selected) {
    // The sprites are captured by value because the lambda runs later, when the window makes its
    // tabs, long after this function has returned.
    return Prefab{"Tab", [common, selected](GameObject& root) {
                      Image* bg = root.AddComponent<Image>();
                      root.AddComponent<Button>();
                      auto* tab = root.AddComponent<UpgradableItemSlot>();
                      tab->bg = bg;
                      tab->commonBg = common;
                      tab->selectedBg = selected;
                      tab->icon = Child(root, "Icon")->AddComponent<Image>();
                      tab->upgradableName = Child(root, "Name")->AddComponent<Text>();
                      tab->blackBg = Child(root, "BlackBg");
                      tab->locker = Child(root, "Locker");
                      tab->arrow = Child(root, "Arrow");
                  }};
}

Prefab SlotPrefab(AudioClipPtr clip) {
    return Prefab{"Slot", [clip](GameObject& root) {
                      root.AddComponent<Image>();
                      auto* slot = root.AddComponent<UpgradeSlot>();
                      auto* sound = root.AddComponent<Sound>();
                      sound->sound = clip;
                      slot->purchaseSound = sound;
                      slot->icon = Child(root, "Icon")->AddComponent<Image>();
                      Text* description = Child(root, "Description")->AddComponent<Text>();
                      // Marker text, as is the "999" below: a slot that still shows it proves the
                      // window did not fill that field.
                      description->text = "template text";
                      slot->description = description;
                      Text* cost = Child(root, "Cost")->AddComponent<Text>();
                      cost->text = "999";
                      slot->cost = cost;
                      slot->price = Child(root, "Price");
                      slot->upgradeName = Child(root, "Name")->AddComponent<Text>();
                      GameObject* buy = Child(root, "PurchaseButton");
                      buy->AddComponent<Image>();
                      slot->purchaseBtn = buy->AddComponent<Button>();
                      GameObject* ad = Child(root, "WatchAdButton");
                      ad->AddComponent<Image>();
                      slot->watchAdBtn = ad->AddComponent<Button>();
                      slot->unlockedText = Child(root, "UnlockedText");
                      // Off in the template, like the overlay further down, so a test that finds
                      // either of them shown knows the window's code turned it on.
                      slot->unlockedText->SetActive(false);
                      GameObject* black = Child(root, "BlackBg");
                      black->SetActive(false);
                      slot->blackBg = black;
                      slot->lockedText = Child(root, "LockedText")->AddComponent<Text>();
                  }};
}

// Reads the object's own flag and not its parents', so a part of a slot can count as shown while
// the panel is closed. An empty reference gives false, so a check that something is not shown also
// passes when it was never assigned.
bool Shown(const Ref<GameObject>& go) {
    return go && go->ActiveSelf();
}
template <class T> bool Shown(const Ref<T>& c) {
    return c && c->gameObject()->ActiveSelf();
}

class UpgradesWindowTest : public ::testing::Test {
protected:
    World world;
    // Cost 0 makes the X-ray count as bought from the start, which gives the tests one feature
    // whose enhancements are not held back by a parent lock.
    Entry xrayUnlock = Unlock("XRayUnlock", FeatureType::XRayVision, 1, 0); // free: no unlock slot
    Entry xrayRange = Enhance("XRayRange", FeatureType::XRayVision, EnhancementType::Range, 3, 60);
    Entry xrayArea = Enhance("XRayArea", FeatureType::XRayVision, EnhancementType::Area, 5, 500);
    Entry thermoUnlock = Unlock("ThermometerUnlock", FeatureType::TemperatureScanner, 2, 100);
    Entry pulse =
        Enhance("Pulse", FeatureType::TemperatureScanner, EnhancementType::PulseEnhancement, 2, 150);
    Entry thermoRange =
        Enhance("ThermoRange", FeatureType::TemperatureScanner, EnhancementType::Range, 6, 120);
    Entry lungsUnlock = Unlock("LungsUnlock", FeatureType::LungsScanner, 6, 250);
    // Must stay below the entries: members are initialised in declaration order, and this list
    // copies their pointers. The window is handed the same pointers, so the tests compare entries
    // by identity.
    std::vector<Entry> catalogue{xrayUnlock, xrayRange,   xrayArea,   thermoUnlock,
                                 pulse,      thermoRange, lungsUnlock};

    // Two separate sprites of equal size; only the pointer tells a selected tab from a common one.
    std::shared_ptr<Sprite> common = Sprite::Create(Texture2D::Create(2, 2));
    std::shared_ptr<Sprite> selected = Sprite::Create(Texture2D::Create(2, 2));
    AudioClipPtr buyClip = AudioClip::Create("buy", 0.3f);

    // Plain pointers to objects that belong to the world. They are null until Start fills them,
    // and must not be used once the object behind them is destroyed.
    MoneyManager* money = nullptr;
    UpgradesManager* model = nullptr;
    UpgradesWindow* shop = nullptr;
    Button* open = nullptr;
    Button* close = nullptr;
    GameObject* panel = nullptr;
    GameObject* openArrow = nullptr;
    Text* title = nullptr;
    Text* notice = nullptr;

    void SetUp() override {
        // Time scale, preferences and platform are process-wide, so each test begins by setting
        // them to known values. A test that needs other values sets them after this, and before
        // Start if the window has to start with them.
        Time::SetTimeScale(1);
        PlayerPrefs::OpenInMemory();
        Input::Attach(world);
        Application::SetMobilePlatform(true); // the phone build: the cursor is left alone
        world.CreateGameObject("WindowKeys")->AddComponent<UI::WindowKeys>();
    }
    void TearDown() override {
        // Runs even when an ASSERT leaves a test early, so a test stopped while the game is paused
        // does not leave time standing still for the next one.
        Time::SetTimeScale(1);
        Application::SetMobilePlatform(false);
    }

    // Day, balance and stored purchases as the game starts with them; the window's first frame runs,
    // then the panel is opened with its button unless told otherwise (hidden buttons take no press).
    void Start(int day, int balance, bool openPanel = true) {
        // Written before any manager exists. A test that wants an upgrade already bought must
        // likewise store its key before calling Start.
        PlayerPrefs::SetInt("Day", day);
        PlayerPrefs::SetInt("Money", balance);
        auto* sound = world.CreateGameObject("SoundManager")->AddComponent<SoundManager>();
        sound->isSFXActive = true;
        money = world.CreateGameObject("Money")->AddComponent<MoneyManager>();
        {
            // The manager's catalogue and its money source are both assigned before the scope
            // closes, so it never has to work with half of its fields set.
            World::BuildScope scope(world);
            model = world.CreateGameObject("Upgrades")->AddComponent<UpgradesManager>();
            model->allUpgrades = catalogue;
            model->moneyManager = money;
        }
        GameObject* ui = world.CreateGameObject("Canvas");
        ui->AddComponent<Canvas>();
        GameObject* holder = world.CreateGameObject("UpgradesWindow", ui->transform());
        // Added before its fields are assigned, so everything it does with them has to wait for
        // its first frame, the Step at the end of Start. A new field must be set above that Step.
        shop = holder->AddComponent<UpgradesWindow>();
        GameObject* openObject = world.CreateGameObject("OpenButton", holder->transform());
        openObject->AddComponent<Image>();
        open = openObject->AddComponent<Button>();
        openArrow = world.CreateGameObject("OpenArrow", openObject->transform());
        panel = world.CreateGameObject("Window", holder->transform());
        GameObject* closeObject = world.CreateGameObject("CloseButton", panel->transform());
        closeObject->AddComponent<Image>();
        close = closeObject->AddComponent<Button>();
        title = world.CreateGameObject("Title", panel->transform())->AddComponent<Text>();
        shop->openButton = open;
        shop->closeButton = close;
        shop->openButtonArrow = openArrow;
        shop->window = panel;
        shop->upgradesManager = model;
        shop->upgradableSlotPrefab = TabPrefab(common, selected);
        shop->upgradablesParent = world.CreateGameObject("Tabs", panel->transform())->transform();
        shop->upgradeSlotPrefab = SlotPrefab(buyClip);
        shop->upgradeParent = world.CreateGameObject("Slots", panel->transform())->transform();
        shop->selectedFeatureName = title;
        notice = world.CreateGameObject("Notice", panel->transform())->AddComponent<Text>();
        shop->notice = notice;
        world.Step(0.1f);
        if (openPanel) open->Press();
    }

    // The index is checked, so a missing tab throws instead of reading past the end. The same
    // holds for Slot, whose pointer is good only until the page is rebuilt; fetch it again after
    // buying a feature's unlock or clicking a tab.
    UpgradableItemSlot* Tab(size_t i) const { return shop->itemSlots.at(i).Get(); }
    UpgradeSlot* Slot(size_t i) const { return shop->currentUpgradeSlots.at(i).Get(); }
    std::vector<Entry> PageEntries() const {
        std::vector<Entry> out;
        // An empty reference becomes a null entry, so a broken page shows up as a failed
        // comparison and not as a crash.
        for (const auto& s : shop->currentUpgradeSlots)
            out.push_back(s ? s->upgradeData.UpgradeConfig : nullptr);
        return out;
    }
    // Goes through the real button, so the panel has to be open for the click to count.
    void ClickTab(size_t i) { Tab(i)->GetComponent<Button>()->Press(); }
    // A key pressed for one frame and released the next.
    void TapKey(KeyCode key) {
        InputDriver::KeyDown(key);
        world.Step(0.1f);
        InputDriver::KeyUp(key);
        world.Step(0.1f);
    }
};

// Every slot says what it is in every state; the price shows only while it can be paid; a press of
// Buy is always answered, with what was bought or how much money is missing.
TEST_F(UpgradesWindowTest, SlotsNameTheirUpgradeAndEveryPurchaseIsAnswered) {
    // Created before Start so the texts are there when the first notice is written. In "${0}" the
    // dollar sign is plain text and only {0} is replaced.
    world.CreateGameObject("Texts")->AddComponent<LocalizationManager>()->terms = {
        {"notEnoughMoney", "", "Not enough money: ${0} more"}, {"boughtNotice", "", "Bought: {0}"}};
    Start(2, 40);
    ClickTab(1); // the thermometer: its unlock on sale, the pulse and the reach waiting for it
    // The feature's own unlock comes first, then its enhancements in catalogue order. Every index
    // used on this page depends on that.
    ASSERT_EQ(PageEntries(), (std::vector<Entry>{thermoUnlock, pulse, thermoRange}));
    struct Expect {
        // An empty locked text means the slot is on sale and its label is not checked.
        bool price;
        std::string locked;
    } expected[] = {{true, ""}, {false, UpgradeSlot::PARENT_LOCKED_TEXT}, {false, UpgradeSlot::PARENT_LOCKED_TEXT}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Slot(i)->upgradeName->text, PageEntries()[i]->upgradeName);
        EXPECT_EQ(Shown(Slot(i)->price), expected[i].price);
        if (!expected[i].locked.empty()) {
            EXPECT_EQ(Slot(i)->lockedText->text, expected[i].locked);
        }
    }
    EXPECT_FALSE(Shown(shop->notice));

    Slot(0)->purchaseBtn->Press();
    EXPECT_TRUE(Shown(shop->notice));
    // The thermometer costs 100 and the balance is 40, so 60 is missing.
    EXPECT_EQ(notice->text, "Not enough money: $60 more");
    EXPECT_EQ(notice->color, UpgradesWindow::REFUSED_COLOR);
    EXPECT_FALSE(model->IsPurchased(thermoUnlock));

    // Brings the balance to exactly 100, the price itself, so the purchase below also covers the
    // edge where nothing is left over.
    money->AddMoney(60);
    // Ten frames make the first notice one second old before the second replaces it; the timing
    // check at the end builds on this.
    for (int i = 0; i < 10; ++i)
        world.Step(0.1f);
    Slot(0)->purchaseBtn->Press();
    EXPECT_EQ(notice->text, "Bought: ThermometerUnlock title");
    EXPECT_EQ(notice->color, UpgradesWindow::BOUGHT_COLOR);
    world.Step(0.1f);
    ASSERT_EQ(PageEntries().at(0), thermoUnlock) << "the page is rebuilt with the feature bought";
    EXPECT_FALSE(Shown(Slot(0)->price)) << "a bought upgrade shows no price";
    EXPECT_TRUE(Shown(Slot(0)->unlockedText));
    // The balance is now 0 and the pulse costs 150, yet its price is shown: visibility follows
    // whether the upgrade is on sale, not whether the player can pay.
    EXPECT_TRUE(Shown(Slot(1)->price)) << "the pulse is on sale now";

    // The first notice's time does not cut the second one short.
    const auto run = [&](float seconds) {
        // The small margin absorbs rounding in the repeated sum, so 2.5 seconds gives 25 frames
        // and not 26.
        for (float t = 0; t < seconds - 1e-4f; t += 0.1f)
            world.Step(0.1f);
    };
    // With the one frame already run, the second notice is 2.6 seconds old here and the first
    // would be 3.6. After the next 0.6 the second is 3.2 seconds old and gone, so a timer kept
    // from the first would already have hidden it at this point.
    run(2.5f);
    EXPECT_TRUE(Shown(shop->notice));
    run(0.6f);
    EXPECT_FALSE(Shown(shop->notice));
}

TEST_F(UpgradesWindowTest, StartsHiddenWithOneTabPerFeatureAndTheFirstSelected) {
    // The panel stays closed, which shows that tabs and page are built in the first frame and not
    // on opening.
    Start(1, 0, false);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(openArrow->ActiveSelf());
    // Seven entries are in the catalogue but only the three that unlock a feature get a tab, in
    // catalogue order. The lungs scanner has one on day 1 although its day is 6.
    ASSERT_EQ(shop->itemSlots.size(), 3u);
    EXPECT_EQ(Tab(0)->upgradeFeatureData.FeatureConfig, xrayUnlock);
    EXPECT_EQ(Tab(1)->upgradeFeatureData.FeatureConfig, thermoUnlock);
    EXPECT_EQ(Tab(2)->upgradeFeatureData.FeatureConfig, lungsUnlock);
    EXPECT_EQ(Tab(0)->upgradableName->text, "XRayUnlock title");
    EXPECT_EQ(shop->selectedItemSlot.Get(), Tab(0));
    EXPECT_EQ(Tab(0)->bg->sprite, selected);
    EXPECT_EQ(Tab(1)->bg->sprite, common);
    EXPECT_EQ(title->text, "XRayUnlock title");
    // The free X-ray has no unlock slot: the page is its two enhancements.
    EXPECT_EQ(PageEntries(), (std::vector<Entry>{xrayRange, xrayArea}));
}

// Day 1: the X-ray is starting equipment (bought, nothing to buy yet), the thermometer's day has not
// come (padlock), the lungs scanner's neither.
TEST_F(UpgradesWindowTest, TabsShowOverlayPadlockOrMarkerByDayAndPurchase) {
    Start(1, 0);
    struct Expect {
        bool blackBg, locker, arrow;
    };
    // The overlay means not bought, the padlock means the day has not come, and the arrow means
    // something can be bought. The X-ray has no arrow because its enhancements come on days 3 and
    // 5.
    const Expect expected[] = {{false, false, false}, {true, true, false}, {true, true, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Shown(Tab(i)->blackBg), expected[i].blackBg);
        EXPECT_EQ(Shown(Tab(i)->locker), expected[i].locker);
        EXPECT_EQ(Shown(Tab(i)->arrow), expected[i].arrow);
    }

    // The day comes while the game runs: the next tab click takes the padlock off and marks it.
    GameManager::GameProgress().AddDay();
    // This tab is already selected; clicking it still refreshes the others. The thermometer is out
    // on day 2, so its padlock gives way to the arrow, while the overlay stays because it is not
    // bought.
    ClickTab(0);
    EXPECT_FALSE(Shown(Tab(1)->locker));
    EXPECT_TRUE(Shown(Tab(1)->arrow));
    EXPECT_TRUE(Shown(Tab(1)->blackBg));
    EXPECT_TRUE(Shown(Tab(2)->locker)) << "day 6 has not come";
}

TEST_F(UpgradesWindowTest, BoughtFeatureWithSomethingToBuyIsMarked) {
    // The balance is 0, so the marker speaks of what is on sale by day and not of what the player
    // can afford.
    Start(3, 0);
    EXPECT_TRUE(Shown(Tab(0)->arrow)) << "the X-ray's range is out on day 3";
    EXPECT_FALSE(Shown(Tab(0)->blackBg));
}

// Day 2 on the thermometer's page: its own unlock first (available), then pulse (parent locked, even
// though its day has come) and its range (parent locked, even though its day has not).
TEST_F(UpgradesWindowTest, SlotStatesOfAPage) {
    Start(2, 1000);
    ClickTab(1);
    ASSERT_EQ(PageEntries(), (std::vector<Entry>{thermoUnlock, pulse, thermoRange}));
    EXPECT_EQ(title->text, "ThermometerUnlock title");
    EXPECT_EQ(Tab(1)->bg->sprite, selected);
    EXPECT_EQ(Tab(0)->bg->sprite, common);

    UpgradeSlot* unlock = Slot(0);
    EXPECT_FALSE(Shown(unlock->blackBg));
    EXPECT_TRUE(Shown(unlock->purchaseBtn));
    EXPECT_TRUE(Shown(unlock->watchAdBtn));
    EXPECT_FALSE(Shown(unlock->unlockedText));
    EXPECT_EQ(unlock->cost->text, "100");
    // The price is kept as a number beside its text, so comparing it with a balance needs no
    // parsing.
    EXPECT_EQ(unlock->costAmount, 100);
    EXPECT_EQ(unlock->description->text, "ThermometerUnlock text");
    EXPECT_TRUE(static_cast<bool>(unlock->onCLick));

    for (size_t i : {size_t{1}, size_t{2}}) {
        SCOPED_TRACE(i);
        UpgradeSlot* locked = Slot(i);
        EXPECT_TRUE(Shown(locked->blackBg));
        EXPECT_EQ(locked->lockedText->text, "Unlock scanner first");
        // A locked slot gets no click handler at all, which is why pressing its button later in
        // this test has no effect.
        EXPECT_FALSE(static_cast<bool>(locked->onCLick));
        EXPECT_EQ(locked->description->text, "template text") << "nothing else is set";
        EXPECT_EQ(locked->cost->text, "999");
    }
    // A click on a locked slot does nothing.
    Slot(1)->purchaseBtn->Press();
    // The balance of 1000 would cover the pulse's 150, so it is the lock that stops the purchase
    // and not a lack of money.
    EXPECT_EQ(MoneyManager::MoneyCount(), 1000);
    EXPECT_FALSE(model->IsPurchased(pulse));
}

TEST_F(UpgradesWindowTest, SlotOfAnUnlockedFeatureWaitsForItsDay) {
    // The X-ray is bought from the start, so the parent lock does not apply and the label comes
    // from each entry's own day, 3 and 5, both later than day 2.
    Start(2, 1000);
    ASSERT_EQ(PageEntries(), (std::vector<Entry>{xrayRange, xrayArea}));
    EXPECT_TRUE(Shown(Slot(0)->blackBg));
    EXPECT_EQ(Slot(0)->lockedText->text, "Unlocks on Day 3");
    EXPECT_EQ(Slot(1)->lockedText->text, "Unlocks on Day 5");
    EXPECT_FALSE(static_cast<bool>(Slot(1)->onCLick));
}

TEST_F(UpgradesWindowTest, BoughtSlotShowsItsLabelInsteadOfButtons) {
    // The key is "Upgrade_" followed by the entry's name, with 1 for bought. It is stored before
    // Start so the upgrade is already owned when the page is first built.
    PlayerPrefs::SetInt("Upgrade_XRayRange", 1);
    Start(3, 0);
    UpgradeSlot* bought = Slot(0);
    EXPECT_FALSE(Shown(bought->purchaseBtn));
    EXPECT_FALSE(Shown(bought->watchAdBtn));
    EXPECT_TRUE(Shown(bought->unlockedText));
    EXPECT_FALSE(Shown(bought->blackBg));
}

TEST_F(UpgradesWindowTest, PriceColourFollowsTheBalanceAtTheMoneyEventAndTheButtonStays) {
    Start(5, 0);
    // The page was built with a balance of 0, so the affordable colour below can only come from
    // the money event. Having exactly the price counts as affordable.
    money->AddMoney(500); // the X-ray's area costs 500
    UpgradeSlot* area = Slot(1);
    ASSERT_EQ(area->upgradeData.UpgradeConfig, xrayArea);
    EXPECT_EQ(area->cost->color, UpgradeSlot::AFFORDABLE_COLOR);
    EXPECT_EQ(area->cost->color, (Color{1, 1, 1, 1}));

    // Only the event says 499; the balance itself is still 500. The colour therefore has to follow
    // the value the event carries, and one below the price is enough to change it.
    GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Publish(499);
    EXPECT_EQ(area->cost->color, (Color{1, 0.38f, 0.24f, 1}));
    EXPECT_TRUE(Shown(area->purchaseBtn));
    EXPECT_EQ(Slot(0)->cost->color, UpgradeSlot::AFFORDABLE_COLOR) << "60 is still affordable";

    // A refused purchase changes nothing.
    money->TryRemoveMoney(100);
    // 500 less 100: the published 499 never touched the balance. With 400 in hand the area at 500
    // is refused.
    ASSERT_EQ(MoneyManager::MoneyCount(), 400);
    area->purchaseBtn->Press();
    EXPECT_EQ(MoneyManager::MoneyCount(), 400);
    EXPECT_FALSE(model->IsPurchased(xrayArea));
    EXPECT_TRUE(Shown(area->purchaseBtn));
    EXPECT_FALSE(Shown(area->unlockedText));
}

TEST_F(UpgradesWindowTest, PriceIsColouredFromTheBalanceWhenThePageIsBuilt) {
    // No money event is raised after the window exists, so these colours come from the balance
    // read while the page is built: 100 covers 60 but not 500.
    Start(5, 100);
    EXPECT_EQ(Slot(0)->cost->color, UpgradeSlot::AFFORDABLE_COLOR);   // 60
    EXPECT_EQ(Slot(1)->cost->color, UpgradeSlot::UNAFFORDABLE_COLOR); // 500
}

TEST_F(UpgradesWindowTest, BuyingAnEnhancementChargesShowsTheLabelAndPlaysTheSound) {
    Start(5, 600);
    Slot(0)->purchaseBtn->Press();
    // 600 less 60. The remaining 540 is what the second slot's colour is checked against below.
    EXPECT_EQ(MoneyManager::MoneyCount(), 540);
    EXPECT_TRUE(model->IsPurchased(xrayRange));
    EXPECT_FALSE(Shown(Slot(0)->purchaseBtn));
    EXPECT_FALSE(Shown(Slot(0)->watchAdBtn));
    EXPECT_TRUE(Shown(Slot(0)->unlockedText));
    // The sound is recognised by the object made to play it, which is named after the clip, "buy".
    // Start switches sound effects on for this.
    EXPECT_NE(world.Find("SFX_buy"), nullptr);
    EXPECT_EQ(Slot(1)->cost->color, UpgradeSlot::AFFORDABLE_COLOR) << "540 still pays 500";
    EXPECT_TRUE(Shown(Tab(0)->arrow)) << "the area is still to buy";
    // Takes 500 of the 540. With both enhancements bought and the unlock owned from the start, the
    // tab has no reason left for its arrow.
    Slot(1)->purchaseBtn->Press();
    EXPECT_FALSE(Shown(Tab(0)->arrow)) << "nothing left to buy";
}

// Buying the thermometer's unlock slot unlocks the tab and rebuilds the page in place: pulse (day 2)
// now offers its buttons, the range (day 6) waits for its day.
TEST_F(UpgradesWindowTest, BuyingAFeatureUnlockRebuildsThePage) {
    Start(2, 300);
    ClickTab(1);
    // Kept to compare with the new page. It stays readable after the purchase only because no
    // frame runs in between.
    UpgradeSlot* unlockSlot = Slot(0);
    unlockSlot->purchaseBtn->Press();
    EXPECT_EQ(MoneyManager::MoneyCount(), 200);
    EXPECT_TRUE(model->IsFeatureUnlocked(FeatureType::TemperatureScanner));

    EXPECT_TRUE(Tab(1)->upgradeFeatureData.IsPurchased);
    EXPECT_FALSE(Shown(Tab(1)->blackBg));
    EXPECT_FALSE(Shown(Tab(1)->locker));
    EXPECT_TRUE(Shown(Tab(1)->arrow)) << "pulse can be bought now";
    EXPECT_EQ(shop->selectedItemSlot.Get(), Tab(1));

    // The same entries in the same order, so the list alone cannot tell a rebuilt page from the
    // old one; the slot pointers checked next can.
    ASSERT_EQ(PageEntries(), (std::vector<Entry>{thermoUnlock, pulse, thermoRange}));
    EXPECT_NE(Slot(0), unlockSlot) << "a new page";
    // The old slot is marked for destruction but not yet removed, which is why the children are
    // counted only after another frame.
    EXPECT_TRUE(unlockSlot->gameObject()->IsDestroying());
    EXPECT_TRUE(Shown(Slot(0)->unlockedText));
    EXPECT_FALSE(Shown(Slot(0)->purchaseBtn));
    EXPECT_TRUE(Shown(Slot(1)->purchaseBtn));
    EXPECT_FALSE(Shown(Slot(1)->blackBg));
    EXPECT_TRUE(Shown(Slot(2)->blackBg));
    EXPECT_EQ(Slot(2)->lockedText->text, "Unlocks on Day 6");

    world.Step(0.1f);
    EXPECT_EQ(shop->upgradeParent->ChildCount(), 3) << "the old page is gone";
}

TEST_F(UpgradesWindowTest, KeyUTogglesThePanelExceptWhilePaused) {
    Start(1, 0, false);
    // Turns the marker on first; otherwise it would be off anyway, and finding it off after
    // opening would prove nothing.
    GlobalEventManager::Get().GetEvent<OnNewUpgradesUnlockedEvent>().Publish(true);
    ASSERT_TRUE(openArrow->ActiveSelf());
    TapKey(KeyCode::U);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_FALSE(openArrow->ActiveSelf()) << "opening clears the new-upgrades marker";
    TapKey(KeyCode::U);
    EXPECT_FALSE(panel->ActiveSelf());

    // A time scale of 0 is the pause. Frames still run, so the key press is seen by the input and
    // has to be turned down by the window.
    Time::SetTimeScale(0);
    TapKey(KeyCode::U);
    EXPECT_FALSE(panel->ActiveSelf());
    Time::SetTimeScale(1);
    world.Step(0.1f); // the press is not kept for later
    EXPECT_FALSE(panel->ActiveSelf());
    TapKey(KeyCode::U);
    EXPECT_TRUE(panel->ActiveSelf());
}

TEST_F(UpgradesWindowTest, ButtonsOpenAndCloseAndReopeningShowsTheLastTab) {
    Start(2, 0, false);
    open->Press();
    EXPECT_TRUE(panel->ActiveSelf());
    ClickTab(1);
    close->Press();
    EXPECT_FALSE(panel->ActiveSelf());
    open->Press();
    // Opening refreshes the page but keeps the selection; it does not fall back to the first tab.
    EXPECT_EQ(shop->selectedItemSlot.Get(), Tab(1));
    EXPECT_EQ(PageEntries().front(), thermoUnlock);
}

// The window is made on the scene's first day and lives through the next ones: opened on a later
// day, the page and the tabs are today's (no "Unlocks on Day 3" on day 3, no padlock whose day came).
TEST_F(UpgradesWindowTest, OpeningOnALaterDayShowsThatDaysPageAndTabs) {
    Start(2, 1000);
    ASSERT_EQ(PageEntries(), (std::vector<Entry>{xrayRange, xrayArea}));
    EXPECT_EQ(Slot(0)->lockedText->text, "Unlocks on Day 3");
    close->Press();
    // The days pass while the panel is closed and nothing is clicked, so the changes below can
    // only come from opening it. From day 2, four more make day 6, enough for the range (3), the
    // area (5) and the lungs scanner (6).
    for (int i = 0; i < 4; ++i)
        GameManager::GameProgress().AddDay(); // day 6
    open->Press();
    ASSERT_EQ(PageEntries(), (std::vector<Entry>{xrayRange, xrayArea}));
    for (size_t i : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Shown(Slot(i)->purchaseBtn));
        EXPECT_FALSE(Shown(Slot(i)->blackBg));
    }
    EXPECT_FALSE(Shown(Tab(2)->locker)) << "the lungs scanner's day has come";
}

TEST_F(UpgradesWindowTest, DesktopBuildFreesTheCursorWhileThePanelIsOpen) {
    // Overrides the phone setting made in SetUp, and does so before the window is created.
    Application::SetMobilePlatform(false);
    Start(1, 0, false);
    open->Press();
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::None);
    EXPECT_TRUE(Input::CursorVisible());
    close->Press();
    EXPECT_EQ(Input::CursorLockState(), CursorLockMode::Locked);
    EXPECT_FALSE(Input::CursorVisible());
}

TEST_F(UpgradesWindowTest, NewUpgradesMarkTheOpenButtonAndTheTabsWithSomethingToBuy) {
    Start(3, 0);
    // Day 4 lies between the thermometer's day 2 and the lungs scanner's day 6, so the refresh has
    // to mark one tab and leave the other alone.
    GameManager::GameProgress().AddDay(); // day 4
    GlobalEventManager::Get().GetEvent<OnNewUpgradesUnlockedEvent>().Publish(false);
    EXPECT_FALSE(openArrow->ActiveSelf()) << "false changes nothing";
    GlobalEventManager::Get().GetEvent<OnNewUpgradesUnlockedEvent>().Publish(true);
    EXPECT_TRUE(openArrow->ActiveSelf());
    EXPECT_TRUE(Shown(Tab(0)->arrow));
    EXPECT_TRUE(Shown(Tab(1)->arrow)) << "pulse is available by day, though its feature is not bought";
    EXPECT_FALSE(Shown(Tab(2)->arrow));
    EXPECT_TRUE(Shown(Tab(2)->locker)) << "padlocks are not touched here";
}

// The advertisement button asks for a rewarded ad with the upgrade's name; the reward with that name
// grants it for free while the panel is open.
TEST_F(UpgradesWindowTest, RewardGrantsTheShownUpgradeWithoutCharging) {
    // A balance of 50 cannot pay the area's 500, so if it ends up bought, it was the reward that
    // granted it.
    Start(5, 50);
    UpgradeSlot* area = Slot(1);
    area->watchAdBtn->Press();
    AdsMagager* ads = AdsMagager::Instance();
    ASSERT_NE(ads, nullptr);
    // The request carries the title and not the name, and the reward must come back with the same
    // string to be matched.
    EXPECT_EQ(ads->rewardedId, "XRayArea title");
    EXPECT_FALSE(model->IsPurchased(xrayArea)) << "nothing until the reward arrives";

    // Stands in for the advertisement service reporting a finished video.
    AdsMagager::OnRewardedReceived.Invoke(ads->rewardedId);
    EXPECT_TRUE(model->IsPurchased(xrayArea));
    EXPECT_EQ(PlayerPrefs::GetInt("Upgrade_XRayArea", 0), 1);
    EXPECT_EQ(MoneyManager::MoneyCount(), 50);
    // The slot taken before the reward shows the label itself: granting an enhancement updates it
    // in place, unlike a feature unlock, which replaces the page.
    EXPECT_TRUE(Shown(area->unlockedText));
    EXPECT_FALSE(Shown(area->purchaseBtn));
    EXPECT_FALSE(model->IsPurchased(xrayRange));
}

TEST_F(UpgradesWindowTest, RewardGrantingAFeatureUnlockRebuildsThePage) {
    Start(2, 0);
    ClickTab(1);
    // No advertisement was asked for here. The window matches the reward against the titles on the
    // page it shows, so the thermometer's tab must be selected first.
    AdsMagager::OnRewardedReceived.Invoke("ThermometerUnlock title");
    EXPECT_TRUE(model->IsFeatureUnlocked(FeatureType::TemperatureScanner));
    EXPECT_EQ(MoneyManager::MoneyCount(), 0);
    EXPECT_FALSE(Shown(Tab(1)->blackBg));
    EXPECT_TRUE(Shown(Slot(1)->purchaseBtn)) << "pulse offers its buttons on the rebuilt page";
}

TEST_F(UpgradesWindowTest, RewardsGrantNothingWhileHiddenOrForAnotherName) {
    Start(5, 0);
    struct Case {
        const char* what;
        bool panelOpen;
        std::string id;
    };
    // Each case breaks one condition: the panel must be open, and the text must equal, letter for
    // letter, a title on the current page. The pulse is in the catalogue but belongs to the
    // thermometer's page, while the X-ray's is showing.
    const Case cases[] = {
        {"panel hidden", false, "XRayArea title"},
        {"results screen's reward", true, "DoubledMoneyReward"},
        {"not on this page", true, "Pulse title"},
        {"case matters", true, "xrayarea title"},
    };
    // The cases share one window. That works because none of them may change anything, so each
    // starts from the same purchases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.panelOpen)
            open->Press();
        else
            close->Press();
        AdsMagager::OnRewardedReceived.Invoke(c.id);
        EXPECT_TRUE(model->PurchasedUpgrades().size() == 1u) << "only the starting X-ray";
        // This slot is the X-ray's area, the upgrade that the first and last cases name.
        EXPECT_FALSE(Shown(Slot(1)->unlockedText));
    }
}

TEST_F(UpgradesWindowTest, DestroyedWindowLetsGoOfEventsAndRewards) {
    Start(5, 0);
    // Compared as a difference, since the event is shared and may have listeners other than this
    // window.
    size_t rewardHandlers = AdsMagager::OnRewardedReceived.ListenerCount();
    // Takes effect at once, without waiting for a frame. The panel, its buttons and the texts go
    // with it, so only the model and the money may be used from here on.
    world.DestroyImmediate(shop->gameObject());
    EXPECT_EQ(AdsMagager::OnRewardedReceived.ListenerCount(), rewardHandlers - 1);
    // Neither event reaches it any more.
    GlobalEventManager::Get().GetEvent<OnMoneyChangedEvent>().Publish(10);
    GlobalEventManager::Get().GetEvent<OnNewUpgradesUnlockedEvent>().Publish(true);
    // On day 5 with the panel open, this title would have been granted a moment ago, so a window
    // still listening would show up in the check below.
    AdsMagager::OnRewardedReceived.Invoke("XRayRange title");
    EXPECT_FALSE(model->IsPurchased(xrayRange));
}

} // namespace
