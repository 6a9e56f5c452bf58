#pragma once

// The game's sound effects as synthesiser recipes. Each mixes its tones into a mono buffer of its own length
// (the game-sound table gives it); levels are set afterwards, when the sound is normalised.

#include "tools/media/Media_Synth.h"

namespace Media::Effects {

// A rushing of air through a pipe; variant 1 to 6, each with its own sweep.
void Whoosh(SampleBuffer& out, int variant);
// A spring bouncing.
void Boing(SampleBuffer& out);
// The pudding's own bounce: lower, wobblier and softer.
void PuddingBoing(SampleBuffer& out);
void PlayerDeath(SampleBuffer& out);
// A heavy chocolate door sliding open with a creak and a clunk.
void ChocoDoorOpening(SampleBuffer& out);
// A mechanical lever: two clicks.
void Switch(SampleBuffer& out);
// An electronic toggle: two rising blips.
void Switch2(SampleBuffer& out);
// A wall grinding back into the floor for the buffer's whole length.
void WallWithdraw(SampleBuffer& out);
void WallDrop(SampleBuffer& out);
void PickupKey(SampleBuffer& out);
void CheckpointReach(SampleBuffer& out);
void PuddingMunching(SampleBuffer& out);
void Shoot(SampleBuffer& out);
// A short menu click.
void Click(SampleBuffer& out);

}  // namespace Media::Effects
