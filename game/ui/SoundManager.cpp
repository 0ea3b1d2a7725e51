/*
 * Plays each effect on an object of its own and fades one shared music source in by a coroutine.
 * The first manager to wake holds the static instance, and Sound components reach PlaySFX through
 * it. StopMusic and the running MusicRoutine meet in musicGeneration: a routine copies the number
 * when it starts and ends itself once the number has moved on.
 */
#include "game/ui/SoundManager.h"

#include "game/ui/GameSettings.h"

using namespace engine;

StaticReset SoundManager::reset([] { instance = nullptr; });

void SoundManager::Awake() {
    // A second manager destroys its own object and returns before it subscribes to the settings,
    // so the first one keeps its state and its music.
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    isSFXActive = true;
    effectsVolume = GameSettings::EffectsLevel();
    GameSettings::Changed().AddListener(this, [this](GameSettings::Setting s) {
        if (s == GameSettings::Setting::EffectsVolume) effectsVolume = GameSettings::EffectsLevel();
    });
}

void SoundManager::OnDestroy() {
    // A duplicate turned away in Awake must not clear the pointer to the manager that stays.
    if (instance == this) instance = nullptr;
}

AudioSource* SoundManager::PlaySFX(const AudioClipPtr& clip, float volume, bool deleteAfterPaly,
                                   float pitch) {
    if (!isSFXActive) return nullptr;
    if (!clip) {
        Log::Warning("SoundManager.PlaySFX: no clip to play");
        return nullptr;
    }
    GameObject* go = world().CreateGameObject("SFX_" + clip->name);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = clip;
    // The product is fixed when the effect starts: 0.5 at an effects level of 0.4 plays at 0.2,
    // and a later change of the setting reaches only effects started after it.
    source->volume = volume * effectsVolume;
    source->pitch = pitch;
    source->Play();
    // The lifetime follows the pitch: a 3 s clip at pitch 1.5 is over after 2 s, and its object
    // goes then.
    if (deleteAfterPaly) {
        // A pitch of 0 holds the clip: the object then stays until stopped.
        if (pitch > 0) world().Destroy(go, clip->Length() / pitch);
    }
    return source;
}

void SoundManager::PlayMusic(float volume) {
    musicTarget = volume;
    StartCoroutine(MusicRoutine());
}

void SoundManager::PlayMusic() {
    if (!isMusicPlaying) PlayMusic(0.1f);
}

void SoundManager::StopMusic() {
    if (AudioSource* m = musicSource.Get()) m->Stop();
    isMusicPlaying = false;
    ++musicGeneration; // a start waiting out its delay must not start the music after all
}

void SoundManager::SetMusicVolume(float volume) {
    musicTarget = volume;
    if (AudioSource* m = musicSource.Get()) m->volume = volume;
}

Coroutine SoundManager::MusicRoutine() {
    const unsigned generation = musicGeneration;
    co_await WaitForSeconds(delayBeforeStart);
    AudioSource* music = musicSource.Get();
    if (!music || generation != musicGeneration) co_return;
    isMusicPlaying = true;
    music->volume = 0;
    music->loop = true;
    music->Play();
    float elapsed = 0;
    while (elapsed < fadeDuration) {
        elapsed += Time::DeltaTime();
        if (generation != musicGeneration) co_return;
        // The target is read anew each frame, so SetMusicVolume bends a running fade. With a 5 s
        // fade to 0.1, the volume after 2 s is 0.04.
        if (AudioSource* m = musicSource.Get()) m->volume = musicTarget * Mathf::Clamp01(elapsed / fadeDuration);
        co_await NextFrame();
    }
    if (generation != musicGeneration) co_return;
    // With a fadeDuration of 0 the loop never runs, and this line alone brings the music up from
    // 0.
    if (AudioSource* m = musicSource.Get()) m->volume = musicTarget;
}

void Sound::Play() {
    // With deleteAfterPlay the reference empties when the playback's object goes, and the sound
    // can be played again. Without it the source stays set after the clip has ended, until Stop
    // destroys the object.
    if (audioSource) return;
    SoundManager* manager = SoundManager::Instance();
    if (!manager) return;
    audioSource = manager->PlaySFX(sound, volume, deleteAfterPlay, Random::Range(minPitch, maxPitch));
}

void Sound::Stop() {
    AudioSource* source = audioSource.Get();
    if (!source) return;
    source->Stop();
    world().Destroy(source->gameObject());
}
