/*
 * Formats a failure phrase into a fixed buffer, keeping the first one set.
 */
#include "core/Core_FailureReason.h"

#include <cstdio>

void Core::FailureReason::Set(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    SetList(format, arguments);
    va_end(arguments);
}

void Core::FailureReason::SetList(const char* format, std::va_list arguments)
{
    if (IsSet())
        return;
    // After a formatting error the buffer's content is not dependable; emptying it leaves the
    // reason unset, so a later phrase can still be stored.
    if (std::vsnprintf(text, Capacity, format, arguments) < 0)
        text[0] = '\0';
}

void Core::Explain(FailureReason* reason, const char* format, ...)
{
    if (reason == nullptr)
        return;
    std::va_list arguments;
    va_start(arguments, format);
    reason->SetList(format, arguments);
    va_end(arguments);
}
