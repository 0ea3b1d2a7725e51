#include "engine/audio/AudioOutput.h"

#include "engine/audio/NullAudioOutput.h"
#include "engine/core/StaticRegistry.h"

namespace engine {

namespace {
// Never destroyed: clips held in statics release through it during exit.
std::unique_ptr<AudioOutput>& Holder() {
    static auto* holder = new std::unique_ptr<AudioOutput>(std::make_unique<NullAudioOutput>());
    return *holder;
}
StaticReset gOutputReset([] { Holder() = std::make_unique<NullAudioOutput>(); });
} // namespace

AudioOutput& AudioOutput::Active() {
    return *Holder();
}

void AudioOutput::SetActive(std::unique_ptr<AudioOutput> output) {
    Holder() = output ? std::move(output) : std::make_unique<NullAudioOutput>();
}

} // namespace engine
