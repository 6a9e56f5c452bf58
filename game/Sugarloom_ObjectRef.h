#pragma once
// A weak reference to a game object of class T: it adds no reference, and gives null once the object is freed
// or has been asked to leave its layer. Objects that name each other across frames (a pipe chain and its
// teleporter, a segment and the object it carries) hold these, so none of them reaches an object the level has
// let go, and links in a circle keep nothing alive.
#include "core/Core_HandleTable.h"
#include "framework/Zantra_GameObject.h"

template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(T* object) { Set(object); }

    void Set(T* object) { handle = object != nullptr ? Core::HandleTable::Acquire(*object) : 0; }
    void Clear() { handle = 0; }
    // Set to an object, gone or not.
    [[nodiscard]] bool IsSet() const { return handle != 0; }
    // The object while it lives in play; null otherwise.
    [[nodiscard]] T* Get() const
    {
        auto* object = dynamic_cast<T*>(Core::HandleTable::Resolve(handle));
        return object != nullptr && !object->IsDestroyRequested() ? object : nullptr;
    }

private:
    Core::HandleTable::Handle handle = 0;
};
