#pragma once

#include "core/Core_Base.h"

#include <cstddef>
#include <cstdint>

namespace Core {

class File;

// Root of the engine's reference-counted classes. The count starts at 0 (also in a copy, which ignores the
// source's count); Core::Ptr adds and releases references and the last release destroys the object through
// its virtual destructor, which returns the block to the pool of the object's class size.
//
// The count is a plain integer: an object is referenced from one thread at a time and handed over, not
// shared, between threads.
class Object : public Base {
public:
    // Releases nest: a destructor releases what the object holds, which may destroy it in turn. Past this many
    // destructions under way on a thread, an object whose count reaches 0 waits in a list that the outermost release
    // empties, so a long chain of owners takes no more stack than this many. Far above how deep the engine's own
    // objects nest (a scene is a handful of groups deep); far below what a thread's stack holds.
    static constexpr int MaxNestedDestructions = 64;

    Object() noexcept;
    Object(const Object& other) noexcept;
    // Assignment copies no count: each object keeps its own references.
    Object& operator=(const Object&) noexcept { return *this; }
    ~Object() override;

    // A new, default-constructed plain Core::Object with count 0; it copies nothing. Classes that can be
    // copied override it.
    virtual Object* Clone() const;
    // Writes the object's data to the stream; the root writes nothing.
    virtual void Save(File& file);
    // Reads exactly what Save wrote. False when the data is unusable (the stream also reports failure when
    // a read came up short); the root reads nothing.
    virtual bool Load(File& file);
    // The registered class name; "Object" for the root.
    virtual const char* GetTypeName() const;
    virtual std::size_t GetSize() const;

    void AddRef() noexcept { ++referenceCount; }
    // Drops one reference; the release that takes the count from 1 to 0 destroys the object, and everything that
    // destruction releases in turn, before the outermost release under way on the thread returns. Destructions
    // nest only so deep: past that, one waits for the outermost release, so a long chain of owners is released
    // without a call per link on the stack. Allocates nothing.
    void Release();
    [[nodiscard]] int32_t GetReferenceCount() const noexcept { return referenceCount; }

    // The number of Core::Object instances alive in the process.
    [[nodiscard]] static int32_t GetLiveCount() noexcept;

private:
    friend class HandleTable;
    friend class ReleaseNesting;

    // Destroys the objects waiting on this thread, oldest first; the caller counts itself as the outermost
    // destruction.
    static void DestroyWaiting();

    int32_t referenceCount = 0;
    uint32_t handleSlot = 0;        // 1 + the object's slot in Core::HandleTable; 0 until a handle is asked for
    Object* nextWaiting = nullptr;  // the next object of the thread's list waiting for its destruction
};

// Keeps the calling thread's release nesting across a call that may leave by longjmp. Lua 5.1, built as C, raises
// a script error by longjmp to the protected call that catches it, skipping every C++ frame between: a release
// under way in them (a destructor that ran into a script error) never counts itself out. Every protected call into
// Lua holds one for its duration; at its end the nesting is what it was at its start, and the objects that the
// skipped releases left waiting are destroyed, or left to the release that encloses the call.
class ReleaseNesting {
public:
    ReleaseNesting() noexcept;
    ~ReleaseNesting();
    ReleaseNesting(const ReleaseNesting&) = delete;
    ReleaseNesting& operator=(const ReleaseNesting&) = delete;

private:
    int depth;
};

}  // namespace Core
