// The upgrades as the tools feel them: a thermometer or scanner bought before the start shows from
// its first frame, one bought during play appears at once, and range, area, pulse and ultraviolet
// change what the held tools read and show.
#include <memory>
#include <string>
#include <vector>

#include "InteractionFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/UI.h"
#include "game/economy/UpgradesManager.h"
#include "game/interaction/InteractObjectsButtons.h"
#include "game/interaction/LungsScanner.h"
#include "game/interaction/Termometer.h"
#include "game/interaction/Xray.h"

using namespace engine;
using namespace interaction_test;

namespace {

using Entry = std::shared_ptr<UpgradeConfig>;

// Builds the entry for a purchase that brings a tool into play. The one string serves as both
// names, and Bought() forms the stored key from it, so two entries with the same name would count
// as bought together.
Entry Unlock(const char* name, FeatureType f) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->unlocksNewFeature = true;
    u->featureType = f;
    u->availableOnDay = 2;
    u->cost = 10;
    return u;
}

// Builds an entry that improves a tool. The tool goes into targetFeatureType, not into featureType
// as in Unlock(). The amount is added to the tool's own value: Area 0.05 on a radius of 0.15 gives
// 0.2.
Entry Enhance(const char* name, FeatureType f, EnhancementType e, float amount) {
    auto u = std::make_shared<UpgradeConfig>();
    u->name = name;
    u->upgradeName = name;
    u->enhancesExisting = true;
    u->targetFeatureType = f;
    u->enhancementType = e;
    u->enhancementAmount = amount;
    u->availableOnDay = 2;
    u->cost = 10;
    return u;
}

// The entries are made anew for each test, while the tool pointers stay null until Build() runs. A
// test marks earlier purchases with Bought() before Build(), and makes purchases during play with
// UnlockUpgrade() after it.
struct ToolUpgradesTest : InteractionFixture {
    Entry thermometer = Unlock("ThermometerUnlock", FeatureType::TemperatureScanner);
    Entry lungs = Unlock("LungsScannerUnlock", FeatureType::LungsScanner);
    // One unit lifts the reach to 3, which covers the 2.1 to the client at the checkpoint. The
    // X-ray and lungs ranges below use the same step.
    Entry thermometerRange =
        Enhance("ThermometerRange", FeatureType::TemperatureScanner, EnhancementType::Range, 1);
    Entry pulse = Enhance("Pulse", FeatureType::TemperatureScanner, EnhancementType::PulseEnhancement, 1);
    Entry xrayRange = Enhance("XRayRange", FeatureType::XRayVision, EnhancementType::Range, 1);
    Entry xrayArea = Enhance("XRayArea", FeatureType::XRayVision, EnhancementType::Area, 0.05f);
    Entry uv = Enhance("Ultraviolet", FeatureType::XRayVision, EnhancementType::UltravioletEnhancement, 1);
    Entry lungsRange = Enhance("LungsRange", FeatureType::LungsScanner, EnhancementType::Range, 1);

    Termometer* termometer = nullptr;
    Xray* xray = nullptr;
    LungsScanner* scanner = nullptr;
    UpgradesManager* upgrades = nullptr;
    // A client at the checkpoint, 2.1 from the eye to its body: beyond every tool's base range.
    Vector3 checkpoint{0, 0, 2.4f};

    // The tools, then the upgrades model wired to them in the same build, as the scene does it.
    void Build() {
        // The scope lets the fields be filled in after AddComponent and before the components
        // start. The list and the tool pointers must be set inside it, because the stored
        // purchases are already applied when Build() returns, without a frame having run.
        World::BuildScope scope(world);
        termometer = Tool<Termometer>("Termometer");
        termometer->temperatureText =
            world.CreateGameObject("T", termometer->transform())->AddComponent<Text>();
        termometer->pulseText = world.CreateGameObject("P", termometer->transform())->AddComponent<Text>();
        // The colours are all white because no test here looks at them. What matters is that the
        // lists are filled, three for temperature and four for pulse.
        termometer->temperatureColors = {Color::White(), Color::White(), Color::White()};
        termometer->pulseColors = {Color::White(), Color::White(), Color::White(), Color::White()};
        xray = Tool<Xray>("Xray");
        // The starting radius that the Area upgrade adds to. The expected 0.2 in the tests below
        // rests on this 0.15.
        xray->radius = 0.15f;
        scanner = Tool<LungsScanner>("LungsScanner");
        scanner->display = world.CreateGameObject("D", scanner->transform())
                               ->AddComponent<MeshRenderer>(Material::Create("Display"));
        upgrades = world.CreateGameObject("Upgrades")->AddComponent<UpgradesManager>();
        // All eight entries are listed in each test, bought or not. Whether one takes effect at
        // the start depends on its stored key, not on its being in the list.
        upgrades->allUpgrades = {thermometer, lungs, thermometerRange, pulse, xrayRange,
                                 xrayArea,    uv,    lungsRange};
        upgrades->termometer = termometer;
        upgrades->xRayScanner = xray;
        upgrades->lungsScanner = scanner;
    }
    template <class T> T* Tool(const char* name) {
        GameObject* go = world.CreateGameObject(name);
        go->layer = INTERACTABLE;
        // The tools share one resting place. That does no harm here, since the tests call Pickup()
        // on the tool they want and never choose one by aiming.
        go->transform()->SetPosition({0, 0.94f, 0.7f});
        go->AddComponent<BoxCollider>(Vector3{0.1f, 0.1f, 0.1f});
        T* t = go->AddComponent<T>();
        t->canPickup = true;
        // Two different layers: the object's own layer above marks it as something to interact
        // with, while this mask says what the tool's ray may hit, which is clients.
        t->layer = LayerMask::Of(CLIENTS);
        return t;
    }
    // Writes the purchase straight into the store, past the manager, as if it had been made in an
    // earlier session. It has to come before Build(), where the store is read.
    static void Bought(const Entry& e) { PlayerPrefs::SetInt(UpgradesManager::UPGRADE_KEY + e->name, 1); }
};

TEST_F(ToolUpgradesTest, ToolsBoughtEarlierShowFromTheStartAndOthersWhenBought) {
    Bought(thermometer);
    Build();
    Frame();
    EXPECT_TRUE(termometer->gameObject()->ActiveSelf()) << "applied before its first frame";
    EXPECT_FALSE(scanner->gameObject()->ActiveSelf()) << "not bought: hidden";
    // No frame is run between the purchase and the check, so the tool must be shown inside
    // UnlockUpgrade() itself and not on a later update.
    upgrades->UnlockUpgrade(lungs);
    EXPECT_TRUE(scanner->gameObject()->ActiveSelf()) << "a purchase shows it at once";
    // None of the listed entries unlocks the X-ray, so there is no purchase that its visibility
    // could wait for.
    EXPECT_TRUE(xray->gameObject()->ActiveSelf()) << "the X-ray is always there";
}

TEST_F(ToolUpgradesTest, RangeLetsTheThermometerReachTheCheckpoint) {
    // Without the unlock the thermometer would stay hidden, and the test could not tell a short
    // range from an inactive tool.
    Bought(thermometer);
    Build();
    Frame();
    SpawnClient(checkpoint, 50.0f, 35);
    AimAt(Chest(checkpoint));
    termometer->Pickup();
    // Eight frames of 0.125 s make one second, time enough for a reading to appear if the client
    // were within reach.
    Frames(8);
    EXPECT_EQ(termometer->temperatureText->text, "--°C") << "out of reach";
    EXPECT_EQ(termometer->pulseText->text, "") << "no pulse before its upgrade";

    upgrades->UnlockUpgrade(thermometerRange);
    upgrades->UnlockUpgrade(pulse);
    Frames(8);
    // Checks that the placeholder has gone, not which figure replaced it, so the test does not
    // depend on how the reading is rounded or varied.
    EXPECT_NE(termometer->temperatureText->text, "--°C");
    const std::string p = termometer->pulseText->text;
    // Must stop the test on a short text: size() - 4 is unsigned and would wrap round to a huge
    // start position, on which substr throws.
    ASSERT_GE(p.size(), 4u);
    EXPECT_EQ(p.substr(p.size() - 4), " bpm");
}

TEST_F(ToolUpgradesTest, XrayReachAndCircleGrowWithTheirUpgrades) {
    Build();
    Frame();
    SpawnClient(checkpoint);
    AimAt(Chest(checkpoint));
    xray->Pickup();
    Frame();
    EXPECT_EQ(Shader::GetGlobalFloat(Xray::SCAN_RADIUS), 0);
    upgrades->UnlockUpgrade(xrayRange);
    // A frame is needed after each purchase, because the held X-ray writes the global radius
    // during the frame. The radius goes from 0 out of reach to 0.15 within it, then to 0.15 + 0.05
    // = 0.2.
    Frame();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Xray::SCAN_RADIUS), 0.15f);
    upgrades->UnlockUpgrade(xrayArea);
    Frame();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat(Xray::SCAN_RADIUS), 0.2f);
}

TEST_F(ToolUpgradesTest, UltravioletBroughtByItsUpgradeShowsTheToggle) {
    Build();
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* bar = canvas->AddComponent<InteractObjectsButtons>();
    bar->toggleButton = world.CreateGameObject("Toggle", canvas->transform())->AddComponent<Button>();
    // Hidden by hand, so that the last check can pass only if the bar itself has shown the button.
    bar->toggleButton->gameObject()->SetActive(false);
    Frame();
    auto& pickup = GlobalEventManager::Get().GetEvent<OnItemPickupEvent>();
    // The event is published directly, without picking the X-ray up, which leaves the bar's answer
    // to it as the one thing tested. It is published again after the purchase, since the bar
    // decides on the toggle when a pickup arrives.
    pickup.Publish(xray);
    EXPECT_FALSE(bar->toggleButton->gameObject()->ActiveSelf());
    upgrades->UnlockUpgrade(uv);
    EXPECT_TRUE(xray->IsUltravioletUnlocked());
    pickup.Publish(xray);
    EXPECT_TRUE(bar->toggleButton->gameObject()->ActiveSelf());
}

TEST_F(ToolUpgradesTest, RangeLetsTheLungsScannerReachTheCheckpoint) {
    Bought(lungs);
    Build();
    Frame();
    Tollvane::Client* client = SpawnClient(checkpoint);
    AimAt(Chest(checkpoint));
    scanner->Pickup();
    Frames(2);
    // The client stands 2.1 away, so the lungs stay hidden until the range grows. The same client
    // and aim are kept, which leaves the upgrade as the sole difference.
    EXPECT_FALSE(ModelOf(client)->lungs->ActiveSelf());
    upgrades->UnlockUpgrade(lungsRange);
    Frame();
    EXPECT_TRUE(ModelOf(client)->lungs->ActiveSelf());
}

TEST_F(ToolUpgradesTest, EffectsAreReappliedFromTheStoreAtEveryStart) {
    // The two unlocks are left out on purpose of this list: the improvements must reach the
    // thermometer and the lungs scanner even while those tools are not bought.
    for (const Entry& e : {thermometerRange, pulse, xrayRange, xrayArea, uv, lungsRange})
        Bought(e);
    Build();
    // Read with no frame after Build(), so the values must be in place as soon as the start is
    // over.
    EXPECT_FLOAT_EQ(termometer->maxDistance, 3);
    EXPECT_TRUE(termometer->isPulseUnlocked);
    EXPECT_FLOAT_EQ(xray->maxDistance, 3);
    EXPECT_FLOAT_EQ(xray->radius, 0.2f);
    EXPECT_TRUE(xray->IsUltravioletUnlocked());
    EXPECT_FLOAT_EQ(scanner->maxDistance, 3);
}

} // namespace
