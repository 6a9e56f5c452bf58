/*
 * Throws the heap-exhaustion exception, whose text is a literal needing no allocation.
 */
#include "core/Core_OutOfMemory.h"

namespace Core {

const char* OutOfMemory::what() const noexcept
{
    return "bad allocation";
}

void ThrowOutOfMemory()
{
    throw OutOfMemory();
}

}  // namespace Core
