#pragma once

#include "core/Core_DynamicArray.h"

namespace Core {

// Plain values in general-heap storage (the object creators' frame-delay lists). Tidy frees the storage and
// leaves the vector empty.
template <class T>
using HeapVector = DynamicArray<T, HeapStorage>;

}  // namespace Core
