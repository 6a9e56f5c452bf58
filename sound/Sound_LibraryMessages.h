#pragma once
// What the libraries under OpenAL print while the engine opens its device. Without a sound card, alsa-lib prints
// a run of lines of its own and OpenAL Soft an error line; the engine says what happened in one line instead
// (SoundEngine::Initialize). sound/ only.
#include "core/Core_String.h"

#include <mutex>

namespace SoundAL {

// Turns OpenAL Soft's own log off, unless the user set its level (ALSOFT_LOGLEVEL), which then holds. OpenAL Soft
// reads the level at its first call in the process, so this comes before that; calls after the first do nothing.
void QuietOpenALLog();

// While it lives, alsa-lib's messages are kept instead of printed; the first one is the reason the engine gives.
// One capture at a time in the process (a second waits). When alsa-lib is not loaded it keeps nothing.
class AlsaMessageCapture {
public:
    AlsaMessageCapture();
    ~AlsaMessageCapture();
    AlsaMessageCapture(const AlsaMessageCapture&) = delete;
    AlsaMessageCapture& operator=(const AlsaMessageCapture&) = delete;

    // The first message, empty when none came.
    [[nodiscard]] Core::String GetFirstMessage() const;

private:
    std::unique_lock<std::mutex> hold;
    void* library = nullptr;  // alsa-lib, while the capture holds its handler
};

}  // namespace SoundAL
