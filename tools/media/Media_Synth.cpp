/*
 * Renders tones by running each frame through an oscillator, an optional filter and an envelope,
 * then adding the result to a shared buffer, so tones layer in place. MixTone drives this: pitch,
 * cutoff and envelope are pure functions of the time since the tone began, while the oscillator's
 * phase and noise and the filter's integrators carry state from frame to frame. Frames must
 * therefore be computed in order from the tone's start. Pitch and cutoff are refreshed only every
 * few frames to save costly maths.
 */
#include "tools/media/Media_Synth.h"

#include <algorithm>
#include <cmath>

namespace Media {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
constexpr std::uint32_t FilterUpdateFrames = 16;  // a sweeping cutoff is recomputed this often
constexpr std::uint32_t PitchUpdateFrames = 8;    // and the pitch: under a millisecond, and the phase runs on
constexpr double MaxCutoffShare = 0.45;           // of the rate: the filter's tan() stays finite below 0.5

// Smooths the wave's step at a phase wrap (polynomial band-limited step), so square and saw alias far less.
double PolyBlep(double phase, double step)
{
    // The correction runs from -1 to 0 in the step after a wrap and from 0 to 1 in the step before
    // it, which suits a jump of height 2. With step 0.02, phase 0.01 gives -0.25 and phase 0.99
    // gives 0.25. A step of 0 takes neither branch, so nothing divides by it.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// xorshift32: white noise in -1..1 from a fixed seed.
class Noise {
public:
    // A zero state would stay zero under the shifts and xors, so seed 0 is replaced.
    explicit Noise(std::uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}
    double Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t state;
};

class Oscillator {
public:
    Oscillator(Wave wave, double pulseWidth, std::uint32_t seed)
        : wave(wave), pulseWidth(std::clamp(pulseWidth, 0.05, 0.95)), noise(seed)
    {}

    // One sample at the given phase step (hertz / rate), then advances the phase.
    double Next(double step)
    {
        double value = 0.0;
        switch (wave) {
        case Wave::Sine:
            value = std::sin(TwoPi * phase);
            break;
        case Wave::Square: {
            value = phase < pulseWidth ? 1.0 : -1.0;
            value += PolyBlep(phase, step);
            // The square also falls at pulseWidth. Shifting the phase puts that edge at 0 for
            // PolyBlep, and adding 1 first keeps fmod's argument positive; the sign is reversed
            // because this edge goes down.
            value -= PolyBlep(std::fmod(phase + 1.0 - pulseWidth, 1.0), step);
            break;
        }
        case Wave::Saw:
            value = 2.0 * phase - 1.0 - PolyBlep(phase, step);
            break;
        case Wave::Triangle:
            // Runs from -1 at phase 0 to 1 at 0.5 and back; with no jump it needs no PolyBlep.
            value = 1.0 - 4.0 * std::fabs(phase - 0.5);
            break;
        case Wave::Noise:
            value = noise.Next();
            break;
        }
        phase += step;
        phase -= std::floor(phase);
        return value;
    }

private:
    Wave wave;
    double pulseWidth;
    double phase = 0.0;
    Noise noise;
};

// Topology-preserving state-variable filter (trapezoidal integrators): stable while the cutoff moves.
class StateVariableFilter {
public:
    StateVariableFilter(FilterKind kind, double resonance) : kind(kind), damping(1.0 / std::max(resonance, 0.1)) {}

    void SetCutoff(double hertz, double rate)
    {
        // SetCutoff must run before the first Next, as the coefficients start at zero. It leaves
        // the integrators alone, so a sweep carries on from the filter's current state.
        const double g = std::tan(Pi * std::clamp(hertz, 10.0, MaxCutoffShare * rate) / rate);
        a1 = 1.0 / (1.0 + g * (g + damping));
        a2 = g * a1;
        a3 = g * a2;
    }

    double Next(double input)
    {
        // v1 is the band-pass output and v2 the low-pass; the high-pass is what remains of the
        // input after both. ic1 and ic2 are the integrator states carried to the next sample.
        const double v3 = input - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        switch (kind) {
        case FilterKind::LowPass:
            return v2;
        case FilterKind::BandPass:
            return v1;
        case FilterKind::HighPass:
            return input - damping * v1 - v2;
        case FilterKind::None:
            break;
        }
        return input;
    }

private:
    FilterKind kind;
    double damping;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double ic1 = 0.0, ic2 = 0.0;
};

// 1 - (1 - x)^2 for rising, (1 - x)^2 for falling: curves that arrive with zero slope.
double FallCurve(double x)
{
    const double left = 1.0 - std::clamp(x, 0.0, 1.0);
    return left * left;
}

double GateLevel(const Envelope& envelope, double attack, double t)
{
    if (t < attack)
        return t / attack;
    const double decay = std::max(envelope.decay, MinEdgeSeconds);
    const double sustain = std::clamp(envelope.sustain, 0.0, 1.0);
    // With sustain 0.7 and decay 0.1 s, the level 0.05 s into the decay is 0.7 + 0.3 * 0.25 =
    // 0.775.
    return sustain + (1.0 - sustain) * FallCurve((t - attack) / decay);
}

double EnvelopeLevel(const Envelope& envelope, double gate, double t)
{
    const double attack = std::max(envelope.attack, MinEdgeSeconds);
    if (t < gate)
        return GateLevel(envelope, attack, t);
    const double release = std::max(envelope.release, MinEdgeSeconds);
    // Release starts from the level reached at the gate's end, even in mid-attack, so a short gate
    // causes no jump.
    return GateLevel(envelope, attack, gate) * FallCurve((t - gate) / release);
}

double PitchAt(const Tone& tone, double t)
{
    double hertz = tone.startHertz;
    // Interpolates by ratio, so equal times cover equal musical intervals: 440 to 880 Hz passes
    // about 622 Hz halfway.
    if (tone.endHertz > 0.0 && tone.sweepSeconds > 0.0)
        hertz *= std::pow(tone.endHertz / tone.startHertz, std::min(t / tone.sweepSeconds, 1.0));
    if (tone.vibratoHertz > 0.0) {
        const double share = tone.seconds > 0.0 ? std::min(t / tone.seconds, 1.0) : 1.0;
        const double depth = tone.vibratoStart + (tone.vibratoEnd - tone.vibratoStart) * share;
        hertz *= std::exp2(depth * std::sin(TwoPi * tone.vibratoHertz * t) / 12.0);
    }
    return hertz;
}

double CutoffAt(const Tone& tone, double t, double length)
{
    if (tone.cutoffEndHertz <= 0.0 || length <= 0.0)
        return tone.cutoffHertz;
    return tone.cutoffHertz * std::pow(tone.cutoffEndHertz / tone.cutoffHertz, std::min(t / length, 1.0));
}

}  // namespace

SampleBuffer::SampleBuffer(std::uint32_t rate, std::uint32_t channels, double seconds, bool circular)
    : rate(rate), channels(channels), circular(circular),
      samples(static_cast<std::size_t>(std::max(0.0, std::round(seconds * rate))) * channels, 0.0f)
{}

double ToneSeconds(const Tone& tone)
{
    return std::max(tone.seconds, 0.0) + std::max(tone.envelope.release, MinEdgeSeconds);
}

void MixTone(const Tone& tone, SampleBuffer& into, double atSeconds, float left, float right)
{
    const std::size_t frames = into.Frames();
    // An empty buffer would make the wrap below divide by zero, and the pitch sweep divides by
    // startHertz.
    if (frames == 0 || tone.startHertz <= 0.0)
        return;
    const double rate = into.rate;
    const double length = ToneSeconds(tone);
    const auto count = static_cast<std::size_t>(std::ceil(length * rate));
    // A negative start time is moved to frame 0; the tone is shifted, not cut.
    const auto start = static_cast<std::size_t>(std::max(0.0, std::round(atSeconds * rate)));
    Oscillator oscillator(tone.wave, tone.pulseWidth, tone.seed);
    StateVariableFilter filter(tone.filter, tone.resonance);
    double step = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t frame = start + i;
        if (frame >= frames) {
            if (!into.circular)
                return;
            // In a 22050-frame loop, frame 22060 lands on frame 10. A tone longer than the loop
            // overlaps itself.
            frame %= frames;
        }
        const double t = i / rate;
        if (tone.filter != FilterKind::None && i % FilterUpdateFrames == 0)
            filter.SetCutoff(CutoffAt(tone, t, length), rate);
        if (i % PitchUpdateFrames == 0)
            step = PitchAt(tone, t) / rate;
        double value = oscillator.Next(step);
        if (tone.filter != FilterKind::None)
            value = filter.Next(value);
        value *= tone.gain * EnvelopeLevel(tone.envelope, tone.seconds, t);
        float* out = into.samples.data() + frame * into.channels;
        out[0] += static_cast<float>(value) * left;
        if (into.channels > 1)
            out[1] += static_cast<float>(value) * right;
    }
}

void PanGains(double pan, float& left, float& right)
{
    // Maps pan to an angle from 0 to a quarter turn. The squared gains sum to 2 throughout: the
    // middle gives 1 and 1, hard left about 1.414 and 0.
    const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * Pi / 4.0;
    left = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
    right = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
}

double NoteHertz(double midiNote)
{
    return 440.0 * std::exp2((midiNote - 69.0) / 12.0);
}

}  // namespace Media
