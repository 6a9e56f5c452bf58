#pragma once

// The media tool's synthesiser: one tone at a time (an oscillator or noise, a pitch sweep with vibrato, an ADSR
// envelope and a state-variable filter with a cutoff sweep), mixed into a float sample buffer. Effects are made
// of a few tones; the sequencer plays its notes and drums as tones too.
//
// Everything is deterministic: noise comes from a small generator seeded by the tone, so a sound renders to the
// same samples on every run.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Media {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { None, LowPass, BandPass, HighPass };

// Attack rises linearly; decay falls to the sustain level and release to silence along curves that meet their end
// level with zero slope. Attack and release are at least MinEdgeSeconds so that no tone starts or stops with a
// step.
struct Envelope {
    double attack = 0.005;  // seconds
    double decay = 0.1;     // seconds
    double sustain = 0.7;   // level, 0 to 1
    double release = 0.05;  // seconds, after the gate
};

struct Tone {
    Wave wave = Wave::Sine;
    double seconds = 0.2;  // the gate: attack, decay and sustain run this long, then the release
    double startHertz = 440.0;
    double endHertz = 0.0;      // 0: no sweep
    double sweepSeconds = 0.0;  // the pitch moves exponentially from start to end in this time, then stays
    double pulseWidth = 0.5;    // of the square wave, 0 to 1
    double vibratoHertz = 0.0;
    double vibratoStart = 0.0;  // depth in semitones at the start of the gate ...
    double vibratoEnd = 0.0;    // ... and at its end, linear in between
    Envelope envelope;
    FilterKind filter = FilterKind::None;
    double cutoffHertz = 8000.0;
    double cutoffEndHertz = 0.0;  // 0: fixed cutoff; otherwise exponential from cutoffHertz over the whole tone
    double resonance = 0.707;     // the filter's Q; 0.707 is flat, higher rings at the cutoff
    double gain = 1.0;
    std::uint32_t seed = 1;  // of the noise
};

constexpr double MinEdgeSeconds = 0.002;

// Interleaved float samples at one rate. A circular buffer wraps what is mixed past its end round to its start,
// so a loop rendered into it joins its end to its start without a seam.
struct SampleBuffer {
    std::uint32_t rate = 22050;
    std::uint32_t channels = 1;
    bool circular = false;
    std::vector<float> samples;

    SampleBuffer(std::uint32_t rate, std::uint32_t channels, double seconds, bool circular);
    [[nodiscard]] std::size_t Frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// The gate plus the release.
double ToneSeconds(const Tone& tone);

// Adds the tone, starting at atSeconds, into the buffer: channel 0 scaled by left, channel 1 (if any) by right.
// A non-circular buffer drops what falls past its end.
void MixTone(const Tone& tone, SampleBuffer& into, double atSeconds, float left = 1.0f, float right = 1.0f);

// Constant-power gains of a pan position from -1 (left) to 1 (right); both are 1 in the middle.
void PanGains(double pan, float& left, float& right);

// The frequency of a MIDI note number (69 is A4, 440 Hz).
double NoteHertz(double midiNote);

}  // namespace Media
