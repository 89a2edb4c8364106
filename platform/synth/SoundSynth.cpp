#include "platform/synth/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "platform/audio/AudioClip.h"
#include "platform/synth/SynthError.h"
#include "platform/synth/SynthRandom.h"

namespace Platform {
namespace {

constexpr float Rate = static_cast<float>(SoundRecipe::SampleRate);
constexpr float TwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr int CoefficientBlock = 16;  // samples between recomputed coefficients of a sweeping filter

struct Biquad {
    float B0 = 1, B1 = 0, B2 = 0, A1 = 0, A2 = 0;
    float Z1 = 0, Z2 = 0;

    enum class Kind { LowPass, HighPass, BandPass };

    void Design(Kind kind, float frequency, float q) {
        const float f = std::clamp(frequency, 10.0f, Rate * 0.45f);
        const float w = TwoPi * f / Rate;
        const float cw = std::cos(w);
        const float alpha = std::sin(w) / (2.0f * std::max(q, 0.05f));
        const float a0 = 1.0f + alpha;
        float b0, b1, b2;
        switch (kind) {
            case Kind::LowPass:
                b0 = (1 - cw) / 2;
                b1 = 1 - cw;
                b2 = b0;
                break;
            case Kind::HighPass:
                b0 = (1 + cw) / 2;
                b1 = -(1 + cw);
                b2 = b0;
                break;
            case Kind::BandPass:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;  // 0 dB at the centre
        }
        B0 = b0 / a0;
        B1 = b1 / a0;
        B2 = b2 / a0;
        A1 = -2.0f * cw / a0;
        A2 = (1.0f - alpha) / a0;
    }
    float Process(float x) {
        const float y = B0 * x + Z1;
        Z1 = B1 * x - A1 * y + Z2;
        Z2 = B2 * x - A2 * y;
        return y;
    }
};

float Seconds(std::size_t sample) { return static_cast<float>(sample) / Rate; }

// Slow random wander in [-1, 1] that changes target `rate` times a second.
class SmoothNoise {
public:
    SmoothNoise(SynthRandom& random, float rate) : _random(random), _step(rate / Rate) {
        _a = random.Signed();
        _b = random.Signed();
    }
    float Next() {
        _phase += _step;
        if (_phase >= 1.0f) {
            _phase -= std::floor(_phase);
            _a = _b;
            _b = _random.Signed();
        }
        const float s = _phase * _phase * (3.0f - 2.0f * _phase);
        return _a + (_b - _a) * s;
    }

private:
    SynthRandom& _random;
    float _step;
    float _phase = 0.0f;
    float _a = 0.0f, _b = 0.0f;
};

// Soft edge for saw and square steps so that low voices do not alias.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Oscillate(Waveform wave, float phase, float dt, float duty) {
    switch (wave) {
        case Waveform::Sine: return std::sin(TwoPi * phase);
        case Waveform::Triangle: return 1.0f - 4.0f * std::abs(phase - 0.5f);
        case Waveform::Saw: return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        case Waveform::Square: {
            float v = phase < duty ? 1.0f : -1.0f;
            v += PolyBlep(phase, dt);
            float shifted = phase + 1.0f - duty;
            shifted -= std::floor(shifted);
            v -= PolyBlep(shifted, dt);
            return v;
        }
        case Waveform::Noise: break;
    }
    return 0.0f;
}

class NoiseSource {
public:
    NoiseSource(NoiseColor color, SynthRandom& random) : _color(color), _random(random) {}
    float Next(float density) {
        const float white = _random.Signed();
        switch (_color) {
            case NoiseColor::White: return white;
            case NoiseColor::Pink:  // Paul Kellet's three-pole approximation
                _s0 = 0.99765f * _s0 + white * 0.0990460f;
                _s1 = 0.96300f * _s1 + white * 0.2965164f;
                _s2 = 0.57000f * _s2 + white * 1.0526913f;
                return (_s0 + _s1 + _s2 + white * 0.1848f) * 0.22f;
            case NoiseColor::Brown: _s0 = (_s0 + 0.02f * white) / 1.02f; return _s0 * 3.5f;
            case NoiseColor::Crackle:
                // Sparse clicks, each a burst of noise dying within a couple of milliseconds.
                if (_random.Unit() < density / Rate) _s0 = 0.35f + 0.65f * _random.Unit();
                _s0 *= 0.985f;
                return white * _s0;
        }
        return white;
    }

private:
    NoiseColor _color;
    SynthRandom& _random;
    float _s0 = 0, _s1 = 0, _s2 = 0;
};

void ApplyFilter(const SoundEffect& e, std::span<float> buffer) {
    const bool sweeping = !e.Cutoff.IsConstant() || !e.Q.IsConstant();
    if (e.Order == 1 && e.Kind != SoundEffect::Type::BandPass) {
        float y = 0.0f;
        float a = 0.0f;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            if (i == 0 || (sweeping && i % CoefficientBlock == 0))
                a = 1.0f - std::exp(-TwoPi * std::clamp(e.Cutoff.At(Seconds(i)), 10.0f, Rate * 0.45f) / Rate);
            y += a * (buffer[i] - y);
            buffer[i] = e.Kind == SoundEffect::Type::LowPass ? y : buffer[i] - y;
        }
        return;
    }
    const auto kind = e.Kind == SoundEffect::Type::LowPass    ? Biquad::Kind::LowPass
                      : e.Kind == SoundEffect::Type::HighPass ? Biquad::Kind::HighPass
                                                              : Biquad::Kind::BandPass;
    Biquad filter;
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (i == 0 || (sweeping && i % CoefficientBlock == 0)) {
            const float t = Seconds(i);
            filter.Design(kind, e.Cutoff.At(t), e.Q.At(t));
        }
        buffer[i] = filter.Process(buffer[i]);
    }
}

void ApplyFormant(const SoundEffect& e, std::span<float> buffer) {
    bool sweeping = false;
    for (const Curve& c : e.FormantFrequency) sweeping = sweeping || !c.IsConstant();
    Biquad bands[3];
    float gains[3] = {};
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        if (i == 0 || (sweeping && i % CoefficientBlock == 0)) {
            const float t = Seconds(i);
            for (std::size_t k = 0; k < 3; ++k) {
                const float f = e.FormantFrequency[k].At(t);
                bands[k].Design(Biquad::Kind::BandPass, f, f / e.FormantBandwidth[k]);
                gains[k] = e.FormantGain[k].At(t);
            }
        }
        const float x = buffer[i];
        float wet = 0.0f;
        for (std::size_t k = 0; k < 3; ++k) wet += gains[k] * bands[k].Process(x);
        buffer[i] = x + (wet - x) * e.Mix;
    }
}

void ApplyEffect(const SoundEffect& e, std::span<float> buffer, std::vector<float>& delayLine) {
    switch (e.Kind) {
        case SoundEffect::Type::LowPass:
        case SoundEffect::Type::HighPass:
        case SoundEffect::Type::BandPass: ApplyFilter(e, buffer); break;
        case SoundEffect::Type::Formant: ApplyFormant(e, buffer); break;
        case SoundEffect::Type::Drive: {
            const float norm = 1.0f / std::tanh(e.Amount);
            for (float& x : buffer) x += (std::tanh(e.Amount * x) * norm - x) * e.Mix;
            break;
        }
        case SoundEffect::Type::Delay: {
            const auto length = static_cast<std::size_t>(std::max(1.0f, std::round(e.Time * Rate)));
            delayLine.assign(length, 0.0f);
            std::size_t at = 0;
            for (float& x : buffer) {
                const float echoed = delayLine[at];
                delayLine[at] = x + e.Feedback * echoed;
                x += e.Mix * echoed;
                at = at + 1 == length ? 0 : at + 1;
            }
            break;
        }
        case SoundEffect::Type::Ring: {
            double phase = 0.0;
            for (std::size_t i = 0; i < buffer.size(); ++i) {
                const float m = std::sin(TwoPi * static_cast<float>(phase));
                buffer[i] *= 1.0f - e.Mix + e.Mix * m;
                phase += static_cast<double>(e.Frequency.At(Seconds(i))) / Rate;
                phase -= std::floor(phase);
            }
            break;
        }
    }
}

struct Instance {
    float Semitones = 0.0f;
    float Gain = 1.0f;
    float Length = 0.0f;  // seconds the envelope lasts
    std::uint64_t Seed = 0;
};

// One sounding of a layer into `out` (already sized, zeroed), starting at its own time zero.
void RenderInstance(const SoundLayer& layer, const Instance& inst, std::span<float> out,
                    std::vector<float>& delayLine) {
    SynthRandom random(inst.Seed);
    NoiseSource noise(layer.Color, random);
    SmoothNoise jitter(random, std::max(layer.Jitter.Rate, 0.01f));
    const int voices = layer.Voices;
    double phases[16] = {};
    float detune[16] = {};
    for (int v = 0; v < voices; ++v) {
        if (voices > 1) {
            phases[v] = random.Unit();
            detune[v] =
                std::exp2((-0.5f + static_cast<float>(v) / static_cast<float>(voices - 1)) * layer.Detune / 1200.0f);
        } else {
            detune[v] = 1.0f;
        }
    }
    const float voiceGain = 1.0f / std::sqrt(static_cast<float>(voices));
    const float transpose = std::exp2(inst.Semitones / 12.0f);
    const bool noiseSource = layer.Source == Waveform::Noise;

    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = Seconds(i);
        const float level = layer.Envelope.At(t, inst.Length);
        float s = 0.0f;
        if (noiseSource) {
            s = noise.Next(layer.Color == NoiseColor::Crackle ? layer.Density.At(t) : 0.0f);
        } else {
            float semis = 0.0f;
            if (layer.Vibrato.Active()) semis += layer.Vibrato.Depth * std::sin(TwoPi * layer.Vibrato.Rate * t);
            if (layer.Jitter.Active()) semis += layer.Jitter.Depth * jitter.Next();
            const float f = layer.Pitch.At(t) * transpose * (semis != 0.0f ? std::exp2(semis / 12.0f) : 1.0f);
            for (int v = 0; v < voices; ++v) {
                const float dt = std::min(f * detune[v] / Rate, 0.49f);
                s += Oscillate(layer.Source, static_cast<float>(phases[v]), dt, layer.Duty);
                phases[v] += dt;
                phases[v] -= std::floor(phases[v]);
            }
            s *= voiceGain;
        }
        float amp = level * layer.Gain.At(t) * inst.Gain;
        if (layer.Tremolo.Active())
            amp *= 1.0f - layer.Tremolo.Depth * (0.5f - 0.5f * std::cos(TwoPi * layer.Tremolo.Rate * t));
        out[i] = s * amp;
    }
    for (const SoundEffect& e : layer.Chain) ApplyEffect(e, out, delayLine);
}

void RenderLayer(const SoundRecipe& recipe, std::size_t index, std::span<float> mix, std::vector<float>& scratch,
                 std::vector<float>& delayLine) {
    const SoundLayer& layer = recipe.Layers[index];
    const float total = static_cast<float>(mix.size()) / Rate;
    float tail = 0.0f;
    for (const SoundEffect& e : layer.Chain) tail += e.Tail();

    SynthRandom timing(SynthRandom::Mix(recipe.Seed, layer.Seed ^ 0x5EEDu));
    const SoundRepeat& rep = layer.Repeat;
    float gain = 1.0f;
    for (int k = 0; k < rep.Count; ++k) {
        Instance inst;
        float start = layer.Start + static_cast<float>(k) * rep.Interval;
        if (rep.Jitter > 0.0f) start += 0.5f * rep.Jitter * rep.Interval * timing.Signed();
        start = std::max(start, 0.0f);
        if (!rep.Steps.empty()) inst.Semitones = rep.Steps[static_cast<std::size_t>(k) % rep.Steps.size()];
        if (rep.PitchJitter > 0.0f) inst.Semitones += rep.PitchJitter * timing.Signed();
        inst.Gain = gain * (1.0f - rep.GainJitter * timing.Unit());
        gain *= rep.Gain;
        inst.Seed = SynthRandom::Mix(SynthRandom::Mix(recipe.Seed, layer.Seed), static_cast<std::uint64_t>(k));
        if (start >= total) break;
        inst.Length = layer.Length > 0.0f ? layer.Length : total - start;

        const auto first = static_cast<std::size_t>(std::lround(start * Rate));
        if (first >= mix.size()) break;
        const auto wanted = static_cast<std::size_t>(std::ceil((inst.Length + tail) * Rate));
        const std::size_t count = std::min(wanted, mix.size() - first);
        scratch.assign(count, 0.0f);
        RenderInstance(layer, inst, scratch, delayLine);
        for (std::size_t i = 0; i < count; ++i) mix[first + i] += scratch[i];
    }
}

}  // namespace

std::vector<float> SoundSynth::Render(const SoundRecipe& recipe) {
    const auto frames = static_cast<std::size_t>(recipe.Frames());
    // A loop renders a little past its end; that overhang is blended into the start.
    const std::size_t overhang =
        recipe.Loop ? std::min(frames / 2, static_cast<std::size_t>(std::lround(recipe.Crossfade * Rate))) : 0;
    std::vector<float> mix(frames + overhang, 0.0f);
    std::vector<float> scratch, delayLine;
    scratch.reserve(mix.size());
    for (std::size_t i = 0; i < recipe.Layers.size(); ++i) RenderLayer(recipe, i, mix, scratch, delayLine);
    for (const SoundEffect& e : recipe.Master) ApplyEffect(e, mix, delayLine);

    if (recipe.DcBlock) {
        // One-pole high-pass near 20 Hz: a lopsided drive or brown noise must not push the clip off centre.
        constexpr float R = 0.99715f;
        float x1 = 0.0f, y1 = 0.0f;
        for (float& x : mix) {
            const float y = x - x1 + R * y1;
            x1 = x;
            y1 = y;
            x = y;
        }
    }

    std::vector<float> out(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(frames));
    if (overhang > 0) {
        // Blend the overhang into the start so that out[0] continues from out[frames - 1]
        // as mix[frames] did. Equal-power weights keep the level of unrelated material
        // (noise); the correction keeps it for material that repeats (a motor's hum).
        double headTail = 0.0, head2 = 0.0, tail2 = 0.0;
        for (std::size_t i = 0; i < overhang; ++i) {
            headTail += static_cast<double>(mix[i]) * mix[frames + i];
            head2 += static_cast<double>(mix[i]) * mix[i];
            tail2 += static_cast<double>(mix[frames + i]) * mix[frames + i];
        }
        const double norm = std::sqrt(head2 * tail2);
        const float correlation = norm > 0.0 ? std::clamp(static_cast<float>(headTail / norm), -0.5f, 1.0f) : 0.0f;
        for (std::size_t i = 0; i < overhang; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(overhang);
            const float head = std::sin(0.5f * std::numbers::pi_v<float> * u);
            const float tailWeight = std::cos(0.5f * std::numbers::pi_v<float> * u);
            const float keep = 1.0f / std::sqrt(1.0f + 2.0f * correlation * head * tailWeight);
            out[i] = (mix[i] * head + mix[frames + i] * tailWeight) * keep;
        }
    } else {
        const auto fadeIn = std::min(frames, static_cast<std::size_t>(recipe.FadeIn * Rate));
        const auto fadeOut = std::min(frames, static_cast<std::size_t>(recipe.FadeOut * Rate));
        for (std::size_t i = 0; i < fadeIn; ++i) out[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
        for (std::size_t i = 0; i < fadeOut; ++i)
            out[frames - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
    }

    float peak = 0.0f;
    for (float x : out) {
        if (!std::isfinite(x)) throw SynthError(recipe.File, "/layers", "the recipe renders non-finite samples");
        peak = std::max(peak, std::abs(x));
    }
    if (peak < 1e-6f) throw SynthError(recipe.File, "/layers", "the recipe renders silence");
    const float scale = std::pow(10.0f, recipe.PeakDb / 20.0f) / peak;
    for (float& x : out) x *= scale;
    return out;
}

std::shared_ptr<const AudioClip> SoundSynth::Synthesize(const SoundRecipe& recipe) {
    return AudioClip::Create(recipe.Name, 1, SoundRecipe::SampleRate, Render(recipe));
}

}  // namespace Platform
