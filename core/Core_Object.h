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
    // without a call per link on the stack.
    void Release();
    [[nodiscard]] int32_t GetReferenceCount() const noexcept { return referenceCount; }

    // The number of Core::Object instances alive in the process.
    [[nodiscard]] static int32_t GetLiveCount() noexcept;

private:
    friend class HandleTable;

    int32_t referenceCount = 0;
    uint32_t handleSlot = 0;  // 1 + the object's slot in Core::HandleTable; 0 until a handle is asked for
};

}  // namespace Core
