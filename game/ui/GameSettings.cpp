/*
 * Reads and writes settings directly in PlayerPrefs, keeping no copy of its own; the only state
 * here is the listener list. The integer settings share one path: Step and the volume and
 * sensitivity setters go through SetInt, which clamps to RangeOf, stores, and announces a change.
 * Language and consent have their own checks but end in the same Announce.
 */
#include "game/ui/GameSettings.h"

#include <algorithm>

#include "engine/core/StaticRegistry.h"
#include "engine/prefs/PlayerPrefs.h"

using engine::PlayerPrefs;

namespace {
using Setting = GameSettings::Setting;

engine::ListenerList<void(Setting)>& ChangedList() {
    static engine::ListenerList<void(Setting)> list;
    return list;
}
// The list is a static that outlives any scene, so a reset is registered to drop its listeners.
engine::StaticReset gReset([] { ChangedList().RemoveAllListeners(); });

const char* KeyOf(Setting s) {
    switch (s) {
    case Setting::MusicVolume:
        return GameSettings::MUSIC_VOLUME_KEY;
    case Setting::EffectsVolume:
        return GameSettings::EFFECTS_VOLUME_KEY;
    case Setting::LookSensitivity:
        return GameSettings::LOOK_SENSITIVITY_KEY;
    case Setting::Language:
        return GameSettings::LANGUAGE_KEY;
    case Setting::AdsConsent:
        return GameSettings::ADS_CONSENT_KEY;
    }
    return "";
}

// Setters store the value before calling this, so a listener that reads the setting back gets the
// new one.
void Announce(Setting s) {
    PlayerPrefs::Save();
    ChangedList().Invoke(s);
}

void SetInt(Setting s, int value) {
    const GameSettings::Range r = GameSettings::RangeOf(s);
    value = std::clamp(value, r.min, r.max);
    // Worked out before the write, as Value reads the store. A missing key counts as a change: a
    // first SetMusicVolume(100) is announced although 100 is already the default.
    const bool changed = !PlayerPrefs::HasKey(KeyOf(s)) || GameSettings::Value(s) != value;
    PlayerPrefs::SetInt(KeyOf(s), value);
    if (changed) Announce(s);
}
} // namespace

GameSettings::Range GameSettings::RangeOf(Setting s) {
    switch (s) {
    case Setting::MusicVolume:
    case Setting::EffectsVolume:
        return {0, 100, 10, 100};
    case Setting::LookSensitivity:
        return {25, 300, 25, 100};
    default:
        return {0, 1, 1, 0};
    }
}

// Clamped on reading too, so a stored volume of 150 reads as 100.
int GameSettings::Value(Setting s) {
    const Range r = RangeOf(s);
    return std::clamp(PlayerPrefs::GetInt(KeyOf(s), r.initial), r.min, r.max);
}

int GameSettings::MusicVolume() { return Value(Setting::MusicVolume); }
int GameSettings::EffectsVolume() { return Value(Setting::EffectsVolume); }
int GameSettings::LookSensitivity() { return Value(Setting::LookSensitivity); }

const std::vector<std::string>& GameSettings::Languages() {
    static const std::vector<std::string> codes = {"en", "ru"};
    return codes;
}

std::string GameSettings::Language() {
    const std::string code = PlayerPrefs::GetString(LANGUAGE_KEY, "en");
    const auto& all = Languages();
    return std::find(all.begin(), all.end(), code) != all.end() ? code : "en";
}

std::optional<bool> GameSettings::AdsConsent() {
    if (!PlayerPrefs::HasKey(ADS_CONSENT_KEY)) return std::nullopt;
    // The fallback of -1 is neither accepted value, so it ends as no choice rather than as a
    // refusal.
    const int v = PlayerPrefs::GetInt(ADS_CONSENT_KEY, -1);
    if (v != 0 && v != 1) return std::nullopt; // not a choice this game wrote
    return v == 1;
}

void GameSettings::SetMusicVolume(int percent) { SetInt(Setting::MusicVolume, percent); }
void GameSettings::SetEffectsVolume(int percent) { SetInt(Setting::EffectsVolume, percent); }
void GameSettings::SetLookSensitivity(int percent) { SetInt(Setting::LookSensitivity, percent); }

bool GameSettings::SetLanguage(const std::string& code) {
    const auto& all = Languages();
    if (std::find(all.begin(), all.end(), code) == all.end()) return false;
    const bool changed = Language() != code;
    PlayerPrefs::SetString(LANGUAGE_KEY, code);
    if (changed) Announce(Setting::Language);
    return true;
}

void GameSettings::SetAdsConsent(bool granted) {
    // An empty optional differs from both true and false, so a first refusal is announced as well.
    const bool changed = AdsConsent() != std::optional<bool>(granted);
    PlayerPrefs::SetInt(ADS_CONSENT_KEY, granted ? 1 : 0);
    if (changed) Announce(Setting::AdsConsent);
}

void GameSettings::Step(Setting s, int direction) {
    if (s == Setting::Language || s == Setting::AdsConsent) return;
    // Only the sign of direction counts. A volume of 95 stepped up asks for 105 and is stored as
    // 100; at the limit the value does not change, so listeners are not called again.
    SetInt(s, Value(s) + (direction < 0 ? -1 : 1) * RangeOf(s).step);
}

engine::ListenerList<void(Setting)>& GameSettings::Changed() { return ChangedList(); }

const std::vector<std::string>& GameSettings::Keys() {
    static const std::vector<std::string> keys = {MUSIC_VOLUME_KEY, EFFECTS_VOLUME_KEY, LOOK_SENSITIVITY_KEY,
                                                  LANGUAGE_KEY, ADS_CONSENT_KEY};
    return keys;
}
