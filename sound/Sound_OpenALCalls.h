#pragma once
// OpenAL call helpers shared by the sound engine, its streaming thread and the sound files; sound/ only.
//
// OpenAL keeps one error state per context, shared by every thread: a thread that clears or reads it can take
// another thread's error, or clear that error before its owner reads it. So every OpenAL call of sound/ runs
// under one process-wide lock (the current context is process-wide too): through Succeeds when its error decides
// something, which clears the state, calls and reads it within one hold, else through Locked. Reading a source's
// state needs no error at all: GetSourceInt tells a failed read by the value it leaves. The lock is the innermost
// of all: nothing else is locked, decoded or called while it is held.
#include <AL/al.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace SoundAL {

std::mutex& CallLock();

// Runs the calls and tells whether they raised an error.
template <typename Call>
bool Succeeds(Call call)
{
    const std::lock_guard<std::mutex> hold(CallLock());
    alGetError();
    call();
    return alGetError() == AL_NO_ERROR;
}

// Runs calls whose errors decide nothing; gives what the call returns.
template <typename Call>
auto Locked(Call call)
{
    const std::lock_guard<std::mutex> hold(CallLock());
    return call();
}

// False, with value 0, when the read failed. OpenAL leaves the value untouched then, and none of the parameters
// read here can be -1 (states are positive enums, counts are never negative).
inline bool GetSourceInt(ALuint source, ALenum parameter, ALint& value)
{
    constexpr ALint Unread = -1;
    value = Unread;
    Locked([&] { alGetSourcei(source, parameter, &value); });
    if (value != Unread)
        return true;
    value = 0;
    return false;
}

// A paused source is alive: the streaming pass keeps it and its playing flag.
inline bool IsAlive(ALuint source)
{
    ALint state = 0;
    return GetSourceInt(source, AL_SOURCE_STATE, state) && (state == AL_PLAYING || state == AL_PAUSED);
}

// A source whose state was read and is neither playing nor paused: initial or stopped.
inline bool HasFinished(ALuint source)
{
    ALint state = 0;
    return GetSourceInt(source, AL_SOURCE_STATE, state) && state != AL_PLAYING && state != AL_PAUSED;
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
