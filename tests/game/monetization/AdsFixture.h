#pragma once
// The smallest scene the advertising manager runs in: one boot object with the manager and a
// countdown overlay, an in-memory preference store and the scripted SDK in the service registry.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ScriptedAds.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/checkpoint/FinishScreen.h"
#include "game/monetization/AdsMagager.h"
#include "game/monetization/InterstitialTimer.h"
#include "game/ui/StartScreen.h"

class AdsFixture : public ::testing::Test {
protected:
    static constexpr float FRAME = 0.25f; // exact in binary, so times add up without drift

    void SetUp() override {
        engine::PlayerPrefs::OpenInMemory();
        auto scripted = std::make_unique<ScriptedAds>();
        ads = scripted.get();
        engine::Services::SetAds(std::move(scripted));
        world = std::make_unique<engine::World>();
    }
    void TearDown() override { world.reset(); }

    std::string Inter() const { return std::string("Load INTER ") + AdsMagager::InterstitialAdUnitId; }
    std::string AppOpen() const { return std::string("Load APPOPEN ") + AdsMagager::AppOpenAdUnitId; }
    std::string Rewarded() const { return std::string("Load REWARDED ") + AdsMagager::RewardedAdUnitId; }
    std::string ShowInter() const { return std::string("Show INTER ") + AdsMagager::InterstitialAdUnitId; }
    std::string ShowAppOpen() const { return std::string("Show APPOPEN ") + AdsMagager::AppOpenAdUnitId; }
    std::string ShowRewarded() const { return std::string("Show REWARDED ") + AdsMagager::RewardedAdUnitId; }

    // A boot object with the manager and, unless told otherwise, a countdown overlay wired in.
    AdsMagager* MakeManager(int cooldown = 90, bool withOverlay = true) {
        engine::GameObject* boot = world->CreateGameObject("Boot");
        AdsMagager* manager = boot->AddComponent<AdsMagager>();
        manager->interstitialCd = cooldown;
        if (withOverlay) {
            engine::GameObject* panel = world->CreateGameObject("Countdown");
            engine::GameObject* label = world->CreateGameObject("Text", panel->transform());
            countdownText = label->AddComponent<engine::Text>();
            overlay = panel->AddComponent<InterstitialTimer>();
            overlay->content = panel;
            overlay->timer = countdownText;
            panel->SetActive(false);
            manager->interstitialTimer = overlay;
        }
        return manager;
    }

    // Init and the SDK's ready notification; `onInited` counts the ready calls.
    AdsMagager* Boot(int cooldown = 90) {
        AdsMagager* manager = MakeManager(cooldown);
        manager->Init([this] { ++inited; });
        ads->FireInitialized();
        return manager;
    }

    // The day-start and day-results screens with only their panels wired, both hidden; the panels
    // are what their IsActive reads.
    void MakeScreens() {
        engine::GameObject* start = world->CreateGameObject("StartScreen");
        engine::GameObject* startPanel = world->CreateGameObject("Content", start->transform());
        startPanel->SetActive(false);
        start->AddComponent<StartScreen>()->content = startPanel;
        engine::GameObject* finish = world->CreateGameObject("FinishScreen");
        engine::GameObject* finishPanel = world->CreateGameObject("Content", finish->transform());
        finishPanel->SetActive(false);
        finish->AddComponent<FinishScreen>()->content = finishPanel;
        startContent = startPanel;
        finishContent = finishPanel;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(FRAME);
    }
    void Advance(double seconds) { Step(static_cast<int>(seconds / FRAME + 0.5)); }
    // Steps until `done` holds, at most `limitSeconds`; the game time then.
    template <class F> double StepUntil(F done, double limitSeconds) {
        for (int i = 0; i < static_cast<int>(limitSeconds / FRAME) && !done(); ++i)
            Step();
        return engine::Time::TimeSinceStart();
    }
    static double Now() { return engine::Time::TimeSinceStart(); }

    ScriptedAds* ads = nullptr; // owned by the service registry
    std::unique_ptr<engine::World> world;
    engine::Ref<InterstitialTimer> overlay;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::GameObject> startContent;
    engine::Ref<engine::GameObject> finishContent;
    int inited = 0;
};
