// Feeds arbitrary bytes to the surface loader as a file's contents. The first byte picks the name: odd gives
// an image name (decoded as PNG, BMP or JPEG), even a raw surface name. A load either fails and leaves the
// surface as it was, or gives a surface within the image limits whose pixel block matches its size. Decoded
// images of moderate size also go through the texture levels (scaled, converted) at a small maximum size.

#include "core/Core_FailureReason.h"
#include "core/Core_Ptr.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_ImageScaler.h"
#include "renderer/Renderer_Surface.h"
#include "renderer/Renderer_TextureSize.h"
#include "window/PAL_ImageDecoder.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int UntouchedSide = 3;
constexpr size_t RgbaBytes = 4;
constexpr int LevelMaxSize = 64;  // keeps each input cheap while every level path runs
// Every level is drawn from the whole source, so a large (if valid) image costs seconds: the level check is
// kept to images small enough for many runs a second.
constexpr int64_t LevelSourcePixels = int64_t(1) << 16;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void CheckSurface(const Renderer::Surface& surface)
{
    Check(surface.GetFormat() == 0);
    Check(surface.GetWidth() >= 1 && surface.GetWidth() <= PAL::MaxImageDimension);
    Check(surface.GetHeight() >= 1 && surface.GetHeight() <= PAL::MaxImageDimension);
    Check(surface.GetPixelBytes() == size_t(surface.GetWidth()) * size_t(surface.GetHeight()) * RgbaBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool image = (data[0] & 1) != 0;
    const uint8_t* contents = data + 1;
    const size_t length = size - 1;

    Core::Ptr<Renderer::Surface> surface(new Renderer::Surface(UntouchedSide, UntouchedSide, 0));
    Core::FailureReason why;
    const bool loaded = surface->LoadContents(image ? "fuzz.png" : "fuzz.raw", contents, length, &why);
    if (loaded) {
        CheckSurface(*surface);
        Check(!why.IsSet());
    } else {
        Check(surface->GetWidth() == UntouchedSide && surface->GetHeight() == UntouchedSide);
        Check(surface->GetPixelBytes() == size_t(UntouchedSide) * UntouchedSide * RgbaBytes);
        Check(why.IsSet());
    }

    // The levels come from a second decode, made only of an image the surface took and found small: a large one
    // would cost its decode twice.
    PAL::DecodedImage decoded;
    if (!image || !loaded || int64_t(surface->GetWidth()) * surface->GetHeight() > LevelSourcePixels ||
        !PAL::DecodeImage(contents, length, decoded))
        return 0;
    for (const Renderer::TextureSize& level :
         Renderer::ComputeLevelSizes(decoded.width, decoded.height, true, false, LevelMaxSize)) {
        Renderer::PixelRows rows;
        Check(Renderer::ConvertImage(Renderer::ScaleImage(decoded, level.width, level.height), rows));
        Check(rows.width == level.width && rows.height == level.height);
        Check(rows.rgba.size() == size_t(level.width) * size_t(level.height) * RgbaBytes);
    }
    return 0;
}
