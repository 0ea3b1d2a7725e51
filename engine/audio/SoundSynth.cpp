#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/content/Json.h"

namespace engine {

namespace {

constexpr double TWO_PI = 6.283185307179586;
constexpr float END_FADE = 0.03f;

// One cycle of a waveform made of the given partials (normalised to a peak of 1), read by phase in
// cycles: one lookup per voice whatever the number of partials.
class Wavetable {
public:
    static constexpr int SIZE = 2048;
    explicit Wavetable(const std::vector<float>& harmonics) : table(SIZE + 1) {
        float peak = 0;
        for (int i = 0; i < SIZE; ++i) {
            double v = 0;
            for (size_t k = 0; k < harmonics.size(); ++k)
                v += harmonics[k] * std::sin(TWO_PI * static_cast<double>(k + 1) * i / SIZE);
            table[static_cast<size_t>(i)] = static_cast<float>(v);
            peak = std::max(peak, std::fabs(static_cast<float>(v)));
        }
        if (peak > 0)
            for (float& v : table)
                v /= peak;
        table[SIZE] = table[0];
    }
    float operator()(double phase) const { return At(static_cast<float>(phase - std::floor(phase))); }
    // `phase` already in [0, 1): what a voice keeping its own phase there reads, without a floor.
    float At(float phase) const {
        const float x = phase * SIZE;
        const int i = std::min(SIZE - 1, static_cast<int>(x));
        const float f = x - static_cast<float>(i);
        return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * f;
    }

private:
    std::vector<float> table;
};

// A small room (four damped combs into two all-passes), mono.
class Room {
public:
    explicit Room(int rate) {
        const double scale = rate / 44100.0;
        const std::array<int, 4> comb{1116, 1188, 1277, 1356};
        const std::array<int, 2> pass{556, 441};
        for (size_t i = 0; i < comb.size(); ++i)
            combs[i].line.assign(static_cast<size_t>(std::max(1.0, comb[i] * scale)), 0.0f);
        for (size_t i = 0; i < pass.size(); ++i)
            passes[i].line.assign(static_cast<size_t>(std::max(1.0, pass[i] * scale)), 0.0f);
    }
    float Process(float in) {
        float out = 0;
        for (Comb& c : combs) {
            float& slot = c.line[c.at];
            const float y = slot;
            c.low = y * (1 - DAMP) + c.low * DAMP;
            slot = in * INPUT + c.low * FEEDBACK;
            if (++c.at == c.line.size()) c.at = 0;
            out += y;
        }
        for (Pass& p : passes) {
            float& slot = p.line[p.at];
            const float y = slot;
            slot = out + y * 0.5f;
            out = y - out * 0.5f;
            if (++p.at == p.line.size()) p.at = 0;
        }
        return out;
    }

private:
    static constexpr float FEEDBACK = 0.8f, DAMP = 0.3f, INPUT = 0.06f;
    struct Comb {
        std::vector<float> line;
        size_t at = 0;
        float low = 0;
    };
    struct Pass {
        std::vector<float> line;
        size_t at = 0;
    };
    std::array<Comb, 4> combs;
    std::array<Pass, 2> passes;
};

struct Noise {
    unsigned state = 12345;
    float lowpass = 0;
    float White() {
        state = state * 1103515245u + 12345u;
        return static_cast<float>((state >> 8) & 0xFFFF) / 32768.0f - 1.0f;
    }
    float Soft(float amount = 0.2f) {
        lowpass += (White() - lowpass) * amount;
        return lowpass;
    }
};

// Attack from 0, decay to the sustain level, and the last `release` seconds down to 0.
float Envelope(const SoundRecipe& r, float t, float length) {
    float level;
    if (r.attack > 0 && t < r.attack)
        level = t / r.attack;
    else if (r.decay > 0)
        level = r.sustain + (1 - r.sustain) * std::max(0.0f, 1 - (t - r.attack) / r.decay);
    else
        level = r.sustain;
    if (r.release > 0) level *= std::clamp((length - t) / r.release, 0.0f, 1.0f);
    return std::max(0.0f, level);
}

float Semitones(float n) {
    return std::pow(2.0f, n / 12.0f);
}

// A note added into `out` (wrapping round its end, for a loop) from sample `start`.
struct Note {
    double start;       // samples
    float frequency;    // Hz
    float length;       // seconds the note is held
    float attack, release, level;
    bool pluck;         // decays from the attack on instead of holding
    float pluckDecay;   // seconds
};

void AddNote(std::vector<float>& out, int rate, const Wavetable& wave, const Note& n, float detuneCents) {
    const size_t size = out.size();
    // Held for its length, then released (a pluck decays all the while).
    const float ring = n.length + n.release;
    const int frames = static_cast<int>(ring * static_cast<float>(rate));
    const int attack = std::max(1, static_cast<int>(n.attack * static_cast<float>(rate)));
    const int held = static_cast<int>(n.length * static_cast<float>(rate));
    const int release = std::max(1, static_cast<int>(n.release * static_cast<float>(rate)));
    const double spread = detuneCents > 0 ? std::pow(2.0, detuneCents / 1200.0) : 1.0;
    const float step1 = static_cast<float>(n.frequency * spread / rate), step2 = static_cast<float>(n.frequency / spread / rate);
    // The pluck's decay as a factor per sample, not an exponential each time.
    const float fall = n.pluck ? std::exp(-1.0f / (n.pluckDecay * static_cast<float>(rate))) : 1.0f;
    float decay = 1;
    float p1 = 0, p2 = 0.37f; // phases in [0, 1)
    size_t at = static_cast<size_t>(n.start) % size;
    for (int i = 0; i < frames; ++i) {
        float env = i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f;
        env *= decay;
        decay *= fall;
        if (i > held) env *= std::max(0.0f, 1 - static_cast<float>(i - held) / static_cast<float>(release));
        float v = wave.At(p1);
        if (detuneCents > 0) v = 0.5f * (v + wave.At(p2));
        out[at] += v * env * n.level;
        if (++at == size) at = 0;
        if ((p1 += step1) >= 1) p1 -= 1;
        if ((p2 += step2) >= 1) p2 -= 1;
    }
}

// The music's bar in seconds, and its whole bars.
float MusicBar(const SoundRecipe& r) {
    const float beat = 60.0f / r.tempo;
    return 4 * beat;
}

int MusicBars(const SoundRecipe& r) {
    return std::max(1, static_cast<int>(std::lround(r.duration / MusicBar(r))));
}

// The looping piece: i - VI - III - VII of the minor key on `frequency`, two bars each when there
// are eight or more, else one.
std::vector<float> Music(const SoundRecipe& r, int rate) {
    const float beat = 60.0f / r.tempo;
    const float bar = 4 * beat;
    const int bars = MusicBars(r);
    const size_t frames = static_cast<size_t>(SoundFrames(r, rate));
    std::vector<float> mix(frames, 0.0f);
    const double perBeat = beat * static_cast<double>(rate);

    struct Chord {
        float root;  // semitones above the key
        bool minor;
    };
    const std::array<Chord, 4> chords{{{0, true}, {8, false}, {3, false}, {10, false}}};
    const int barsPerChord = bars >= 8 ? 2 : 1;
    const Wavetable pad(r.harmonics), bass({1.0f, 0.5f, 0.22f}), bell({1.0f, 0.0f, 0.35f, 0.0f, 0.12f});
    const Wavetable sine({1.0f});
    const float key = r.frequency;
    for (int b = 0; b < bars; ++b) {
        const Chord& c = chords[static_cast<size_t>((b / barsPerChord) % 4)];
        const std::array<float, 3> triad{c.root, c.root + (c.minor ? 3.0f : 4.0f), c.root + 7};
        const double barStart = b * 4 * perBeat;
        if (b % barsPerChord == 0)
            for (float n : triad) // pads: held over the chord's bars, overlapping the next one
                AddNote(mix, rate, pad,
                        {barStart, key * 2 * Semitones(n), barsPerChord * bar, 0.8f, 1.2f, 0.11f, false, 0},
                        r.detune);
        for (int q = 0; q < 4; q += 2) // bass on beats one and three, the fifth on the second
            AddNote(mix, rate, bass,
                    {barStart + q * perBeat, key * Semitones(c.root + (q == 2 && b % 2 ? 7.0f : 0.0f)), beat,
                     0.005f, 0.1f, 0.32f, true, 0.45f},
                    0);
        // The bell arpeggio in eighths over the chord, up and down, every other bar an octave higher.
        const std::array<int, 8> pattern{0, 1, 2, 1, 0, 2, 1, 2};
        for (int e = 0; e < 8; ++e) {
            const float n = triad[static_cast<size_t>(pattern[static_cast<size_t>(e)])] + (b % 2 ? 24.0f : 12.0f);
            AddNote(mix, rate, bell,
                    {barStart + e * perBeat / 2, key * 2 * Semitones(n), beat / 2, 0.004f, 0.1f,
                     e % 2 ? 0.05f : 0.075f, true, 0.32f},
                    0);
        }
        // A soft kick on one, ticks on the off-beats.
        {
            const size_t at = static_cast<size_t>(barStart);
            double phase = 0;
            for (int i = 0; i < rate / 6; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(rate);
                phase += (45.0 + 60.0 * std::exp(-t / 0.03f)) / rate;
                mix[(at + static_cast<size_t>(i)) % frames] += sine(phase) * 0.22f * std::exp(-t / 0.05f);
            }
        }
        Noise noise{static_cast<unsigned>(977 + b)};
        for (int q = 0; q < 4; ++q) {
            const size_t at = static_cast<size_t>(barStart + (q + 0.5) * perBeat);
            float previous = 0;
            for (int i = 0; i < rate / 25; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(rate);
                const float white = noise.White();
                mix[(at + static_cast<size_t>(i)) % frames] += (white - previous) * 0.025f * std::exp(-t / 0.012f);
                previous = white;
            }
        }
    }
    if (r.reverb > 0) {
        // Twice round the loop, keeping the second: the tail of the end rings on into the start.
        Room room(rate);
        for (size_t i = 0; i < frames; ++i)
            room.Process(mix[i]);
        for (size_t i = 0; i < frames; ++i)
            mix[i] += room.Process(mix[i]) * r.reverb;
    }
    return mix;
}

} // namespace

int64_t SoundFrames(const SoundRecipe& r, int rate) {
    if (r.kind == "music") return std::lround(MusicBars(r) * MusicBar(r) * static_cast<float>(rate));
    return std::max(1, static_cast<int>(r.duration * static_cast<float>(rate)));
}

namespace {
std::vector<float> Synthesize(const SoundRecipe& r, int rate) {
    std::vector<float> samples;
    if (r.kind == "music") {
        samples = Music(r, rate);
    } else {
        // The clip is `duration` long, reverb and all: how long a clip plays decides when a tool's
        // sound is asked for again. The dry sound ends by the envelope's release, the room rings on to
        // the end and fades out over its last END_FADE seconds.
        const int frames = static_cast<int>(SoundFrames(r, rate));
        samples.assign(static_cast<size_t>(frames), 0.0f);
        const Wavetable wave(r.harmonics);
        const double spread = r.detune > 0 ? std::pow(2.0, r.detune / 1200.0) : 1.0;
        double phase = 0, phase2 = 0.29;
        Noise noise, layer{777};
        Room room(rate);
        for (int i = 0; i < frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(rate);
            const float u = static_cast<float>(i) / static_cast<float>(frames);
            float v;
            if (r.kind == "noise") {
                v = noise.Soft();
            } else if (r.kind == "pad") {
                // Root, fifth and octave, with a slow swell so the loop point is quiet.
                const float swell = 0.5f - 0.5f * static_cast<float>(std::cos(TWO_PI * u));
                const double f = r.frequency;
                v = (wave(f * t) + 0.6f * wave(f * 1.5 * t) + 0.4f * wave(f * 2.0 * t)) * 0.4f *
                    (0.3f + 0.7f * swell);
            } else {
                double f = r.frequency;
                float fade = 1;
                if (r.kind == "chirp") {
                    f = r.frequency + (r.endFrequency - r.frequency) * u;
                    fade = 1 - 0.5f * u;
                } else if (r.vibrato > 0) {
                    f *= 1 + 0.01 * std::sin(TWO_PI * r.vibrato * t);
                }
                phase += f * spread / rate;
                phase2 += f / spread / rate;
                v = wave(phase);
                if (r.detune > 0) v = 0.5f * (v + wave(phase2));
                v *= fade;
            }
            if (r.noise > 0) v += layer.Soft(0.5f) * r.noise * std::exp(-t / r.noiseDecay);
            v *= r.kind == "pad" ? 1.0f : Envelope(r, t, r.duration);
            if (r.reverb > 0)
                v = (v + room.Process(v) * r.reverb) * std::clamp((r.duration - t) / END_FADE, 0.0f, 1.0f);
            samples[static_cast<size_t>(i)] = v;
        }
    }
    for (float& s : samples)
        s = std::clamp(s * r.volume, -1.0f, 1.0f);
    return samples;
}
} // namespace

AudioClipPtr SynthesizeSound(const SoundRecipe& r, int rate) {
    return AudioClip::FromSamples(r.name, Synthesize(r, rate), rate, 1);
}

AudioClipPtr SynthesizeSoundLater(const SoundRecipe& r, int rate) {
    return AudioClip::Later(r.name, SoundFrames(r, rate), rate, 1, [r, rate] { return Synthesize(r, rate); });
}

std::vector<SoundRecipe> LoadSoundRecipes(const std::string& file) {
    nlohmann::json doc = LoadJsonFile(file);
    JsonNode root(doc, file);
    root.AllowOnly({"sounds"});
    std::vector<SoundRecipe> out;
    for (const JsonNode& item : root["sounds"].Items()) {
        item.AllowOnly({"name", "kind", "frequency", "endFrequency", "duration", "volume", "vibrato", "attack",
                        "decay", "sustain", "release", "harmonics", "detune", "noise", "noiseDecay", "reverb",
                        "tempo"});
        SoundRecipe r;
        r.name = item["name"].String();
        if (r.name.empty()) item["name"].Fail("empty name");
        for (const auto& e : out)
            if (e.name == r.name) item["name"].Fail("duplicate sound name \"" + r.name + "\"");
        r.kind = item.String("kind", "tone");
        if (r.kind != "tone" && r.kind != "chirp" && r.kind != "noise" && r.kind != "pad" && r.kind != "music")
            item["kind"].Fail("unknown kind \"" + r.kind + "\" (tone, chirp, noise, pad or music)");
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
        auto seconds = [&](const char* key, float& v) {
            v = item.Float(key, v);
            if (!(v >= 0 && v <= 10)) item[key].Fail("must be from 0 to 10 seconds");
        };
        seconds("attack", r.attack);
        seconds("decay", r.decay);
        seconds("release", r.release);
        r.sustain = item.Float("sustain", r.sustain);
        if (!(r.sustain >= 0 && r.sustain <= 1)) item["sustain"].Fail("must be from 0 to 1");
        if (item.Has("harmonics")) {
            r.harmonics.clear();
            for (const JsonNode& h : item["harmonics"].Items()) {
                const float a = h.Float();
                if (!(a >= 0 && a <= 1)) h.Fail("must be from 0 to 1");
                r.harmonics.push_back(a);
            }
            if (r.harmonics.empty() || r.harmonics.size() > 16) item["harmonics"].Fail("must list 1 to 16 amplitudes");
        }
        r.detune = item.Float("detune", 0);
        if (!(r.detune >= 0 && r.detune <= 100)) item["detune"].Fail("must be from 0 to 100 cents");
        r.noise = item.Float("noise", 0);
        if (!(r.noise >= 0 && r.noise <= 1)) item["noise"].Fail("must be from 0 to 1");
        r.noiseDecay = item.Float("noiseDecay", r.noiseDecay);
        if (!(r.noiseDecay > 0 && r.noiseDecay <= 10)) item["noiseDecay"].Fail("must be above 0 and at most 10 seconds");
        r.reverb = item.Float("reverb", 0);
        if (!(r.reverb >= 0 && r.reverb <= 1)) item["reverb"].Fail("must be from 0 to 1");
        r.tempo = item.Float("tempo", r.tempo);
        if (!(r.tempo >= 40 && r.tempo <= 240)) item["tempo"].Fail("must be from 40 to 240 beats a minute");
        out.push_back(std::move(r));
    }
    return out;
}

} // namespace engine
