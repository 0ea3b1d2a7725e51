#pragma once
// Frame clock. The world sets it at the start of every frame; game code reads it.
namespace engine {

class Time {
public:
    // Seconds of scaled game time since the previous frame (real delta x time scale).
    static float DeltaTime() { return deltaTime; }
    static float UnscaledDeltaTime() { return unscaledDeltaTime; }
    // Scaled seconds since the world started.
    static double TimeSinceStart() { return time; }
    static float TimeF() { return static_cast<float>(time); }
    static double UnscaledTime() { return unscaledTime; }
    static float FixedDeltaTime() { return fixedDeltaTime; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime = s; }
    static float TimeScale() { return timeScale; }
    // 0 stops scaled time: scaled routines, tweens on scaled time and everything that moves by DeltaTime.
    static void SetTimeScale(float s) { timeScale = s < 0 ? 0 : s; }
    static long long FrameCount() { return frameCount; }
    // Largest real delta a single frame may take (a long stall does not teleport the game).
    static constexpr float MAXIMUM_DELTA_TIME = 1.0f / 3.0f;

private:
    friend class World;
    static inline float deltaTime = 0;
    static inline float unscaledDeltaTime = 0;
    static inline double time = 0;
    static inline double unscaledTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1;
    static inline long long frameCount = 0;
};

} // namespace engine
