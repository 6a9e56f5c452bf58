#pragma once
// OpenAL Soft mixes on its own thread in real time, so a short effect can end between the frame that starts it and
// the check after it whenever the test thread is descheduled for longer than the effect lasts. A MixingHold pauses
// the device of the current context (ALC_SOFT_pause_device): sources keep their state, so one that was started
// stays playing until the hold is released, and a check of it counts frames only. What needs playback to advance (a
// sound that should end, a stream that should refill) runs after Release.

class SoundEngine;

namespace TestSupport {

class MixingHold {
public:
    MixingHold() = default;
    ~MixingHold() { Release(); }
    MixingHold(const MixingHold&) = delete;
    MixingHold& operator=(const MixingHold&) = delete;

    // Waits for the engine's device and pauses it; false, holding nothing, when the engine has no device or the
    // device cannot pause.
    [[nodiscard]] bool Hold(const SoundEngine& engine);
    // Resumes the held device while it is still the current context's (a device closed with its engine is left
    // alone); nothing when nothing is held.
    void Release();
    [[nodiscard]] bool IsHeld() const { return device != nullptr; }

private:
    void* device = nullptr;  // the paused ALCdevice
};

}  // namespace TestSupport
