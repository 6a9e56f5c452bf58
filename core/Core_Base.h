#pragma once

#include <cstddef>

struct lua_State;

namespace Core {

class Object;

// Root of the class tree: the virtual table and the two script operations, nothing else. Every object of a
// class derived from it is allocated from the small-block pool of exactly its class size.
//
// The destructor is protected, so a delete through a Base pointer does not compile, and virtual, so a delete
// through any derived pointer passes the most derived class's size to the sized pool release (a wrong size
// would put the block into another size's pool).
class Base {
public:
    // The script attached to the object (a LuaScript for game objects, levels and particle emitters); none
    // by default.
    virtual Object* GetScript();
    // Pushes a userdata holding a weak handle to the object (see Core_ScriptUserdata.h), with the metatable
    // registered under "Object"; returns the number of values pushed (1). The userdata adds no reference.
    // Bound classes push their own script class name. A Base that is not a Core::Object has no handle and
    // pushes nil.
    virtual int PushToLua(lua_State* state);

    // Pool allocation (see Core::AllocateFromPool); throws Core::OutOfMemory when the heap is exhausted.
    static void* operator new(std::size_t size);
    // The tracked form; the source position is accepted and not used.
    static void* operator new(std::size_t size, const char* file, int line);
    static void* operator new(std::size_t, void* where) noexcept { return where; }

    // Sized release: the block returns to the pool of that size. Null releases nothing.
    static void operator delete(void* block, std::size_t size) noexcept;
    // Runs only when a constructor throws after the tracked allocation. It receives no size and a pool block
    // cannot be returned without one, so the block stays allocated (the only exception is out-of-memory,
    // which ends the process).
    static void operator delete(void* block, const char* file, int line) noexcept;
    static void operator delete(void*, void*) noexcept {}

protected:
    Base() = default;
    Base(const Base&) = default;
    Base& operator=(const Base&) = default;
    virtual ~Base() = default;
};

}  // namespace Core
