#pragma once
// A sound recipe, read from JSON: layers of oscillators or noise, each with its
// own pitch, envelope, modulation, effect chain and repeats, mixed into one
// mono clip, run through a master chain and normalised to a peak level.
//
//   { "length": 0.4, "seed": 3, "peak": -3, "loop": false,
//     "layers": [ { "source": "sine", "pitch": {"from": 140, "to": 55, "shape": "exp"},
//                   "envelope": {"attack": 0.002, "decay": 0.12, "sustain": 0, "release": 0.02},
//                   "chain": [ {"type": "lowpass", "cutoff": 900} ] } ],
//     "master": [ {"type": "drive", "amount": 1.5} ] }
//
// Times are seconds from the start of the layer; pitches are Hz or note names.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/synth/Curve.h"

namespace Platform {

class RecipeNode;

enum class Waveform { Sine, Triangle, Square, Saw, Noise };
enum class NoiseColor { White, Pink, Brown, Crackle };

struct SoundEnvelope {
    enum class Mode { Flat, Adsr, Points };
    Mode Kind = Mode::Adsr;
    float Attack = 0.005f;     // seconds from 0 to 1
    float Decay = 0.0f;        // seconds from 1 to Sustain
    float Sustain = 1.0f;      // level held until the release
    float Release = 0.01f;     // seconds to 0, ending with the layer
    bool Exponential = false;  // decay and release fall like a struck thing, not a ramp
    Curve Points;              // Mode::Points: level over seconds

    float At(float seconds, float length) const;
};

struct SoundModulation {
    float Rate = 0.0f;   // Hz
    float Depth = 0.0f;  // semitones (vibrato, jitter) or 0..1 of the level (tremolo)
    bool Active() const { return Rate > 0.0f && Depth > 0.0f; }
};

struct SoundEffect {
    enum class Type { LowPass, HighPass, BandPass, Formant, Drive, Delay, Ring };
    Type Kind = Type::LowPass;
    int Order = 2;          // filters: 1 one-pole, 2 biquad (band-pass is always 2)
    Curve Cutoff{1000.0f};  // Hz
    Curve Q{0.7071f};
    std::array<Curve, 3> FormantFrequency;  // Hz, the three formants of the vowel over time
    std::array<Curve, 3> FormantGain;
    std::array<float, 3> FormantBandwidth{80.0f, 100.0f, 120.0f};  // Hz
    float Amount = 1.0f;                                           // drive: gain into the soft clipper
    float Mix = 1.0f;                                              // wet share, 0..1
    float Time = 0.1f;                                             // delay: seconds
    float Feedback = 0.3f;                                         // delay: share fed back
    Curve Frequency{30.0f};                                        // ring: modulator Hz

    // Seconds the effect keeps sounding after its input stops.
    float Tail() const;
};

struct SoundRepeat {
    int Count = 1;
    float Interval = 0.1f;     // seconds between starts
    float Jitter = 0.0f;       // 0..1 of the interval, random shift of each start
    float Gain = 1.0f;         // level factor from one repeat to the next
    std::vector<float> Steps;  // semitones per repeat (cycled); empty: all at the layer's pitch
    float PitchJitter = 0.0f;  // semitones, random per repeat
    float GainJitter = 0.0f;   // 0..1, random level cut per repeat
};

struct SoundLayer {
    Waveform Source = Waveform::Sine;
    NoiseColor Color = NoiseColor::White;
    Curve Pitch{220.0f};    // Hz
    Curve Density{200.0f};  // crackle: clicks per second
    float Duty = 0.5f;      // square: share of the cycle spent high
    float Start = 0.0f;     // seconds into the clip
    float Length = -1.0f;   // seconds; negative: to the end of the clip
    Curve Gain{1.0f};
    SoundEnvelope Envelope;
    SoundModulation Vibrato, Tremolo, Jitter;
    int Voices = 1;       // unison oscillators
    float Detune = 0.0f;  // cents between the outermost unison voices
    std::vector<SoundEffect> Chain;
    SoundRepeat Repeat;
    std::uint64_t Seed = 0;
};

struct SoundRecipe {
    static constexpr int SampleRate = 44100;

    std::string Name;
    std::string File;     // for messages
    float Length = 1.0f;  // seconds; the clip has round(Length * SampleRate) samples
    std::uint64_t Seed = 1;
    bool Loop = false;       // the end runs seamlessly into the start
    float Crossfade = 0.1f;  // loop: seconds blended across the seam
    float PeakDb = -3.0f;    // normalised peak, dBFS
    float FadeIn = 0.002f;   // one-shots: seconds of fade against clicks
    float FadeOut = 0.01f;
    bool DcBlock = true;
    std::vector<SoundLayer> Layers;
    std::vector<SoundEffect> Master;

    std::int64_t Frames() const;

    // Throws SynthError naming `file` and the JSON path of the first broken rule.
    static SoundRecipe Parse(const nlohmann::json& json, const std::string& name, const std::string& file);
};

}  // namespace Platform
