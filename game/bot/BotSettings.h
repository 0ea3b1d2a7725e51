#pragma once
// The designer values of the game's own player: how fast it turns and how long it waits. Seconds
// are unscaled (a paused game pauses the bot too: it takes no input but P).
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
};
