#pragma once
// The designer values of the game's own player: how fast it turns and how long it waits. Seconds
// are unscaled (a paused game pauses the bot too: it takes no input but P).
//
// Below them the player's profile, which the balance report spreads over its players: how often a
// sign each tool shows goes unnoticed, whether rewarded ads are watched, whether money is saved for
// the next tool. The defaults are a careful player who notices every sign, watches every ad offered
// and saves up for tools; a profile at its defaults draws no random number at all.
#include <cstdint>
#include <string>

struct BotSettings {
    float maxTurnSpeed = 300.0f; // degrees per second the view may turn at most
    float aimTolerance = 0.8f;   // degrees off a target that count as on it
    float pressInterval = 0.6f;  // seconds between key presses on a screen
    float tapInterval = 0.12f;   // seconds between taps and key presses in the shop and at the booth
    float xrayDwell = 0.4f;      // seconds the see-through circle stays on each body region
    float lungsDwell = 0.6f;     // seconds the lungs stay on the scanner's display
    float sweepDwell = 0.2f;     // seconds the circle rests on each place of an ultraviolet sweep
    float readingTimeout = 3.0f; // seconds to wait for a tool to show something
    float stepTimeout = 4.0f;    // seconds any other step may take before the bot moves on
    float adPatience = 6.0f;     // seconds to wait for an asked-for rewarded ad to play and pay

    // ---- the player's profile ----
    // Where the bot sees a sign: the face (eyes, nose, mouth, skin tint) without a tool, or a tool.
    enum class Source { Face, Xray, Termometer, Lungs };
    static constexpr int SOURCE_COUNT = 4;
    // Chance, per client and sign, that a sign this source shows goes unnoticed (0 to 1).
    float miss[SOURCE_COUNT] = {0, 0, 0, 0};
    bool watchesAds = true;    // doubles the day's money and unlocks tools with rewarded ads
    bool savesForTools = true; // buys no enhancement while a tool on offer is out of reach
    uint64_t profileSeed = 0;  // the profile's own draws (which signs go unnoticed)

    float Miss(Source s) const { return miss[static_cast<int>(s)]; }

    // The profile as "key=value,..." (--bot): miss.face, miss.xray, miss.thermometer, miss.lungs
    // (0 to 1), ads and saves (0 or 1), seed (a whole number). Empty text changes nothing. False with
    // `error` naming the first bad item; the settings are then unchanged.
    bool ApplyProfile(const std::string& text, std::string& error);
    // The profile part written the way ApplyProfile reads it.
    std::string ProfileText() const;
};
