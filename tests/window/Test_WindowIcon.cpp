// The .ico reader: every image kind an icon file holds, the choice among entries, and broken files.

#include "window/PAL_IconFile.h"

#include "core/Core_FailureReason.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first, as icon and bitmap fields are stored, and drops bits above 16: 0x1234
// becomes 34 12.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void Put32(Bytes& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// Overwrites four bytes in place, low byte first, without growing the buffer, so at + 3 must lie
// inside it. Big-endian PNG fields need their value passed with the bytes reversed.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// What the directory says about an image, kept apart from the image itself, so that a test can let
// the two disagree.
struct IcoEntry {
    uint8_t widthByte, heightByte;  // 0 = 256
    uint16_t bitCount;
    Bytes payload;
};

// Six bytes of file header come before the first 16-byte directory entry, which puts these fields
// at 18 and 14.
constexpr size_t EntryOffsetField = 6 + 12;  // the first entry's image offset
constexpr size_t EntryBytesField = 6 + 8;    // the first entry's image size

// Lays out the header, the whole directory, then the payloads in the same order. The offsets rely
// on that order: with two entries the first payload starts at 6 + 2 * 16 = 38 and the second
// follows directly after it.
Bytes BuildIco(const std::vector<IcoEntry>& entries)
{
    Bytes b;
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, uint32_t(entries.size()));
    uint32_t offset = uint32_t(6 + 16 * entries.size());
    for (const IcoEntry& e : entries) {
        b.push_back(e.widthByte);
        b.push_back(e.heightByte);
        b.push_back(0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, e.bitCount);
        Put32(b, uint32_t(e.payload.size()));
        Put32(b, offset);
        offset += uint32_t(e.payload.size());
    }
    for (const IcoEntry& e : entries)
        b.insert(b.end(), e.payload.begin(), e.payload.end());
    return b;
}

// Counted from the start of the bitmap header. To patch a complete icon file, add the position of
// the image within it.
constexpr size_t DibWidthField = 4, DibHeightField = 8, DibBitCountField = 14, DibCompressionField = 16,
                 DibColoursUsedField = 32;

Bytes DibHeader(int width, int height, int bitCount, uint32_t coloursUsed = 0)
{
    Bytes b;
    Put32(b, 40);
    Put32(b, uint32_t(width));
    // An icon's bitmap states twice its real height, because the colour rows and the mask rows are
    // counted together: a 2 x 2 image says 4.
    Put32(b, uint32_t(height * 2));
    Put16(b, 1);
    Put16(b, uint32_t(bitCount));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, coloursUsed);
    Put32(b, 0);
    return b;
}

// Rows are padded to whole 32-bit words. Two pixels at 24 bits are 48 bits, which take 8 bytes;
// two mask bits take 4 bytes.
size_t Stride(int width, int bitCount)
{
    return size_t((width * bitCount + 31) / 32 * 4);
}

// Pixels top-down as 0xRRGGBBAA; the mask marks pixels whose alpha is 0.
Bytes Dib(int width, int height, int bitCount, const std::vector<uint32_t>& rgba, bool writeAlpha = true)
{
    Bytes b = DibHeader(width, height, bitCount);
    const size_t stride = Stride(width, bitCount);
    // Bitmap rows are stored bottom first, so the last row of the top-down input is written first.
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = rgba[size_t(row * width + x)];
            // Works for whole-byte pixels, that is 24 and 32 bits; smaller depths go through
            // PalettedDib.
            uint8_t* out = line.data() + size_t(x * bitCount / 8);
            out[0] = uint8_t(p >> 8);   // B
            out[1] = uint8_t(p >> 16);  // G
            out[2] = uint8_t(p >> 24);  // R
            // With writeAlpha false every alpha byte is 0, which is how a 32-bit image without
            // alpha looks; its transparency must then come from the mask.
            if (bitCount == 32)
                out[3] = writeAlpha ? uint8_t(p) : 0;
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    // The mask has one bit per pixel, the leftmost in the highest bit: x = 1 sets 0x40. A set bit
    // means transparent.
    const size_t maskStride = Stride(width, 1);
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(maskStride, 0);
        for (int x = 0; x < width; ++x)
            if ((rgba[size_t(row * width + x)] & 0xFF) == 0)
                line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        b.insert(b.end(), line.begin(), line.end());
    }
    return b;
}

// A paletted bitmap: indices top-down, palette as 0xRRGGBB, mask all clear.
Bytes PalettedDib(int width, int height, int bitCount, const std::vector<uint32_t>& palette,
                  const std::vector<int>& indices)
{
    // The header states the real palette length, so a 4-bit image may list three colours instead
    // of sixteen.
    Bytes b = DibHeader(width, height, bitCount, uint32_t(palette.size()));
    for (uint32_t c : palette) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
        b.push_back(0);
    }
    const size_t stride = Stride(width, bitCount);
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bitCount;
            // Packs indices from the high bits down. At 4 bits, x = 0 shifts by 4 and x = 1 by 0;
            // at 1 bit, x = 0 shifts by 7.
            line[size_t(bit / 8)] |= uint8_t(indices[size_t(row * width + x)] << (8 - bitCount - bit % 8));
        }
        b.insert(b.end(), line.begin(), line.end());
    }
    b.insert(b.end(), Stride(width, 1) * size_t(height), 0);
    return b;
}

// The PNG writer's output callback. The context is the vector being filled, and appending keeps
// the result complete however the output is divided into calls.
void AppendBytes(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

Bytes Png(int width, int height, const std::vector<uint32_t>& rgba)
{
    Bytes pixels;
    // Shifts split each pixel into R, G, B, A, so the result does not depend on the machine's byte
    // order.
    for (uint32_t p : rgba) {
        pixels.push_back(uint8_t(p >> 24));
        pixels.push_back(uint8_t(p >> 16));
        pixels.push_back(uint8_t(p >> 8));
        pixels.push_back(uint8_t(p));
    }
    Bytes png;
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, pixels.data(), width * 4);
    return png;
}

// The same PNG with an empty data chunk (and its CRC) before its first one: legal, and the decoder must not copy
// from a null buffer for it.
Bytes WithEmptyDataChunk(Bytes png)
{
    // The 12 are a chunk's length, type and CRC, four bytes each, and 13 is the IHDR data, giving
    // 33. This holds because the writer puts its data chunk straight after IHDR.
    const size_t firstDataChunk = 8 + 12 + 13;  // signature, then the IHDR chunk
    const uint8_t emptyData[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    png.insert(png.begin() + long(firstDataChunk), emptyData, emptyData + 12);
    return png;
}

// Packs a decoded pixel back into the 0xRRGGBBAA form of the test data. It does not check x and y,
// so callers confirm the image's size first.
uint32_t PixelAt(const PAL::IconImage& image, int x, int y)
{
    const uint8_t* p = image.pixels.data() + size_t(y * image.width + x) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool Decode(const Bytes& file, PAL::IconImage& image, int preferred = PAL::DefaultIconSize)
{
    return PAL::DecodeIcon(file.data(), file.size(), preferred, image);
}

// The alphas differ on purpose: a mask can only say opaque or transparent, so the green 0x80
// survives in images with alpha and becomes 0xFF where the mask decides.
const std::vector<uint32_t> Quad = {0xFF0000FF, 0x00FF0080, 0x0000FFFF, 0x12345600};  // TL, TR, BL, BR

TEST(WindowIcon, DecodesEachImageKindTopDownWithItsTransparency)
{
    struct Case {
        const char* name;
        Bytes payload;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"32-bit with alpha", Dib(2, 2, 32, Quad), Quad},
        {"24-bit with mask", Dib(2, 2, 24, Quad), {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x12345600}},
        {"32-bit without alpha takes the mask",
         Dib(2, 2, 32, Quad, false),
         {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0x12345600}},
        {"PNG", Png(2, 2, Quad), Quad},
        {"PNG with an empty data chunk", WithEmptyDataChunk(Png(2, 2, Quad)), Quad},
        {"1-bit palette",
         PalettedDib(2, 2, 1, {0x000000, 0xFFFFFF}, {1, 0, 0, 1}),
         {0xFFFFFFFF, 0x000000FF, 0x000000FF, 0xFFFFFFFF}},
        // Index 15 is past the three listed colours: black, never a read past the palette.
        {"4-bit palette",
         PalettedDib(2, 2, 4, {0xFF0000, 0x00FF00, 0x0000FF}, {2, 1, 0, 15}),
         {0x0000FFFF, 0x00FF00FF, 0xFF0000FF, 0x000000FF}},
        {"8-bit palette",
         PalettedDib(2, 2, 8, {0x102030, 0x405060}, {1, 1, 0, 1}),
         {0x405060FF, 0x405060FF, 0x102030FF, 0x405060FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAL::IconImage image;
        // The directory says 32 bits for all payloads, even the 1-bit one, so the pixels must be
        // read by the image's own header.
        ASSERT_TRUE(Decode(BuildIco({{2, 2, 32, c.payload}}), image));
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 2);
        // 2 * 2 pixels of 4 bytes; it must hold before PixelAt reads.
        ASSERT_EQ(image.pixels.size(), 16u);
        EXPECT_EQ(PixelAt(image, 0, 0), c.expected[0]);
        EXPECT_EQ(PixelAt(image, 1, 0), c.expected[1]);
        EXPECT_EQ(PixelAt(image, 0, 1), c.expected[2]);
        // A masked-out pixel is transparent whatever its colour.
        if ((c.expected[3] & 0xFF) == 0)
            EXPECT_EQ(PixelAt(image, 1, 1) & 0xFF, 0u);
        else
            EXPECT_EQ(PixelAt(image, 1, 1), c.expected[3]);
    }
}

TEST(WindowIcon, ChoosesTheEntryNearestTheDefaultSizeThenTheDeeperColour)
{
    auto solid = [](int size, uint32_t colour) { return std::vector<uint32_t>(size_t(size * size), colour); };
    // Each entry has its own colour, so a pixel tells which one was chosen. The two 32 x 32
    // entries tie on size, and blue shows that 32 bits beat 24, although the 24-bit entry comes
    // first.
    const Bytes file = BuildIco({{16, 16, 32, Dib(16, 16, 32, solid(16, 0xFF0000FF))},
                                 {32, 32, 24, Dib(32, 32, 24, solid(32, 0x00FF00FF))},
                                 {32, 32, 32, Dib(32, 32, 32, solid(32, 0x0000FFFF))},
                                 {48, 48, 32, Dib(48, 48, 32, solid(48, 0xFFFFFFFF))}});
    PAL::IconImage image;
    ASSERT_TRUE(Decode(file, image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(PixelAt(image, 5, 5), 0x0000FFFFu);
    ASSERT_TRUE(Decode(file, image, 48));
    EXPECT_EQ(image.width, 48);
}

TEST(WindowIcon, PassesOverAnEntryWhoseImageLiesOutsideTheFile)
{
    // The directory claims 32 and 16 while both images are 2 x 2. Pixel (1, 0) tells them apart:
    // 0x00FF0080 from the 32-bit image, 0x00FF00FF from the 24-bit one.
    Bytes file = BuildIco({{32, 32, 32, Dib(2, 2, 32, Quad)}, {16, 16, 32, Dib(2, 2, 24, Quad)}});
    // The image is 64 bytes long, so offset plus size in 32 bits would wrap to 48, which lies
    // inside the file. The bounds check must not be fooled by that sum.
    Set32(file, EntryOffsetField, 0xFFFFFFF0u);  // the preferred 32 x 32 entry points past the end
    PAL::IconImage image;
    ASSERT_TRUE(Decode(file, image));
    EXPECT_EQ(PixelAt(image, 1, 0), 0x00FF00FFu);  // the 24-bit one, opaque
}

TEST(WindowIcon, RejectsBrokenFilesAndLeavesTheImageAsItWas)
{
    // 86 bytes in all: 22 of directory, a 40-byte header, 16 of colour and 8 of mask. The broken
    // sizes below are measured against this layout.
    const Bytes good = BuildIco({{2, 2, 32, Dib(2, 2, 32, Quad)}});
    const size_t dib = 6 + 16;  // where the single image starts
    // Patches a copy, so each case starts from the same valid file and changes one field of it.
    auto patched = [&](size_t at, uint32_t value) {
        Bytes b = good;
        Set32(b, at, value);
        return b;
    };
    auto truncated = [&](size_t size) { return Bytes(good.begin(), good.begin() + long(size)); };
    Bytes png = Png(2, 2, Quad);
    Bytes hugePng = png;
    // Set32 writes the low byte first, so this value lands as 00 01 86 A0, which is 100000 read
    // big-endian.
    Set32(hugePng, 16, 0xA0860100u);  // IHDR width 100000 (big-endian)
    // 40 bytes end 7 bytes into the first data chunk, before its type is complete.
    Bytes cutPng(png.begin(), png.begin() + 40);
    const size_t firstDataChunk = 8 + 12 + 13;  // signature, then the IHDR chunk
    Bytes hugeChunkPng = png;
    Set32(hugeChunkPng, firstDataChunk, 0x80u);  // bytes 80 00 00 00: a data chunk of 2 GiB (big-endian)
    Bytes badCrcPng = png;
    // Position 29, the first CRC byte: the signature, the chunk's length and type, then 13 bytes
    // of data come before it.
    badCrcPng[8 + 8 + 13] ^= 0x01;  // the header chunk's CRC

    struct Case {
        const char* name;
        Bytes file;
    };
    // Most cases break one rule and leave the rest valid. With colour rows cut short, for example,
    // 77 of 86 bytes remain: the whole mask and the last colour byte are gone.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"short directory", truncated(5)},
        {"reserved field set",
         [&] {
             Bytes b = good;
             b[0] = 1;
             return b;
         }()},
        {"cursor, not icon",
         [&] {
             Bytes b = good;
             b[2] = 2;
             return b;
         }()},
        {"no entries",
         [&] {
             Bytes b = good;
             b[4] = 0;
             return b;
         }()},
        {"count larger than the entries present",
         [&] {
             // 65535 entries would need a directory of 1048566 bytes.
             Bytes b = good;
             b[4] = 0xFF;
             b[5] = 0xFF;
             return b;
         }()},
        {"entries cut short", truncated(6 + 10)},
        {"offset past the end", patched(EntryOffsetField, uint32_t(good.size()) + 1)},
        {"size past the end", patched(EntryBytesField, uint32_t(good.size()))},
        {"offset plus size wraps", patched(EntryBytesField, 0xFFFFFFFFu)},
        {"colour rows cut short", truncated(good.size() - Stride(2, 1) * 2 - 1)},
        {"bitmap header cut short",
         BuildIco({{2, 2, 32, Bytes(good.begin() + long(dib), good.begin() + long(dib) + 20)}})},
        {"header size below 40", patched(dib, 39)},
        {"header size past the image", patched(dib, 100000)},
        {"width 257", patched(dib + DibWidthField, 257)},
        {"width 2^31 - 1", patched(dib + DibWidthField, 0x7FFFFFFF)},
        {"zero height", patched(dib + DibHeightField, 0)},
        {"negative height", patched(dib + DibHeightField, uint32_t(-4))},
        {"height 100000", patched(dib + DibHeightField, 200000)},
        {"16 bits per pixel",
         [&] {
             Bytes b = good;
             b[dib + DibBitCountField] = 16;
             return b;
         }()},
        {"compressed", patched(dib + DibCompressionField, 1)},
        {"palette larger than the bit depth allows",
         [] {
             // One bit per pixel can index two colours, so a stated count of three is refused.
             // Here b is the bare bitmap, so the field offset is used without adding dib.
             Bytes b = PalettedDib(2, 2, 1, {0, 0xFFFFFF}, {0, 1, 1, 0});
             Set32(b, DibColoursUsedField, 3);
             return BuildIco({{2, 2, 1, b}});
         }()},
        {"palette of 2^32 - 1 entries",
         [] {
             Bytes b = Dib(2, 2, 24, Quad);
             // At four bytes a colour, this count times four wraps in 32 bits, so a size computed
             // that way could not be relied on.
             Set32(b, DibColoursUsedField, 0xFFFFFFFFu);
             return BuildIco({{2, 2, 24, b}});
         }()},
        {"24-bit without its mask",
         [] {
             Bytes b = Dib(2, 2, 24, Quad);
             // Removes both mask rows, 4 bytes each, and leaves the colour rows whole.
             b.resize(b.size() - Stride(2, 1) * 2);
             return BuildIco({{2, 2, 24, b}});
         }()},
        {"PNG claiming 100000 x 100000", BuildIco({{0, 0, 32, hugePng}})},
        {"PNG cut short", BuildIco({{2, 2, 32, cutPng}})},
        {"PNG signature only", BuildIco({{2, 2, 32, Bytes(png.begin(), png.begin() + 8)}})},
        {"PNG data chunk claiming 2 GiB", BuildIco({{2, 2, 32, hugeChunkPng}})},
        {"PNG with a damaged CRC", BuildIco({{2, 2, 32, badCrcPng}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAL::IconImage image;
        // Marker values: a failed decode must leave both the width and the pixel buffer untouched,
        // and must also give a reason.
        image.width = 7;
        image.pixels.assign(3, 9);
        Core::FailureReason why;
        EXPECT_FALSE(PAL::DecodeIcon(c.file.data(), c.file.size(), PAL::DefaultIconSize, image, &why));
        EXPECT_EQ(image.width, 7);
        EXPECT_EQ(image.pixels.size(), 3u);
        EXPECT_TRUE(why.IsSet());
    }
}

TEST(WindowIcon, LoadsFromAFileAndRefusesMissingAndOversizedOnes)
{
    // File names are appended directly, so the directory has to end in a separator.
    const std::string directory = ::testing::TempDir();
    const std::string good = directory + "icon_good.ico";
    const std::string oversized = directory + "icon_oversized.ico";
    const Bytes file = BuildIco({{2, 2, 32, Dib(2, 2, 32, Quad)}});
    Bytes big = file;
    // The icon at the front stays decodable, so a refusal can come only from the file's size.
    big.resize(PAL::MaxIconFileBytes + 1, 0);  // a valid icon followed by more than the cap
    for (auto [path, bytes] : {std::pair{good, file}, std::pair{oversized, big}}) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), out), bytes.size());
        // Closed before loading, so that buffered bytes have reached the file when LoadIconFile
        // opens it.
        std::fclose(out);
    }
    PAL::IconImage image;
    ASSERT_TRUE(PAL::LoadIconFile(good.c_str(), PAL::DefaultIconSize, image));
    EXPECT_EQ(PixelAt(image, 0, 0), Quad[0]);
    EXPECT_FALSE(PAL::LoadIconFile(oversized.c_str(), PAL::DefaultIconSize, image));
    EXPECT_FALSE(PAL::LoadIconFile((directory + "icon_missing.ico").c_str(), PAL::DefaultIconSize, image));
    std::remove(good.c_str());
    std::remove(oversized.c_str());
}

}  // namespace
