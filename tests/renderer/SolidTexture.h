#pragma once

// A 2x2 opaque texture of one colour, uploaded straight with OpenGL (no image file, no mipmaps), for tests
// that need something bound on a unit. Needs a current GL context for its whole life.

#include "core/Core_String.h"
#include "renderer/Renderer_ITexture.h"

#include <GL/gl.h>

#include <cstdint>

namespace RendererTest {

class SolidTexture : public Renderer::ITexture {
public:
    SolidTexture(uint8_t r, uint8_t g, uint8_t b)
    {
        const uint8_t pixels[4 * 4] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
        glGenTextures(1, &handle);
        glBindTexture(GL_TEXTURE_2D, handle);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~SolidTexture() override { glDeleteTextures(1, &handle); }

    int32_t GetWidth() const override { return 2; }
    int32_t GetHeight() const override { return 2; }
    int32_t GetFormat() const override { return Renderer::TextureFormatRGBA8; }
    int32_t GetType() const override { return Renderer::TextureType2D; }
    uint32_t GetHandle() const override { return handle; }
    void Reload() override {}
    void Unload() override {}
    bool IsMipmapped() const override { return false; }
    const Core::String& GetFileName() const override { return name; }

private:
    GLuint handle = 0;
    Core::String name;
};

}  // namespace RendererTest
