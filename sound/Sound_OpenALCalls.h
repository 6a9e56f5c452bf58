#pragma once
// OpenAL call helpers shared by the sound engine and its streaming thread; sound/ only.
#include <AL/al.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace SoundAL {

// Clears the OpenAL error state, runs the call, and tells whether it raised an error.
template <typename Call>
bool Succeeds(Call call)
{
    alGetError();
    call();
    return alGetError() == AL_NO_ERROR;
}

inline bool GetSourceInt(ALuint source, ALenum parameter, ALint& value)
{
    value = 0;
    return Succeeds([&] { alGetSourcei(source, parameter, &value); });
}

// A paused source is alive: the streaming pass keeps it and its playing flag.
inline bool IsAlive(ALuint source)
{
    ALint state = 0;
    return GetSourceInt(source, AL_SOURCE_STATE, state) && (state == AL_PLAYING || state == AL_PAUSED);
}

inline bool IsPlayingState(ALuint source)
{
    ALint state = 0;
    return GetSourceInt(source, AL_SOURCE_STATE, state) && state == AL_PLAYING;
}

inline ALsizei SizeOf(const std::vector<uint32_t>& names)
{
    return static_cast<ALsizei>(names.size());
}

// Where an intro-and-loop sound's loop part starts: the loop point's share of the PCM in whole frames.
inline uint32_t LoopSplit(uint32_t dataSize, float loopPoint, uint16_t blockAlign)
{
    uint32_t split = static_cast<uint32_t>(double(dataSize) * double(loopPoint));
    split = std::min(split, dataSize);
    return split - split % blockAlign;
}

}  // namespace SoundAL
