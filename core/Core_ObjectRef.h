#pragma once

#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

namespace Core {

namespace Detail {

template <class T>
bool TypedReference(File& file, Object* object, T*& out)
{
    out = nullptr;
    if (object == nullptr)
        return !file.HasFailed();
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) {
        file.MarkFailed();
        return false;
    }
    out = typed;
    return true;
}

}  // namespace Detail

// Reads an object reference and checks that it names a T. A null reference gives null and true. An object
// of another class gives null, fails the stream and returns false, as does a failed stream.
template <class T>
bool ReadObjectRef(File& file, T*& out)
{
    return Detail::TypedReference(file, file.ReadObject(), out);
}

// As ReadObjectRef into a counted reference: the object read gains a reference and the previous one is
// released (null on failure).
template <class T>
bool ReadObjectRefPtr(File& file, Ptr<T>& out)
{
    T* object = nullptr;
    const bool ok = ReadObjectRef(file, object);
    out = object;
    return ok;
}

// As ReadObjectRef for a reference the reader keeps counted (File::ReadOwnedObject): an object that would come
// to own itself fails the stream.
template <class T>
bool ReadOwnedRef(File& file, T*& out)
{
    return Detail::TypedReference(file, file.ReadOwnedObject(), out);
}

template <class T>
bool ReadOwnedRefPtr(File& file, Ptr<T>& out)
{
    T* object = nullptr;
    const bool ok = ReadOwnedRef(file, object);
    out = object;
    return ok;
}

// Writes object (null allowed) as an object reference and returns the file, so that writes chain.
inline File& WriteObjectPtr(File& file, Object* object)
{
    file.WriteObject(object);
    return file;
}

template <class T>
File& WriteObjectPtr(File& file, const Ptr<T>& object)
{
    file.WriteObject(object.Get());
    return file;
}

}  // namespace Core
