#pragma once

#include "core/Core_Object.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {
class FailureReason;
}

namespace PAL {
struct DecodedImage;
}

namespace Renderer {

// A CPU-side image: width × height pixels of 4 bytes (red, green, blue, alpha), the first row being the
// bottom row of the image (the order OpenGL uploads). Every surface made from pixels has pitch width × 4; a
// raw surface file keeps the pitch it states, while its pixel block is always width × height × 4 bytes.
class Surface : public Core::Object {
public:
    static constexpr int32_t FormatRgba8 = 0;  // the only format
    static constexpr int32_t FallbackSize = 256;

    // From an image file (PNG, BMP, JPEG), else from a raw surface file whose header matches its size, else
    // the fallback pattern. A file named like an image that does not decode gives the fallback pattern. A file
    // that does not load is reported to the load-failure log (Core_LoadFailureLog.h).
    explicit Surface(const char* fileName);
    // Pixels all zero; pitch width × 4. A size that is not positive or exceeds the image limits gives an
    // empty surface (0 × 0).
    Surface(int32_t width, int32_t height, int32_t format);
    ~Surface() override;

    // Decodes a PNG, BMP or JPEG file into the surface. False, leaving the surface unchanged, when the name
    // has another extension or the file cannot be read or decoded.
    bool LoadImage(const char* fileName);
    // What the file-name constructor does with a file's bytes: decode them when the name is an image name,
    // otherwise read them as a raw surface file. False, leaving the surface unchanged and why explained, when
    // neither succeeds.
    [[nodiscard]] bool LoadContents(const char* fileName, const uint8_t* data, size_t size,
                                    Core::FailureReason* why = nullptr);
    // The 256 × 256 opaque grey pattern: the pixel in row i, column j is (i ^ j, i ^ j, i ^ j, 255).
    void MakeFallbackPattern();

    [[nodiscard]] int32_t GetFormat() const { return format; }
    [[nodiscard]] int32_t GetWidth() const { return width; }
    [[nodiscard]] int32_t GetHeight() const { return height; }
    [[nodiscard]] int32_t GetPitch() const { return pitch; }
    // width × height × 4 bytes; null for an empty surface.
    [[nodiscard]] uint8_t* GetPixels() { return pixels.empty() ? nullptr : pixels.data(); }
    [[nodiscard]] const uint8_t* GetPixels() const { return pixels.empty() ? nullptr : pixels.data(); }
    [[nodiscard]] size_t GetPixelBytes() const { return pixels.size(); }

private:
    // Takes width × height × 4 bytes of pixels, the bottom row first; pitch becomes width × 4.
    void Assign(int32_t newWidth, int32_t newHeight, std::vector<uint8_t>&& newPixels);
    // The decoded image as pixel rows; false, leaving the surface unchanged, when it does not convert.
    bool AssignImage(const PAL::DecodedImage& image);
    bool LoadRaw(const uint8_t* data, size_t size, Core::FailureReason* why);

    int32_t format = FormatRgba8;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    std::vector<uint8_t> pixels;
};

}  // namespace Renderer
