// The image decoder: every PNG colour type and depth, JPEG and BMP to the right pixels; damaged files (chunk
// CRC, zlib checksum, data that ends early, sizes beyond the limits) refused with the image left as it was and a
// reason given; what a file may make the decoder inflate and decode bounded by the bytes that carry its picture.

#include "window/PAL_ImageDecoder.h"

#include "core/Core_FailureReason.h"
#include "window/PAL_JpegDecoder.h"

#include "tests/support/ImageFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using TestImages::Bytes;
using TestImages::PngContent;

// Pixels as 0xRRGGBBAA, rows top first.
std::vector<uint32_t> Pixels(const PAL::DecodedImage& image)
{
    std::vector<uint32_t> pixels;
    for (size_t i = 0; i + 4 <= image.rgba.size(); i += 4)
        pixels.push_back(uint32_t(image.rgba[i]) << 24 | uint32_t(image.rgba[i + 1]) << 16 |
                         uint32_t(image.rgba[i + 2]) << 8 | image.rgba[i + 3]);
    return pixels;
}

// A decode that must fail, leave the image as it was and say why.
void ExpectRefused(const Bytes& file, int maxDimension = PAL::MaxImageDimension)
{
    PAL::DecodedImage image;
    image.width = 7;
    image.rgba.assign(3, 9);
    Core::FailureReason why;
    EXPECT_FALSE(PAL::DecodeImage(file.data(), file.size(), image, maxDimension, &why));
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.rgba.size(), 3u);
    EXPECT_TRUE(why.IsSet());
}

// Why the file is refused, or an empty text when it decodes.
std::string Refusal(const Bytes& file)
{
    PAL::DecodedImage image;
    Core::FailureReason why;
    if (PAL::DecodeImage(file.data(), file.size(), image, PAL::MaxImageDimension, &why))
        return {};
    EXPECT_TRUE(why.IsSet());
    return why.IsSet() ? why.Text() : "refused without a reason";
}

bool StartsWith(const std::string& text, const char* start)
{
    return text.rfind(start, 0) == 0;
}

Bytes NoiseBytes(size_t count, unsigned seed)
{
    std::minstd_rand random(seed);
    Bytes bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random() >> 8);
    return bytes;
}

PngContent Png(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType, Bytes samples)
{
    PngContent content;
    content.width = width;
    content.height = height;
    content.bitDepth = bitDepth;
    content.colourType = colourType;
    content.samples = std::move(samples);
    return content;
}

// 2 × 2 RGBA: opaque red, half-transparent green, opaque blue, clear grey.
Bytes GoodPng()
{
    return TestImages::EncodePng(
        Png(2, 2, 8, TestImages::Rgba, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 9, 9, 9, 0}));
}

TEST(ImageDecoder, DecodesEveryPngColourTypeToRgba)
{
    PngContent palette = Png(3, 1, 8, TestImages::Palette, {0, 1, 2});
    palette.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.transparency = {255, 64};  // the third entry has none listed: opaque
    PngContent packedPalette = Png(4, 1, 2, TestImages::Palette, {0b00011011});
    packedPalette.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    PngContent greyKey = Png(2, 1, 8, TestImages::Grey, {7, 200});
    greyKey.transparency = {0, 7};  // grey 7 is transparent
    PngContent rgbKey = Png(2, 1, 8, TestImages::Rgb, {1, 2, 3, 4, 5, 6});
    rgbKey.transparency = {0, 4, 0, 5, 0, 6};

    struct Case {
        const char* name;
        PngContent content;
        std::vector<uint32_t> expected;
    };
    const std::vector<Case> cases = {
        {"RGBA", Png(2, 1, 8, TestImages::Rgba, {1, 2, 3, 4, 250, 251, 252, 253}), {0x01020304, 0xFAFBFCFD}},
        {"RGB", Png(2, 1, 8, TestImages::Rgb, {1, 2, 3, 250, 251, 252}), {0x010203FF, 0xFAFBFCFF}},
        {"RGB with a transparent colour", rgbKey, {0x010203FF, 0x04050600}},
        {"palette with transparency", palette, {0xFF0000FF, 0x00FF0040, 0x0000FFFF}},
        {"2-bit palette", packedPalette, {0x0A141EFF, 0x28323CFF, 0x46505AFF, 0x646E78FF}},
        {"grey", Png(2, 1, 8, TestImages::Grey, {0, 200}), {0x000000FF, 0xC8C8C8FF}},
        {"grey with a transparent level", greyKey, {0x07070700, 0xC8C8C8FF}},
        {"1-bit grey", Png(3, 1, 1, TestImages::Grey, {0b10100000}), {0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF}},
        {"4-bit grey", Png(2, 1, 4, TestImages::Grey, {0x1F}), {0x111111FF, 0xFFFFFFFF}},
        {"grey and alpha", Png(1, 1, 8, TestImages::GreyAlpha, {90, 30}), {0x5A5A5A1E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = TestImages::EncodePng(c.content);
        PAL::DecodedImage image;
        ASSERT_TRUE(PAL::DecodeImage(file.data(), file.size(), image));
        EXPECT_EQ(image.width, int(c.content.width));
        EXPECT_EQ(image.height, int(c.content.height));
        EXPECT_EQ(Pixels(image), c.expected);
    }
}

// Each 16-bit sample v becomes round(v × 255 / 65535); taking the high byte would truncate 0x00FF to 0 and
// 0x10FF to 0x10.
TEST(ImageDecoder, SixteenBitSamplesRoundToEightBits)
{
    const std::vector<uint16_t> samples = {0x0000, 0x0080, 0x00FF, 0x10FF, 0x7FFF, 0x8000, 0xFEFF, 0xFFFF};
    Bytes grey;
    std::vector<uint32_t> expected;
    for (uint16_t v : samples) {
        grey.push_back(uint8_t(v >> 8));
        grey.push_back(uint8_t(v));
        const uint32_t rounded = uint32_t((uint64_t(v) * 255 + 65535 / 2) / 65535);
        expected.push_back(rounded * 0x01010100u | 0xFF);
    }
    ASSERT_EQ(expected[2], 0x010101FFu);
    ASSERT_EQ(expected[3], 0x111111FFu);
    const Bytes file = TestImages::EncodePng(Png(uint32_t(samples.size()), 1, 16, TestImages::Grey, grey));
    PAL::DecodedImage image;
    ASSERT_TRUE(PAL::DecodeImage(file.data(), file.size(), image));
    EXPECT_EQ(Pixels(image), expected);

    // 16-bit RGBA: every channel, alpha included, rounds the same way.
    const Bytes rgba =
        TestImages::EncodePng(Png(1, 1, 16, TestImages::Rgba, {0x00, 0xFF, 0x10, 0xFF, 0xFE, 0xFF, 0x7F, 0xFF}));
    ASSERT_TRUE(PAL::DecodeImage(rgba.data(), rgba.size(), image));
    EXPECT_EQ(Pixels(image), std::vector<uint32_t>{0x0111FE7F});
}

TEST(ImageDecoder, DamagedPngsAreRefused)
{
    const Bytes good = GoodPng();
    PAL::DecodedImage image;
    ASSERT_TRUE(PAL::DecodeImage(good.data(), good.size(), image));
    const size_t data = TestImages::FindPngChunk(good, "IDAT");
    ASSERT_NE(data, 0u);
    const size_t dataBytes = size_t(good[data + 2]) << 8 | good[data + 3];

    auto flipped = [&](size_t at) {
        Bytes b = good;
        b[at] ^= 0x01;
        return b;
    };
    // The zlib stream's checksum (its last four bytes) broken, with the chunk's CRC made to match.
    Bytes badAdler = flipped(data + 8 + dataBytes - 1);
    TestImages::FixPngCrc(badAdler, data);
    // A sample flipped inside the compressed data with the CRC made to match: the stream no longer inflates
    // to its checksum (or at all).
    Bytes badSample = flipped(data + 8 + dataBytes - 6);
    TestImages::FixPngCrc(badSample, data);
    PngContent texted = Png(1, 1, 8, TestImages::Grey, {5});
    texted.ancillaryText = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'};
    Bytes badTextCrc = TestImages::EncodePng(texted);
    badTextCrc[TestImages::FindPngChunk(badTextCrc, "tEXt") + 8 + texted.ancillaryText.size()] ^= 0x80;
    // A text chunk whose length says 2 GiB in a file of 80 bytes: libpng only warns about the length and would
    // allocate for it before reading.
    Bytes hugeText = TestImages::EncodePng(texted);
    hugeText[TestImages::FindPngChunk(hugeText, "tEXt")] = 0x7F;
    Bytes shortData = TestImages::EncodePng(Png(1, 1, 8, TestImages::Grey, {1}));
    {
        // The header says two rows, the data holds one.
        shortData[8 + 8 + 7] = 2;
        TestImages::FixPngCrc(shortData, 8);
    }

    struct Case {
        const char* name;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"image data CRC flipped", flipped(data + 8 + dataBytes)},
        {"header CRC flipped", flipped(8 + 8 + 13)},
        {"end chunk CRC flipped", flipped(good.size() - 1)},
        {"ancillary chunk CRC flipped", badTextCrc},
        {"text chunk claiming 2 GiB", hugeText},
        {"zlib checksum broken", badAdler},
        {"compressed data broken", badSample},
        {"fewer rows of data than the header says", shortData},
        {"end chunk missing", Bytes(good.begin(), good.end() - 12)},
        {"cut inside the image data", Bytes(good.begin(), good.begin() + long(data + 10))},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.file);
    }
}

TEST(ImageDecoder, SizesBeyondTheLimitsAreRefusedFromTheHeader)
{
    auto withSize = [](uint32_t width, uint32_t height) {
        Bytes png = GoodPng();
        for (int i = 0; i < 4; ++i) {
            png[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
            png[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
        }
        TestImages::FixPngCrc(png, 8);
        return png;
    };
    // A data chunk claiming 2 GiB inside a tiny file.
    Bytes hugeChunk = GoodPng();
    hugeChunk[TestImages::FirstChunkAfterHeader] = 0x80;
    ExpectRefused(hugeChunk);
    ExpectRefused(withSize(PAL::MaxImageDimension + 1, 1));
    ExpectRefused(withSize(0, 2));
    ExpectRefused(withSize(0x7FFFFFFF, 0x7FFFFFFF));
    // Within the side limit and the pixel limit, but far more pixels than 80 bytes can describe.
    ExpectRefused(withSize(8192, 8192));

    // A caller's smaller side limit: a 300 × 1 image decodes only under the default one.
    const Bytes wide = TestImages::EncodePng(Png(300, 1, 8, TestImages::Grey, Bytes(300, 40)));
    PAL::DecodedImage image;
    EXPECT_TRUE(PAL::DecodeImage(wide.data(), wide.size(), image));
    ExpectRefused(wide, 256);
}

// A chunk whose data is head then body.
Bytes ChunkOf(const char* type, Bytes head, const Bytes& body = {})
{
    head.insert(head.end(), body.begin(), body.end());
    return TestImages::PngChunk(type, head);
}

// The picture's image data chunk cut into chunks of pieceBytes each (the last may be shorter), then emptyChunks
// chunks holding nothing.
Bytes WithImageDataSplit(const Bytes& png, size_t pieceBytes, int emptyChunks = 0)
{
    const size_t at = TestImages::FindPngChunk(png, "IDAT");
    const size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
    const Bytes data(png.begin() + long(at + 8), png.begin() + long(at + 8 + length));
    Bytes split(png.begin(), png.begin() + long(at));
    for (size_t piece = 0; piece < data.size(); piece += pieceBytes) {
        const size_t end = std::min(piece + pieceBytes, data.size());
        const Bytes chunk = TestImages::PngChunk("IDAT", Bytes(data.begin() + long(piece), data.begin() + long(end)));
        split.insert(split.end(), chunk.begin(), chunk.end());
    }
    for (int i = 0; i < emptyChunks; ++i) {
        const Bytes chunk = TestImages::PngChunk("IDAT", {});
        split.insert(split.end(), chunk.begin(), chunk.end());
    }
    split.insert(split.end(), png.begin() + long(at + 12 + length), png.end());
    return split;
}

// The chunks the pixels do not need are skipped unread, their CRC still checked: text, compressed text and colour
// profiles are never inflated, so their kind, size, number and place cost no more than reading their bytes.
TEST(ImageDecoder, ChunksThePixelsDoNotNeedAreSkippedWhateverTheirKindOrSize)
{
    const Bytes large(size_t(9) << 20, 'a');  // longer than libpng holds a chunk it reads
    const Bytes inflatesFar = TestImages::Deflate(Bytes(size_t(8) << 20, 0));
    const Bytes small = TestImages::Deflate(Bytes(4096, 'b'));
    struct Case {
        const char* name;
        const char* type;
        Bytes head;
        const Bytes& body;
        int count;
        bool afterData;
    };
    const std::vector<Case> cases = {
        {"text of 9 MiB", "tEXt", {'C', 0}, large, 1, false},
        {"compressed text inflating to 8 MiB", "zTXt", {'C', 0, 0}, inflatesFar, 1, false},
        {"international text inflating to 8 MiB", "iTXt", {'C', 0, 1, 0, 0, 0}, inflatesFar, 1, false},
        {"a colour profile inflating to 8 MiB", "iCCP", {'p', 0, 0}, inflatesFar, 1, false},
        {"compressed text after the image data", "zTXt", {'C', 0, 0}, inflatesFar, 1, true},
        {"300 compressed texts", "zTXt", {'C', 0, 0}, small, 300, false},
        {"compressed text that is no zlib stream", "zTXt", {'C', 0, 0}, large, 1, false},
        {"a suggested palette", "sPLT", {'s', 0, 8}, small, 1, false},
        {"Exif data", "eXIf", {'M', 'M', 0, 42}, small, 1, false},
        {"a private chunk", "prVt", {}, small, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes chunk = ChunkOf(c.type, c.head, c.body);
        Bytes chunks;
        for (int i = 0; i < c.count; ++i)
            chunks.insert(chunks.end(), chunk.begin(), chunk.end());
        PngContent content = Png(2, 1, 8, TestImages::Rgba, {1, 2, 3, 4, 250, 251, 252, 253});
        (c.afterData ? content.afterData : content.beforeData) = std::move(chunks);
        Bytes file = TestImages::EncodePng(content);
        PAL::DecodedImage image;
        ASSERT_TRUE(PAL::DecodeImage(file.data(), file.size(), image));
        EXPECT_EQ(Pixels(image), (std::vector<uint32_t>{0x01020304, 0xFAFBFCFD}));

        // Skipped unread is not skipped unchecked.
        file[c.afterData ? file.size() - 12 - 5 : TestImages::FirstChunkAfterHeader + 8] ^= 0x01;
        EXPECT_TRUE(StartsWith(Refusal(file), "damaged PNG image")) << Refusal(file);
    }
}

// libpng inflates the whole rest of the image data stream once it has read the last row. A file whose image data
// goes on past the rows by more than a few bytes past what libpng has read is refused before that, so a small file
// cannot make it inflate a thousand times its size; the ways real encoders end and cut their streams still load.
TEST(ImageDecoder, ImageDataGoingOnPastTheLastRowIsRefusedBeforeItIsInflated)
{
    auto picture = [](const Bytes& pastRows) {
        PngContent content = Png(1, 1, 8, TestImages::Rgba, {10, 20, 30, 40});
        content.pastRows = pastRows;
        return TestImages::EncodePng(content);
    };
    Bytes interlaced = picture(NoiseBytes(12 << 10, 1));  // one pixel: the same data interlaced
    interlaced[8 + 8 + 12] = 1;
    TestImages::FixPngCrc(interlaced, 8);
    // A stream flushed to a byte boundary before it ends, as streaming encoders do: an empty stored block and an
    // empty final block follow the rows.
    Bytes flushed = picture({});
    {
        const Bytes rows = {0, 10, 20, 30, 40};
        z_stream stream{};
        deflateInit(&stream, Z_DEFAULT_COMPRESSION);
        Bytes compressed(256);
        stream.next_in = const_cast<Bytef*>(rows.data());
        stream.avail_in = uInt(rows.size());
        stream.next_out = compressed.data();
        stream.avail_out = uInt(compressed.size());
        deflate(&stream, Z_SYNC_FLUSH);
        deflate(&stream, Z_FINISH);
        compressed.resize(stream.total_out);
        deflateEnd(&stream);
        const size_t at = TestImages::FindPngChunk(flushed, "IDAT");
        Bytes rebuilt(flushed.begin(), flushed.begin() + long(at));
        const Bytes chunk = TestImages::PngChunk("IDAT", compressed);
        rebuilt.insert(rebuilt.end(), chunk.begin(), chunk.end());
        rebuilt.insert(rebuilt.end(), flushed.end() - 12, flushed.end());
        flushed = rebuilt;
    }
    const Bytes plain = picture({});
    const size_t dataBytes = plain[TestImages::FindPngChunk(plain, "IDAT") + 3];  // a few bytes long
    const Bytes checksumApart = WithImageDataSplit(plain, dataBytes - 4);
    struct Case {
        const char* name;
        Bytes file;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {"16 MiB more of zeros", picture(Bytes(size_t(16) << 20, 0)), false},
        {"12 KiB more of noise, interlaced", interlaced, false},
        {"12 KiB more of noise", picture(NoiseBytes(12 << 10, 1)), false},
        {"nothing more", plain, true},
        {"8 KiB more of noise: inflated with the last piece read", picture(NoiseBytes(8 << 10, 2)), true},
        {"cut into one-byte chunks", WithImageDataSplit(plain, 1), true},
        {"the checksum in a chunk of its own", checksumApart, true},
        {"followed by empty chunks", WithImageDataSplit(plain, 1 << 20, 40), true},
        {"flushed before its end", flushed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string refusal = Refusal(c.file);
        if (c.decodes)
            EXPECT_EQ(refusal, "");
        else
            EXPECT_NE(refusal.find("more bytes of image data after the last row"), std::string::npos) << refusal;
    }
}

// A header may claim as many pixels as deflate can give from the file's bytes at the pixels' depth, 1032 bytes of
// rows for each byte, and no more: one row more is refused from the header, before the rows are allocated, while
// as many as fit are read (and found short, here).
TEST(ImageDecoder, APngHeaderClaimsNoMorePixelsThanItsBytesCanInflateTo)
{
    struct Case {
        const char* name;
        uint8_t bitDepth, colourType;
        int64_t bitsPerPixel;
    };
    const std::vector<Case> cases = {
        {"1-bit grey", 1, TestImages::Grey, 1},    {"8-bit grey", 8, TestImages::Grey, 8},
        {"8-bit RGBA", 8, TestImages::Rgba, 32},   {"16-bit RGB", 16, TestImages::Rgb, 48},
        {"16-bit RGBA", 16, TestImages::Rgba, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto claiming = [&](uint32_t width, uint32_t height) {
            Bytes header;
            TestImages::PutBig32(header, width);
            TestImages::PutBig32(header, height);
            header.insert(header.end(), {c.bitDepth, c.colourType, 0, 0, 0});
            Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            for (const Bytes& chunk :
                 {TestImages::PngChunk("IHDR", header), TestImages::PngChunk("IDAT", TestImages::Deflate(Bytes(64, 0))),
                  TestImages::PngChunk("IEND", {})})
                png.insert(png.end(), chunk.begin(), chunk.end());
            return png;
        };
        const int64_t fileBytes = int64_t(claiming(1, 1).size());
        const int64_t most = fileBytes * 1032 * 8 / c.bitsPerPixel;
        const uint32_t height = uint32_t((most + PAL::MaxImageDimension - 1) / PAL::MaxImageDimension);
        const uint32_t width = uint32_t(most / height);
        EXPECT_TRUE(StartsWith(Refusal(claiming(width + 1, height)), "the header claims"));
        EXPECT_EQ(Refusal(claiming(width, height)), "damaged PNG image: Not enough image data");
    }
}

TEST(ImageDecoder, DecodesJpegsInColourAndGrey)
{
    // 16 × 8: the left half red, the right half blue.
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            rgb.insert(rgb.end(), x < 8 ? std::initializer_list<uint8_t>{230, 20, 10}
                                        : std::initializer_list<uint8_t>{10, 40, 220});
    const Bytes colour = TestImages::EncodeJpeg(16, 8, 3, rgb);
    PAL::DecodedImage image;
    ASSERT_TRUE(PAL::DecodeImage(colour.data(), colour.size(), image));
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 8);
    const auto near = [&](int x, int y, int r, int g, int b) {
        const uint8_t* p = image.rgba.data() + (size_t(y) * size_t(image.width) + size_t(x)) * 4;
        EXPECT_NEAR(p[0], r, 6) << x << "," << y;
        EXPECT_NEAR(p[1], g, 6) << x << "," << y;
        EXPECT_NEAR(p[2], b, 6) << x << "," << y;
        EXPECT_EQ(p[3], 255);
    };
    near(2, 3, 230, 20, 10);
    near(13, 5, 10, 40, 220);

    const Bytes grey = TestImages::EncodeJpeg(8, 8, 1, Bytes(64, 77));
    ASSERT_TRUE(PAL::DecodeImage(grey.data(), grey.size(), image));
    ASSERT_EQ(image.width, 8);
    near(4, 4, 77, 77, 77);

    // CMYK as Adobe stores it, inverted (255 is no ink): full magenta and yellow ink, no cyan, half black.
    Bytes cmyk;
    for (int i = 0; i < 64; ++i)
        cmyk.insert(cmyk.end(), {255, 0, 0, 128});
    const Bytes fourChannels = TestImages::EncodeJpeg(8, 8, 4, cmyk);
    ASSERT_TRUE(PAL::DecodeImage(fourChannels.data(), fourChannels.size(), image));
    ASSERT_EQ(image.width, 8);
    near(3, 3, 128, 0, 0);
}

// A flat grey picture of 512 x 512 pixels in 128 scans: small as a file, and many times the decoding of its pixels.
Bytes ManyScans()
{
    return TestImages::EncodeJpeg(512, 512, 1, Bytes(512 * 512, 90), 90, TestImages::SingleCoefficientScans(128));
}

// Each scan of a progressive file decodes every block of the components it holds, however little it adds. libjpeg's
// own progressive script decodes, and so does a small picture of many scans; a larger one of as many scans is
// refused, and says why.
TEST(ImageDecoder, ProgressiveScansAreBoundedByThePictureSize)
{
    auto grey = [](int width, int height) {
        Bytes samples;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                samples.push_back(uint8_t((x + 2 * y) % 251));
        return samples;
    };
    Bytes rgb;
    for (uint8_t sample : grey(64, 48))
        rgb.insert(rgb.end(), {sample, uint8_t(255 - sample), 90});
    TestImages::JpegScans libjpegScript;
    libjpegScript.progressive = true;
    struct Case {
        const char* name;
        Bytes file;
        bool decodes;
    };
    const std::vector<Case> cases = {
        {"libjpeg's script, colour", TestImages::EncodeJpeg(64, 48, 3, rgb, 90, libjpegScript), true},
        {"libjpeg's script, grey 512 x 512", TestImages::EncodeJpeg(512, 512, 1, grey(512, 512), 90, libjpegScript),
         true},
        {"128 scans, 64 x 64",
         TestImages::EncodeJpeg(64, 64, 1, grey(64, 64), 90, TestImages::SingleCoefficientScans(128)), true},
        {"128 scans, 512 x 512", ManyScans(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAL::DecodedImage image;
        Core::FailureReason why;
        EXPECT_EQ(PAL::DecodeImage(c.file.data(), c.file.size(), image, PAL::MaxImageDimension, &why), c.decodes);
        if (c.decodes)
            continue;
        EXPECT_EQ(std::string(why.Text()).rfind("JPEG image of more scans than its size allows", 0), 0u) << why.Text();
        EXPECT_EQ(image.width, 0);
    }

    // The refused picture seeds fuzz_surface, behind the name byte that makes it an image. With ZAN_WRITE_FUZZ_SEEDS
    // set this test writes the seed; otherwise the stored one must be refused the same way.
    const std::string seed = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/surface/jpeg_512x512_128_scans";
    if (std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr) {
        const Bytes file = ManyScans();
        std::ofstream out(seed, std::ios::binary);
        out.put(1);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        return;
    }
    std::ifstream in(seed, std::ios::binary);
    ASSERT_TRUE(in.good()) << "run test_window with ZAN_WRITE_FUZZ_SEEDS=1 to write " << seed;
    const Bytes stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(stored.empty());
    PAL::DecodedImage image;
    Core::FailureReason why;
    EXPECT_FALSE(PAL::DecodeImage(stored.data() + 1, stored.size() - 1, image, PAL::MaxImageDimension, &why));
    EXPECT_EQ(std::string(why.Text()).rfind("JPEG image of more scans than its size allows", 0), 0u) << why.Text();
}

Bytes Joined(std::initializer_list<Bytes> parts)
{
    Bytes joined;
    for (const Bytes& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// The bytes that carry a JPEG's picture are its scans' coded data: not the stuffing after a 0xFF, the fill before
// a marker or the restart markers, and nothing in another segment, between segments or after the end of the image.
TEST(ImageDecoder, AJpegsCodedBytesAreItsScansDataAlone)
{
    const Bytes start = {0xFF, 0xD8};
    const Bytes end = {0xFF, 0xD9};
    const Bytes scan = TestImages::JpegSegment(0xDA, {1, 1, 0, 0, 63, 0});
    const Bytes comment = TestImages::JpegSegment(0xFE, {0xFF, 0xDA, 0, 4, 7, 7, 0xFF, 0xD9});
    struct Case {
        const char* name;
        Bytes file;
        size_t coded;
    };
    const std::vector<Case> cases = {
        {"data of one scan", Joined({start, comment, scan, {1, 2, 3, 4, 5}, end}), 5},
        {"a stuffed 0xFF counts once", Joined({start, scan, {1, 0xFF, 0, 2}, end}), 3},
        {"fill before a stuffed 0xFF", Joined({start, scan, {1, 0xFF, 0xFF, 0xFF, 0, 2}, end}), 3},
        {"fill before the end", Joined({start, scan, {1, 0xFF, 0xFF, 0xFF}, end}), 1},
        {"restart markers and their fill", Joined({start, scan, {1, 0xFF, 0xD0, 2, 0xFF, 0xFF, 0xD7, 3}, end}), 3},
        {"two scans", Joined({start, scan, {1, 2}, comment, scan, {3}, end}), 3},
        {"markers inside segments", Joined({start, comment, TestImages::JpegSegment(0xE1, comment), end}), 0},
        {"stray bytes between segments", Joined({start, {7, 0xFF, 0, 7}, comment, scan, {1}, end}), 1},
        {"a scan after the end of the image", Joined({start, scan, {1}, end, scan, {1, 2, 3}}), 1},
        {"a scan the file cuts short", Joined({start, scan, {1, 2, 0xFF, 0, 3}}), 4},
        {"a segment running past the end", Joined({start, {0xFF, 0xFE, 0x40, 0}, scan, {1, 2, 3}}), 0},
        {"a scan header running past the end", Joined({start, {0xFF, 0xDA, 0, 40, 1}}), 0},
        {"the start marker alone", start, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PAL::JpegCodedBytes(c.file.data(), c.file.size()), c.coded);
    }
}

// A file whose scans carry no picture, padded to the size its claim needs by comments, application data, repeated
// tables, fill or restart markers, in every coding: scans that end at once decode as flat grey (and in Huffman
// coding are refused only once the picture is allocated), so the claim is refused from the header.
TEST(ImageDecoder, AJpegClaimingMorePixelsThanItsCodedDataCarriesIsRefusedBeforeDecoding)
{
    using TestImages::HandJpeg;
    using TestImages::HandScan;
    constexpr uint16_t Width = 4096, Height = 2048;  // past the free picture, within what 2 KiB of file may claim
    const Bytes padding(2048, 0);
    auto progressive = [&](uint8_t frame, Bytes segments) {
        HandJpeg jpeg{frame, Width, Height, 3, std::move(segments), {HandScan{{0, 1, 2}, 0, 0, {}}}};
        for (uint8_t c = 0; c < 3; ++c)
            jpeg.scans.push_back(HandScan{{c}, 1, 63, {}});
        return TestImages::BuildJpeg(jpeg);
    };
    auto sequential = [&](uint8_t frame, Bytes segments, Bytes coded) {
        return TestImages::BuildJpeg(
            HandJpeg{frame, Width, Height, 1, std::move(segments), {HandScan{{0}, 0, 63, std::move(coded)}}});
    };
    Bytes tables, restarts;
    for (int i = 0; i < 32; ++i) {
        Bytes quantisation = {0};
        quantisation.insert(quantisation.end(), 64, uint8_t(i + 1));
        tables = Joined({tables, TestImages::JpegSegment(0xDB, quantisation)});
    }
    for (int i = 0; i < 1024; ++i)
        restarts.insert(restarts.end(), {0xFF, 0xFF, uint8_t(0xD0 + i % 8)});
    const Bytes restartEveryBlock = TestImages::JpegSegment(0xDD, {0, 1});
    const Bytes comment = TestImages::JpegSegment(0xFE, padding);
    struct Case {
        const char* name;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"arithmetic progressive, padded by a comment", progressive(TestImages::ArithmeticProgressiveFrame, comment)},
        {"arithmetic progressive, padded by application data",
         progressive(TestImages::ArithmeticProgressiveFrame, TestImages::JpegSegment(0xE1, padding))},
        {"arithmetic progressive, padded by tables", progressive(TestImages::ArithmeticProgressiveFrame, tables)},
        {"Huffman progressive, padded by a comment", progressive(TestImages::ProgressiveFrame, comment)},
        {"baseline, padded by a comment", sequential(TestImages::BaselineFrame, comment, {})},
        {"baseline, padded by fill", sequential(TestImages::BaselineFrame, {}, Bytes(2048, 0xFF))},
        {"arithmetic, restart markers alone", sequential(TestImages::ArithmeticFrame, restartEveryBlock, restarts)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Refusal(c.file), "the header claims 4096 x 2048 pixels, more than 0 bytes of coded data can hold");
    }
}

// The coded bytes bound the picture exactly: at most the free picture and MaxPixelsPerCodedByte for each coded
// byte. Arithmetic coding turns any bytes into blocks, so a file one row past the bound is refused.
TEST(ImageDecoder, AJpegMayClaimTheFreePictureAndAFixedNumberOfPixelsForEachCodedByte)
{
    constexpr size_t Coded = 1024;
    constexpr uint16_t Width = 2560;
    static_assert(PAL::FreeCodedPixels + PAL::MaxPixelsPerCodedByte * int64_t(Coded) == int64_t(Width) * 2048);
    auto claiming = [](uint16_t height) {
        return TestImages::BuildJpeg(TestImages::HandJpeg{
            TestImages::ArithmeticFrame, Width, height, 1, {}, {TestImages::HandScan{{0}, 0, 63, Bytes(Coded, 0)}}});
    };
    EXPECT_EQ(Refusal(claiming(2048)), "");
    EXPECT_EQ(Refusal(claiming(2049)),
              "the header claims 2560 x 2049 pixels, more than 1024 bytes of coded data can hold");
}

// The flattest pictures ordinary encoders write, in each of their modes: Huffman tables of libjpeg's or made for
// the picture, baseline or progressive, every sampling, with restart markers, hold no more pixels for each coded
// byte than the bound allows without the free picture, and a flat picture past the free one loads.
TEST(ImageDecoder, TheFlattestPicturesOfOrdinaryEncodersStayWithinTheCodedByteBound)
{
    auto coding = [](bool progressive, bool optimised, int horizontal, int vertical, unsigned restart = 0) {
        TestImages::JpegScans scans;
        scans.progressive = progressive;
        scans.optimised = optimised;
        scans.lumaSampling[0] = horizontal;
        scans.lumaSampling[1] = vertical;
        scans.restartInterval = restart;
        return scans;
    };
    struct Case {
        const char* name;
        int components;
        TestImages::JpegScans scans;
    };
    const std::vector<Case> cases = {
        {"grey, baseline", 1, coding(false, false, 1, 1)},
        {"grey, baseline, tables made for it", 1, coding(false, true, 1, 1)},
        {"grey, progressive", 1, coding(true, true, 1, 1)},
        {"4:4:4, baseline", 3, coding(false, true, 1, 1)},
        {"4:2:0, baseline", 3, coding(false, true, 2, 2)},
        {"4:2:0, progressive", 3, coding(true, true, 2, 2)},
        {"4:2:2, progressive", 3, coding(true, true, 2, 1)},
        {"4:4:0, progressive", 3, coding(true, true, 1, 2)},
        {"4:1:1, progressive", 3, coding(true, true, 4, 1)},
        {"4:2:0, restart markers after every unit", 3, coding(false, true, 2, 2, 1)},
    };
    constexpr int Side = 512;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint8_t level : {0, 128, 255}) {
            const Bytes file = TestImages::EncodeJpeg(
                Side, Side, c.components, Bytes(size_t(Side) * Side * size_t(c.components), level), 75, c.scans);
            EXPECT_LE(int64_t(Side) * Side,
                      PAL::MaxPixelsPerCodedByte * int64_t(PAL::JpegCodedBytes(file.data(), file.size())));
        }
    }
    const Bytes large =
        TestImages::EncodeJpeg(4096, 2048, 1, Bytes(size_t(4096) * 2048, 128), 75, coding(true, true, 1, 1));
    EXPECT_EQ(Refusal(large), "");
}

TEST(ImageDecoder, DamagedJpegsAreRefused)
{
    Bytes samples;
    for (int i = 0; i < 32 * 32 * 3; ++i)
        samples.push_back(uint8_t(i * 37 % 251));  // busy, so the coded data is long
    const Bytes good = TestImages::EncodeJpeg(32, 32, 3, samples, 90);
    PAL::DecodedImage image;
    ASSERT_TRUE(PAL::DecodeImage(good.data(), good.size(), image));
    size_t frame = 0;
    for (size_t i = 0; i + 1 < good.size() && frame == 0; ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0)
            frame = i;
    ASSERT_NE(frame, 0u);
    auto withSize = [&](uint16_t width, uint16_t height) {
        Bytes b = good;
        b[frame + 5] = uint8_t(height >> 8);
        b[frame + 6] = uint8_t(height);
        b[frame + 7] = uint8_t(width >> 8);
        b[frame + 8] = uint8_t(width);
        return b;
    };
    size_t table = 0;
    for (size_t i = 0; i + 1 < good.size() && table == 0; ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC4)
            table = i;
    ASSERT_NE(table, 0u);
    Bytes overfullTable = good;  // Huffman code counts summing past 256
    for (size_t i = 0; i < 16; ++i)
        overfullTable[table + 5 + i] = 0x20;

    struct Case {
        const char* name;
        Bytes file;
    };
    const std::vector<Case> cases = {
        {"cut in the middle of the coded data", Bytes(good.begin(), good.begin() + long(good.size() / 2 + 100))},
        {"end marker missing", Bytes(good.begin(), good.end() - 2)},
        {"cut inside the header", Bytes(good.begin(), good.begin() + long(frame + 4))},
        {"claims 65535 x 65535", withSize(65535, 65535)},
        {"claims 16385 x 1", withSize(PAL::MaxImageDimension + 1, 1)},
        {"claims 0 x 32", withSize(0, 32)},
        {"Huffman table overfull", overfullTable},
        {"start marker only", {0xFF, 0xD8, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRefused(c.file);
    }
}

TEST(ImageDecoder, DecodesBmpsOfEachDepthEitherRowOrder)
{
    struct Case {
        const char* name;
        Bytes file;
    };
    // 3 × 2, rows top first: red green blue / white black grey.
    const Bytes bgr = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    Bytes bgra;
    for (size_t i = 0; i < bgr.size(); i += 3)
        bgra.insert(bgra.end(), {bgr[i], bgr[i + 1], bgr[i + 2], 0});  // no alpha anywhere: opaque
    const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x808080};
    const std::vector<Case> cases = {
        {"24-bit bottom-up", TestImages::EncodeBmp(3, 2, 24, bgr)},
        {"24-bit top-down", TestImages::EncodeBmp(3, 2, 24, bgr, {}, true)},
        {"32-bit without alpha", TestImages::EncodeBmp(3, 2, 32, bgra)},
        {"8-bit palette", TestImages::EncodeBmp(3, 2, 8, {0, 1, 2, 3, 4, 5}, palette)},
    };
    const std::vector<uint32_t> expected = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF, 0x000000FF, 0x808080FF};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAL::DecodedImage image;
        ASSERT_TRUE(PAL::DecodeImage(c.file.data(), c.file.size(), image));
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(Pixels(image), expected);
    }
}

TEST(ImageDecoder, DamagedBmpsAreRefused)
{
    const Bytes good = TestImages::EncodeBmp(3, 2, 24, Bytes(18, 50));
    auto patched = [&](size_t at, uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    constexpr size_t WidthField = 18, HeightField = 22;
    ExpectRefused(Bytes(good.begin(), good.end() - 5));  // the last row cut short
    ExpectRefused(Bytes(good.begin(), good.begin() + 20));
    ExpectRefused(patched(WidthField, 4000));  // 4000 × 2 pixels from 78 bytes
    ExpectRefused(patched(HeightField, uint32_t(INT32_MIN)));
    ExpectRefused(patched(WidthField, 0));
    ExpectRefused(patched(WidthField, uint32_t(PAL::MaxImageDimension + 1)));
    ExpectRefused({'B', 'M'});
    ExpectRefused({});
}

// The reason names the kind of image and what is wrong, in the words the report line shows.
TEST(ImageDecoder, ARefusedImageSaysWhatIsWrongWithIt)
{
    const Bytes png = GoodPng();
    Bytes flippedCrc = png;
    flippedCrc[8 + 8 + 13] ^= 0x01;  // the header chunk's CRC
    Bytes samples;
    for (int i = 0; i < 32 * 32 * 3; ++i)
        samples.push_back(uint8_t(i * 37 % 251));  // busy, so the coded data is most of the file
    const Bytes jpeg = TestImages::EncodeJpeg(32, 32, 3, samples, 90);
    const Bytes bmp = TestImages::EncodeBmp(3, 2, 24, Bytes(18, 50));
    Bytes wideBmp = bmp;
    wideBmp[18] = 0xA0;  // 4000 pixels wide
    wideBmp[19] = 0x0F;
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"PNG cut short", Bytes(png.begin(), png.begin() + long(png.size() / 2)),
         "damaged PNG image: the file ends early, after"},
        {"PNG with a broken CRC", flippedCrc, "damaged PNG image: IHDR: CRC error"},
        {"JPEG cut short", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)),
         "damaged JPEG image: Premature end of JPEG file"},
        {"BMP claiming more than it holds", wideBmp, "the header claims 4000 x 2 pixels, more than 78 bytes can hold"},
        {"garbage", Bytes{'Z', 1, 2, 3, 4, 5, 6, 7, 8, 9}, "not a PNG, BMP or JPEG image"},
        {"empty", Bytes{}, "an empty file, not an image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PAL::DecodedImage image;
        Core::FailureReason why;
        EXPECT_FALSE(PAL::DecodeImage(c.file.data(), c.file.size(), image, PAL::MaxImageDimension, &why));
        EXPECT_EQ(std::string(why.Text()).rfind(c.reason, 0), 0u) << why.Text();
    }
}

}  // namespace
