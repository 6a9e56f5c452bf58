/*
 * Holds a picture as one row-major vector of RGBA pixels and writes it as a PNG file. FillRect and
 * Blend go through the bounds checks of Set and Get, so shapes may hang over an edge and are
 * clipped pixel by pixel.
 */
#include "tools/media/Media_Image.h"

#include <stb/stb_image_write.h>

namespace Media {

namespace {

constexpr int Channels = 4;
constexpr int FullCoverage = 255;

// Half the divisor is added to round to the nearest value. Coverage 0 gives exactly under and 255
// exactly over; 10 under 20 at coverage 128 gives (3830 + 127) / 255 = 15.
uint8_t Mix(uint8_t under, uint8_t over, uint8_t coverage)
{
    return uint8_t((under * (FullCoverage - coverage) + over * coverage + FullCoverage / 2) / FullCoverage);
}

}  // namespace

Image::Image(int width, int height, Rgba fill)
    : width(width), height(height), pixels(std::size_t(width) * std::size_t(height), fill)
{}

void Image::Set(int x, int y, Rgba colour)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = colour;
}

Rgba Image::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return Rgba();
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
}

void Image::FillRect(int left, int top, int w, int h, Rgba colour)
{
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            Set(x, y, colour);
}

void Image::Blend(int x, int y, Rgba colour, uint8_t coverage)
{
    const Rgba under = Get(x, y);
    Set(x, y,
        Rgba{Mix(under.r, colour.r, coverage), Mix(under.g, colour.g, coverage), Mix(under.b, colour.b, coverage),
             Mix(under.a, colour.a, coverage)});
}

bool Image::WritePng(const std::string& path) const
{
    stbi_write_force_png_filter = 0;  // unfiltered rows, as the cairo drawings are written
    // Rows are handed over packed, which relies on Rgba being exactly four bytes.
    return stbi_write_png(path.c_str(), width, height, Channels, pixels.data(), width * Channels) != 0;
}

}  // namespace Media
