#pragma once

#include "core/Core_DynamicArray.h"
#include "core/Core_Ptr.h"

namespace Core {

// Strong references in general-heap storage (the object creators' animation lists). Tidy releases every
// reference, frees the storage and leaves the vector empty; the destructor does the same.
template <class T>
using HeapRefPtrVector = DynamicArray<Ptr<T>, HeapStorage>;

}  // namespace Core
