/*
 * Builds each sound from a few short tones and mixes them into the caller's buffer at chosen start
 * times. The helpers at the top take a tone by value and return a changed copy, so calls nest:
 * Voice makes the tone, and Swept, Vibrato, Filtered and Seeded each set further fields on it.
 * Whoosh and WallWithdraw fit their timing to the buffer's length, while the other recipes use
 * fixed times.
 */
#include "tools/media/Media_Effects.h"

#include <array>

namespace Media::Effects {

namespace {

// The seconds are the gate, the time before the release begins; fields not set here keep Tone's
// defaults.
Tone Voice(Wave wave, double hertz, double seconds, Envelope envelope, double gain = 1.0)
{
    Tone tone;
    tone.wave = wave;
    tone.startHertz = hertz;
    tone.seconds = seconds;
    tone.envelope = envelope;
    tone.gain = gain;
    return tone;
}

Tone Filtered(Tone tone, FilterKind kind, double cutoff, double cutoffEnd = 0.0, double resonance = 0.707)
{
    // Overwrites all four filter settings, so of two nested calls only the outer one counts.
    tone.filter = kind;
    tone.cutoffHertz = cutoff;
    tone.cutoffEndHertz = cutoffEnd;
    tone.resonance = resonance;
    return tone;
}

Tone Swept(Tone tone, double endHertz, double sweepSeconds)
{
    tone.endHertz = endHertz;
    tone.sweepSeconds = sweepSeconds;
    return tone;
}

Tone Vibrato(Tone tone, double hertz, double startSemitones, double endSemitones)
{
    tone.vibratoHertz = hertz;
    tone.vibratoStart = startSemitones;
    tone.vibratoEnd = endSemitones;
    return tone;
}

Tone Seeded(Tone tone, std::uint32_t seed)
{
    tone.seed = seed;
    return tone;
}

// A percussive envelope: a fast attack and a fall to silence over decay seconds.
Envelope Strike(double decay, double attack = 0.002)
{
    return Envelope{attack, decay, 0.0, 0.02};
}

// Rises over attack seconds, holds, and falls over release seconds after the gate.
Envelope Swell(double attack, double release)
{
    return Envelope{attack, 0.05, 1.0, release};
}

double Seconds(const SampleBuffer& out)
{
    // A rate of 0 gives 0 instead of a division by zero; 22050 frames at 44100 give 0.5.
    return out.rate == 0 ? 0.0 : static_cast<double>(out.Frames()) / out.rate;
}

struct WhooshShape {
    double fromHertz, toHertz;  // the band's centre sweeps between these
    double resonance;
    double rise;       // share of the sound spent swelling
    double tailHertz;  // a soft pipe tone under the air (0: none)
};

// Odd variants sweep upwards and even ones downwards; only the last two have a pipe tone.
constexpr std::array<WhooshShape, 6> WhooshShapes = {{
    {450.0, 2600.0, 1.4, 0.45, 0.0},
    {2800.0, 520.0, 1.6, 0.35, 0.0},
    {650.0, 3600.0, 2.2, 0.55, 0.0},
    {3200.0, 700.0, 2.6, 0.4, 0.0},
    {520.0, 2100.0, 1.8, 0.5, 310.0},
    {1900.0, 380.0, 1.2, 0.3, 140.0},
}};

}  // namespace

void Whoosh(SampleBuffer& out, int variant)
{
    // Variants count from 1 and wrap: 1 picks row 0, 6 picks row 5, and 7 picks row 0 again.
    const WhooshShape& shape = WhooshShapes[static_cast<std::size_t>((variant - 1 + 6) % 6)];
    const double seconds = Seconds(out);
    // The gate equals the attack, so the air fades as soon as it has swelled. In a 1 second buffer
    // variant 1 rises for 0.45 and falls for 0.54, ending 0.01 early. For the fall to stay
    // positive in every variant, the buffer must be longer than about 0.022 seconds.
    const double rise = seconds * shape.rise;
    const double fall = seconds - rise - 0.01;
    const auto seed = static_cast<std::uint32_t>(variant) * 101u;
    const Tone air = Seeded(Filtered(Voice(Wave::Noise, 1.0, rise, Swell(rise, fall)), FilterKind::BandPass,
                                     shape.fromHertz, shape.toHertz, shape.resonance),
                            seed);
    MixTone(air, out, 0.0);
    const Tone body = Seeded(Filtered(Voice(Wave::Noise, 1.0, rise, Swell(rise, fall), 0.35), FilterKind::LowPass,
                                      shape.fromHertz * 0.5, shape.toHertz * 0.5),
                             seed + 1);
    MixTone(body, out, 0.0);
    if (shape.tailHertz > 0.0) {
        // The pipe moves by the same ratio as the band: in variant 5 it ends at 310 * 2100 / 520,
        // near 1252 Hz.
        const Tone pipe = Swept(Voice(Wave::Sine, shape.tailHertz, rise, Swell(rise, fall), 0.12),
                                shape.tailHertz * shape.toHertz / shape.fromHertz, seconds);
        MixTone(pipe, out, 0.0);
    }
}

void Boing(SampleBuffer& out)
{
    const Tone spring = Filtered(
        Vibrato(Swept(Voice(Wave::Triangle, 170.0, 0.3, Envelope{0.003, 0.4, 0.0, 0.12}), 420.0, 0.1), 15.0, 1.6, 0.0),
        FilterKind::LowPass, 2400.0, 0.0, 1.8);
    MixTone(spring, out, 0.0);
    const Tone ring =
        Vibrato(Swept(Voice(Wave::Sine, 340.0, 0.25, Envelope{0.003, 0.3, 0.0, 0.1}, 0.3), 840.0, 0.1), 15.0, 1.6, 0.0);
    MixTone(ring, out, 0.0);
}

void PuddingBoing(SampleBuffer& out)
{
    const Tone wobble =
        Vibrato(Swept(Voice(Wave::Sine, 105.0, 0.38, Envelope{0.004, 0.45, 0.0, 0.15}), 250.0, 0.18), 8.5, 3.0, 0.2);
    MixTone(wobble, out, 0.0);
    // Twice the wobble's frequencies with the same sweep time and vibrato, so both layers bend
    // together an octave apart.
    const Tone squish =
        Filtered(Vibrato(Swept(Voice(Wave::Square, 210.0, 0.3, Envelope{0.006, 0.35, 0.0, 0.1}, 0.25), 500.0, 0.18),
                         8.5, 3.0, 0.2),
                 FilterKind::LowPass, 1800.0, 260.0, 2.5);
    MixTone(squish, out, 0.0);
}

void PlayerDeath(SampleBuffer& out)
{
    Tone fall = Filtered(
        Vibrato(Swept(Voice(Wave::Square, 880.0, 0.55, Envelope{0.003, 0.2, 0.8, 0.15}), 110.0, 0.6), 11.0, 0.9, 0.4),
        FilterKind::LowPass, 3200.0, 500.0, 1.2);
    fall.pulseWidth = 0.3;
    MixTone(fall, out, 0.0);
    // Stays an octave below the fall, 440 to 55 Hz against 880 to 110, because both sweeps last
    // 0.6 seconds.
    const Tone echo = Swept(Voice(Wave::Triangle, 440.0, 0.55, Envelope{0.003, 0.2, 0.8, 0.15}, 0.35), 55.0, 0.6);
    MixTone(echo, out, 0.0);
    const Tone thud = Swept(Voice(Wave::Sine, 120.0, 0.1, Strike(0.18), 0.8), 40.0, 0.12);
    // The thud lands after the fall's gate at 0.55 but within its 0.15 second release, so no gap
    // opens between them.
    MixTone(thud, out, 0.62);
}

void ChocoDoorOpening(SampleBuffer& out)
{
    const Tone slide =
        Seeded(Filtered(Voice(Wave::Noise, 1.0, 0.65, Swell(0.08, 0.2)), FilterKind::LowPass, 500.0, 1500.0, 1.1), 31);
    MixTone(slide, out, 0.0);
    // Creak: a low buzz through a narrow band, its rate wandering.
    const Tone creak =
        Filtered(Vibrato(Swept(Voice(Wave::Saw, 52.0, 0.6, Swell(0.05, 0.15), 0.7), 74.0, 0.6), 3.0, 1.5, 0.5),
                 FilterKind::BandPass, 950.0, 1250.0, 3.5);
    MixTone(creak, out, 0.05);
    // Clunk and knock share the start 0.78, so they sound as one impact while the slide, whose
    // gate ends at 0.65, is still fading.
    const Tone clunk = Swept(Voice(Wave::Sine, 95.0, 0.08, Strike(0.16), 0.9), 48.0, 0.1);
    MixTone(clunk, out, 0.78);
    const Tone knock =
        Seeded(Filtered(Voice(Wave::Noise, 1.0, 0.02, Strike(0.05), 0.5), FilterKind::LowPass, 1400.0), 37);
    MixTone(knock, out, 0.78);
}

void Switch(SampleBuffer& out)
{
    // The second click comes 75 milliseconds later and lower. Its thunk follows the same table at
    // a fifth of the pitch, 300 and then 190 Hz.
    const double at[2] = {0.0, 0.075};
    const double pitch[2] = {1500.0, 950.0};
    for (int i = 0; i < 2; ++i) {
        const Tone tick = Seeded(
            Filtered(Voice(Wave::Noise, 1.0, 0.008, Strike(0.02, 0.001), 0.5), FilterKind::HighPass, 2500.0), 41u + i);
        MixTone(tick, out, at[i]);
        const Tone clack =
            Filtered(Voice(Wave::Square, pitch[i], 0.02, Strike(0.05), 0.5), FilterKind::LowPass, 2200.0);
        MixTone(clack, out, at[i]);
        const Tone thunk = Swept(Voice(Wave::Sine, pitch[i] * 0.2, 0.02, Strike(0.06), 0.8), pitch[i] * 0.14, 0.05);
        MixTone(thunk, out, at[i]);
    }
}

void Switch2(SampleBuffer& out)
{
    const double at[2] = {0.0, 0.07};
    // The second blip is one and a half times the first, a musical fifth higher.
    const double pitch[2] = {660.0, 990.0};
    for (int i = 0; i < 2; ++i) {
        const Tone blip = Filtered(Voice(Wave::Square, pitch[i], 0.05, Envelope{0.003, 0.04, 0.6, 0.05}, 0.7),
                                   FilterKind::LowPass, 2600.0);
        MixTone(blip, out, at[i]);
        const Tone shine = Voice(Wave::Sine, pitch[i] * 2.0, 0.05, Envelope{0.003, 0.04, 0.4, 0.06}, 0.25);
        MixTone(shine, out, at[i]);
    }
}

void WallWithdraw(SampleBuffer& out)
{
    const double seconds = Seconds(out);
    constexpr double Rise = 0.15;
    constexpr double Fall = 0.45;
    // The gate is what the release leaves over: a 2 second buffer gives 1.54. The buffer must be
    // longer than 0.46 seconds for the gate to be positive.
    const double gate = seconds - Fall - 0.01;
    const Tone grind =
        Seeded(Filtered(Voice(Wave::Noise, 1.0, gate, Swell(Rise, Fall)), FilterKind::LowPass, 350.0, 900.0, 1.3), 51);
    MixTone(grind, out, 0.0);
    const Tone hum =
        Filtered(Vibrato(Swept(Voice(Wave::Saw, 48.0, gate, Swell(Rise, Fall), 0.45), 38.0, seconds), 6.0, 0.4, 0.4),
                 FilterKind::LowPass, 420.0);
    MixTone(hum, out, 0.0);
    // Grit: small scrapes every tenth of a second while the wall moves.
    std::uint32_t seed = 53;
    // The margin of 0.12 keeps the last scrape clear of the gate's end: with a gate of 1.54 they
    // start from 0.1 to 1.4.
    for (double at = 0.1; at + 0.12 < gate; at += 0.1) {
        // The product wraps at 32 bits and the shift keeps its top four bits, 0 to 15, so the
        // pitch lies between 1200 and 1700 Hz and is the same on every run. Seed 53 gives 12,
        // hence 1600 Hz.
        const double hertz = 1200.0 + 500.0 * ((seed * 2654435761u) >> 28) / 15.0;
        const Tone scrape = Seeded(
            Filtered(Voice(Wave::Noise, 1.0, 0.02, Strike(0.06), 0.35), FilterKind::BandPass, hertz, 0.0, 2.0), seed++);
        MixTone(scrape, out, at);
    }
}

void WallDrop(SampleBuffer& out)
{
    const Tone boom = Swept(Voice(Wave::Sine, 115.0, 0.1, Strike(0.6)), 34.0, 0.28);
    MixTone(boom, out, 0.0);
    const Tone crash =
        Seeded(Filtered(Voice(Wave::Noise, 1.0, 0.05, Strike(0.4), 0.7), FilterKind::LowPass, 900.0, 140.0), 61);
    MixTone(crash, out, 0.0);
    // Mixed in 0.03 seconds after the boom and crash, which start together.
    const Tone rattle =
        Seeded(Filtered(Voice(Wave::Noise, 1.0, 0.02, Strike(0.08), 0.25), FilterKind::BandPass, 2500.0, 0.0, 1.5), 67);
    MixTone(rattle, out, 0.03);
}

void PickupKey(SampleBuffer& out)
{
    constexpr double Notes[] = {76.0, 80.0, 83.0, 88.0};  // E major, rising to the octave
    for (int i = 0; i < 4; ++i) {
        const double hertz = NoteHertz(Notes[i]);
        // The last note is held longest. Starts are 0.06 apart and releases last 0.15, so the
        // notes ring into each other.
        const double hold = i == 3 ? 0.18 : 0.05;
        MixTone(Voice(Wave::Triangle, hertz, hold, Envelope{0.002, 0.25, 0.3, 0.15}), out, i * 0.06);
        MixTone(Vibrato(Voice(Wave::Sine, hertz * 2.0, hold, Envelope{0.002, 0.2, 0.2, 0.15}, 0.3), 9.0, 0.0, 0.3), out,
                i * 0.06);
    }
}

void CheckpointReach(SampleBuffer& out)
{
    constexpr double Notes[] = {72.0, 76.0, 79.0};  // C E G, then the high C held
    for (int i = 0; i < 3; ++i) {
        Tone note = Filtered(Voice(Wave::Square, NoteHertz(Notes[i]), 0.07, Envelope{0.003, 0.08, 0.6, 0.04}, 0.6),
                             FilterKind::LowPass, 3500.0);
        note.pulseWidth = 0.25;
        MixTone(note, out, i * 0.09);
    }
    Tone held = Filtered(
        Vibrato(Voice(Wave::Square, NoteHertz(84.0), 0.38, Envelope{0.004, 0.12, 0.7, 0.2}, 0.6), 6.0, 0.0, 0.35),
        FilterKind::LowPass, 3500.0);
    held.pulseWidth = 0.25;
    // 0.27 is the next step of 0.09 after the three short notes, so the held chord keeps the beat.
    MixTone(held, out, 0.27);
    MixTone(Voice(Wave::Triangle, NoteHertz(76.0), 0.38, Envelope{0.004, 0.12, 0.7, 0.2}, 0.45), out, 0.27);
}

void PuddingMunching(SampleBuffer& out)
{
    // The gaps of 0.17, 0.16 and 0.19 and the changing pitches keep the four bites from sounding
    // alike.
    constexpr double At[] = {0.0, 0.17, 0.33, 0.52};
    constexpr double Pitch[] = {190.0, 170.0, 200.0, 160.0};
    for (int i = 0; i < 4; ++i) {
        const Tone chomp = Seeded(
            Filtered(Voice(Wave::Noise, 1.0, 0.05, Strike(0.09, 0.004)), FilterKind::LowPass, 1300.0, 350.0, 1.6),
            71u + i);
        MixTone(chomp, out, At[i]);
        const Tone squish = Swept(Voice(Wave::Sine, Pitch[i], 0.04, Strike(0.08, 0.004), 0.6), Pitch[i] * 0.5, 0.08);
        MixTone(squish, out, At[i] + 0.01);
    }
}

void Shoot(SampleBuffer& out)
{
    const Tone pew = Filtered(Swept(Voice(Wave::Square, 1400.0, 0.12, Strike(0.2)), 240.0, 0.15), FilterKind::LowPass,
                              5000.0, 1000.0);
    MixTone(pew, out, 0.0);
    const Tone puff =
        Seeded(Filtered(Voice(Wave::Noise, 1.0, 0.01, Strike(0.04), 0.4), FilterKind::HighPass, 3000.0), 81);
    MixTone(puff, out, 0.0);
}

void Click(SampleBuffer& out)
{
    // The sine gives the click its pitch, the high-passed noise its edge.
    MixTone(Voice(Wave::Sine, 1800.0, 0.004, Strike(0.022)), out, 0.0);
    const Tone tick =
        Seeded(Filtered(Voice(Wave::Noise, 1.0, 0.002, Strike(0.008), 0.4), FilterKind::HighPass, 4000.0), 91);
    MixTone(tick, out, 0.0);
}

}  // namespace Media::Effects
