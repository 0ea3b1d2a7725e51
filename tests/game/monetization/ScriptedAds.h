#pragma once
// A scripted ad SDK for tests: records every call with the game time it came at, answers readiness
// from units the test marks ready, and raises notifications only when the test fires them.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/services/IAdsService.h"

class ScriptedAds : public engine::IAdsService {
public:
    struct Call {
        std::string what; // "Initialize", "Load INTER <unit>", "Show APPOPEN <unit>"
        double time;      // scaled game time
        long long frame;
    };
    struct Query {
        std::string adUnitId;
        double time;
    };

    std::vector<Call> calls;
    mutable std::vector<Query> readyQueries;
    std::set<std::string> ready;
    bool sdkInitialized = false;
    bool consentSet = false;
    bool consentGiven = false;

    void Initialize() override { Record("Initialize"); }
    bool IsInitialized() const override { return sdkInitialized; }
    bool IsConsentSet() const override { return consentSet; }
    bool HasConsent() const override { return consentGiven; }
    void Load(engine::AdFormat format, const std::string& adUnitId) override {
        Record(std::string("Load ") + engine::AdFormatLabel(format) + " " + adUnitId);
    }
    bool IsReady(const std::string& adUnitId) const override {
        readyQueries.push_back({adUnitId, engine::Time::TimeSinceStart()});
        return ready.count(adUnitId) > 0;
    }
    void Show(engine::AdFormat format, const std::string& adUnitId, const std::string& placement,
              const std::string& customData) override {
        lastPlacement = placement;
        lastCustomData = customData;
        Record(std::string("Show ") + engine::AdFormatLabel(format) + " " + adUnitId);
        ready.erase(adUnitId); // consumed
    }

    // The SDK reports itself ready (the manager's ready sequence runs inside this call).
    void FireInitialized() {
        sdkInitialized = true;
        initialized.Invoke();
    }

    std::vector<std::string> What() const {
        std::vector<std::string> out;
        for (const Call& c : calls)
            out.push_back(c.what);
        return out;
    }
    std::vector<double> TimesOf(const std::string& what) const {
        std::vector<double> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c.time);
        return out;
    }
    int CountOf(const std::string& what) const {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.what == what; }));
    }
    std::vector<double> QueryTimes(const std::string& adUnitId) const {
        std::vector<double> out;
        for (const Query& q : readyQueries)
            if (q.adUnitId == adUnitId) out.push_back(q.time);
        return out;
    }
    // Handlers the game has registered on every notification of every format.
    size_t HandlerCount() const {
        size_t n = initialized.ListenerCount();
        for (const engine::AdFormatEvents* e : {&interstitial, &appOpen, &rewarded})
            n += e->loaded.ListenerCount() + e->loadFailed.ListenerCount() + e->displayed.ListenerCount() +
                 e->clicked.ListenerCount() + e->hidden.ListenerCount() + e->displayFailed.ListenerCount() +
                 e->revenuePaid.ListenerCount() + e->rewardReceived.ListenerCount();
        return n;
    }

    std::string lastPlacement = "unset";
    std::string lastCustomData = "unset";

private:
    void Record(std::string what) {
        calls.push_back({std::move(what), engine::Time::TimeSinceStart(), engine::Time::FrameCount()});
    }
};
