#pragma once

#include <cstdint>

namespace Core {

class Object;

// Weak handles to engine objects, as scripts hold them: a handle names a slot of one process-wide table and
// the slot's generation. An object gets a slot the first time a handle to it is asked for; its destructor
// frees the slot and advances the generation, so every handle given out before resolves to null from then
// on. A handle adds no reference: the object's owners alone decide when it goes.
//
// Handle layout: slot index in the low 32 bits, generation (never 0) in the high 32 bits; 0 names nothing.
// A slot would have to be reused 2^32 times before an old handle could name a new object.
class HandleTable {
public:
    using Handle = uint64_t;

    // The object's handle, the same for every call while it lives.
    static Handle Acquire(Object& object);
    // Called by the object's destructor: every handle to it resolves to null from now on.
    static void Invalidate(Object& object) noexcept;
    // The live object a handle names; null for 0, a handle of a destroyed object or an unknown slot.
    [[nodiscard]] static Object* Resolve(Handle handle) noexcept;
};

}  // namespace Core
