#pragma once

#include <cstdarg>
#include <cstddef>

namespace Core {

// Why a file did not load, as a short phrase a user can act on: "no such file", "damaged PNG image: the file ends
// early, at byte 4096". Fixed in size, so a decoder fills it on any thread without allocating, and a longjmp out
// of a C library leaves nothing to free. The first phrase set stays: the innermost check that fails knows most, and
// the callers around it only add a phrase when none was given.
class FailureReason {
public:
    static constexpr std::size_t Capacity = 200;  // bytes with the terminator; a longer phrase is cut

    // printf-style; does nothing once a phrase is set.
    void Set(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetList(const char* format, std::va_list arguments) __attribute__((format(printf, 2, 0)));
    void Clear() { text[0] = '\0'; }
    [[nodiscard]] bool IsSet() const { return text[0] != '\0'; }
    [[nodiscard]] const char* Text() const { return text; }

private:
    char text[Capacity] = {};
};

// Set on a reason that may be absent: loaders take an optional FailureReason*.
void Explain(FailureReason* reason, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace Core
