/*
 * Holds the process's one OpenAL mutex, created on the first call.
 */
#include "sound/Sound_OpenALCalls.h"

std::mutex& SoundAL::CallLock()
{
    static std::mutex lock;
    return lock;
}
