#include "engine/app/sdl/SdlAudioOutput.h"

#if defined(TOLLVANE_HAVE_SDL2)
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/NullAudioOutput.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool RuntimeSocket(const char* name) {
    const char* runtime = NonEmptyEnv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && std::filesystem::exists(std::filesystem::path(runtime) / name, ec);
}

// A sound card the kernel knows of ("--- no soundcards ---" otherwise).
bool HaveSoundCard() {
    std::ifstream cards("/proc/asound/cards");
    std::string line;
    return std::getline(cards, line) && line.find("no soundcards") == std::string::npos && !line.empty();
}

// The audio drivers that have something to play on, in SDL's own order: a sound server whose socket is
// there, ALSA when there is a card. Asking only these keeps the sound libraries from filling the
// terminal with what they did not find.
std::string AudioDrivers() {
    std::string drivers;
    auto add = [&](const char* name) { drivers += drivers.empty() ? name : std::string(",") + name; };
    if (NonEmptyEnv("PIPEWIRE_REMOTE") || RuntimeSocket("pipewire-0")) add("pipewire");
    if (NonEmptyEnv("PULSE_SERVER") || RuntimeSocket("pulse/native")) add("pulseaudio");
    if (HaveSoundCard()) add("alsa");
    return drivers;
}
#endif

} // namespace

std::unique_ptr<AudioOutput> SdlAudioOutput::Create() {
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput);
    std::string error;
    if (out->Open(error)) return out;
    Log::Warning("Sound: " + error + "; playing silently");
    return std::make_unique<NullAudioOutput>();
}

bool SdlAudioOutput::Open(std::string& error) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER); // back to $SDL_AUDIODRIVER, the player's own choice
#ifndef __EMSCRIPTEN__ // a page plays through the browser's own sound
    if (!NonEmptyEnv("SDL_AUDIODRIVER")) {
        const std::string drivers = AudioDrivers();
        if (drivers.empty()) {
            error = "no sound server and no sound card";
            return false;
        }
        SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio driver (") + SDL_GetError() + ")";
        return false;
    }
    subsystem = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The mixer is made before the device starts calling back; its rate is fixed once it opens.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        error = std::string("no audio device opens (") + SDL_GetError() + ")";
        return false;
    }
    mixer = std::make_unique<AudioMixer>(have.freq, have.channels);
    SDL_PauseAudioDevice(device, 0);
    Log::Info(std::string("Sound: ") + SDL_GetCurrentAudioDriver() + ", " + std::to_string(have.freq) +
              " Hz, " + std::to_string(have.channels) + " channels");
    return true;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device) SDL_CloseAudioDevice(device); // waits for a callback in progress
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, unsigned char* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    float* samples = reinterpret_cast<float*>(stream);
    const int floats = bytes / static_cast<int>(sizeof(float));
    if (!out->mixer) {
        SDL_memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    out->mixer->Mix(samples, floats / out->mixer->Channels());
}

VoiceId SdlAudioOutput::StartVoice(const AudioClipPtr& clip, const VoiceParams& params, float startSeconds) {
    return mixer->Start(clip, params, startSeconds);
}
void SdlAudioOutput::StopVoice(VoiceId voice) {
    mixer->Stop(voice);
}
void SdlAudioOutput::SetVoicePaused(VoiceId voice, bool paused) {
    mixer->SetPaused(voice, paused);
}
void SdlAudioOutput::SetVoiceParams(VoiceId voice, const VoiceParams& params) {
    mixer->SetParams(voice, params);
}
void SdlAudioOutput::SeekVoice(VoiceId voice, float seconds) {
    mixer->Seek(voice, seconds);
}
void SdlAudioOutput::AdvanceVoice(VoiceId /*voice*/, float /*unscaledDelta*/) {
    mixer->Collect();
}
bool SdlAudioOutput::IsVoicePlaying(VoiceId voice) const {
    return mixer->IsPlaying(voice);
}
float SdlAudioOutput::VoiceTime(VoiceId voice) const {
    return mixer->Time(voice);
}

} // namespace engine
#endif
