#include "engine/audio/SoundSynth.h"

#include <cmath>

#include "engine/content/Json.h"

namespace engine {

AudioClipPtr SynthesizeSound(const SoundRecipe& r, int rate) {
    int frames = std::max(1, static_cast<int>(r.duration * static_cast<float>(rate)));
    std::vector<float> samples(static_cast<size_t>(frames));
    const float twoPi = 6.2831853f;
    double phase = 0;
    unsigned noise = 12345;
    float lowpass = 0;
    enum class Kind { Tone, Chirp, Noise, Pad };
    const Kind kind = r.kind == "chirp" ? Kind::Chirp : r.kind == "noise" ? Kind::Noise : r.kind == "pad" ? Kind::Pad : Kind::Tone;
    for (int i = 0; i < frames; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(rate);
        float u = static_cast<float>(i) / static_cast<float>(frames);
        float attack = std::min(1.0f, t / 0.01f), release = std::min(1.0f, (r.duration - t) / 0.03f);
        float env = std::max(0.0f, std::min(attack, release));
        float v = 0;
        if (kind == Kind::Chirp) {
            float f = r.frequency + (r.endFrequency - r.frequency) * u;
            phase += twoPi * f / static_cast<float>(rate);
            v = std::sin(static_cast<float>(phase)) * (1 - 0.5f * u);
        } else if (kind == Kind::Noise) {
            noise = noise * 1103515245u + 12345u;
            float white = static_cast<float>((noise >> 8) & 0xFFFF) / 32768.0f - 1.0f;
            lowpass += (white - lowpass) * 0.2f;
            v = lowpass;
        } else if (kind == Kind::Pad) {
            // Root, fifth and octave, with a slow swell so the loop point is quiet.
            float swell = 0.5f - 0.5f * std::cos(twoPi * u);
            v = (std::sin(twoPi * r.frequency * t) + 0.6f * std::sin(twoPi * r.frequency * 1.5f * t) +
                 0.4f * std::sin(twoPi * r.frequency * 2.0f * t)) *
                0.4f * (0.3f + 0.7f * swell);
            env = 1;
        } else {
            float f = r.frequency * (1 + (r.vibrato > 0 ? 0.01f * std::sin(twoPi * r.vibrato * t) : 0));
            phase += twoPi * f / static_cast<float>(rate);
            v = std::sin(static_cast<float>(phase));
        }
        samples[static_cast<size_t>(i)] = v * env * r.volume;
    }
    return AudioClip::FromSamples(r.name, std::move(samples), rate, 1);
}

std::vector<SoundRecipe> LoadSoundRecipes(const std::string& file) {
    nlohmann::json doc = LoadJsonFile(file);
    JsonNode root(doc, file);
    root.AllowOnly({"sounds"});
    std::vector<SoundRecipe> out;
    for (const JsonNode& item : root["sounds"].Items()) {
        item.AllowOnly({"name", "kind", "frequency", "endFrequency", "duration", "volume", "vibrato"});
        SoundRecipe r;
        r.name = item["name"].String();
        if (r.name.empty()) item["name"].Fail("empty name");
        for (const auto& e : out)
            if (e.name == r.name) item["name"].Fail("duplicate sound name \"" + r.name + "\"");
        r.kind = item.String("kind", "tone");
        if (r.kind != "tone" && r.kind != "chirp" && r.kind != "noise" && r.kind != "pad")
            item["kind"].Fail("unknown kind \"" + r.kind + "\" (tone, chirp, noise or pad)");
        r.frequency = item.Float("frequency", 440);
        r.endFrequency = item.Float("endFrequency", r.frequency);
        if (!(r.frequency > 0 && r.frequency < 20000)) item["frequency"].Fail("must be between 0 and 20000 Hz");
        // The sweep and the vibrato feed the phase too: far outside the audible range they overflow it
        // and the whole clip turns to NaN.
        if (!(r.endFrequency >= 0 && r.endFrequency < 20000))
            item["endFrequency"].Fail("must be from 0 to below 20000 Hz");
        r.duration = item["duration"].Float();
        if (!(r.duration > 0 && r.duration <= 60)) item["duration"].Fail("must be above 0 and at most 60 seconds");
        r.volume = item.Float("volume", 0.5f);
        if (!(r.volume >= 0 && r.volume <= 1)) item["volume"].Fail("must be from 0 to 1");
        r.vibrato = item.Float("vibrato", 0);
        if (!(r.vibrato >= 0 && r.vibrato < 20000)) item["vibrato"].Fail("must be from 0 to below 20000 Hz");
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace engine
