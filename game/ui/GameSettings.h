#pragma once
// The player's settings: music and effects volume, look sensitivity, the interface language and the
// advertising consent. Each lives in the preference store under a key of its own, is read from it
// whenever asked (a value out of range reads as the nearest allowed one, a value of the wrong type as
// the default) and is written and saved at each change. Whatever a setting drives listens to
// Changed() and follows at once; read a value when it changes, not every frame (each read looks the
// store up by a key that does not fit in a short string). The look sensitivity is for the view's
// turning: multiply the turn by LookFactor(), kept from the last Changed().
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ListenerList.h"

class GameSettings {
public:
    enum class Setting { MusicVolume, EffectsVolume, LookSensitivity, Language, AdsConsent };

    // Integers: the volumes in percent (0 silent, 100 full), the look sensitivity in percent of the
    // game's own turning speed; the language as its code; the consent 1 given, 0 refused (absent: the
    // player has not chosen here, the ad SDK's own decision stands).
    static constexpr const char* MUSIC_VOLUME_KEY = "Settings_MusicVolume";
    static constexpr const char* EFFECTS_VOLUME_KEY = "Settings_EffectsVolume";
    static constexpr const char* LOOK_SENSITIVITY_KEY = "Settings_LookSensitivity";
    static constexpr const char* LANGUAGE_KEY = "Settings_Language";
    static constexpr const char* ADS_CONSENT_KEY = "Settings_AdsConsent";

    // The range and the step of the settings the window changes with "-" and "+".
    struct Range {
        int min, max, step, initial;
    };
    static Range RangeOf(Setting setting); // the three integer settings only

    static int MusicVolume();     // percent
    static int EffectsVolume();   // percent
    static int LookSensitivity(); // percent of the normal speed
    // The same as factors (1 = 100 %).
    static float MusicLevel() { return static_cast<float>(MusicVolume()) / 100.0f; }
    static float EffectsLevel() { return static_cast<float>(EffectsVolume()) / 100.0f; }
    static float LookFactor() { return static_cast<float>(LookSensitivity()) / 100.0f; }
    // "en" unless the player chose another of Languages().
    static std::string Language();
    static const std::vector<std::string>& Languages();
    // The player's choice in the settings, none until one is made there.
    static std::optional<bool> AdsConsent();

    // Each stores the value (clamped to its range; an unknown language is refused), saves the store
    // and, when the value changed, calls the listeners of Changed().
    static void SetMusicVolume(int percent);
    static void SetEffectsVolume(int percent);
    static void SetLookSensitivity(int percent);
    static bool SetLanguage(const std::string& code);
    static void SetAdsConsent(bool granted);
    // One step of an integer setting up (+1) or down (-1), within its range.
    static void Step(Setting setting, int direction);
    static int Value(Setting setting); // the three integer settings only

    static engine::ListenerList<void(Setting)>& Changed();

    // Every key above, for what must tell settings from progress.
    static const std::vector<std::string>& Keys();
};
