#pragma once

#include "core/Core_Memory.h"
#include "core/Core_OutOfMemory.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace Core {

// Storage of Core::RefPtrVector: the small-block pools (see Core::AllocateFromPool).
struct PoolStorage {
    static void* Allocate(std::size_t bytes) { return AllocateFromPool(bytes); }
    static void Free(void* block, std::size_t bytes) noexcept { ReleaseToPool(block, bytes); }
};

// Storage of Core::HeapRefPtrVector and Core::HeapVector: the replaced global operators (general heap).
struct HeapStorage {
    static void* Allocate(std::size_t bytes) { return ::operator new(bytes); }
    static void Free(void* block, std::size_t) noexcept { ::operator delete(block); }
};

// A growable array with a standard-style interface whose storage comes from Storage. When full, the
// capacity grows by half, or to the size needed when that is more.
template <class T, class Storage>
class DynamicArray {
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;

    DynamicArray() noexcept = default;
    DynamicArray(std::initializer_list<T> values)
    {
        reserve(values.size());
        for (const T& value : values)
            push_back(value);
    }
    DynamicArray(const DynamicArray& other)
    {
        reserve(other.count);
        for (const T& value : other)
            push_back(value);
    }
    DynamicArray(DynamicArray&& other) noexcept { Swap(other); }
    ~DynamicArray() { Tidy(); }

    DynamicArray& operator=(const DynamicArray& other)
    {
        if (this != &other) {
            DynamicArray copy(other);
            Swap(copy);
        }
        return *this;
    }
    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        if (this != &other) {
            DynamicArray moved(std::move(other));
            Swap(moved);
        }
        return *this;
    }

    [[nodiscard]] size_type size() const noexcept { return count; }
    [[nodiscard]] size_type capacity() const noexcept { return slots; }
    [[nodiscard]] bool empty() const noexcept { return count == 0; }

    T* data() noexcept { return elements; }
    const T* data() const noexcept { return elements; }
    iterator begin() noexcept { return elements; }
    iterator end() noexcept { return elements + count; }
    const_iterator begin() const noexcept { return elements; }
    const_iterator end() const noexcept { return elements + count; }

    T& operator[](size_type index)
    {
        assert(index < count);
        return elements[index];
    }
    const T& operator[](size_type index) const
    {
        assert(index < count);
        return elements[index];
    }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[count - 1]; }
    const T& back() const { return (*this)[count - 1]; }

    void reserve(size_type wanted)
    {
        if (wanted > slots)
            Reallocate(wanted);
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        if (count == slots) {
            // The value may live in this array: build it before the storage moves.
            T value(std::forward<Args>(args)...);
            Grow(count + 1);
            new (elements + count) T(std::move(value));
        } else {
            new (elements + count) T(std::forward<Args>(args)...);
        }
        return elements[count++];
    }

    iterator insert(const_iterator position, T value)
    {
        const size_type index = static_cast<size_type>(position - elements);
        assert(index <= count);
        if (count == slots)
            Grow(count + 1);
        new (elements + count) T(std::move(value));
        ++count;
        for (size_type i = count - 1; i > index; --i)
            std::swap(elements[i], elements[i - 1]);
        return elements + index;
    }

    iterator erase(const_iterator position) { return erase(position, position + 1); }

    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type from = static_cast<size_type>(first - elements);
        const size_type to = static_cast<size_type>(last - elements);
        assert(from <= to && to <= count);
        if (from == to)
            return elements + from;
        // Rotate the erased elements to the end, then destroy them there: references are released only once
        // the array is consistent again.
        std::rotate(elements + from, elements + to, elements + count);
        DestroyFrom(count - (to - from));
        return elements + from;
    }

    void pop_back()
    {
        assert(count > 0);
        DestroyFrom(count - 1);
    }

    void clear() noexcept { DestroyFrom(0); }

    void resize(size_type wanted)
    {
        if (wanted < count) {
            DestroyFrom(wanted);
            return;
        }
        reserve(wanted);
        while (count < wanted)
            emplace_back();
    }

    // Destroys every element (releasing every reference), frees the storage and leaves the array empty.
    void Tidy() noexcept
    {
        clear();
        Storage::Free(elements, slots * sizeof(T));
        elements = nullptr;
        slots = 0;
    }

    void Swap(DynamicArray& other) noexcept
    {
        std::swap(elements, other.elements);
        std::swap(count, other.count);
        std::swap(slots, other.slots);
    }

private:
    void Grow(size_type needed)
    {
        size_type grown = slots + slots / 2;
        if (grown < needed)
            grown = needed;
        Reallocate(grown);
    }

    void Reallocate(size_type newSlots)
    {
        if (newSlots > std::numeric_limits<size_type>::max() / sizeof(T))
            ThrowOutOfMemory();
        T* fresh = static_cast<T*>(Storage::Allocate(newSlots * sizeof(T)));
        for (size_type i = 0; i < count; ++i) {
            new (fresh + i) T(std::move_if_noexcept(elements[i]));
            elements[i].~T();
        }
        Storage::Free(elements, slots * sizeof(T));
        elements = fresh;
        slots = newSlots;
    }

    // Elements are unlinked from the array before their destructors run, so a destructor that reaches back
    // into the array sees a consistent one.
    void DestroyFrom(size_type first) noexcept
    {
        while (count > first) {
            --count;
            elements[count].~T();
        }
    }

    T* elements = nullptr;
    size_type count = 0;
    size_type slots = 0;
};

}  // namespace Core
