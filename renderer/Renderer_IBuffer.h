#pragma once

// A vertex or index buffer object the renderer can hold in its buffer slots. No class of the engine implements
// one; the slots are only ever cleared.

#include "core/Core_Object.h"

#include <cstdint>

namespace Renderer {

class IBuffer : public Core::Object {
public:
    ~IBuffer() override;

    // Non-zero for 32-bit indices, else the indices are 16-bit.
    [[nodiscard]] virtual int32_t GetIndexWidth() const = 0;
    virtual void Bind() = 0;
    virtual void Unbind() = 0;
    // Start of the index data.
    [[nodiscard]] virtual const void* GetIndexData() const = 0;
};

}  // namespace Renderer
