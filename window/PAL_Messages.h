#pragma once

// The main loop's message pump and the quit message.
namespace PAL {

// Takes every waiting event and hands each to its window. Returns false at once when the quit message comes
// (events behind it stay queued), true when nothing is left.
bool PumpMessages();

// Posts the quit message (exit code 0): the next pump returns false when it reaches it.
void PostQuit();

}  // namespace PAL
