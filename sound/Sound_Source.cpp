#include "sound/Sound_Source.h"

#include <AL/al.h>

namespace {

bool SetFloat(ALuint source, ALenum parameter, float value)
{
    alGetError();
    alSourcef(source, parameter, value);
    return alGetError() == AL_NO_ERROR;
}

}  // namespace

bool SoundEngine::Source::SetPosition(const Math::Vector3D& value)
{
    alGetError();
    alSource3f(name, AL_POSITION, value.x, value.y, value.z);
    if (alGetError() != AL_NO_ERROR)
        return false;
    position = value;
    return true;
}

bool SoundEngine::Source::SetLooping(bool value)
{
    // An intro-and-loop sound whose loop part already repeats in OpenAL must stop repeating when looping is
    // turned off, so that it ends and its playing flag clears.
    if (mode == ModeSingle || (mode == ModeIntroLoop && !value)) {
        alGetError();
        alSourcei(name, AL_LOOPING, value ? AL_TRUE : AL_FALSE);
        if (alGetError() != AL_NO_ERROR)
            return false;
    }
    looping.store(value);
    return true;
}

bool SoundEngine::Source::SetGain(float value)
{
    if (!SetFloat(name, AL_GAIN, value))
        return false;
    gain = value;
    return true;
}

bool SoundEngine::Source::SetPitch(float value)
{
    if (!SetFloat(name, AL_PITCH, value))
        return false;
    pitch = value;
    return true;
}

bool SoundEngine::Source::SetReferenceDistance(float value)
{
    if (!SetFloat(name, AL_REFERENCE_DISTANCE, value))
        return false;
    referenceDistance = value;
    return true;
}
