#include "platform/synth/SoundRecipe.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/synth/RecipeNode.h"

namespace Platform {
namespace {

constexpr double MaxSeconds = 60.0;
// What one recipe may ask of the synthesiser: every layer sounds for its seconds
// once per repeat, with each voice and each effect of its chain working on every
// sample. About a second of rendering at most; the shipped sounds need under 40.
constexpr double MaxVoiceSeconds = 2000.0;
constexpr std::size_t MaxLayers = 64;
constexpr std::size_t MaxChain = 16;  // effects of one chain
constexpr double Nyquist = SoundRecipe::SampleRate / 2.0;
constexpr float TiltReference = 500.0f;  // Hz at which a formant band keeps its table gain

struct Vowel {
    std::string_view Name;
    std::array<float, 3> Frequency;  // Hz
    std::array<float, 3> Gain;
};

// Adult male formants; "shift" scales them for bigger or smaller throats.
constexpr Vowel Vowels[] = {
    {"a", {730, 1090, 2440}, {1.0f, 0.50f, 0.25f}},  {"e", {530, 1840, 2480}, {1.0f, 0.40f, 0.25f}},
    {"i", {270, 2290, 3010}, {1.0f, 0.25f, 0.20f}},  {"o", {570, 840, 2410}, {1.0f, 0.45f, 0.10f}},
    {"u", {300, 870, 2240}, {1.0f, 0.30f, 0.05f}},   {"uh", {640, 1190, 2390}, {1.0f, 0.50f, 0.20f}},
    {"er", {490, 1350, 1690}, {1.0f, 0.50f, 0.30f}}, {"ae", {660, 1720, 2410}, {1.0f, 0.50f, 0.25f}},
    {"oo", {440, 1020, 2240}, {1.0f, 0.45f, 0.10f}},
};

const Vowel& FindVowel(const RecipeNode& node) {
    const std::string name = node.String();
    for (const Vowel& v : Vowels)
        if (v.Name == name) return v;
    node.Fail("expected a vowel (a, e, i, o, u, uh, er, ae, oo), got \"" + name + "\"");
}

// "vowel": "a" | {"from": "o", "to": "a", "time"?, "delay"?, "shape"?} | [[seconds, "o"], ...]
void ParseVowel(const RecipeNode& node, float span, float shift, SoundEffect& effect) {
    std::vector<std::pair<float, const Vowel*>> points;
    Curve::Shape shape = Curve::Shape::Linear;
    if (node.IsString()) {
        points.push_back({0.0f, &FindVowel(node)});
    } else if (node.IsArray()) {
        if (node.Size() == 0) node.Fail("expected at least one [seconds, vowel] point");
        float last = 0.0f;
        for (const RecipeNode& p : node.Elements()) {
            if (!p.IsArray() || p.Size() != 2) p.Fail("expected a [seconds, vowel] point");
            const float t = static_cast<float>(p.At(0).Number(0.0, MaxSeconds));
            if (t < last) p.At(0).Fail("point times must not go backwards");
            last = t;
            points.push_back({t, &FindVowel(p.At(1))});
        }
    } else {
        node.AllowOnly({"from", "to", "time", "delay", "shape"});
        const float delay = static_cast<float>(node.NumberOr("delay", 0.0, 0.0, MaxSeconds));
        const float time = static_cast<float>(node.NumberOr("time", std::max(span - delay, 0.0f), 0.0, MaxSeconds));
        points.push_back({delay, &FindVowel(node["from"])});
        points.push_back({delay + time, &FindVowel(node["to"])});
        shape = static_cast<Curve::Shape>(node.ChoiceOr("shape", 0, {"linear", "exp", "smooth", "step"}));
        if (shape == Curve::Shape::Exponential) shape = Curve::Shape::Smooth;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        std::vector<glm::vec2> freq, gain;
        for (const auto& [t, v] : points) {
            const float f = std::min(v->Frequency[k] * shift, static_cast<float>(Nyquist * 0.9));
            freq.push_back({t, f});
            // The gains are what the ear should get at each formant; the sources fall by about
            // 6 dB an octave, so the upper bands are lifted by as much.
            gain.push_back({t, v->Gain[k] * f / TiltReference});
        }
        effect.FormantFrequency[k] = Curve(std::move(freq), shape);
        effect.FormantGain[k] = Curve(std::move(gain), shape);
    }
}

SoundEffect ParseEffect(const RecipeNode& node, float span) {
    SoundEffect e;
    const CurveRules hz{10.0, Nyquist * 0.95, span, true};
    const CurveRules q{0.1, 40.0, span, false};
    e.Kind = static_cast<SoundEffect::Type>(
        node["type"].Choice({"lowpass", "highpass", "bandpass", "formant", "drive", "delay", "ring"}));
    switch (e.Kind) {
        case SoundEffect::Type::LowPass:
        case SoundEffect::Type::HighPass:
            node.AllowOnly({"type", "cutoff", "q", "order"});
            e.Cutoff = Curve::Parse(node["cutoff"], hz);
            if (auto n = node.Find("q")) e.Q = Curve::Parse(*n, q);
            e.Order = node.IntegerOr("order", 2, 1, 2);
            break;
        case SoundEffect::Type::BandPass:
            node.AllowOnly({"type", "cutoff", "q"});
            e.Cutoff = Curve::Parse(node["cutoff"], hz);
            e.Q = node.Has("q") ? Curve::Parse(node["q"], q) : Curve(2.0f);
            break;
        case SoundEffect::Type::Formant: {
            node.AllowOnly({"type", "vowel", "shift", "width", "mix"});
            const float shift = static_cast<float>(node.NumberOr("shift", 1.0, 0.3, 3.0));
            const float width = static_cast<float>(node.NumberOr("width", 1.0, 0.2, 5.0));
            for (float& bw : e.FormantBandwidth) bw *= width * shift;
            ParseVowel(node["vowel"], span, shift, e);
            e.Mix = static_cast<float>(node.NumberOr("mix", 1.0, 0.0, 1.0));
            break;
        }
        case SoundEffect::Type::Drive:
            node.AllowOnly({"type", "amount", "mix"});
            e.Amount = static_cast<float>(node["amount"].Number(0.1, 100.0));
            e.Mix = static_cast<float>(node.NumberOr("mix", 1.0, 0.0, 1.0));
            break;
        case SoundEffect::Type::Delay:
            node.AllowOnly({"type", "time", "feedback", "mix"});
            e.Time = static_cast<float>(node["time"].Number(0.001, 2.0));
            e.Feedback = static_cast<float>(node.NumberOr("feedback", 0.3, 0.0, 0.95));
            e.Mix = static_cast<float>(node.NumberOr("mix", 0.5, 0.0, 1.0));
            break;
        case SoundEffect::Type::Ring:
            node.AllowOnly({"type", "frequency", "mix"});
            e.Frequency = Curve::Parse(node["frequency"], hz);
            e.Mix = static_cast<float>(node.NumberOr("mix", 1.0, 0.0, 1.0));
            break;
    }
    return e;
}

std::vector<SoundEffect> ParseChain(const std::optional<RecipeNode>& node, float span) {
    std::vector<SoundEffect> chain;
    if (!node) return chain;
    if (node->Size() > MaxChain) node->Fail("expected at most " + std::to_string(MaxChain) + " effects");
    for (const RecipeNode& e : node->Elements()) chain.push_back(ParseEffect(e, span));
    return chain;
}

SoundModulation ParseModulation(const std::optional<RecipeNode>& node, double maxDepth) {
    SoundModulation m;
    if (!node) return m;
    node->AllowOnly({"rate", "depth"});
    m.Rate = static_cast<float>((*node)["rate"].Number(0.0, 2000.0));
    m.Depth = static_cast<float>((*node)["depth"].Number(0.0, maxDepth));
    return m;
}

SoundEnvelope ParseEnvelope(const RecipeNode& node, float span) {
    SoundEnvelope env;
    if (node.IsString()) {
        if (node.String() != "flat") node.Fail("expected \"flat\", an ADSR object or a list of points");
        env.Kind = SoundEnvelope::Mode::Flat;
        return env;
    }
    if (node.IsArray()) {
        env.Kind = SoundEnvelope::Mode::Points;
        env.Points = Curve::Parse(node, CurveRules{0.0, 4.0, span, false});
        return env;
    }
    node.AllowOnly({"attack", "decay", "sustain", "release", "shape"});
    env.Attack = static_cast<float>(node.NumberOr("attack", 0.005, 0.0, MaxSeconds));
    env.Decay = static_cast<float>(node.NumberOr("decay", 0.0, 0.0, MaxSeconds));
    env.Sustain = static_cast<float>(node.NumberOr("sustain", 1.0, 0.0, 1.0));
    env.Release = static_cast<float>(node.NumberOr("release", 0.01, 0.0, MaxSeconds));
    env.Exponential = node.ChoiceOr("shape", 0, {"linear", "exp"}) == 1;
    return env;
}

SoundRepeat ParseRepeat(const RecipeNode& node) {
    SoundRepeat r;
    node.AllowOnly({"count", "interval", "jitter", "gain", "steps", "pitchJitter", "gainJitter"});
    r.Count = node["count"].Integer(1, 512);
    r.Interval = static_cast<float>(node["interval"].Number(0.0, MaxSeconds));
    r.Jitter = static_cast<float>(node.NumberOr("jitter", 0.0, 0.0, 1.0));
    r.Gain = static_cast<float>(node.NumberOr("gain", 1.0, 0.0, 4.0));
    r.PitchJitter = static_cast<float>(node.NumberOr("pitchJitter", 0.0, 0.0, 24.0));
    r.GainJitter = static_cast<float>(node.NumberOr("gainJitter", 0.0, 0.0, 1.0));
    if (auto steps = node.Find("steps")) {
        if (steps->Size() == 0) steps->Fail("expected at least one semitone step");
        for (const RecipeNode& s : steps->Elements()) r.Steps.push_back(static_cast<float>(s.Number(-48.0, 48.0)));
    }
    return r;
}

SoundLayer ParseLayer(const RecipeNode& node, const SoundRecipe& recipe, std::size_t index) {
    node.AllowOnly({"source", "color", "pitch", "density", "duty", "start", "length", "gain", "envelope", "vibrato",
                    "tremolo", "jitter", "voices", "detune", "chain", "repeat", "seed", "about"});
    if (auto about = node.Find("about")) (void)about->String();
    SoundLayer layer;
    layer.Source = static_cast<Waveform>(node["source"].Choice({"sine", "triangle", "square", "saw", "noise"}));
    layer.Start = static_cast<float>(node.NumberOr("start", 0.0, 0.0, recipe.Length));
    if (auto n = node.Find("length")) layer.Length = static_cast<float>(n->Number(0.001, MaxSeconds));
    const float span = layer.Length > 0.0f ? layer.Length : recipe.Length - layer.Start;

    if (layer.Source == Waveform::Noise) {
        if (node.Has("pitch")) node["pitch"].Fail("a noise layer has no pitch (shape it with filters)");
        layer.Color = static_cast<NoiseColor>(node.ChoiceOr("color", 0, {"white", "pink", "brown", "crackle"}));
        if (auto n = node.Find("density")) {
            if (layer.Color != NoiseColor::Crackle) n->Fail("only \"crackle\" noise has a density");
            layer.Density = Curve::Parse(*n, CurveRules{0.1, 20000.0, span, false});
        }
    } else {
        if (node.Has("color")) node["color"].Fail("only a noise layer has a colour");
        layer.Pitch = Curve::Parse(node["pitch"], CurveRules{1.0, Nyquist * 0.95, span, true});
    }
    if (auto n = node.Find("duty")) {
        if (layer.Source != Waveform::Square) n->Fail("only a square layer has a duty");
        layer.Duty = static_cast<float>(n->Number(0.01, 0.99));
    }
    if (auto n = node.Find("gain")) layer.Gain = Curve::Parse(*n, CurveRules{0.0, 8.0, span, false});
    if (auto n = node.Find("envelope")) layer.Envelope = ParseEnvelope(*n, span);
    else if (recipe.Loop) layer.Envelope.Kind = SoundEnvelope::Mode::Flat;
    layer.Vibrato = ParseModulation(node.Find("vibrato"), 24.0);
    layer.Tremolo = ParseModulation(node.Find("tremolo"), 1.0);
    layer.Jitter = ParseModulation(node.Find("jitter"), 24.0);
    layer.Voices = node.IntegerOr("voices", 1, 1, 16);
    layer.Detune = static_cast<float>(node.NumberOr("detune", 0.0, 0.0, 1200.0));
    if (layer.Source == Waveform::Noise && (node.Has("vibrato") || node.Has("jitter") || node.Has("voices")))
        node.Fail("a noise layer has no pitch to modulate (vibrato, jitter, voices)");
    layer.Chain = ParseChain(node.Find("chain"), span);
    if (auto n = node.Find("repeat")) layer.Repeat = ParseRepeat(*n);
    layer.Seed = static_cast<std::uint64_t>(node.IntegerOr("seed", static_cast<int>(index) + 1, 0, 1 << 30));
    return layer;
}

}  // namespace

float SoundEnvelope::At(float t, float length) const {
    if (t < 0.0f || t >= length) return 0.0f;
    switch (Kind) {
        case Mode::Flat: return 1.0f;
        case Mode::Points: return Points.At(t);
        case Mode::Adsr: break;
    }
    auto fall = [this](float from, float to, float u) {
        if (!Exponential) return from + (to - from) * u;
        // Reaches the target exactly at u = 1 while falling like exp(-5u).
        constexpr float K = 5.0f;
        const float e = (std::exp(-K * u) - std::exp(-K)) / (1.0f - std::exp(-K));
        return to + (from - to) * e;
    };
    // A sounding shorter than attack + release shares its time between the two.
    float attack = Attack, release = Release;
    if (attack + release > length) {
        const float squeeze = length / (attack + release);
        attack *= squeeze;
        release *= squeeze;
    }
    auto held = [&](float at) {
        if (at < attack) return at / attack;
        if (at < attack + Decay) return fall(1.0f, Sustain, (at - attack) / Decay);
        return Sustain;
    };
    const float releaseStart = length - release;
    if (t <= releaseStart || release <= 0.0f) return held(t);
    return fall(held(releaseStart), 0.0f, (t - releaseStart) / release);
}

float SoundEffect::Tail() const {
    switch (Kind) {
        case Type::Delay: {
            // Echoes until they are 40 dB down.
            const float fb = std::max(Feedback, 0.01f);
            const float repeats = 1.0f + std::log(0.01f) / std::log(fb);
            return std::min(Time * repeats, 3.0f);
        }
        case Type::BandPass:
        case Type::Formant: return 0.05f;
        default: return 0.0f;
    }
}

std::int64_t SoundRecipe::Frames() const {
    return static_cast<std::int64_t>(std::llround(static_cast<double>(Length) * SampleRate));
}

SoundRecipe SoundRecipe::Parse(const nlohmann::json& json, const std::string& name, const std::string& file) {
    const RecipeNode root(json, file);
    root.AllowOnly(
        {"length", "seed", "loop", "crossfade", "peak", "fadeIn", "fadeOut", "dcBlock", "layers", "master", "about"});
    SoundRecipe r;
    r.Name = name;
    r.File = file;
    r.Length = static_cast<float>(root["length"].Number(0.01, MaxSeconds));
    r.Seed = static_cast<std::uint64_t>(root.IntegerOr("seed", 1, 0, 1 << 30));
    r.Loop = root.BoolOr("loop", false);
    r.Crossfade = static_cast<float>(root.NumberOr("crossfade", std::min(0.1, r.Length / 4.0), 0.001, r.Length / 2.0));
    r.PeakDb = static_cast<float>(root.NumberOr("peak", -3.0, -60.0, 0.0));
    r.FadeIn = static_cast<float>(root.NumberOr("fadeIn", 0.002, 0.0, r.Length / 2.0));
    r.FadeOut = static_cast<float>(root.NumberOr("fadeOut", 0.01, 0.0, r.Length / 2.0));
    r.DcBlock = root.BoolOr("dcBlock", true);
    if (auto about = root.Find("about")) (void)about->String();
    const RecipeNode layers = root["layers"];
    if (layers.Size() == 0) layers.Fail("expected at least one layer");
    if (layers.Size() > MaxLayers) layers.Fail("expected at most " + std::to_string(MaxLayers) + " layers");
    double work = 0.0;
    auto charge = [&work](const RecipeNode& at, double voiceSeconds) {
        work += voiceSeconds;
        if (work > MaxVoiceSeconds)
            at.Fail("the sound needs more than " + std::to_string(static_cast<int>(MaxVoiceSeconds)) +
                    " voice-seconds of synthesis (seconds x repeats x voices and effects, over all layers)");
    };
    for (std::size_t i = 0; i < layers.Size(); ++i) {
        r.Layers.push_back(ParseLayer(layers.At(i), r, i));
        const SoundLayer& layer = r.Layers.back();
        float tail = 0.0f;
        double units = layer.Voices;
        for (const SoundEffect& e : layer.Chain) {
            tail += e.Tail();
            units += e.Kind == SoundEffect::Type::Formant ? 3.0 : 1.0;
        }
        const double span = std::min<double>(r.Length, (layer.Length > 0.0f ? layer.Length : r.Length) + tail);
        charge(layers.At(i), span * layer.Repeat.Count * units);
    }
    r.Master = ParseChain(root.Find("master"), r.Length);
    if (auto master = root.Find("master"))
        charge(*master, static_cast<double>(r.Length) * static_cast<double>(r.Master.size()));
    return r;
}

}  // namespace Platform
