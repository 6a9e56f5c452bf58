/*
 * Composes the game's looping songs as plain data; no sound is made here. Small helpers build the
 * instruments, and each song function puts them into parts with their step strings, then adds the
 * drums and returns a new Song, so no state is shared between songs. Parts and drums are filled by
 * position, so the order of the fields in Media_Sequencer.h matters: a field inserted there would
 * shift the numbers here. The step strings are literals, so the pointers kept in the parts stay
 * valid.
 */
#include "tools/media/Media_Songs.h"

// Steps are written one bar a group; a part shorter than the song repeats. MIDI base notes: 60 is middle C.

namespace Media::Songs {

namespace {

Tone Instrument(Wave wave, Envelope envelope, double cutoff = 0.0, double resonance = 0.707)
{
    Tone tone;
    tone.wave = wave;
    tone.envelope = envelope;
    // A cutoff of 0 leaves the filter fields at the defaults of Tone, and the resonance is then
    // ignored.
    if (cutoff > 0.0) {
        tone.filter = FilterKind::LowPass;
        tone.cutoffHertz = cutoff;
        tone.resonance = resonance;
    }
    return tone;
}

// Works on its own copy of the tone, so it can wrap an Instrument call directly.
Tone WithVibrato(Tone tone, double hertz, double start, double end)
{
    tone.vibratoHertz = hertz;
    tone.vibratoStart = start;
    tone.vibratoEnd = end;
    return tone;
}

// The pulse width is the share of each period spent on one side of the wave: 0.5 is the even
// square, while 0.25 gives a thinner, more nasal lead.
Tone SquareLead(double pulseWidth)
{
    Tone tone = WithVibrato(Instrument(Wave::Square, Envelope{0.005, 0.2, 0.55, 0.09}, 3800.0), 5.5, 0.0, 0.25);
    tone.pulseWidth = pulseWidth;
    return tone;
}

Tone FluteLead()
{
    return WithVibrato(Instrument(Wave::Triangle, Envelope{0.03, 0.2, 0.8, 0.15}), 5.0, 0.05, 0.3);
}

Tone SawLead()
{
    return WithVibrato(Instrument(Wave::Saw, Envelope{0.008, 0.25, 0.6, 0.1}, 2400.0, 1.1), 5.5, 0.0, 0.2);
}

// A short plucked note whose brightness closes as it fades.
Tone Pluck()
{
    Tone tone = Instrument(Wave::Square, Envelope{0.002, 0.18, 0.0, 0.05}, 2800.0);
    // From 2800 down to 700 hertz is a quarter of the cutoff, two octaves lower.
    tone.cutoffEndHertz = 700.0;
    return tone;
}

Tone Bell()
{
    return Instrument(Wave::Sine, Envelope{0.002, 0.6, 0.0, 0.25});
}

Tone RoundBass()
{
    return Instrument(Wave::Triangle, Envelope{0.004, 0.25, 0.6, 0.05});
}

Tone SawBass()
{
    return Instrument(Wave::Saw, Envelope{0.004, 0.2, 0.5, 0.05}, 650.0, 1.4);
}

Tone Pad()
{
    return Instrument(Wave::Saw, Envelope{0.35, 0.6, 0.8, 0.7}, 1300.0);
}

// The sustained chord of each bar, one part a chord tone.
void AddPad(Song& song, int baseNote, double gain)
{
    // Each string fills one bar of 8 eighths and repeats in every bar with that bar's chord. The
    // gate holds 0.92 of the 8 steps, about 7.4 eighths, which leaves a short gap before the next
    // chord. The last three numbers are the pan, no echo, and a second voice 7 cents away on the
    // opposite side. The gain applies to each of the three parts, not to the chord as a whole.
    for (const char* tone : {"1 - - - - - - -", "3 - - - - - - -", "5 - - - - - - -"})
        song.parts.push_back(PitchedPart{tone, 8, baseNote, true, Pad(), 0.92, gain, 0.6, 0.0, 7.0});
}

}  // namespace

// C major, bright and sweet, with a music-box arpeggio.
Song Title()
{
    Song song{112.0, 12, Scale::Major, "1 6 4 5 | 1 6 2 5 | 4 3 2 5", 4, {}, {}};
    // Twelve groups of 8 eighths make the 96 steps of the loop. The bar marks are skipped and
    // realign nothing, so a step too many or too few would push all later bars off their chords.
    song.parts.push_back(PitchedPart{"5 - 3 - 1 - 3 5 | 6 - 8 - 6 5 3 - | 4 - 6 - 8 - 6 4 | 5 - - 4 3 - 2 - | "
                                     "5 - 3 - 1 - 3 5 | 6 - 8 - 9 8 6 - | 8 - 6 - 4 - 2 4 | 5 - - - - - . . | "
                                     "6 - 6 8 6 - 4 - | 5 - 5 7 5 - 3 - | 4 - 4 6 4 - 2 - | 2 3 4 5 7 - 5 -",
                                     8, 72, false, SquareLead(0.5), 0.85, 0.34, 0.15, 0.3});
    song.parts.push_back(PitchedPart{"1 - - 5 8 - 5 -", 8, 48, true, RoundBass(), 0.9, 0.5, 0.0});
    // Sixteen sixteenths fill one bar, and the degrees count from the chord: under chord 6 in bar
    // 2 the first note is A, 9 semitones above the base, 93.
    song.parts.push_back(PitchedPart{"1 3 5 8 5 3 1 3 5 8 5 3 1 3 5 3", 16, 84, true, Bell(), 0.5, 0.09, -0.35, 0.0});
    AddPad(song, 60, 0.05);
    // With a fill every 4 bars, bars 4, 8 and 12 gain a kick and two soft snares. The hat has no
    // fill and plays the same bar throughout.
    song.drums = {{Drum::Kick, "x.......x.......", "x.......x...x...", 0.6, 0.0},
                  {Drum::Snare, "....x.......x...", "....x.......x.oo", 0.28, 0.0},
                  {Drum::Hat, "x.o.x.o.x.o.x.o.", nullptr, 0.13, 0.25}};
    return song;
}

// G major, bouncy, an octave-jumping bass under a pulse lead.
Song FirstLevel()
{
    // Twelve bars of 4 quarters at 132 a minute last about 21.8 seconds. The chord string names
    // all 12 bars; a shorter one would start again from its first chord.
    Song song{132.0, 12, Scale::Major, "1 1 4 5 | 1 1 4 5 | 6 4 2 5", 4, {}, {}};
    song.parts.push_back(PitchedPart{"1 . 3 5 8 . 5 3 | 4 . 3 . 2 . 1 . | 4 . 6 8 6 . 4 . | 5 - 7 - 9 - 5 - | "
                                     "1 . 3 5 8 . 5 3 | 4 . 3 . 2 . 3 . | 4 . 6 8 11 - 10 - | 9 - - - 7 - 5 - | "
                                     "6 - 5 - 6 - 8 - | 8 - 6 - 4 - 6 - | 2 - 4 - 6 - 4 - | 5 - - - 7 . 9 .",
                                     8, 67, false, SquareLead(0.25), 0.8, 0.34, 0.15, 0.28});
    song.parts.push_back(PitchedPart{"1 . 8 . 5 . 8 .", 8, 43, true, SawBass(), 0.7, 0.55, 0.0});
    // The notes sit on the second eighth of each beat, between the bass notes, which fall on the
    // first.
    song.parts.push_back(PitchedPart{". 5 . 3 . 5 . 3", 8, 67, true, Pluck(), 0.6, 0.12, -0.4, 0.0});
    // The snare's fill ends in four sixteenths in a row, which lead into the next group of bars
    // and, from bar 12, back to the start of the loop.
    song.drums = {{Drum::Kick, "x...x...x...x...", "x...x...x...x.x.", 0.6, 0.0},
                  {Drum::Snare, "....x.......x...", "....x...x.x.xxxx", 0.3, 0.0},
                  {Drum::Hat, "..x...x...x...x.", "..x...x...x.x.x.", 0.16, 0.25}};
    return song;
}

// D dorian, funky: syncopated bass in sixteenths.
Song SecondLevel()
{
    Song song{118.0, 12, Scale::Dorian, "1 4 1 4 | 1 4 3 7 | 3 4 7 5", 4, {}, {}};
    // This lead counts from the key, not the chord. In bar 2, "-1" is a note two scale steps below
    // 1, because 0 lies between them; a lone "-" would hold the note before it.
    song.parts.push_back(PitchedPart{"1 . . 3 . 5 4 3 | 4 . 3 1 . . -1 1 | 1 . . 3 . 5 7 8 | 7 - 6 - 4 - . . | "
                                     "5 . 5 4 5 . 8 . | 7 . 6 . 4 . 3 . | 3 - 5 - 7 - 5 3 | 7 - 6 - 5 - . . | "
                                     "3 . 5 . 7 . 8 7 | 6 . 4 . 6 . 8 . | 7 - - - 5 - 4 - | 5 - - - 3 . 2 .",
                                     8, 74, false, SawLead(), 0.75, 0.3, 0.2, 0.3});
    // The notes start on steps 0, 3, 6, 9, 12 and 14: four gaps of three sixteenths, then two of
    // two, which fill the 16 and bring the figure back to the beat at each bar.
    song.parts.push_back(PitchedPart{"1 . . 1 . . 8 . . 1 . . 5 . 7 .", 16, 38, true, SawBass(), 0.8, 0.6, 0.0});
    AddPad(song, 62, 0.05);
    // The hat's last sixteenth is an open one; the capital letter matters, as a small "o" is a
    // soft hit.
    song.drums = {{Drum::Kick, "x..x..x...x..x..", "x..x..x...x.x.x.", 0.6, 0.0},
                  {Drum::Snare, "....x.......x..o", "....x.......x.xx", 0.3, 0.0},
                  {Drum::Hat, "x.xox.xox.xox.xO", nullptr, 0.14, 0.25}};
    return song;
}

// A minor, driving, with a climbing second half.
Song ThirdLevel()
{
    Song song{140.0, 16, Scale::Minor, "1 6 3 7 | 1 6 3 7 | 4 5 1 6 | 4 7 5 5", 4, {}, {}};
    // Sixteen groups of 8 eighths match the 16 chords. The line peaks on degree 13 in bar 12: an
    // octave and a sixth of the minor scale, 20 semitones above the base, so note 89.
    song.parts.push_back(PitchedPart{"5 . 5 . 8 - 7 5 | 6 - 5 - 3 - 1 - | 3 . 3 5 7 - 5 3 | 2 - - - 7 - 5 - | "
                                     "5 . 5 . 8 - 9 10 | 8 - 6 - 8 - 10 - | 10 - 9 - 8 - 7 - | 9 - - - . . 5 7 | "
                                     "8 - 6 - 4 - 6 - | 7 - 5 - 7 - 9 - | 8 - 10 - 12 - 10 - | 13 - - - 10 - 8 - | "
                                     "11 - 10 - 8 - 6 - | 7 - 9 - 11 - 9 - | 9 - - - 7 - 5 - | 2 - 3 - 5 - 7 -",
                                     8, 69, false, SawLead(), 0.8, 0.28, 0.15, 0.25});
    // The bass has a note on every eighth, so the 0.6 legato is what keeps repeated notes apart.
    song.parts.push_back(PitchedPart{"1 1 8 1 1 1 8 5", 8, 45, true, SawBass(), 0.6, 0.55, 0.0});
    song.parts.push_back(PitchedPart{"1 5 8 5 1 5 8 5 1 5 8 5 1 5 8 5", 16, 69, true, Pluck(), 0.6, 0.08, -0.4, 0.0});
    song.drums = {{Drum::Kick, "x.....x.x.......", "x.....x.x...x.x.", 0.62, 0.0},
                  {Drum::Snare, "....x.......x...", "....x..x.xx.xxxx", 0.32, 0.0},
                  {Drum::Hat, "x.x.x.x.x.x.x.x.", nullptr, 0.14, 0.25}};
    return song;
}

// E phrygian, slow and mysterious: a flute over a half-time beat.
Song FourthLevel()
{
    // Ten bars at 100 a minute last 24 seconds. No drum has a fill, and the fill interval is 0 to
    // match; setting a fill needs both.
    Song song{100.0, 10, Scale::Phrygian, "1 2 1 2 | 7 6 2 1 | 4 2", 0, {}, {}};
    song.parts.push_back(PitchedPart{"5 - - 4 3 - 2 - | 1 - - - 2 - 3 - | 5 - - 6 5 - 3 - | 4 - 3 - 2 - - - | "
                                     "8 - - 7 6 - 4 - | 6 - 5 - 3 - - - | 4 - 6 - 9 - 8 - | 8 - - - 5 - - - | "
                                     "4 - 6 - 8 - 6 - | 2 - - - 1 - 2 -",
                                     8, 64, false, FluteLead(), 0.9, 0.42, 0.1, 0.35});
    song.parts.push_back(PitchedPart{"1 - - - 1 - 5 -", 8, 40, true, RoundBass(), 0.9, 0.55, 0.0});
    AddPad(song, 52, 0.07);
    // The single snare falls on step 8, the third beat, where most of the other songs strike on
    // the second and fourth.
    song.drums = {{Drum::Kick, "x.........x.....", nullptr, 0.55, 0.0},
                  {Drum::Snare, "........x.......", nullptr, 0.25, 0.0},
                  {Drum::Hat, "o...o...o...o.o.", nullptr, 0.14, 0.3}};
    return song;
}

// C harmonic minor, fast and intense, for the last stage.
Song FinalLevel()
{
    // The harmonic minor scale raises the seventh degree, B over C, so chord 5 becomes a major
    // triad that pulls back to 1 when the loop turns round after its two last bars.
    Song song{156.0, 16, Scale::HarmonicMinor, "1 1 6 5 | 1 1 6 5 | 4 4 1 1 | 6 4 5 5", 4, {}, {}};
    song.parts.push_back(PitchedPart{"1 . 1 . 3 . 5 . | 8 - 7 - 5 - 3 - | 6 - 5 - 6 - 8 - | 7 - - - 5 - 2 - | "
                                     "1 . 1 . 3 . 5 . | 8 - 10 - 8 - 7 - | 6 - 8 - 10 - 8 - | 7 - 9 - 12 - - - | "
                                     "11 - 10 - 8 - 6 - | 4 - 6 - 8 - 11 - | 10 - 8 - 5 - 3 - | 1 - - - 3 - 5 - | "
                                     "6 - - - 8 - 6 - | 4 - - - 6 - 4 - | 2 - 4 - 5 - 7 - | 7 - - - 9 - 7 -",
                                     8, 72, false, SquareLead(0.35), 0.8, 0.3, 0.15, 0.25});
    song.parts.push_back(PitchedPart{"1 1 8 1 1 1 8 1", 8, 36, true, SawBass(), 0.6, 0.55, 0.0});
    song.parts.push_back(PitchedPart{"1 3 5 3 1 3 5 3 1 3 5 3 1 3 5 3", 16, 60, true, Pluck(), 0.6, 0.08, -0.4, 0.0});
    // The snare's fill rolls through the whole second half of the bar, eight sixteenths, in bars
    // 4, 8, 12 and 16.
    song.drums = {{Drum::Kick, "x...x...x...x...", "x...x...x.x.x.x.", 0.62, 0.0},
                  {Drum::Snare, "....x.......x...", "....x...xxxxxxxx", 0.32, 0.0},
                  {Drum::Hat, "xoxoxoxoxoxoxoxo", nullptr, 0.12, 0.25}};
    return song;
}

// F major, relaxed: the map between stages.
Song WinScreen()
{
    Song song{90.0, 8, Scale::Major, "1 6 2 5 | 1 6 4 5", 0, {}, {}};
    // The melody is written around degree 8, an octave above its base of 65, so it starts on 77,
    // the base note of the bell part.
    song.parts.push_back(PitchedPart{"8 - 10 - 12 - 10 8 | 13 - 12 - 10 - - - | 11 - 10 - 9 - 10 11 | "
                                     "12 - - - 10 - 9 - | 8 - 10 - 12 - 15 - | 13 - 12 - 10 - 8 - | "
                                     "11 - 13 - 12 - 11 - | 12 - - - 9 - 7 -",
                                     8, 65, false, FluteLead(), 0.9, 0.38, 0.15, 0.3});
    song.parts.push_back(PitchedPart{"1 - 5 - 8 - 5 -", 8, 41, true, RoundBass(), 0.9, 0.5, 0.0});
    // Notes on every second sixteenth move in eighths; the 16-step grid makes each step, and so
    // the gate, half as long as on an 8-step one.
    song.parts.push_back(PitchedPart{"1 . 5 . 8 . 5 . 3 . 5 . 8 . 10 .", 16, 77, true, Bell(), 0.5, 0.1, -0.35, 0.0});
    AddPad(song, 53, 0.05);
    song.drums = {{Drum::Kick, "x.......x.......", nullptr, 0.5, 0.0},
                  {Drum::Snare, "........o.......", nullptr, 0.3, 0.0},
                  {Drum::Hat, "o.o.o.o.o.o.o.o.", nullptr, 0.13, 0.25}};
    return song;
}

// D minor, slow and sad: game over.
Song LoseScreen()
{
    Song song{76.0, 8, Scale::Minor, "1 6 3 7 | 4 1 5 5", 0, {}, {}};
    // The two rests at the end leave about 0.8 seconds at this tempo before the melody starts
    // again, filled by what still rings.
    song.parts.push_back(PitchedPart{"5 - - - 4 - 3 - | 4 - - - 3 - 1 - | 3 - - - 5 - 7 - | 7 - - - 6 - 5 - | "
                                     "4 - - - 6 - 8 - | 8 - - - 5 - 3 - | 5 - - - 3 - 2 - | 1 - - - - - . .",
                                     8, 74, false, FluteLead(), 0.9, 0.4, 0.1, 0.3});
    song.parts.push_back(PitchedPart{"1 - - - 5 - - -", 8, 38, true, RoundBass(), 0.95, 0.5, 0.0});
    AddPad(song, 50, 0.08);
    // There is no snare here; a song may leave out any drum, as the list holds only those it uses.
    song.drums = {{Drum::Kick, "x.......x.......", nullptr, 0.45, 0.0},
                  {Drum::Hat, "o...o...o...o...", nullptr, 0.1, 0.3}};
    return song;
}

// B-flat major, triumphant: the ending and credits.
Song OverallWin()
{
    Song song{110.0, 12, Scale::Major, "1 5 6 4 | 1 5 4 5 | 6 4 2 5", 4, {}, {}};
    // The base is low, at 58, because the line climbs to degree 15 in bar 5, two octaves up, at
    // 82.
    song.parts.push_back(PitchedPart{"5 - 8 - 10 - 8 - | 9 - - 8 7 - 5 - | 6 - 8 - 10 - 13 - | 11 - - - 10 - 8 - | "
                                     "8 - 10 - 12 - 15 - | 14 - 12 - 9 - 12 - | 13 - 11 - 8 - 6 - | 7 - - - 9 - 12 - | "
                                     "13 - 12 - 10 - 8 - | 11 - 10 - 8 - 6 - | 9 - 7 - 6 - 4 - | 5 - - - 7 - 9 -",
                                     8, 58, false, SquareLead(0.5), 0.85, 0.32, 0.15, 0.28});
    song.parts.push_back(PitchedPart{"1 . 1 . 5 . 8 .", 8, 46, true, SawBass(), 0.7, 0.55, 0.0});
    // The four-note figure takes one beat, so it plays four times a bar.
    song.parts.push_back(PitchedPart{"1 3 5 8 1 3 5 8 1 3 5 8 1 3 5 8", 16, 70, true, Bell(), 0.5, 0.08, -0.35, 0.0});
    AddPad(song, 58, 0.05);
    song.drums = {{Drum::Kick, "x...x...x...x...", "x...x...x...x.x.", 0.6, 0.0},
                  {Drum::Snare, "....x.......x..o", "....x...x.x.xxxx", 0.3, 0.0},
                  {Drum::Hat, "x.x.x.x.x.x.x.x.", nullptr, 0.13, 0.25}};
    return song;
}

}  // namespace Media::Songs
