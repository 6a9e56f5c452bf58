/*
 * Moves pictures between memory and PNG files through libpng's simplified API, and shrinks them by
 * averaging. ReadPng and WritePng each hold a PngImage while they work and build their result in a
 * local buffer; the caller's picture or the file on disk is touched only once that buffer is
 * complete. Reduce is plain arithmetic on the pixels.
 */
#include "tools/look/Look_Picture.h"

#include "platform/PAL_FileReplacement.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace Look {

// The sides must not be negative, as they would turn into enormous sizes; widening each before the
// multiplication keeps the product from overflowing int.
Picture::Picture(int width, int height, Rgb fill)
    : width(width), height(height), pixels(std::size_t(width) * std::size_t(height), fill)
{}

namespace {

// png_image's reader and writer keep their state in the image; this frees it on every path.
struct PngImage {
    png_image image{};
    // libpng refuses an image whose version is not set, and expects its other fields to start as
    // zero.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&image); }
    // A copy would free the same libpng state a second time.
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
};

static_assert(sizeof(Rgb) == 3, "pixels are handed to libpng as packed RGB rows");

}  // namespace

bool ReadPng(const std::string& path, Picture& picture, std::string& error)
{
    PngImage png;
    if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) {
        error = path + ": " + png.image.message;
        return false;
    }
    const png_uint_32 width = png.image.width;
    const png_uint_32 height = png.image.height;
    if (width == 0 || height == 0 || width > png_uint_32(MaxSide) || height > png_uint_32(MaxSide)) {
        error = path + ": " + std::to_string(width) + " x " + std::to_string(height) + " is not a picture size " +
                "this tool reads";
        return false;
    }
    // Has to stand between the two read calls: the first fills this field with the file's own
    // format, the second converts to whatever it then holds.
    png.image.format = PNG_FORMAT_RGB;
    Picture read{int(width), int(height)};
    png_color black{0, 0, 0};
    // A row stride of 0 means rows packed without padding, as they lie in pixels.
    if (png_image_finish_read(&png.image, &black, read.pixels.data(), 0, nullptr) == 0) {
        error = path + ": " + png.image.message;
        return false;
    }
    picture = std::move(read);
    return true;
}

bool WritePng(const Picture& picture, const std::string& path, std::string& error)
{
    // libpng is not told how long the pixel buffer is, so a count that did not match the sides
    // would make it read past the end.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > MaxSide || picture.height > MaxSide ||
        picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height)) {
        error = path + ": no picture to write";
        return false;
    }
    PngImage png;
    png.image.width = png_uint_32(picture.width);
    png.image.height = png_uint_32(picture.height);
    png.image.format = PNG_FORMAT_RGB;
    // Encoded in memory first (the first call only measures), then written whole: a reference that cannot be
    // written stays as it was.
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> bytes;
    if (png_image_write_to_memory(&png.image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr) != 0) {
        bytes.resize(size);
        if (png_image_write_to_memory(&png.image, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr) == 0)
            bytes.clear();
    }
    // Empty when either the measuring or the encoding call failed, so both failures are reported
    // here.
    if (bytes.empty()) {
        error = path + ": " + png.image.message;
        return false;
    }
    int why = 0;
    if (!PAL::FileReplacement::WriteWhole(path.c_str(), bytes.data(), size, &why)) {
        error = path + ": " + std::strerror(why);
        return false;
    }
    return true;
}

Picture Reduce(const Picture& picture, int factor)
{
    // The factor is tested first, since a factor of 0 would divide by zero in the remainders.
    if (factor < 1 || picture.width % factor != 0 || picture.height % factor != 0)
        return Picture();
    Picture reduced(picture.width / factor, picture.height / factor);
    const unsigned count = unsigned(factor * factor);
    for (int y = 0; y < reduced.height; ++y) {
        for (int x = 0; x < reduced.width; ++x) {
            unsigned r = 0, g = 0, b = 0;
            for (int v = 0; v < factor; ++v) {
                for (int u = 0; u < factor; ++u) {
                    const Rgb& p = picture.At(x * factor + u, y * factor + v);
                    r += p.r;
                    g += p.g;
                    b += p.b;
                }
            }
            // Adding half the count rounds to the nearest value: a 2 x 2 block summing to 42 has
            // the mean 10.5 and gives (42 + 2) / 4 = 11.
            reduced.At(x, y) = Rgb{std::uint8_t((r + count / 2) / count), std::uint8_t((g + count / 2) / count),
                                   std::uint8_t((b + count / 2) / count)};
        }
    }
    return reduced;
}

}  // namespace Look
