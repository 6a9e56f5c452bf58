#include "core/Core_Base.h"

#include "core/Core_Memory.h"
#include "core/Core_MemoryLock.h"

#include <lua.hpp>

namespace Core {

Object* Base::GetScript()
{
    return nullptr;
}

int Base::PushToLua(lua_State* state)
{
    return PushUserdata(state, this, "Object");
}

int Base::PushUserdata(lua_State* state, void* address, const char* metatableName)
{
    void** slot = static_cast<void**>(lua_newuserdata(state, sizeof(void*)));
    *slot = address;
    lua_getfield(state, LUA_REGISTRYINDEX, metatableName);
    lua_setmetatable(state, -2);
    return 1;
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
