#include "tools/media/Media_Surface.h"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace Media {

namespace {

// Flat drawings compress well at a low level; higher levels cost far more time than they save bytes.
constexpr int CompressionLevel = 3;
// Rows are stored unfiltered: the game's flat drawings compress as well that way, and a reader skips the
// unfiltering pass, which took half of a large image's decode time (Paeth most of all).
constexpr int RowFilters = PNG_FILTER_NONE;

// One row of the surface as straight RGBA.
void StraightRow(const unsigned char* source, int width, std::vector<png_byte>& row)
{
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(source);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t argb = pixels[x];
        const unsigned alpha = argb >> 24;
        png_byte* out = &row[std::size_t(x) * 4];
        if (alpha == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        const auto straight = [alpha](unsigned premultiplied) {
            return png_byte((premultiplied * 255 + alpha / 2) / alpha);
        };
        out[0] = straight((argb >> 16) & 0xFF);
        out[1] = straight((argb >> 8) & 0xFF);
        out[2] = straight(argb & 0xFF);
        out[3] = png_byte(alpha);
    }
}

void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void Flush(png_structp)
{}

class PngWriter {
public:
    PngWriter() = default;
    ~PngWriter()
    {
        if (png != nullptr)
            png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    }
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // Encodes every row; false on any failure of libpng.
    bool Encode(cairo_surface_t* surface, std::vector<std::uint8_t>& bytes)
    {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png == nullptr)
            return false;
        info = png_create_info_struct(png);
        if (info == nullptr)
            return false;
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        std::vector<png_byte> row(std::size_t(width) * 4);
        // libpng reports errors by longjmp; only C frames lie between here and there.
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, &bytes, Append, Flush);
        png_set_compression_level(png, CompressionLevel);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, RowFilters);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            StraightRow(data + std::size_t(y) * std::size_t(stride), width, row);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        return true;
    }

private:
    png_structp png = nullptr;
    png_infop info = nullptr;
};

}  // namespace

void SurfaceRelease::operator()(cairo_surface_t* surface) const
{
    cairo_surface_destroy(surface);
}

Surface MakeSurface(int width, int height)
{
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

bool EncodePng(cairo_surface_t* surface, std::vector<std::uint8_t>& bytes)
{
    cairo_surface_flush(surface);
    bytes.clear();
    PngWriter writer;
    return writer.Encode(surface, bytes);
}

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    std::error_code code;  // a folder that cannot be made shows as a file that cannot be opened
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    // Written aside and renamed into place, so that a program reading the tree meanwhile sees the old file or the
    // new one, never half of one.
    const std::string part = path + ".part";
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (file)
        std::filesystem::rename(part, path, code);
    if (!file || code) {
        std::filesystem::remove(part, code);
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WritePng(cairo_surface_t* surface, const std::string& path, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!EncodePng(surface, bytes)) {
        error = "cannot encode " + path;
        return false;
    }
    return WriteFile(path, bytes, error);
}

}  // namespace Media
