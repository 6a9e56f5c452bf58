#pragma once

#include "core/Core_DynamicArray.h"
#include "core/Core_Ptr.h"

namespace Core {

// Strong references in pool storage (node children, passes, states, animation lists). Copying an element
// adds a reference; erasing or destroying one releases it.
template <class T>
using RefPtrVector = DynamicArray<Ptr<T>, PoolStorage>;

}  // namespace Core
