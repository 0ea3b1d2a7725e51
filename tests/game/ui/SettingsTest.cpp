// The player's settings: each under its own key, kept in range, saved at each change and announced
// once per change; what they drive follows at once (the interface's language, the effects' volume,
// the ad SDK's consent); and "reset progress", which leaves a store as a fresh install's but for the
// settings and the installation's own history with the services.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../support/TempDir.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/AdsStandIn.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/app/ProgressReset.h"
#include "game/monetization/AdsMagager.h"
#include "game/ui/GameSettings.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/Localizator.h"
#include "game/ui/SoundManager.h"

using namespace engine;
using Setting = GameSettings::Setting;

namespace {

// Each test starts with an empty store in memory; the ones about saving open a file in its place.
// Values put straight into PlayerPrefs show up at the next GameSettings read, which is how the
// tests try out values the setters would not write.
struct SettingsTest : ::testing::Test {
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
};

struct IntCase {
    Setting setting;
    const char* key;
    int initial, min, max, step;
};
// Written out here instead of read from GameSettings, so that a changed key fails: values already
// stored under the old one would no longer be found.
const IntCase INT_SETTINGS[] = {
    {Setting::MusicVolume, "Settings_MusicVolume", 100, 0, 100, 10},
    {Setting::EffectsVolume, "Settings_EffectsVolume", 100, 0, 100, 10},
    {Setting::LookSensitivity, "Settings_LookSensitivity", 100, 25, 300, 25},
};

TEST_F(SettingsTest, EachNumberKeepsItsKeyItsRangeAndItsStep) {
    for (const IntCase& c : INT_SETTINGS) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GameSettings::Value(c.setting), c.initial) << "nothing stored: the initial value";
        EXPECT_FALSE(PlayerPrefs::HasKey(c.key)) << "reading stores nothing";
        GameSettings::Step(c.setting, -1);
        // One step down from 100 gives 90 for a volume and 75 for the look sensitivity. The
        // fallback of -1 lies outside all three ranges, so a missing key cannot pass.
        EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), c.initial - c.step);
        // Fifty steps are more than any of the ranges holds: 10 for a volume, 11 for the
        // sensitivity from 25 to 300.
        for (int i = 0; i < 50; ++i)
            GameSettings::Step(c.setting, -1);
        EXPECT_EQ(GameSettings::Value(c.setting), c.min) << "steps stop at the bottom";
        for (int i = 0; i < 50; ++i)
            GameSettings::Step(c.setting, +1);
        EXPECT_EQ(GameSettings::Value(c.setting), c.max) << "and at the top";
        // A stored value out of range (an old build, a hand-edited store) reads as the nearest one;
        // one of the wrong type as the initial value.
        PlayerPrefs::SetInt(c.key, c.max + 1000);
        // SetInt goes round the setters, so the range has to be applied on reading too: 1100 reads
        // as 100 for a volume, 1300 as 300 for the sensitivity.
        EXPECT_EQ(GameSettings::Value(c.setting), c.max);
        PlayerPrefs::SetInt(c.key, c.min - 1000);
        EXPECT_EQ(GameSettings::Value(c.setting), c.min);
        PlayerPrefs::SetString(c.key, "loud");
        EXPECT_EQ(GameSettings::Value(c.setting), c.initial);
    }
    GameSettings::SetMusicVolume(250);
    EXPECT_EQ(GameSettings::MusicVolume(), 100);
    GameSettings::SetLookSensitivity(150);
    // The factor is the percentage over 100, so 150 gives 1.5.
    EXPECT_FLOAT_EQ(GameSettings::LookFactor(), 1.5f);
}

TEST_F(SettingsTest, LanguageAndConsentTakeOnlyWhatTheyKnow) {
    EXPECT_EQ(GameSettings::Language(), "en");
    EXPECT_FALSE(GameSettings::SetLanguage("de"));
    EXPECT_FALSE(PlayerPrefs::HasKey(GameSettings::LANGUAGE_KEY));
    EXPECT_TRUE(GameSettings::SetLanguage("ru"));
    EXPECT_EQ(PlayerPrefs::GetString(GameSettings::LANGUAGE_KEY), "ru");
    PlayerPrefs::SetString(GameSettings::LANGUAGE_KEY, "xx");
    EXPECT_EQ(GameSettings::Language(), "en") << "a stored code it cannot show reads as English";

    // There are three states, not two: no choice, refused and granted. A refusal is stored as 0,
    // so it has to be told apart from a missing key, which the fallback of -1 below does.
    EXPECT_EQ(GameSettings::AdsConsent(), std::nullopt) << "not chosen here until the player does";
    GameSettings::SetAdsConsent(false);
    EXPECT_EQ(GameSettings::AdsConsent(), std::optional<bool>(false));
    EXPECT_EQ(PlayerPrefs::GetInt(GameSettings::ADS_CONSENT_KEY, -1), 0);
    PlayerPrefs::SetInt(GameSettings::ADS_CONSENT_KEY, 7);
    EXPECT_EQ(GameSettings::AdsConsent(), std::nullopt) << "a value the game never writes is no choice";
}

TEST_F(SettingsTest, EachChangeIsSavedAndAnnouncedOnceAndANonChangeNotAtAll) {
    testsupport::TempDir dir("settings");
    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    std::vector<Setting> heard;
    GameSettings::Changed().AddListener([&](Setting s) {
        heard.push_back(s);
        EXPECT_TRUE(PlayerPrefs::IsSaved()) << "listeners find the change already on disk";
    });
    GameSettings::SetEffectsVolume(40);
    GameSettings::SetEffectsVolume(40);
    GameSettings::Step(Setting::MusicVolume, +1); // already at the top
    GameSettings::SetLanguage("ru");
    GameSettings::SetLanguage("ru");
    GameSettings::SetAdsConsent(true);
    GameSettings::SetAdsConsent(true);
    EXPECT_EQ(heard, (std::vector<Setting>{Setting::EffectsVolume, Setting::MusicVolume, Setting::Language,
                                           Setting::AdsConsent}));
    // Closing and opening again makes the values below come from the file, not from memory.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir / "prefs.db"));
    EXPECT_EQ(GameSettings::EffectsVolume(), 40);
    EXPECT_EQ(GameSettings::Language(), "ru");
    EXPECT_EQ(GameSettings::AdsConsent(), std::optional<bool>(true));
    PlayerPrefs::Close();
}

// ---- what the settings drive ------------------------------------------------------------------

TEST_F(SettingsTest, TheLanguageReachesEveryLocalizedTextAtOnce) {
    World world;
    std::vector<Text*> texts;
    {
        World::BuildScope scope(world);
        // A term is given as key, Russian, English. The three keys used below cover both texts, an
        // empty Russian one, and no term at all.
        world.CreateGameObject("Localization")->AddComponent<LocalizationManager>()->terms = {
            {"help", "Помощь", "Help"}, {"close", "", "Close"}};
        for (const char* key : {"help", "close", "missing"}) {
            GameObject* go = world.CreateGameObject(key);
            auto* text = go->AddComponent<Text>();
            auto* l = go->AddComponent<Localizator>();
            l->key = key;
            l->text = text;
            l->suffix = " (H)";
            texts.push_back(text);
        }
    }
    world.Step(0.02f);
    EXPECT_EQ(texts[0]->text, "Help (H)");
    GameSettings::SetLanguage("ru");
    EXPECT_EQ(LocalizationManager::Language(), "ru");
    EXPECT_EQ(texts[0]->text, "Помощь (H)") << "in the same call, not at the next frame";
    EXPECT_EQ(texts[1]->text, "Close (H)") << "a term without the language keeps its English";
    EXPECT_EQ(texts[2]->text, " (H)");
    EXPECT_EQ(LocalizationManager::GetLocalization("help"), "Помощь");
    GameSettings::SetLanguage("en");
    // Going back works only if the text is looked up by its key again, not made from the text last
    // shown.
    EXPECT_EQ(texts[0]->text, "Help (H)");
}

TEST_F(SettingsTest, AManagerMadeLaterSpeaksTheStoredLanguage) {
    // Stored before the manager exists, so there is no change for it to hear: it has to take the
    // language from the settings itself.
    PlayerPrefs::SetString(GameSettings::LANGUAGE_KEY, "ru");
    World world;
    world.CreateGameObject("Localization")->AddComponent<LocalizationManager>()->terms = {{"day", "День", "Day"}};
    EXPECT_EQ(LocalizationManager::GetLocalization("day"), "День");
}

TEST_F(SettingsTest, EffectsPlayAtTheEffectsVolumeFromTheChangeOn) {
    World world;
    SoundManager* sounds = nullptr;
    world.LoadScene([&](World& w) { sounds = w.CreateGameObject("Sound")->AddComponent<SoundManager>(); });
    auto clip = AudioClip::Create("click", 1.0f);
    EXPECT_FLOAT_EQ(sounds->PlaySFX(clip, 0.8f, true, 1)->volume, 0.8f);
    AudioSource* playing = sounds->PlaySFX(clip, 1, false, 1);
    GameSettings::SetEffectsVolume(50);
    // The caller's volume is multiplied by the setting: 0.8 at 50 percent is 0.4.
    EXPECT_FLOAT_EQ(sounds->PlaySFX(clip, 0.8f, true, 1)->volume, 0.4f);
    EXPECT_FLOAT_EQ(playing->volume, 1.0f) << "an effect already playing keeps its volume";
    GameSettings::SetEffectsVolume(0);
    // At 0 there is still a playback, only a silent one, so the returned source can be read.
    EXPECT_FLOAT_EQ(sounds->PlaySFX(clip, 1, true, 1)->volume, 0.0f);
}

// The SDK's consent dialog says the choice "can be changed in the settings": it can, and the SDK is
// told, before it starts (no dialog then) or at any time after.
struct ConsentTest : SettingsTest {
    std::unique_ptr<World> world;
    AdsMagager* manager = nullptr;
    void Start(ConsentDecision stored) {
        ServiceSettings settings;
        settings.ads.latencySeconds = 1.0;
        settings.ads.consent = stored;
        Services::UseStandIns(settings);
        world = std::make_unique<World>();
        manager = world->CreateGameObject("Boot")->AddComponent<AdsMagager>();
        manager->Init([] {});
        for (int i = 0; i < 8; ++i)
            world->Step(0.25f);
    }
    AdsStandIn& Sdk() { return static_cast<AdsStandIn&>(Services::Ads()); }
    void TearDown() override { world.reset(); }
};

TEST_F(ConsentTest, AChoiceMadeInTheSettingsIsTheSdksDecisionFromTheStart) {
    PlayerPrefs::SetInt(GameSettings::ADS_CONSENT_KEY, 1);
    // With Ask the SDK brings no answer of its own, so the consent found below has to come from
    // the setting.
    Start(ConsentDecision::Ask);
    EXPECT_EQ(Sdk().ConsentDialog(), nullptr) << "the dialog asks nothing the player has answered";
    EXPECT_TRUE(Sdk().IsInitialized());
    EXPECT_TRUE(Sdk().IsConsentSet());
    EXPECT_TRUE(Sdk().HasConsent());
    // The order matters as much as the calls: consent has to be there when the SDK initializes.
    // The size is asserted first because the indexing below needs two entries.
    ASSERT_GE(Sdk().Calls().size(), 2u);
    EXPECT_EQ(Sdk().Calls()[0], "SetHasConsent granted");
    EXPECT_EQ(Sdk().Calls()[1], "Initialize");
}

TEST_F(ConsentTest, ChangingItLaterTellsTheSdkAtOnce) {
    Start(ConsentDecision::Granted);
    ASSERT_TRUE(Sdk().HasConsent());
    GameSettings::SetAdsConsent(false);
    EXPECT_FALSE(Sdk().HasConsent());
    // A refusal is a decision too, so consent counts as set though it is not given.
    EXPECT_TRUE(Sdk().IsConsentSet());
    GameSettings::SetAdsConsent(true);
    EXPECT_TRUE(Sdk().HasConsent());
}

TEST_F(ConsentTest, WithoutAChoiceInTheSettingsTheSdkIsToldNothing) {
    Start(ConsentDecision::Denied);
    // Searching back from position 0 matches only at the start, so npos means the call does not
    // begin with SetHasConsent, whatever follows it.
    for (const std::string& call : Sdk().Calls())
        EXPECT_EQ(call.rfind("SetHasConsent", 0), std::string::npos) << call;
    EXPECT_FALSE(Sdk().HasConsent());
}

// ---- reset progress ---------------------------------------------------------------------------

TEST_F(SettingsTest, ResetLeavesAFreshInstallsStoreButForTheSettingsAndTheServicesHistory) {
    testsupport::TempDir dir("reset");
    const auto file = dir / "prefs.db";
    ASSERT_TRUE(PlayerPrefs::Open(file));
    // The reset has to clear by default: even SomethingAddedLater, a key it has no reason to know,
    // must go. What is to survive therefore has to be named as kept.
    const std::vector<std::pair<std::string, int>> progress = {
        {"Day", 7}, {"Money", 420}, {"Upgrade_XRayRange1", 1}, {"clientNumber", 31}, {"ResultsOwed", 12},
        {"FirstDayGuide", 1}, {"SomethingAddedLater", 3}};
    for (const auto& [key, value] : progress)
        PlayerPrefs::SetInt(key, value);
    // Includes a consent of 0, which must come back as 0 and not as missing; the fallback of -1 in
    // the check tells the two apart.
    const std::vector<std::pair<std::string, int>> keptInts = {
        {GameSettings::MUSIC_VOLUME_KEY, 30}, {GameSettings::ADS_CONSENT_KEY, 0}, {"FirstLaunch", 1},
        {"FirstADS", 1}, {"RateUs", 1}, {"UserConsent", 1}, {"CheatDays", 2}, {"SmartNotifiction_1_ID", 5}};
    const std::vector<std::pair<std::string, std::string>> keptTexts = {
        {GameSettings::LANGUAGE_KEY, "ru"}, {"Sessions", "[]"}, {"SmartNotificationFirstDate", "01.03.2024 10:00:00"}};
    for (const auto& [key, value] : keptInts)
        PlayerPrefs::SetInt(key, value);
    for (const auto& [key, value] : keptTexts)
        PlayerPrefs::SetString(key, value);
    // Saved first, so that the reset has to remove the progress from the file and not just from
    // memory.
    ASSERT_TRUE(PlayerPrefs::Save());

    EXPECT_TRUE(ProgressReset::Run());
    // Read back from the file, as the next run will.
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(file));
    EXPECT_TRUE(PlayerPrefs::IntegrityOk());
    for (const auto& [key, value] : progress)
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    for (const auto& [key, value] : keptInts)
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    for (const auto& [key, value] : keptTexts)
        EXPECT_EQ(PlayerPrefs::GetString(key), value) << key;
    PlayerPrefs::Close();
}

TEST_F(SettingsTest, EveryKeyOfTheSettingsSurvivesAReset) {
    // A setting listed in Keys() but not in KeptKeys() fails here, before a player's reset could
    // lose it.
    for (const std::string& key : GameSettings::Keys()) {
        const auto& kept = ProgressReset::KeptKeys();
        EXPECT_NE(std::find(kept.begin(), kept.end(), key), kept.end()) << key;
    }
}

} // namespace
