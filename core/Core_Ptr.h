#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

namespace Core {

// Intrusive strong reference to a Core::Object (or a class derived from it). Taking a reference adds one to
// the object's count; dropping it (destruction, reassignment, Reset) releases one, and the last release
// destroys the object. T must be complete wherever a Ptr<T> is destroyed or assigned.
template <class T>
class Ptr {
public:
    Ptr() noexcept = default;
    Ptr(std::nullptr_t) noexcept {}
    Ptr(T* object) noexcept : object(object) { AddRefTo(object); }
    Ptr(const Ptr& other) noexcept : object(other.object) { AddRefTo(object); }
    Ptr(Ptr&& other) noexcept : object(other.object) { other.object = nullptr; }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(const Ptr<U>& other) noexcept : object(other.Get())
    {
        AddRefTo(object);
    }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ptr(Ptr<U>&& other) noexcept : object(other.object)
    {
        other.object = nullptr;
    }

    ~Ptr() { ReleaseFrom(object); }

    // The new object gains its reference before the old one is released, so assigning an object to the
    // reference that already holds it never destroys it.
    Ptr& operator=(T* newObject)
    {
        AddRefTo(newObject);
        T* old = object;
        object = newObject;
        ReleaseFrom(old);
        return *this;
    }

    Ptr& operator=(const Ptr& other) { return *this = other.object; }

    Ptr& operator=(Ptr&& other) noexcept
    {
        if (this != &other) {
            T* old = object;
            object = other.object;
            other.object = nullptr;
            ReleaseFrom(old);
        }
        return *this;
    }

    Ptr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }

    void Reset()
    {
        T* old = object;
        object = nullptr;
        ReleaseFrom(old);
    }

    [[nodiscard]] T* Get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    template <class U>
    bool operator==(const Ptr<U>& other) const noexcept
    {
        return object == other.Get();
    }
    template <class U>
    bool operator!=(const Ptr<U>& other) const noexcept
    {
        return object != other.Get();
    }
    bool operator==(const T* other) const noexcept { return object == other; }
    bool operator!=(const T* other) const noexcept { return object != other; }
    bool operator==(std::nullptr_t) const noexcept { return object == nullptr; }
    bool operator!=(std::nullptr_t) const noexcept { return object != nullptr; }

private:
    template <class U>
    friend class Ptr;

    static void AddRefTo(T* target) noexcept
    {
        if (target != nullptr)
            target->AddRef();
    }

    static void ReleaseFrom(T* target)
    {
        if (target != nullptr)
            target->Release();
    }

    T* object = nullptr;
};

}  // namespace Core

namespace std {

template <class T>
struct hash<Core::Ptr<T>> {
    size_t operator()(const Core::Ptr<T>& reference) const noexcept { return hash<T*>()(reference.Get()); }
};

}  // namespace std
