#pragma once

// A texture the renderer can bind by unit. Renderer::TextureOGL, made by the texture cache from an image file,
// is the one implementation.

#include "core/Core_Object.h"
#include "core/Core_String.h"

#include <cstdint>

namespace Renderer {

// Pixel format code of GetFormat: 8-bit RGBA, the only one.
constexpr int32_t TextureFormatRGBA8 = 0;
// Texture type codes of GetType: 1 is two-dimensional; the renderer binds any other type as one-dimensional.
constexpr int32_t TextureType2D = 1;

// A box of the stored base level's texels: columns [x0, x1) and rows [y0, y1), rows in storage order (row r holds
// texture coordinates t from r / height to (r + 1) / height). Empty when x1 <= x0 or y1 <= y0.
struct TexelBox {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool IsEmpty() const { return x1 <= x0 || y1 <= y0; }
};

class ITexture : public Core::Object {
public:
    ~ITexture() override;

    // Size of the source image in pixels (not of the uploaded, possibly rescaled, image).
    [[nodiscard]] virtual int32_t GetWidth() const = 0;
    [[nodiscard]] virtual int32_t GetHeight() const = 0;
    [[nodiscard]] virtual int32_t GetFormat() const = 0;
    [[nodiscard]] virtual int32_t GetType() const = 0;
    // The OpenGL texture name; 0 until one is generated.
    [[nodiscard]] virtual uint32_t GetHandle() const = 0;
    // Loads the file again.
    virtual void Reload() = 0;
    // Deletes the OpenGL texture name.
    virtual void Unload() = 0;
    [[nodiscard]] virtual bool IsMipmapped() const = 0;
    [[nodiscard]] virtual const Core::String& GetFileName() const = 0;
    // Size of the stored base level, and whether every stored level is complete; 0 × 0 when not known.
    [[nodiscard]] virtual int32_t GetStoredWidth() const { return 0; }
    [[nodiscard]] virtual int32_t GetStoredHeight() const { return 0; }
    // True when every stored texel has alpha 255, so sampling it anywhere, at any level, gives alpha 1.
    [[nodiscard]] virtual bool IsOpaque() const { return false; }
    // The smallest box holding every stored base-level texel of within whose alpha is above 0 (empty when none
    // is); false when the texture does not know its texels.
    [[nodiscard]] virtual bool FindVisibleBox(const TexelBox& within, TexelBox& visible) const
    {
        static_cast<void>(within);
        visible = TexelBox{};
        return false;
    }
    // The renderer tells the texture whether the minification filter it set on it reads levels past 0, and asks
    // it, before every draw it is bound for, to have stored whatever that filter can read.
    virtual void NoteMinificationFilter(bool usesLevels) { static_cast<void>(usesLevels); }
    virtual void PrepareToSample() {}
};

}  // namespace Renderer
