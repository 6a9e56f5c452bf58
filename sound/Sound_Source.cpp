#include "sound/Sound_Source.h"

#include "sound/Sound_OpenALCalls.h"

#include <AL/al.h>

#include <cmath>

using namespace SoundAL;

namespace {

bool SetFloat(ALuint source, ALenum parameter, float value)
{
    return Succeeds([&] { alSourcef(source, parameter, value); });
}

// Values OpenAL refuses are refused here, before any call, rather than told by the error state.
bool IsFiniteAndNotNegative(float value)
{
    return std::isfinite(value) && value >= 0.0f;
}

}  // namespace

bool SoundEngine::Source::SetPosition(const Math::Vector3D& value)
{
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z))
        return false;
    if (!Succeeds([&] { alSource3f(name, AL_POSITION, value.x, value.y, value.z); }))
        return false;
    position = value;
    return true;
}

bool SoundEngine::Source::SetLooping(bool value)
{
    // An intro-and-loop sound whose loop part already repeats in OpenAL must stop repeating when looping is
    // turned off, so that it ends and its playing flag clears.
    if (mode == ModeSingle || (mode == ModeIntroLoop && !value)) {
        if (!Succeeds([&] { alSourcei(name, AL_LOOPING, value ? AL_TRUE : AL_FALSE); }))
            return false;
    }
    looping.store(value);
    return true;
}

bool SoundEngine::Source::SetGain(float value)
{
    if (!IsFiniteAndNotNegative(value) || !SetFloat(name, AL_GAIN, value))
        return false;
    gain = value;
    return true;
}

bool SoundEngine::Source::SetPitch(float value)
{
    if (!std::isfinite(value) || value <= 0.0f || !SetFloat(name, AL_PITCH, value))
        return false;
    pitch = value;
    return true;
}

bool SoundEngine::Source::SetReferenceDistance(float value)
{
    if (!IsFiniteAndNotNegative(value) || !SetFloat(name, AL_REFERENCE_DISTANCE, value))
        return false;
    referenceDistance = value;
    return true;
}
