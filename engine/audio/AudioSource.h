#pragma once
// Plays an audio clip from a scene object. Volume, pitch and loop may change while playing; the
// output picks them up in the audio phase of the frame. A non-looping source stops by itself when
// its clip has played (length ÷ pitch seconds of unscaled time); playback that starts in a frame is
// first advanced in the next one. Disabling the component (or its object) pauses it, enabling
// resumes; destroying it stops it.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/core/GameObject.h"

namespace engine {

class AudioSource final : public Component {
public:
    ~AudioSource() override;

    AudioClipPtr clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback speed; 0 holds the clip in place
    bool loop = false;
    bool mute = false;
    // Play when the component is first enabled.
    bool playOnAwake = false;

    // From the start of the clip (restarts a playing one). Without a clip it logs a warning.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }
    // Seconds into the clip; setting it seeks (within the clip's length).
    float PlaybackTime() const;
    void SetPlaybackTime(float seconds);

    // The output's voice, 0 when none; for outputs and tests.
    VoiceId Voice() const { return voice; }

    // Advances every source of `world` once (the audio phase calls it).
    static void UpdateAll(World& world);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Register();
    void Sync();
    World* registeredWorld = nullptr;
    VoiceId voice = 0;
    VoiceParams sentParams;
    long long startedFrame = -1;
    bool paused = false;
    bool pausedByDisable = false;
    bool playedOnAwake = false;
};

} // namespace engine
