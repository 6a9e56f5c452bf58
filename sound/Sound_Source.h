#pragma once

#include "sound/Sound_Engine.h"

#include "math/Math_Vector3D.h"

#include <atomic>
#include <cstdint>

// One OpenAL source of the engine with the sound attached to it. The engine owns the record and hands out
// pointers to it; the setters here run without the engine's source lock (they touch only OpenAL state, under
// the OpenAL call lock, and their own values). The looping and playing flags are read by the streaming thread,
// hence atomic.
class SoundEngine::Source {
public:
    enum Mode : int32_t { ModeNone = 0, ModeSingle = 1, ModeIntroLoop = 2, ModeStream = 3 };

    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Each setter returns false, keeping the stored value, for a value OpenAL refuses (a gain or distance that
    // is negative, a pitch <= 0, anything not finite), checked before OpenAL is called, or when the call fails.
    bool SetPosition(const Math::Vector3D& value);
    // Single-buffer sounds loop in OpenAL; intro-and-loop sounds and streams loop through the streaming pass.
    bool SetLooping(bool value);
    bool SetGain(float value);
    bool SetPitch(float value);
    bool SetReferenceDistance(float value);

    [[nodiscard]] const Math::Vector3D& GetPosition() const { return position; }
    [[nodiscard]] bool GetLooping() const { return looping.load(); }
    [[nodiscard]] float GetGain() const { return gain; }
    [[nodiscard]] float GetPitch() const { return pitch; }
    [[nodiscard]] float GetReferenceDistance() const { return referenceDistance; }
    [[nodiscard]] bool IsRelative() const { return relative; }
    [[nodiscard]] int32_t GetMode() const { return mode; }
    [[nodiscard]] uint32_t GetName() const { return name; }
    [[nodiscard]] SoundData* GetData() const { return data; }

private:
    friend class SoundEngine;
    friend class SoundEngine::Streamer;

    bool created = false;
    int32_t mode = ModeNone;  // written under the source lock only
    Math::Vector3D position;
    bool relative = false;
    std::atomic<bool> looping{false};
    std::atomic<bool> playing{false};  // set when started; cleared by stop, detach and the streaming pass
    float gain = 1.0f;
    float pitch = 1.0f;
    float referenceDistance = 0.0f;
    uint32_t name = 0;  // the OpenAL source; 0 when none
    SoundData* data = nullptr;
    uint64_t serial = 0;  // given when listed; what the engine's handles check
};
