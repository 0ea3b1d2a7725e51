/*
 * Turns a component's fields and calls into voice calls on the active output. Register lists the
 * source and gives each world one audio-phase hook, which leads through UpdateAll to Sync. Play
 * starts a voice and remembers the parameters sent; Sync then sends changes, advances the voice
 * and forgets its id once the output reports it finished.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Every registered source, and the worlds whose audio phase is hooked with how many sources each.
// Not class-wide state: entries belong to live sources and go with them.
struct Registry {
    std::vector<AudioSource*> sources;
    struct Hold {
        World* world;
        int count;
    };
    std::vector<Hold> holds;
};
Registry& R() {
    // Never freed, so a source destroyed during program exit can still take itself off the list.
    static auto* r = new Registry;
    return *r;
}

void AudioPhase(void* context) {
    AudioSource::UpdateAll(*static_cast<World*>(context));
}
} // namespace

AudioSource::~AudioSource() {
    if (voice) AudioOutput::Active().StopVoice(voice);
    if (!registeredWorld) return;
    Registry& r = R();
    r.sources.erase(std::remove(r.sources.begin(), r.sources.end(), this), r.sources.end());
    for (size_t i = 0; i < r.holds.size(); ++i)
        if (r.holds[i].world == registeredWorld) {
            // The world's last source takes the hook with it: with two sources the first
            // destruction leaves a count of 1 and the second removes the hook. The world must
            // therefore still exist when its sources are destroyed.
            if (--r.holds[i].count == 0) {
                registeredWorld->RemoveFrameHook(&AudioPhase, registeredWorld);
                r.holds.erase(r.holds.begin() + static_cast<std::ptrdiff_t>(i));
            }
            break;
        }
}

void AudioSource::Register() {
    // Registers once only. Play calls this as well as Awake, so a source played before it wakes is
    // still advanced.
    if (registeredWorld || !gameObject()) return;
    registeredWorld = &world();
    Registry& r = R();
    r.sources.push_back(this);
    for (auto& h : r.holds)
        if (h.world == registeredWorld) {
            ++h.count;
            return;
        }
    r.holds.push_back({registeredWorld, 1});
    registeredWorld->AddFrameHook(FramePhase::Audio, &AudioPhase, registeredWorld);
}

void AudioSource::Awake() {
    Register();
}

void AudioSource::OnEnable() {
    // Resumes only what disabling paused; a source paused by its user stays paused.
    if (pausedByDisable) {
        pausedByDisable = false;
        UnPause();
    }
    if (playOnAwake && !playedOnAwake) {
        // Set before the clip is checked, so a source first enabled without a clip does not start
        // by itself on a later enable.
        playedOnAwake = true;
        if (clip) Play();
    }
}

void AudioSource::OnDisable() {
    if (IsPlaying()) {
        Pause();
        pausedByDisable = true;
    }
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::Play() {
    if (!clip) {
        Log::Warning("AudioSource on '" + gameObject()->name + "' has no clip to play");
        return;
    }
    Register();
    AudioOutput& out = AudioOutput::Active();
    if (voice) out.StopVoice(voice);
    // Muting is sent as volume 0 rather than a pause, so the playback time keeps running.
    sentParams = {mute ? 0.0f : volume, pitch, loop};
    voice = out.StartVoice(clip, sentParams, 0);
    startedFrame = Time::FrameCount();
    paused = false;
    pausedByDisable = false;
}

void AudioSource::Stop() {
    if (voice) AudioOutput::Active().StopVoice(voice);
    voice = 0;
    paused = false;
    pausedByDisable = false;
}

void AudioSource::Pause() {
    if (!voice || paused) return;
    AudioOutput::Active().SetVoicePaused(voice, true);
    paused = true;
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    if (voice) AudioOutput::Active().SetVoicePaused(voice, false);
}

bool AudioSource::IsPlaying() const {
    return voice != 0 && !paused && AudioOutput::Active().IsVoicePlaying(voice);
}

float AudioSource::PlaybackTime() const {
    return voice ? AudioOutput::Active().VoiceTime(voice) : 0.0f;
}

void AudioSource::SetPlaybackTime(float seconds) {
    if (voice) AudioOutput::Active().SeekVoice(voice, seconds);
}

void AudioSource::Sync() {
    if (!voice) return;
    AudioOutput& out = AudioOutput::Active();
    // Catches a voice that ended within the output since the last frame, before anything is sent
    // to it.
    if (!out.IsVoicePlaying(voice)) {
        voice = 0;
        paused = false;
        return;
    }
    VoiceParams now{mute ? 0.0f : volume, pitch, loop};
    if (!(now == sentParams)) {
        out.SetVoiceParams(voice, now);
        sentParams = now;
    }
    // A voice started in frame 10 is skipped in that frame's audio phase and gets its first delta
    // in frame 11.
    if (!paused && Time::FrameCount() > startedFrame) out.AdvanceVoice(voice, Time::UnscaledDeltaTime());
    // Asked again because AdvanceVoice may just have ended the voice; the source then reads as
    // stopped in this same frame.
    if (!out.IsVoicePlaying(voice)) {
        voice = 0;
        paused = false;
    }
}

void AudioSource::UpdateAll(World& world) {
    // Sync must not create or destroy sources, since changing the list would invalidate this loop.
    for (AudioSource* s : R().sources)
        if (s->registeredWorld == &world) s->Sync();
}

} // namespace engine
