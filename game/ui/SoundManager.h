#pragma once
// Fire-and-forget sound effects (one short-lived object per playback) and the looping music with a
// delayed fade-in. One per game, kept across scene loads.
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

class SoundManager : public engine::Component {
public:
    engine::Ref<engine::AudioSource> musicSource;
    float fadeDuration = 5;
    float delayBeforeStart = 5;
    bool isMusicPlaying = false;
    bool isSFXActive = false;
    // Every effect's volume is multiplied by this (the effects volume of the settings, 0 to 1).
    float effectsVolume = 1;

    static SoundManager* Instance() { return instance; }

    // Plays `clip` on a new object "SFX_<clip name>"; with deleteAfterPaly the object goes once the
    // clip has played at that pitch. Returns none while effects are switched off.
    engine::AudioSource* PlaySFX(const engine::AudioClipPtr& clip, float volume, bool deleteAfterPaly, float pitch);
    // After delayBeforeStart, starts the music looping from volume 0 and fades it in over
    // fadeDuration to `volume`.
    void PlayMusic(float volume);
    // Starts the music at volume 0.1 unless it is already playing.
    void PlayMusic();
    // Stops the music, and a start still waiting out its delay or fading in.
    void StopMusic();
    void SetSoundsEnable(bool val) { isSFXActive = val; }
    // The music's volume now; a fade in progress goes on towards this volume.
    void SetMusicVolume(float volume);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Coroutine MusicRoutine();
    // What the fade-in ramps to (the latest PlayMusic or SetMusicVolume); StopMusic ends the
    // routines started before it.
    float musicTarget = 0;
    unsigned musicGeneration = 0;
    static inline SoundManager* instance = nullptr;
    static engine::StaticReset reset;
};

// A sound owned by a component: remembers its playback so repeated requests do not stack copies.
class Sound : public engine::Component {
public:
    engine::AudioClipPtr sound;
    bool deleteAfterPlay = true;
    float volume = 1;
    float minPitch = 1;
    float maxPitch = 1;
    engine::Ref<engine::AudioSource> audioSource;

    void Play();
    void Stop();
};
