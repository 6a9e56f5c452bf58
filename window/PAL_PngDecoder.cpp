#include "window/PAL_PngDecoder.h"

#include "core/Core_ByteReader.h"
#include "core/Core_FailureReason.h"
#include "window/PAL_ImageLimits.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// libpng reports an error by a longjmp out of its own frames. Each stage that calls into libpng is a small
// C-style function that sets the jump target, holds no C++ object, and returns false when libpng jumps back to
// it; the C++ code around the stages owns the libpng structures and the pixel memory.
namespace {

constexpr int RgbaChannels = 4;
constexpr png_byte Opaque = 0xFF;
// Ancillary chunks (colour profiles, compressed text) are refused above this size, decompressed or not.
constexpr png_alloc_size_t MaxChunkBytes = png_alloc_size_t(8) << 20;
// Text, palette-suggestion and unknown chunks kept while reading; more are dropped.
constexpr png_uint_32 MaxCachedChunks = 128;
// libpng only warns about a chunk longer than the cap above and then allocates for it; every allocation it
// makes is refused past this size (its rows take at most 128 KiB at the largest width).
constexpr png_alloc_size_t MaxAllocationBytes = MaxChunkBytes + (png_alloc_size_t(1) << 20);

// libpng's message (a chunk name and what is wrong with it) becomes the reason, if the caller wants one.
[[noreturn]] void OnError(png_structp png, png_const_charp message)
{
    Core::Explain(static_cast<Core::FailureReason*>(png_get_error_ptr(png)), "damaged PNG image: %s",
                  message != nullptr ? message : "unknown error");
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp)
{}

png_voidp Allocate(png_structp, png_alloc_size_t bytes)
{
    return bytes <= MaxAllocationBytes ? std::malloc(bytes) : nullptr;
}

void Free(png_structp, png_voidp block)
{
    std::free(block);
}

// Reads from the Core::ByteReader set as libpng's input; running out is an error.
void ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<Core::ByteReader*>(png_get_io_ptr(png));
    if (source->ReadBytes(out, count))
        return;
    char message[64];
    std::snprintf(message, sizeof(message), "the file ends early, after %zu bytes", source->Size());
    png_error(png, message);
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    size_t rowBytes = 0;
};

// Reads the chunks before the image data and asks for 8-bit RGBA rows whatever the file holds.
bool ReadHeader(png_structp png, png_infop info, Header& header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (bitDepth == 16)
        png_set_scale_16(png);  // rounds; png_set_strip_16 would truncate
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour)
        png_set_tRNS_to_alpha(png);
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0)
        png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !transparentColour)
        png_set_add_alpha(png, Opaque, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Reads every row, then the rest of the file up to its end chunk, so that the zlib stream's checksum and the
// CRC of every chunk are checked before the image is accepted.
bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

// The libpng read and info structures, freed together.
class PngReader {
public:
    explicit PngReader(Core::FailureReason* why)
        : png(png_create_read_struct_2(PNG_LIBPNG_VER_STRING, why, OnError, OnWarning, nullptr, Allocate, Free)),
          info(png != nullptr ? png_create_info_struct(png) : nullptr)
    {}
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png;
    png_infop info;
};

}  // namespace

bool PAL::DecodePng(const uint8_t* data, size_t size, int maxDimension, DecodedImage& image, Core::FailureReason* why)
{
    if (!HasPngSignature(data, size) || maxDimension < 1) {
        Core::Explain(why, "not a PNG image");
        return false;
    }
    PngReader reader(why);
    if (reader.png == nullptr || reader.info == nullptr) {
        Core::Explain(why, "no memory to decode a PNG image");
        return false;
    }
    Core::ByteReader source(data, size);
    png_set_read_fn(reader.png, &source, ReadFromMemory);
    // A header beyond the limits is an error as soon as libpng reads it, before any row is allocated.
    png_set_user_limits(reader.png, png_uint_32(maxDimension), png_uint_32(maxDimension));
    png_set_chunk_malloc_max(reader.png, MaxChunkBytes);
    png_set_chunk_cache_max(reader.png, MaxCachedChunks);
    // A bad CRC fails the decode in every chunk, ancillary ones included (libpng would drop those silently).
    png_set_crc_action(reader.png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    Header header;
    if (!ReadHeader(reader.png, reader.info, header))
        return false;
    if (!FitsImageLimits(header.width, header.height, maxDimension, size, MaxCompressedPixelsPerByte, why))
        return false;
    if (header.rowBytes != size_t(header.width) * RgbaChannels) {
        Core::Explain(why, "PNG image of an unsupported pixel layout");
        return false;
    }
    std::vector<uint8_t> pixels(header.rowBytes * header.height);
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y)
        rows[y] = pixels.data() + size_t(y) * header.rowBytes;
    if (!ReadRows(reader.png, rows.data()))
        return false;
    image.width = int(header.width);
    image.height = int(header.height);
    image.rgba = std::move(pixels);
    return true;
}
