#include "window/PAL_LastError.h"

#include <cstring>

namespace {

struct LastError {
    int code = 0;
    char text[PAL::LastErrorTextCapacity + 1] = {};
};

// Per thread, as the system's value is; a fixed buffer so that recording an error never allocates.
thread_local LastError lastError;

}  // namespace

void PAL::SetLastError(int code, const char* text)
{
    lastError.code = code;
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    const size_t kept = length < sizeof(lastError.text) ? length : sizeof(lastError.text) - 1;
    if (kept > 0)
        std::memcpy(lastError.text, text, kept);
    lastError.text[kept] = '\0';
}

void PAL::ClearLastError()
{
    SetLastError(ErrorCode::None, nullptr);
}

int PAL::GetLastErrorCode()
{
    return lastError.code;
}

const char* PAL::GetLastErrorText()
{
    return lastError.text;
}
