#pragma once

// The media tool's sequencer: renders a song (pitched parts over a chord progression, and drums) into a circular
// stereo buffer exactly one loop long, so that the notes ringing past the end sound at the start and the loop
// has no seam.
//
// Pitched parts are written as space-separated steps, repeated to fill the loop:
//   a degree ("1", "5", "8", "-2", "4#", "7b")  starts a note: the scale degree counted from the part's base
//                                                note (8 is an octave up, 0 and below go down), sharpened or
//                                                flattened by a semitone;
//   "-"                                          holds the note before it for another step (also across the end
//                                                of the loop);
//   "."                                          rests;
//   "|"                                          marks a bar for the reader and is skipped.
// A part that follows the chords counts its degrees from each bar's chord root ("1 3 5" is the triad).
// Drum parts are one character a step: 'x' a hit, 'o' a soft hit, 'O' an open hat, '.' nothing; '|' and
// spaces are skipped.

#include "tools/media/Media_Synth.h"

#include <string>
#include <vector>

namespace Media {

enum class Scale { Major, Minor, Dorian, HarmonicMinor, Phrygian };
enum class Drum { Kick, Snare, Hat };

struct PitchedPart {
    const char* steps;
    int stepsPerBar;  // 8 eighths, 16 sixteenths
    int baseNote;     // MIDI note of the key's degree 1 in this part's octave
    bool followsChords;
    Tone tone;      // the instrument; the notes set its pitch and gate
    double legato;  // share of a note's steps that its gate holds
    double gain;
    double pan;         // -1 left to 1 right
    double echo = 0;    // gain of the first echo a dotted eighth later on the other side (0: none)
    double detune = 0;  // cents of a second voice beside the first, panned opposite (0: one voice)
};

struct DrumPart {
    Drum drum;
    const char* steps;  // one bar (16 steps: sixteenths), played in every bar but the fill bars
    const char* fill;   // the last bar of every fillEvery bars (nullptr: steps)
    double gain;
    double pan;
};

struct Song {
    double tempo;  // quarter notes per minute
    int bars;      // of four quarter notes
    Scale scale;
    const char* chords;  // one degree of the key a bar, repeated to fill the loop
    int fillEvery;       // bars
    std::vector<PitchedPart> parts;
    std::vector<DrumPart> drums;
};

// The length of one loop of the song.
double SongSeconds(const Song& song);

// Renders one loop of the song into a circular buffer. False, with the reason, on a malformed step.
[[nodiscard]] bool RenderSong(const Song& song, std::uint32_t rate, std::uint32_t channels, SampleBuffer& out,
                              std::string& error);

}  // namespace Media
