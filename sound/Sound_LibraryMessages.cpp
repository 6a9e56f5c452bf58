#include "sound/Sound_LibraryMessages.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// alsa-lib's error handler as its C interface declares it. The library is looked up at run time, only when OpenAL
// Soft has loaded it already: the engine needs no header or link of its own for it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);
constexpr const char* AlsaLibrary = "libasound.so.2";
constexpr const char* SetHandlerName = "snd_lib_error_set_handler";

constexpr size_t MessageBytes = 256;  // a longer message is cut; its start says what went wrong

std::mutex captureLock;  // one capture at a time
std::mutex messageLock;  // the handler runs on whichever thread calls alsa-lib
char firstMessage[MessageBytes];
bool haveMessage = false;  // guarded by messageLock, as firstMessage is

void KeepMessage(const char*, int, const char*, int, const char* format, ...)
{
    const std::lock_guard<std::mutex> guard(messageLock);
    if (haveMessage || format == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(firstMessage, sizeof(firstMessage), format, arguments);
    va_end(arguments);
    haveMessage = true;
}

SetAlsaErrorHandler SetHandlerOf(void* library)
{
    return reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, SetHandlerName));
}

}  // namespace

void SoundAL::QuietOpenALLog()
{
    static const bool quieted = [] {
        constexpr int KeepExisting = 0;
        return setenv("ALSOFT_LOGLEVEL", "0", KeepExisting) == 0;
    }();
    (void)quieted;
}

SoundAL::AlsaMessageCapture::AlsaMessageCapture() : hold(captureLock)
{
    {
        const std::lock_guard<std::mutex> guard(messageLock);
        firstMessage[0] = '\0';
        haveMessage = false;
    }
    library = dlopen(AlsaLibrary, RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return;
    const SetAlsaErrorHandler setHandler = SetHandlerOf(library);
    if (setHandler == nullptr || setHandler(&KeepMessage) != 0) {
        dlclose(library);
        library = nullptr;
    }
}

// A null handler gives alsa-lib back its own, which prints.
SoundAL::AlsaMessageCapture::~AlsaMessageCapture()
{
    if (library == nullptr)
        return;
    SetHandlerOf(library)(nullptr);
    dlclose(library);
}

Core::String SoundAL::AlsaMessageCapture::GetFirstMessage() const
{
    const std::lock_guard<std::mutex> guard(messageLock);
    return Core::String(haveMessage ? firstMessage : "");
}
