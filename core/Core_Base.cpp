/*
 * Gives derived classes their default script behaviour and sends their new and delete through the
 * small-block pools, where the size passed at release must match the size the block was allocated
 * with.
 */
#include "core/Core_Base.h"

#include "core/Core_Memory.h"
#include "core/Core_MemoryLock.h"
#include "core/Core_Object.h"
#include "core/Core_ScriptUserdata.h"

namespace Core {

Object* Base::GetScript()
{
    return nullptr;
}

int Base::PushToLua(lua_State* state)
{
    return PushHandle(state, dynamic_cast<Object*>(this), "Object");
}

void* Base::operator new(std::size_t size)
{
    return AllocateFromPool(size);
}

void* Base::operator new(std::size_t size, const char*, int)
{
    return AllocateFromPool(size);
}

void Base::operator delete(void* block, std::size_t size) noexcept
{
    ReleaseToPool(block, size);
}

void Base::operator delete(void*, const char*, int) noexcept
{
    MemoryLock lock;
}

}  // namespace Core
