#include "tools/autoplay/Autoplay_Picture.h"

#include <png.h>

namespace Autoplay {

namespace {

constexpr int BytesPerPixel = 3;
// The renderer's pictures are the window's; anything far larger is a fault, not a picture.
constexpr int MaxDimension = 16384;

}  // namespace

bool WritePng(const Picture& picture, const std::string& path)
{
    if (picture.width <= 0 || picture.height <= 0 || picture.width > MaxDimension || picture.height > MaxDimension)
        return false;
    const std::size_t rowBytes = std::size_t(picture.width) * BytesPerPixel;
    if (picture.rgb.size() != rowBytes * std::size_t(picture.height))
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(picture.width);
    image.height = png_uint_32(picture.height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride hands libpng the rows bottom first: it starts at the last row in memory and steps back.
    const png_int_32 stride = -png_int_32(rowBytes);
    // libpng removes a file it could not finish.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), stride, nullptr) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace Autoplay
