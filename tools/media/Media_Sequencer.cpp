/*
 * Renders a song written as text patterns into a sample buffer. RenderSong makes one buffer as
 * long as the song's bars and passes it to each pitched and drum part in turn, and the parts mix
 * into it through MixTone. A pitched part goes from text to steps, then from scale degrees to
 * semitones and hertz, while a drum part goes from characters to velocities and then to small
 * synthesised hits. The first malformed part stops the render with a reason in the error string.
 */
#include "tools/media/Media_Sequencer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace Media {

namespace {

constexpr int BeatsPerBar = 4;
constexpr int ScaleSteps = 7;
constexpr int OctaveSemitones = 12;
constexpr double EchoBeats = 0.75;             // a dotted eighth
constexpr double OffBeatVelocity = 0.85;       // notes off the beat are a little softer
constexpr std::uint32_t HitSeedStride = 7919;  // each drum hit gets its own noise

// DegreeSemitones picks the row by the numeric value of Scale, so the rows must stay in the order
// of that enum.
constexpr std::array<std::array<int, ScaleSteps>, 5> ScaleSemitones = {{
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 8, 10},  // natural minor
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 2, 3, 5, 7, 8, 11},  // harmonic minor
    {0, 1, 3, 5, 7, 8, 10},  // phrygian
}};
static_assert(static_cast<std::size_t>(Scale::Phrygian) + 1 == ScaleSemitones.size());

// One step of a pitched part.
struct Step {
    enum Kind { Rest, Hold, Note } kind = Rest;
    int degree = 0;      // 1-based
    int accidental = 0;  // semitones
};

// Semitones above degree 1 of the scale for a 1-based degree of any octave.
int DegreeSemitones(Scale scale, int degree)
{
    // The division rounds down, so degrees below 1 fall in lower octaves. Degree 0 has index -1,
    // octave -1 and within 6, which in major gives 11 - 12 = -1 semitone; degree 8 gives octave 1
    // and 12 semitones.
    const int index = degree - 1;
    const int octave = index >= 0 ? index / ScaleSteps : -((-index + ScaleSteps - 1) / ScaleSteps);
    const int within = index - octave * ScaleSteps;
    return ScaleSemitones[static_cast<std::size_t>(scale)][static_cast<std::size_t>(within)] + octave * OctaveSemitones;
}

// Reads one token: "." rests, "-" holds, and anything else is a degree with at most one sharp or
// flat, so "5#" becomes degree 5, accidental 1. The step is written only on success.
bool ParseStep(const std::string& token, Step& step)
{
    if (token == ".") {
        step = Step{};
        return true;
    }
    if (token == "-") {
        step = Step{Step::Hold, 0, 0};
        return true;
    }
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars takes a minus sign but no plus, so the plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    int degree = 0;
    const auto [end, code] = std::from_chars(first, last, degree);
    if (code != std::errc() || degree < -3 * ScaleSteps || degree > 4 * ScaleSteps)
        return false;
    int accidental = 0;
    if (end != last) {
        if (end + 1 != last || (*end != '#' && *end != 'b'))
            return false;
        accidental = *end == '#' ? 1 : -1;
    }
    step = Step{Step::Note, degree, accidental};
    return true;
}

// Tokens are split at spaces, so a bar line must stand alone to be skipped; "1|" is malformed. Bar
// lines don't affect timing. Null text counts as having no steps and fails.
bool ParseSteps(const char* text, std::vector<Step>& steps, std::string& error)
{
    steps.clear();
    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    std::size_t at = 0;
    while (at < length) {
        while (at < length && text[at] == ' ')
            ++at;
        std::size_t end = at;
        while (end < length && text[end] != ' ')
            ++end;
        const std::string token(text + at, end - at);
        at = end;
        if (token.empty() || token == "|")
            continue;
        Step step;
        if (!ParseStep(token, step)) {
            error = "malformed step \"" + token + "\" in \"" + text + "\"";
            return false;
        }
        steps.push_back(step);
    }
    if (steps.empty()) {
        error = "a part without steps";
        return false;
    }
    return true;
}

// Drum characters to velocities (0: no hit), and whether the hat opens.
bool ParseDrumSteps(const char* text, std::vector<double>& velocities, std::vector<bool>& open, std::string& error)
{
    velocities.clear();
    open.clear();
    // Each character is a step of its own here, with no spaces needed between steps, unlike in
    // ParseSteps.
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        if (*c == ' ' || *c == '|')
            continue;
        if (*c != 'x' && *c != 'o' && *c != 'O' && *c != '.') {
            error = std::string("malformed drum step '") + *c + "' in \"" + text + "\"";
            return false;
        }
        velocities.push_back(*c == '.' ? 0.0 : (*c == 'o' ? 0.5 : 1.0));
        open.push_back(*c == 'O');
    }
    if (velocities.empty()) {
        error = "a drum part without steps";
        return false;
    }
    return true;
}

// The length of one bar and the number of bars, shared by all parts so that they line up. At tempo
// 120 a bar lasts 4 * 60 / 120 = 2 seconds.
struct Timing {
    double barSeconds;
    int bars;
};

// The note on its own, or as two voices detuned apart and panned to either side.
void MixVoice(const PitchedPart& part, Tone tone, double hertz, double pan, SampleBuffer& out, double at, double gain)
{
    // Starts from the part's own gain, not the copy's, so the caller can reuse one tone for a note
    // and its echoes.
    tone.gain = part.tone.gain * gain;
    const int voices = part.detune != 0.0 ? 2 : 1;
    for (int voice = 0; voice < voices; ++voice) {
        const double side = voice == 0 ? -1.0 : 1.0;
        // Detune is in cents, 1200 to the octave. One voice goes down and the other up by the same
        // amount, which keeps the pair centred on the written pitch.
        tone.startHertz = voices == 1 ? hertz : hertz * std::exp2(side * part.detune / 1200.0);
        float left = 1.0f, right = 1.0f;
        // A detuned pair sits at least 0.5 out on both sides, so only the size of the pan counts
        // for it, not its sign.
        PanGains(voices == 1 ? pan : side * std::max(std::fabs(pan), 0.5), left, right);
        MixTone(tone, out, at, left, right);
    }
}

// The chords are parsed for every pitched part, even one that doesn't follow them, so a song with
// pitched parts needs a valid chord line.
bool RenderPitched(const Song& song, const PitchedPart& part, const Timing& timing, SampleBuffer& out,
                   std::string& error)
{
    std::vector<Step> written;
    std::vector<Step> chords;
    if (!ParseSteps(part.steps, written, error) || !ParseSteps(song.chords, chords, error))
        return false;
    if (part.stepsPerBar <= 0) {
        error = "a part without steps per bar";
        return false;
    }
    for (const Step& chord : chords) {
        if (chord.kind != Step::Note) {
            error = std::string("a chord that is no degree in \"") + song.chords + "\"";
            return false;
        }
    }
    const int total = part.stepsPerBar * timing.bars;
    // The written pattern repeats, or is cut, to fill the whole song. Eight steps at 8 per bar
    // over 4 bars play four times.
    std::vector<Step> steps(static_cast<std::size_t>(total));
    for (std::size_t at = 0; at < steps.size(); ++at)
        steps[at] = written[at % written.size()];
    const double stepSeconds = timing.barSeconds / part.stepsPerBar;
    const double echoSeconds = EchoBeats * timing.barSeconds / BeatsPerBar;
    // With 16 steps per bar, every fourth step is on the beat. The minimum of 1 keeps the modulo
    // below from dividing by zero when a bar has fewer than 4 steps.
    const int beatSteps = std::max(part.stepsPerBar / BeatsPerBar, 1);
    for (int at = 0; at < total; ++at) {
        const Step& step = steps[static_cast<std::size_t>(at)];
        if (step.kind != Step::Note)
            continue;
        int length = 1;  // holds wrap round the end of the loop
        // A note at step 6 of 8, with holds at 7 and 0, lasts 3 steps. The bound on length stops
        // the search when a lone note is held all the way round.
        while (length < total && steps[static_cast<std::size_t>((at + length) % total)].kind == Step::Hold)
            ++length;
        int degree = step.degree;
        if (part.followsChords)
            degree += chords[static_cast<std::size_t>(at / part.stepsPerBar) % chords.size()].degree - 1;
        const double hertz = NoteHertz(part.baseNote + DegreeSemitones(song.scale, degree) + step.accidental);
        Tone tone = part.tone;
        tone.seconds = length * stepSeconds * part.legato;
        const double gain = part.gain * (at % beatSteps == 0 ? 1.0 : OffBeatVelocity);
        const double when = at * stepSeconds;
        MixVoice(part, tone, hertz, part.pan, out, when, gain);
        // Two echoes follow, the first on the opposite side and the second back on the note's own.
        // With echo at 0.5 they have 0.5 and 0.25 of its gain.
        if (part.echo > 0.0) {
            MixVoice(part, tone, hertz, -part.pan, out, when + echoSeconds, gain * part.echo);
            MixVoice(part, tone, hertz, part.pan, out, when + 2.0 * echoSeconds, gain * part.echo * part.echo);
        }
    }
    return true;
}

// The drum kit: a pitch-dropping sine kick with a click, a noise snare over a tuned body, and high-passed noise hats.
void MixHit(Drum drum, bool open, double velocity, std::uint32_t seed, SampleBuffer& out, double at, float left,
            float right)
{
    Tone tone;
    tone.seed = seed;
    tone.envelope = Envelope{0.001, 0.1, 0.0, 0.02};
    switch (drum) {
    case Drum::Kick: {
        tone.wave = Wave::Sine;
        tone.startHertz = 160.0;
        tone.endHertz = 48.0;
        tone.sweepSeconds = 0.09;
        tone.seconds = 0.32;
        tone.envelope = Envelope{0.002, 0.32, 0.0, 0.03};
        tone.gain = velocity;
        MixTone(tone, out, at, left, right);
        Tone click;
        click.wave = Wave::Noise;
        click.seed = seed;
        click.filter = FilterKind::LowPass;
        click.cutoffHertz = 4000.0;
        click.seconds = 0.01;
        click.envelope = Envelope{0.002, 0.01, 0.0, 0.005};
        click.gain = 0.35 * velocity;
        MixTone(click, out, at, left, right);
        return;
    }
    case Drum::Snare: {
        tone.wave = Wave::Noise;
        tone.filter = FilterKind::HighPass;
        tone.cutoffHertz = 1200.0;
        tone.seconds = 0.17;
        tone.envelope = Envelope{0.002, 0.17, 0.0, 0.03};
        tone.gain = 0.8 * velocity;
        MixTone(tone, out, at, left, right);
        Tone body;
        body.wave = Wave::Triangle;
        body.startHertz = 200.0;
        body.endHertz = 165.0;
        body.sweepSeconds = 0.05;
        body.seconds = 0.09;
        body.envelope = Envelope{0.002, 0.09, 0.0, 0.02};
        body.gain = 0.6 * velocity;
        MixTone(body, out, at, left, right);
        return;
    }
    case Drum::Hat:
        tone.wave = Wave::Noise;
        tone.filter = FilterKind::HighPass;
        tone.cutoffHertz = 7000.0;
        tone.seconds = open ? 0.22 : 0.045;
        // Reuses tone.seconds, so the length must be set first.
        tone.envelope = Envelope{0.002, tone.seconds, 0.0, 0.02};
        tone.gain = 0.6 * velocity;
        MixTone(tone, out, at, left, right);
        return;
    }
}

bool RenderDrums(const Song& song, const DrumPart& part, const Timing& timing, SampleBuffer& out, std::string& error)
{
    std::vector<double> steps, fill;
    std::vector<bool> stepsOpen, fillOpen;
    if (!ParseDrumSteps(part.steps, steps, stepsOpen, error))
        return false;
    // A null fill means the part has none, but a fill that is given must hold at least one step.
    if (part.fill != nullptr && !ParseDrumSteps(part.fill, fill, fillOpen, error))
        return false;
    float left = 1.0f, right = 1.0f;
    PanGains(part.pan, left, right);
    // Counts sounding hits across all bars, so a repeated pattern gets a new seed for each hit
    // while every render gives the same result.
    std::uint32_t hit = 0;
    for (int bar = 0; bar < timing.bars; ++bar) {
        // With fillEvery at 4, the fill replaces bars 4, 8 and so on. The test above 0 also guards
        // the modulo.
        const bool fillBar = part.fill != nullptr && song.fillEvery > 0 && (bar + 1) % song.fillEvery == 0;
        const std::vector<double>& velocities = fillBar ? fill : steps;
        const std::vector<bool>& open = fillBar ? fillOpen : stepsOpen;
        // A drum pattern always spans exactly one bar, however many steps it has, so the fill may
        // be divided differently from the main pattern.
        const double stepSeconds = timing.barSeconds / velocities.size();
        for (std::size_t at = 0; at < velocities.size(); ++at) {
            if (velocities[at] <= 0.0)
                continue;
            ++hit;
            MixHit(part.drum, open[at], velocities[at] * part.gain, hit * HitSeedStride, out,
                   bar * timing.barSeconds + at * stepSeconds, left, right);
        }
    }
    return true;
}

}  // namespace

// Eight bars at tempo 120 last 8 * 4 * 60 / 120 = 16 seconds.
double SongSeconds(const Song& song)
{
    return song.tempo > 0.0 ? song.bars * BeatsPerBar * 60.0 / song.tempo : 0.0;
}

bool RenderSong(const Song& song, std::uint32_t rate, std::uint32_t channels, SampleBuffer& out, std::string& error)
{
    if (song.tempo <= 0.0 || song.bars <= 0) {
        error = "a song without tempo or bars";
        return false;
    }
    // Parts mix into a local buffer that is moved out only at the end, so a failure leaves the
    // caller's buffer untouched.
    SampleBuffer loop(rate, channels, SongSeconds(song), true);
    const Timing timing{BeatsPerBar * 60.0 / song.tempo, song.bars};
    for (const PitchedPart& part : song.parts) {
        if (!RenderPitched(song, part, timing, loop, error))
            return false;
    }
    for (const DrumPart& part : song.drums) {
        if (!RenderDrums(song, part, timing, loop, error))
            return false;
    }
    out = std::move(loop);
    return true;
}

}  // namespace Media
