#include "window/PAL_PngDecoder.h"

#include "core/Core_ByteReader.h"
#include "core/Core_FailureReason.h"
#include "window/PAL_ImageLimits.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// libpng reports an error by a longjmp out of its own frames. Each stage that calls into libpng is a small
// C-style function that sets the jump target, holds no C++ object, and returns false when libpng jumps back to
// it; the C++ code around the stages owns the libpng structures and the pixel memory.
namespace {

constexpr int RgbaChannels = 4;
constexpr png_byte Opaque = 0xFF;
constexpr int BitsPerByte = 8;
// Deflate gives at most 1032 bytes for each byte it reads (a 258-byte match coded in two bits). A pixel takes its
// channels times its depth in bits of the inflated rows, which bounds the pixels a file can describe.
constexpr int64_t MaxInflatedBytesPerByte = 1032;
// libpng reads the image data in pieces of this many bytes and inflates only what the rows need; finishing the
// file inflates the rest of the stream. That rest is the piece read last and the image data past it, refused past
// the second bound (a real encoder's stream ends a few bytes after its last row), so finishing inflates at most
// about 1032 times the two.
constexpr size_t ImageDataReadBytes = 8192;
constexpr size_t MaxImageDataPastRows = 1024;
// Every allocation libpng makes is refused past this size: it keeps no chunk but the palette and transparency,
// reads the image data through its piece buffer, and its rows take at most 128 KiB at the largest width.
constexpr png_alloc_size_t MaxAllocationBytes = png_alloc_size_t(1) << 20;

constexpr size_t SignatureBytes = 8;
constexpr size_t ChunkHeaderBytes = 8;  // length, then type
constexpr size_t ChunkCrcBytes = 4;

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

// The file as libpng reads it, and the rows of image data it has still to decode (of every pass, for an
// interlaced image).
struct Source {
    Source(const uint8_t* bytes, size_t byteCount) : reader(bytes, byteCount), data(bytes), size(byteCount) {}

    Core::ByteReader reader;
    const uint8_t* data;
    size_t size;
    uint64_t rowsLeft = 0;
};

// Reads from the source set as libpng's input; running out is an error.
void ReadFromMemory(png_structp png, png_bytep out, size_t count)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->reader.ReadBytes(out, count))
        return;
    char message[64];
    std::snprintf(message, sizeof(message), "the file ends early, after %zu bytes", source->size);
    png_error(png, message);
}

uint32_t BigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// The image data in the file at or after offset: the rest of the image data chunk it lies in and of those that
// follow it. libpng inflates no image data chunk after another kind of chunk, nor anything after the end chunk.
size_t ImageDataFrom(const uint8_t* data, size_t size, size_t offset)
{
    Core::ByteReader file(data, size);
    file.Skip(SignatureBytes);
    uint8_t header[ChunkHeaderBytes];
    bool inImageData = false;
    size_t found = 0;
    while (file.ReadBytes(header, sizeof(header))) {
        const bool imageData = std::memcmp(header + 4, "IDAT", 4) == 0;
        if ((inImageData && !imageData) || std::memcmp(header + 4, "IEND", 4) == 0)
            break;
        inImageData = imageData;
        const size_t length = BigEndian32(header);
        const size_t start = file.Offset();
        const size_t end = start + std::min(length, file.Remaining());
        if (imageData && end > offset)
            found += end - std::max(start, offset);
        if (!file.Skip(length + ChunkCrcBytes))
            break;
    }
    return found;
}

// Called on each row of image data once it is inflated, before libpng goes on. After the last one libpng inflates
// the rest of the stream to its end, so the image data still in the file past what libpng has read is measured
// first: a real encoder leaves a few bytes there.
void OnRowDecoded(png_structp png, png_row_infop, png_bytep)
{
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->rowsLeft == 0 || --source->rowsLeft != 0)
        return;
    const size_t left = ImageDataFrom(source->data, source->size, source->reader.Offset());
    if (left <= MaxImageDataPastRows)
        return;
    char message[80];
    std::snprintf(message, sizeof(message), "%zu more bytes of image data after the last row", left);
    png_error(png, message);
}

// The rows holding image data: every row, or for an interlaced image the rows of each pass that has columns.
uint64_t DataRows(png_uint_32 width, png_uint_32 height, bool interlaced)
{
    if (!interlaced)
        return height;
    uint64_t rows = 0;
    for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass)
        if (PNG_PASS_COLS(uint64_t(width), pass) != 0)
            rows += PNG_PASS_ROWS(uint64_t(height), pass);
    return rows;
}

struct Header {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitsPerPixel = 0;  // as the file stores a pixel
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
    header.bitsPerPixel = bitDepth * png_get_channels(png, info);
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
    png_set_read_user_transform_fn(png, OnRowDecoded);
    png_read_update_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.rowBytes = png_get_rowbytes(png, info);
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    source->rowsLeft = DataRows(header.width, header.height, png_get_interlace_type(png, info) == PNG_INTERLACE_ADAM7);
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
    Source source(data, size);
    png_set_read_fn(reader.png, &source, ReadFromMemory);
    // A header beyond the limits is an error as soon as libpng reads it, before any row is allocated.
    png_set_user_limits(reader.png, png_uint_32(maxDimension), png_uint_32(maxDimension));
    // The engine reads nothing but the pixels: every chunk but the header, palette, transparency, image data and
    // end is skipped unread (its CRC still checked), so text, profiles and the like are never inflated.
    png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_compression_buffer_size(reader.png, ImageDataReadBytes);
    // A bad CRC fails the decode in every chunk, ancillary ones included (libpng would drop those silently).
    png_set_crc_action(reader.png, PNG_CRC_DEFAULT, PNG_CRC_ERROR_QUIT);
    Header header;
    if (!ReadHeader(reader.png, reader.info, header))
        return false;
    const int64_t pixelsPerByte = MaxInflatedBytesPerByte * BitsPerByte / std::max(header.bitsPerPixel, 1);
    if (!FitsImageLimits(header.width, header.height, maxDimension, size, pixelsPerByte, why))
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
