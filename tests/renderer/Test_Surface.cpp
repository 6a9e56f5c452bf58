// Surfaces from image files, raw surface files and the fallback pattern; the conversion of decoded images
// (bottom row first, transparent-pixel fill), the level sizes and the scaler. No OpenGL needed.

#include "ImageTestFiles.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/SpoiledFiles.h"

#include "core/Core_Ptr.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_ImageScaler.h"
#include "renderer/Renderer_Surface.h"
#include "renderer/Renderer_TextureSize.h"
#include "window/PAL_ImageDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using RendererTest::Rgba;
using RendererTest::TempFolder;

// The transparent white has full colour bytes under its zero alpha, so a test can tell whether the
// fill replaced the hidden colour or left it.
constexpr Rgba Red{255, 0, 0, 255};
constexpr Rgba Green{0, 255, 0, 255};
constexpr Rgba Blue{0, 0, 255, 255};
constexpr Rgba ClearWhite{255, 255, 255, 0};

// Rows are taken as packed, width × 4 bytes each. The surface's pitch is left out on purpose,
// since a raw file may carry another one, such as 100 for a width of 2. Row 0 is the bottom row of
// a decoded image. Nothing checks the range, so the position must lie inside the surface.
Rgba PixelAt(const Renderer::Surface& surface, int row, int column)
{
    const uint8_t* p = surface.GetPixels() + (size_t(row) * size_t(surface.GetWidth()) + size_t(column)) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

bool Same(const Rgba& a, const Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

std::string Describe(const Rgba& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

// The fallback pattern: 256 × 256, pitch 1024, pixel (i ^ j, i ^ j, i ^ j, 255).
void ExpectFallback(const Renderer::Surface& surface)
{
    // A failed ASSERT leaves only this helper, not the calling test. It still keeps PixelAt from
    // reading past the end of a surface smaller than the pattern.
    ASSERT_EQ(surface.GetWidth(), 256);
    ASSERT_EQ(surface.GetHeight(), 256);
    EXPECT_EQ(surface.GetPitch(), 1024);
    EXPECT_EQ(surface.GetFormat(), 0);
    ASSERT_EQ(surface.GetPixelBytes(), size_t(256 * 256 * 4));
    // 3 ^ 5 is 011 ^ 101 = 110 in binary, so 6. The other two samples take the extremes: 255 ^ 0 =
    // 255 and 200 ^ 200 = 0. The pattern is the same with row and column swapped.
    EXPECT_TRUE(Same(PixelAt(surface, 3, 5), Rgba{6, 6, 6, 255})) << Describe(PixelAt(surface, 3, 5));
    EXPECT_TRUE(Same(PixelAt(surface, 255, 0), Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(Same(PixelAt(surface, 200, 200), Rgba{0, 0, 0, 255}));
}

// The constructor has no result to check: a file that can't be used shows only as the fallback
// pattern, so tests compare the size or call ExpectFallback.
Core::Ptr<Renderer::Surface> Load(const std::string& name)
{
    return Core::Ptr<Renderer::Surface>(new Renderer::Surface(name.c_str()));
}

TEST(ImageFileName, TheLastFourBytesDecideInAnyLetterCase)
{
    struct Case {
        const char* name;
        bool image;
    };
    // Exactly four bytes count, dot included: ".png" alone is enough, "png" is too short, and
    // "x.jpeg" ends in "jpeg" without its dot. An extension further forward, as in "x.png.raw",
    // has no effect.
    const Case cases[] = {
        {"a.png", true}, {"A.PNG", true},      {"sheet.PnG", true},      {"x.bmp", true},  {"x.Jpg", true},
        {".png", true},  {"x.jpeg", false},    {"x.gif", false},         {"x.tga", false}, {"png", false},
        {"", false},     {"x.png.raw", false}, {"dir.png\\file", false}, {"x.pn", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::IsImageFileName(c.name), c.image) << c.name;
    EXPECT_FALSE(Renderer::IsImageFileName(nullptr));
}

TEST(Surface, RawFileKeepsItsPitchAndReadsAWidthTimesHeightBlock)
{
    TempFolder folder;
    // 2 × 2 pixels of 4 bytes make 16. The values run 1, 8, 15 up to 106 without repeating, so a
    // shifted or reordered block can't compare equal.
    std::vector<uint8_t> block(16);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7 + 1);
    // With a pitch of 100, two rows would take 200 bytes if the pitch decided the block size. The
    // file holds 16 and must still load, with the pitch merely kept.
    const auto surface = Load(folder.WriteRaw("block.raw", 0, 2, 2, 100, block));
    ASSERT_EQ(surface->GetWidth(), 2);
    ASSERT_EQ(surface->GetHeight(), 2);
    EXPECT_EQ(surface->GetPitch(), 100);
    ASSERT_EQ(surface->GetPixelBytes(), size_t(16));
    EXPECT_EQ(std::memcmp(surface->GetPixels(), block.data(), 16), 0);
}

TEST(Surface, RawHeaderThatDoesNotMatchItsFileGivesTheFallbackPattern)
{
    struct Case {
        const char* what;
        int32_t format, width, height;
        size_t pixelBytes;
    };
    // Most rows break one rule and satisfy the others. The first two miss the 16 bytes by one
    // either way, and the other format has the right 4 bytes for its pixel. 65536 × 65536 is 2^32,
    // which is 0 in 32 bits and would match the empty block. The last row really holds all the
    // bytes it claims, so only the side limit can refuse it.
    const Case cases[] = {
        {"short pixel block", 0, 2, 2, 15},
        {"bytes after the block", 0, 2, 2, 17},
        {"no pixel block", 0, 1, 1, 0},
        {"other format", 1, 1, 1, 4},
        {"zero width", 0, 0, 4, 0},
        {"negative height", 0, 4, -1, 0},
        {"huge sizes whose product wraps", 0, 65536, 65536, 0},
        {"side beyond the limit", 0, PAL::MaxImageDimension + 1, 1, size_t(PAL::MaxImageDimension + 1) * 4},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto surface = Load(folder.WriteRaw("bad.dat", c.format, c.width, c.height, c.width * 4,
                                                  std::vector<uint8_t>(c.pixelBytes, 9)));
        ExpectFallback(*surface);
    }
    SCOPED_TRACE("file shorter than the header");
    // The header is four 32-bit numbers, 16 bytes, so these three can't even give the format.
    ExpectFallback(*Load(folder.WriteBytes("tiny.dat", {0, 0, 0})));
}

TEST(Surface, MissingEmptyOrUndecodableFilesGiveTheFallbackPattern)
{
    TempFolder folder;
    // The eight signature bytes are correct, so the file is recognised as PNG and has to fail
    // later, in the chunks.
    std::vector<uint8_t> pngSignatureAndJunk = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    pngSignatureAndJunk.resize(64, 0x5A);
    // A corrupt image whose bytes would also pass as a raw header with a matching size: the name says image,
    // so the raw path is never taken.
    std::vector<uint8_t> rawLookingPng = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 10, 20, 30, 40};
    // Names without a file, empty files and files with wrong contents must all end in the same
    // pattern, on the image path as well as on the raw one.
    const std::string names[] = {
        "",
        folder.Path("missing.png"),
        folder.Path("missing.raw"),
        folder.WriteBytes("empty.png", {}),
        folder.WriteBytes("empty.raw", {}),
        folder.WriteBytes("corrupt.png", pngSignatureAndJunk),
        folder.WriteBytes("raw-looking.PNG", rawLookingPng),
        folder.WriteBytes("text.jpg", {'h', 'e', 'l', 'l', 'o'}),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        ExpectFallback(*Load(name));
    }
}

// A spoilt image or raw file gives the fallback pattern and is reported once with why, however often it is loaded.
TEST(Surface, ASpoiltFileGivesTheFallbackPatternAndIsReportedOnceWithItsReason)
{
    // These are 3072 samples for 32 × 32 RGB pixels. They step by 37 and wrap at 251, so sample 7
    // is 259 % 251 = 8.
    std::vector<uint8_t> samples;
    for (int i = 0; i < 32 * 32 * 3; ++i)
        samples.push_back(uint8_t(i * 37 % 251));
    const std::vector<uint8_t> raw = {0, 0, 0, 0, 2, 0, 0, 0, 2, 0,  0,  0,  8,  0,  0,  0,  // format, 2 x 2, pitch
                                      1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    struct Kind {
        const char* name;
        std::vector<uint8_t> good;
        int width;
        const char* truncated;
        const char* garbage;
    };
    // The texts are beginnings of the reasons, not whole ones. The raw sample is 32 bytes, half
    // header and half pixels, and its truncated copy has to end right after the header for the
    // reason to speak of 0 pixel bytes.
    const Kind kinds[] = {
        {"sheet.png", TempFolder::Encode(4, 4, std::vector<Rgba>(16, Red), false), 4,
         "damaged PNG image: the file ends early", "not a PNG, BMP or JPEG image"},
        {"photo.jpg", TestImages::EncodeJpeg(32, 32, 3, samples, 90), 32,
         "damaged JPEG image: Premature end of JPEG file", "not a PNG, BMP or JPEG image"},
        {"plain.raw", raw, 2, "raw surface file of 2 x 2 pixels holding 0 pixel bytes, not 16",
         "not an image name, nor a raw surface file: format"},
    };
    TempFolder folder;
    for (const Kind& kind : kinds) {
        // The intact file is loaded first, so a fallback further down is due to the damage and not
        // to a sample that never decoded. None of the three widths is the pattern's 256.
        ASSERT_EQ(Load(folder.WriteBytes(kind.name, kind.good))->GetWidth(), kind.width);
        for (const SpoiledFiles::SpoilCase& spoil : SpoiledFiles::AllSpoils) {
            // Every combination has a path of its own, because a path is reported only once and a
            // reused one would stay silent. The damage name goes in front, so the extension that
            // picks the image or the raw path stays last.
            const std::string path = folder.Path(std::string(spoil.name) + "-" + kind.name);
            SCOPED_TRACE(path);
            SpoiledFiles::WriteSpoiled(path, kind.good, spoil.spoil);
            SpoiledFiles::LogWatch watch;
            ExpectFallback(*Load(path));
            // The second load must draw the pattern again but add nothing to the log, which the
            // line counts below check.
            ExpectFallback(*Load(path));
            const std::string printed = watch.Finish();
            // Any damage other than missing or truncated falls through to the garbage text, so a
            // new kind of damage would need a branch here.
            const char* expected = spoil.spoil == SpoiledFiles::Spoil::Missing     ? "no such file"
                                   : spoil.spoil == SpoiledFiles::Spoil::Truncated ? kind.truncated
                                                                                   : kind.garbage;
            const std::optional<std::string> reason = SpoiledFiles::RecordedReason(path);
            ASSERT_TRUE(reason.has_value());
            // Searching backwards from position 0 can match only at the very start, so this tests
            // for a prefix. Any other text gives npos, which isn't 0.
            EXPECT_EQ(reason->rfind(expected, 0), 0u) << *reason;
            EXPECT_EQ(SpoiledFiles::ReportLines(printed, path + ": " + *reason + "; drawing a placeholder"), 1)
                << printed;
            // The check before counts the one exact line. This one counts lines that mention the
            // path at all, so a second report in other words fails too.
            EXPECT_EQ(SpoiledFiles::ReportLines(printed, path), 1);
        }
    }
    // An empty name names no file: the pattern, and nothing to report.
    SpoiledFiles::LogWatch watch;
    ExpectFallback(*Load(""));
    EXPECT_EQ(watch.Finish(), "");
    // The loop above left recorded failures, so the list has to be emptied before this point for
    // the check to hold.
    EXPECT_TRUE(Core::LoadFailureLog::GetEntries().empty());
}

TEST(Surface, AFourLetterJpegNameIsReadAsARawFile)
{
    TempFolder folder;
    // The last four bytes are "jpeg", which is no image ending, so the contents must be a raw
    // header and one pixel. Getting 1, 2, 3, 4 back proves that the raw path was taken.
    const auto surface = Load(folder.WriteRaw("photo.jpeg", 0, 1, 1, 4, {1, 2, 3, 4}));
    ASSERT_EQ(surface->GetWidth(), 1);
    EXPECT_TRUE(Same(PixelAt(*surface, 0, 0), Rgba{1, 2, 3, 4}));
}

TEST(Surface, DecodedImagesStartWithTheBottomRow)
{
    TempFolder folder;
    // 1 × 2: top red, bottom green; 2 × 1: red, green.
    const auto tall = Load(folder.WritePng("tall.PNG", 1, 2, {Red, Green}));
    ASSERT_EQ(tall->GetWidth(), 1);
    ASSERT_EQ(tall->GetHeight(), 2);
    EXPECT_EQ(tall->GetPitch(), 4);
    EXPECT_TRUE(Same(PixelAt(*tall, 0, 0), Green));
    EXPECT_TRUE(Same(PixelAt(*tall, 1, 0), Red));

    // Only the rows change order; within a row the pixels still run left to right. An image turned
    // by 180 degrees would pass the tall check but fail this one.
    const auto wide = Load(folder.WriteBmp("wide.bmp", 2, 1, {Red, Green}));
    ASSERT_EQ(wide->GetWidth(), 2);
    ASSERT_EQ(wide->GetHeight(), 1);
    EXPECT_TRUE(Same(PixelAt(*wide, 0, 0), Red));
    EXPECT_TRUE(Same(PixelAt(*wide, 0, 1), Green));
}

TEST(Surface, AJpegDecodes)
{
    TempFolder folder;
    const auto surface = Load(folder.WriteBytes("photo.JPG", RendererTest::GreyJpeg8x8()));
    ASSERT_EQ(surface->GetWidth(), 8);
    ASSERT_EQ(surface->GetHeight(), 8);
    const Rgba p = PixelAt(*surface, 4, 4);
    // JPEG is lossy, so the grey may be off by a few steps. It has no alpha either, and the
    // surface must come out opaque.
    EXPECT_NEAR(p.r, 128, 3);
    EXPECT_EQ(p.a, 255);
}

// A damaged image file never decodes as if intact, and its name keeps it off the raw path: the fallback pattern.
TEST(Surface, DamagedImageFilesGiveTheFallbackPattern)
{
    const std::vector<uint8_t> png = TempFolder::Encode(2, 2, {Red, Green, Green, Red}, false);
    const size_t data = TestImages::FindPngChunk(png, "IDAT");
    ASSERT_NE(data, 0u);
    // A PNG chunk is a 4-byte length with the high byte first, a 4-byte type, the data and a
    // 4-byte CRC. The low two length bytes are enough for so small a chunk. The data therefore
    // starts at data + 8, and the CRC follows dataBytes later.
    const size_t dataBytes = size_t(png[data + 2]) << 8 | png[data + 3];
    std::vector<uint8_t> flippedCrc = png;
    flippedCrc[data + 8 + dataBytes] ^= 0x01;
    std::vector<uint8_t> brokenAdler = png;  // the zlib stream's last byte, with the chunk's CRC made to match
    brokenAdler[data + 8 + dataBytes - 1] ^= 0x01;
    // With the CRC valid again, only the checksum at the end of the zlib stream can give the
    // changed byte away.
    TestImages::FixPngCrc(brokenAdler, data);

    std::vector<uint8_t> samples;
    for (int i = 0; i < 32 * 32 * 3; ++i)
        samples.push_back(uint8_t(i * 37 % 251));
    const std::vector<uint8_t> jpeg = TestImages::EncodeJpeg(32, 32, 3, samples, 90);
    std::vector<uint8_t> hugeJpeg = jpeg;
    // FF C0 starts the frame header: two length bytes and one for precision follow, then height
    // and width at i + 5 to i + 8. The loop bound keeps those four writes inside the file.
    for (size_t i = 0; i + 8 < hugeJpeg.size(); ++i)
        if (hugeJpeg[i] == 0xFF && hugeJpeg[i + 1] == 0xC0) {
            hugeJpeg[i + 5] = hugeJpeg[i + 6] = hugeJpeg[i + 7] = hugeJpeg[i + 8] = 0xFF;  // 65535 × 65535
            break;
        }
    // A 60-byte BMP header claiming 4000 × 4000 pixels.
    std::vector<uint8_t> bmp(60, 0);
    // The numbers have their low byte first, so A0 0F is 0x0FA0 = 4000. At 24 bits the pixels
    // would need 48,000,000 bytes, while only 6 follow the 54 bytes of headers. The file size
    // field says 60, which is true, so only the dimensions are false.
    const uint8_t header[] = {'B', 'M', 60, 0,    0,    0, 0, 0,    0,    0, 54, 0, 0, 0,  40,
                              0,   0,   0,  0xA0, 0x0F, 0, 0, 0xA0, 0x0F, 0, 0,  1, 0, 24, 0};
    std::copy(std::begin(header), std::end(header), bmp.begin());

    TempFolder folder;
    // Both samples load while intact, so the fallbacks below come from the changes made to them.
    ASSERT_EQ(Load(folder.WriteBytes("good.png", png))->GetWidth(), 2);
    ASSERT_EQ(Load(folder.WriteBytes("good.jpg", jpeg))->GetWidth(), 32);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"flipped.png", flippedCrc},
        {"adler.png", brokenAdler},
        {"cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
        {"huge.jpg", hugeJpeg},
        {"huge.bmp", bmp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFallback(*Load(folder.WriteBytes(c.name, c.bytes)));
    }
}

// 16-bit samples reach the surface rounded to 8 bits: 0x10FF becomes 17, not its high byte 16.
TEST(Surface, SixteenBitImagesRoundToEightBits)
{
    TestImages::PngContent content;
    content.width = 1;
    content.height = 1;
    content.bitDepth = 16;
    content.colourType = TestImages::Rgb;
    // Samples have their high byte first, and 65535 / 255 = 257 is the divisor. 0x10FF is 4351, or
    // 16.93, giving 17; 0x00FF is 0.99, giving 1; 0xFF7F is 254.502, giving 255. Keeping just the
    // high bytes would give 16, 0 and 255.
    content.samples = {0x10, 0xFF, 0x00, 0xFF, 0xFF, 0x7F};
    TempFolder folder;
    const auto surface = Load(folder.WriteBytes("deep.png", TestImages::EncodePng(content)));
    ASSERT_EQ(surface->GetWidth(), 1);
    EXPECT_TRUE(Same(PixelAt(*surface, 0, 0), Rgba{17, 1, 255, 255})) << Describe(PixelAt(*surface, 0, 0));
}

TEST(Surface, TransparentPixelsTakeTheMeanColourOfTheirVisibleNeighbours)
{
    TempFolder folder;
    // The clear pixel takes the red of its neighbour and keeps alpha 0. Texture filtering between
    // the two then mixes no white into the edge.
    const auto pair = Load(folder.WritePng("pair.png", 2, 1, {Red, ClearWhite}));
    EXPECT_TRUE(Same(PixelAt(*pair, 0, 0), Red));
    EXPECT_TRUE(Same(PixelAt(*pair, 0, 1), Rgba{255, 0, 0, 0})) << Describe(PixelAt(*pair, 0, 1));

    // 3 × 2, top row: (10,20,30,255) clear (101,0,0,255); bottom row: clear clear clear. The middle top pixel
    // averages 2 visible neighbours (truncated); the bottom middle one too (its diagonal neighbours), while
    // filled pixels are never used as neighbours.
    const Rgba a{10, 20, 30, 255}, b{101, 0, 0, 255}, clear{7, 7, 7, 0};
    const auto grid = Load(folder.WritePng("grid.png", 3, 2, {a, clear, b, clear, clear, clear}));
    // Row 1 is the top row of the file. Red is (10 + 101) / 2 = 55.5, cut to 55; green is 20 / 2 =
    // 10 and blue 30 / 2 = 15.
    EXPECT_TRUE(Same(PixelAt(*grid, 1, 1), Rgba{55, 10, 15, 0})) << Describe(PixelAt(*grid, 1, 1));
    EXPECT_TRUE(Same(PixelAt(*grid, 0, 1), Rgba{55, 10, 15, 0})) << Describe(PixelAt(*grid, 0, 1));
    // The bottom left pixel touches only one visible pixel and takes its colour unchanged. Had the
    // filled pixel above the bottom middle counted as well, the red would lie between 10 and 55.
    EXPECT_TRUE(Same(PixelAt(*grid, 0, 0), Rgba{10, 20, 30, 0})) << Describe(PixelAt(*grid, 0, 0));
    EXPECT_TRUE(Same(PixelAt(*grid, 1, 0), a));

    const auto invisible = Load(folder.WritePng("invisible.png", 2, 2, {clear, ClearWhite, clear, clear}));
    // Without a visible pixel anywhere there is nothing to average, and each pixel keeps its own
    // colour. The white one moves from the file's top row to row 1.
    EXPECT_TRUE(Same(PixelAt(*invisible, 1, 1), ClearWhite));
    EXPECT_TRUE(Same(PixelAt(*invisible, 0, 0), clear));
}

TEST(Surface, LoadImageRefusesOtherNamesAndLeavesTheSurfaceAsItWas)
{
    TempFolder folder;
    Renderer::Surface surface(3, 2, 0);
    EXPECT_EQ(surface.GetPitch(), 12);
    // This raw file is valid and the constructor would load it, but LoadImage accepts image names
    // only. On failure it returns false and draws no pattern, so the 3 × 2 surface has to survive
    // both calls.
    EXPECT_FALSE(surface.LoadImage(folder.WriteRaw("a.raw", 0, 1, 1, 4, {1, 2, 3, 4}).c_str()));
    EXPECT_FALSE(surface.LoadImage(folder.WriteBytes("bad.png", {1, 2, 3}).c_str()));
    EXPECT_EQ(surface.GetWidth(), 3);
    EXPECT_EQ(surface.GetHeight(), 2);
    EXPECT_EQ(surface.GetPixelBytes(), size_t(24));
    EXPECT_TRUE(surface.LoadImage(folder.WritePng("ok.png", 1, 1, {Green}).c_str()));
    EXPECT_EQ(surface.GetWidth(), 1);
    EXPECT_TRUE(Same(PixelAt(surface, 0, 0), Green));
}

TEST(Surface, SizedSurfacesAreZeroedAndBadSizesGiveAnEmptySurface)
{
    Renderer::Surface zeroed(2, 3, 0);
    ASSERT_EQ(zeroed.GetPixelBytes(), size_t(24));
    EXPECT_EQ(std::vector<uint8_t>(zeroed.GetPixels(), zeroed.GetPixels() + 24), std::vector<uint8_t>(24, 0));
    // The last pair has sides that fit an int, but 2^20 × 2^20 × 4 is 2^42, which is 0 in 32 bits.
    // A bad size gives no pixels at all here, not the fallback pattern.
    for (const auto& size : {std::pair{0, 3}, std::pair{-2, 3}, std::pair{1 << 20, 1 << 20}}) {
        Renderer::Surface empty(size.first, size.second, 0);
        EXPECT_EQ(empty.GetWidth(), 0);
        EXPECT_EQ(empty.GetPixels(), nullptr);
    }
}

TEST(LevelSizes, FollowThePowerOfTwoRuleAndHalveDownToOne)
{
    using Sizes = std::vector<std::pair<int, int>>;
    auto sizes = [](int w, int h, bool mipmaps, bool npot, int maxSize) {
        Sizes out;
        for (const Renderer::TextureSize& level : Renderer::ComputeLevelSizes(w, h, mipmaps, npot, maxSize))
            out.emplace_back(level.width, level.height);
        return out;
    };
    // Without free sizes each side goes to the nearest power of two: 300 is closer to 256 than to
    // 512, and 200 is 56 from 256 but 72 from 128.
    EXPECT_EQ(sizes(300, 200, true, false, 4096),
              (Sizes{{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}));
    // The sides halve separately and stop at 1, so after 4 × 1 only the width goes on shrinking.
    EXPECT_EQ(sizes(64, 16, true, true, 4096), (Sizes{{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(sizes(300, 200, false, true, 4096), (Sizes{{300, 200}}));
    // 96 is 32 away from both 64 and 128, and the tie goes up. 5 goes down to 4.
    EXPECT_EQ(sizes(96, 5, false, false, 4096), (Sizes{{128, 4}}));
    // Only the side over the limit is cut; the other stays at 20, so the proportions are not kept.
    EXPECT_EQ(sizes(5000, 20, false, true, 1024), (Sizes{{1024, 20}}));
    // Halving drops the remainder, 3 / 2 = 1, and the list ends as soon as both sides are 1.
    EXPECT_EQ(sizes(3, 1, true, true, 4096), (Sizes{{3, 1}, {1, 1}}));
    EXPECT_TRUE(sizes(0, 5, true, true, 4096).empty());
}

// Pixels are given top row first. Their number isn't compared with the size, which lets the
// refusal test below build an image with too few.
PAL::DecodedImage MakeImage(int width, int height, const std::vector<Rgba>& pixels)
{
    PAL::DecodedImage image;
    image.width = width;
    image.height = height;
    for (const Rgba& p : pixels)
        image.rgba.insert(image.rgba.end(), {p.r, p.g, p.b, p.a});
    return image;
}

// Both forms: from a copy of the image, and in the image's own memory.
TEST(ImageRows, ConversionPutsTheBottomRowFirstAndRefusesAnImageShorterThanItsSize)
{
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "copied");
        const auto convert = [inPlace](PAL::DecodedImage& image, Renderer::PixelRows& rows) {
            // The two calls pick different overloads: the moved image may give up its memory to
            // the rows, while the other one is only read.
            return inPlace ? Renderer::ConvertImage(std::move(image), rows) : Renderer::ConvertImage(image, rows);
        };
        Renderer::PixelRows rows;
        PAL::DecodedImage image = MakeImage(1, 3, {Red, Green, Blue});
        ASSERT_TRUE(convert(image, rows));
        EXPECT_EQ(rows.width, 1);
        EXPECT_EQ(rows.height, 3);
        // Top to bottom the image is red, green, blue, and the rows come out blue, green, red.
        // With three rows the middle one stays where it is, a case that in-place swapping has to
        // get right.
        EXPECT_EQ(rows.rgba, (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255}));

        // Three pixels are 12 bytes, where 2 × 2 needs 16.
        PAL::DecodedImage shortImage = MakeImage(2, 2, {Red, Green, Green});
        PAL::DecodedImage negative = MakeImage(1, 1, {Red});
        negative.width = -1;
        for (PAL::DecodedImage* bad : {&shortImage, &negative}) {
            // Even the moved form must test the size before it touches the memory, so a refused
            // image keeps its bytes. The rows still hold the 1 × 3 result from above, 12 bytes.
            const std::vector<uint8_t> before = bad->rgba;
            EXPECT_FALSE(convert(*bad, rows));
            EXPECT_EQ(rows.width, 1);  // untouched
            EXPECT_EQ(rows.rgba.size(), size_t(12));
            EXPECT_EQ(bad->rgba, before);
        }
    }
}

// The fill's definition, pixel by pixel: a transparent pixel takes the truncated mean colour of its opaque
// neighbours (of the source) and keeps its own colour without any. The conversion must give exactly this on
// images of every shape, edges and corners included.
TEST(ImageRows, EveryTransparentPixelTakesTheMeanOfItsOpaqueNeighboursExactly)
{
    // The seed is fixed, so every run tests the same images. Bytes are taken from bit 16 up,
    // because the low bits of such a generator repeat after short periods.
    std::uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return std::uint8_t(seed >> 16);
    };
    struct Case {
        int width, height;
        int visibleBelow;  // of 256: how likely a pixel is visible
    };
    // Sparse figures (most pixels transparent, some edges), and dense pictures with a few holes and whole rows
    // without any.
    const Case cases[] = {{1, 1, 40},    {1, 7, 40},   {9, 1, 40},   {23, 17, 40}, {64, 3, 40},
                          {23, 17, 240}, {70, 9, 250}, {5, 40, 250}, {1, 9, 128},  {9, 1, 200}};
    for (const Case& c : cases) {
        const int width = c.width, height = c.height;
        PAL::DecodedImage image;
        image.width = width;
        image.height = height;
        for (int i = 0; i < width * height; ++i) {
            const bool opaque = next() < c.visibleBelow;
            // Setting the lowest bit keeps a visible pixel's alpha from being 0 by chance. Visible
            // thus means any alpha from 1 to 255. The braces fix the order of the calls, left to
            // right, so the images don't depend on the compiler.
            image.rgba.insert(image.rgba.end(), {next(), next(), next(), std::uint8_t(opaque ? next() | 1 : 0)});
        }
        Renderer::PixelRows rows;
        ASSERT_TRUE(Renderer::ConvertImage(image, rows));
        // In the image's own memory the fill must read only pixels it never writes.
        PAL::DecodedImage own = image;
        // The conversion in place gets a copy, because the untouched source is needed below to
        // work out the expected pixels.
        Renderer::PixelRows inPlace;
        ASSERT_TRUE(Renderer::ConvertImage(std::move(own), inPlace));
        EXPECT_TRUE(inPlace.rgba == rows.rgba) << width << "x" << height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* in = &image.rgba[(std::size_t(y) * width + x) * 4];
                // The pixel's own bytes are the starting point. The alpha is never changed, and
                // the colour stays if no neighbour is visible.
                std::uint8_t expected[4] = {in[0], in[1], in[2], in[3]};
                if (in[3] == 0) {
                    int count = 0, sums[3] = {0, 0, 0};
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx, ny = y + dy;
                            // The pixel itself and positions outside the image are left out, so a
                            // corner has at most 3 neighbours, an edge 5 and the inside 8.
                            if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                                continue;
                            const std::uint8_t* n = &image.rgba[(std::size_t(ny) * width + nx) * 4];
                            if (n[3] == 0)
                                continue;
                            ++count;
                            for (int c = 0; c < 3; ++c)
                                sums[c] += n[c];
                        }
                    // The test on count sits in the loop condition, so without neighbours there is
                    // no division by 0. The conversion back to a byte cuts the fraction: 111 / 2 =
                    // 55.5 gives 55.
                    for (int c = 0; count > 0 && c < 3; ++c)
                        expected[c] = std::uint8_t(float(sums[c]) / float(count));
                }
                // Source row y lands in output row height - 1 - y, so the source's top row is
                // compared with the last output row.
                const std::uint8_t* out = &rows.rgba[(std::size_t(height - 1 - y) * width + x) * 4];
                ASSERT_EQ(std::vector<std::uint8_t>(out, out + 4), std::vector<std::uint8_t>(expected, expected + 4))
                    << width << "x" << height << " at " << x << "," << y;
            }
        }
    }
}

TEST(ImageScaler, ShrinkingAveragesAndTransparencyLendsNoColour)
{
    // 2 × 2 shrunk to 1 × 1 averages all four.
    const auto quad = MakeImage(2, 2, {Red, Green, Green, Red});
    const PAL::DecodedImage one = Renderer::ScaleImage(quad, 1, 1);
    ASSERT_EQ(one.rgba.size(), size_t(4));
    // Two of the four pixels are red, so the mean is 510 / 4 = 127.5; the tolerance allows
    // rounding either way.
    EXPECT_NEAR(one.rgba[0], 128, 1);
    EXPECT_NEAR(one.rgba[1], 128, 1);
    EXPECT_EQ(one.rgba[3], 255);

    // Half transparent: the colour comes from the visible pixels only, the alpha is the average.
    const auto half = MakeImage(2, 1, {Red, Rgba{0, 0, 255, 0}});
    const PAL::DecodedImage blend = Renderer::ScaleImage(half, 1, 1);
    // Colours are weighted by alpha: red counts with 255 and the hidden blue with 0, so no blue
    // shows. The alpha itself is a plain mean, 255 / 2 = 127.5.
    EXPECT_EQ(blend.rgba[0], 255);
    EXPECT_EQ(blend.rgba[2], 0);
    EXPECT_NEAR(blend.rgba[3], 128, 1);

    // A wholly transparent image keeps its (uniform) colour.
    const auto hidden = MakeImage(2, 2, {ClearWhite, ClearWhite, ClearWhite, ClearWhite});
    // With every alpha 0 a weighted mean would have no weight to divide by, so this case must fall
    // back on the plain colour.
    const PAL::DecodedImage kept = Renderer::ScaleImage(hidden, 3, 5);
    ASSERT_EQ(kept.rgba.size(), size_t(3 * 5 * 4));
    for (size_t i = 0; i < kept.rgba.size(); i += 4)
        ASSERT_TRUE(kept.rgba[i] == 255 && kept.rgba[i + 1] == 255 && kept.rgba[i + 2] == 255 && kept.rgba[i + 3] == 0);
}

TEST(ImageScaler, EnlargingAUniformImageKeepsItAndTheSameSizeCopies)
{
    const Rgba colour{12, 34, 56, 200};
    // All samples come from the one pixel, so weighting by alpha 200 and dividing it out again
    // must give exactly the same bytes, with no rounding loss.
    const PAL::DecodedImage big = Renderer::ScaleImage(MakeImage(1, 1, {colour}), 7, 3);
    ASSERT_EQ(big.rgba.size(), size_t(7 * 3 * 4));
    for (size_t i = 0; i < big.rgba.size(); i += 4) {
        ASSERT_EQ(big.rgba[i], 12);
        ASSERT_EQ(big.rgba[i + 1], 34);
        ASSERT_EQ(big.rgba[i + 2], 56);
        ASSERT_EQ(big.rgba[i + 3], 200);
    }
    const auto source = MakeImage(2, 1, {Red, ClearWhite});
    // At the same size the bytes come back unchanged, and the clear white pixel does not take on
    // the red beside it. A target side of 0 gives an empty image.
    EXPECT_EQ(Renderer::ScaleImage(source, 2, 1).rgba, source.rgba);
    EXPECT_TRUE(Renderer::ScaleImage(source, 0, 1).rgba.empty());
}

// Every byte the scaler makes, hashed, for sources of mixed opacity scaled to each of their mipmap levels and to a
// few larger and skewed sizes. The expected hashes were computed by the scaler before its passes were laid out for
// vector units: a faster scaler must make the same bytes.
std::uint64_t HashScaled(int width, int height, std::uint32_t seed, const std::vector<std::pair<int, int>>& sizes,
                         bool visible)
{
    PAL::DecodedImage source;
    source.width = width;
    source.height = height;
    source.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < source.rgba.size(); ++i) {
        // The expected hashes depend on this sequence, so changing the constants, the seed or the
        // number of steps per byte invalidates them all.
        state = state * 1664525u + 1013904223u;
        // In the mixed form 96 of 256 byte values become 0, 128 become 255, and 224 to 255 stay as
        // they are. In the visible form the upper half is made odd, so it can't be 0.
        const std::uint8_t byte = std::uint8_t(state >> 24);
        // Alpha is mostly 0 or 255, as in sprite sheets, with some values between; or never 0, as in pictures.
        const std::uint8_t alpha = visible      ? std::uint8_t(byte < 128 ? 255 : byte | 1)
                                   : byte < 96  ? 0
                                   : byte < 224 ? 255
                                                : byte;
        source.rgba[i] = i % 4 != 3 ? byte : alpha;
    }
    std::uint64_t hash = 0xCBF29CE484222325ull;
    // One hash runs on through all the sizes, so their order belongs to the expected value as much
    // as the pixels do.
    for (const auto& [w, h] : sizes) {
        const PAL::DecodedImage scaled = Renderer::ScaleImage(source, w, h);
        for (std::uint8_t byte : scaled.rgba) {
            hash ^= byte;
            hash *= 0x100000001B3ull;
        }
    }
    return hash;
}

TEST(ImageScaler, MakesTheSameBytesAsEver)
{
    struct Case {
        int width, height;
        std::uint32_t seed;
        std::uint64_t expected;
        bool visible = false;  // no transparent pixel
    };
    const Case cases[] = {{37, 23, 1u, 0x759d39a998e591daull},       {300, 200, 2u, 0xb0866847dc508b4cull},
                          {257, 511, 3u, 0x6e43f40721f386e1ull},     {64, 64, 4u, 0x0f9f6e03d0d6841cull},
                          {37, 23, 5u, 0x694f1148c606bf3aull, true}, {300, 200, 6u, 0xbac8b50aee342c41ull, true}};
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> sizes;
        // Free sizes are allowed here, so the first level has the source's own size and the plain
        // copy is hashed too.
        for (const Renderer::TextureSize& size : Renderer::ComputeLevelSizes(c.width, c.height, true, true, 4096))
            sizes.emplace_back(size.width, size.height);
        // For 37 × 23 these three are 112 × 46, 13 × 68 and 74 × 5: one larger in both directions,
        // then two that shrink one side while they stretch the other.
        sizes.emplace_back(c.width * 3 + 1, c.height * 2);
        sizes.emplace_back(c.width / 3 + 1, c.height * 3 - 1);
        sizes.emplace_back(c.width * 2, c.height / 5 + 1);
        // The part after the comparison runs only on failure and computes the hash again to print
        // it in hexadecimal, the form used in the table.
        EXPECT_EQ(HashScaled(c.width, c.height, c.seed, sizes, c.visible), c.expected)
            << c.width << "x" << c.height << std::hex << " hash 0x"
            << HashScaled(c.width, c.height, c.seed, sizes, c.visible);
    }
}

}  // namespace
