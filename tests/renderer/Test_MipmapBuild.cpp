// Mipmap chains shared between threads: whichever threads build the levels, and in whatever order they claim
// them, each level holds the bytes the scaler and the conversion make of the whole source, whether the chain holds
// the decoded source or the file's bytes it decodes when a level is first claimed. No OpenGL needed.

#include "ImageTestFiles.h"

#include "platform/PAL_Heap.h"
#include "renderer/Internal_ImagePixels.h"
#include "renderer/Internal_ImageWorkers.h"
#include "renderer/Internal_MipmapBuild.h"
#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_ImageScaler.h"
#include "renderer/Renderer_TextureSize.h"
#include "window/PAL_ImageDecoder.h"

#include "tests/support/HeapPages.h"
#include "tests/support/ProcessorMask.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Sprite-sheet-like pixels: alpha mostly 0 or 255, some between.
PAL::DecodedImage MakeSource(int width, int height, std::uint32_t seed)
{
    PAL::DecodedImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < image.rgba.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::uint8_t byte = std::uint8_t(seed >> 24);
        image.rgba[i] = i % 4 != 3 ? byte : byte < 96 ? 0 : byte < 224 ? 255 : byte;
    }
    return image;
}

std::vector<Renderer::TextureSize> LevelsPastZero(const PAL::DecodedImage& source)
{
    std::vector<Renderer::TextureSize> sizes =
        Renderer::ComputeLevelSizes(source.width, source.height, true, true, 4096);
    sizes.erase(sizes.begin());
    return sizes;
}

void ExpectTheScalersLevels(const PAL::DecodedImage& source, const std::vector<Renderer::MipmapBuild::Level>& levels)
{
    const std::vector<Renderer::TextureSize> sizes = LevelsPastZero(source);
    ASSERT_EQ(levels.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        Renderer::PixelRows expected;
        ASSERT_TRUE(Renderer::ConvertImage(Renderer::ScaleImage(source, sizes[i].width, sizes[i].height), expected));
        ASSERT_TRUE(levels[i].converted);
        EXPECT_EQ(levels[i].rows.width, expected.width);
        EXPECT_EQ(levels[i].rows.height, expected.height);
        EXPECT_TRUE(levels[i].rows.rgba == expected.rgba);
        EXPECT_FALSE(levels[i].opaque);  // the source has transparent pixels at every scale
    }
}

TEST(MipmapBuild, LevelsClaimedByManyThreadsAreTheScalersBytes)
{
    const PAL::DecodedImage source = MakeSource(300, 200, 7u);
    Renderer::MipmapBuild build(source, LevelsPastZero(source));
    std::vector<std::thread> helpers;
    for (int i = 0; i < 3; ++i)
        helpers.emplace_back([&build] {
            while (build.RunNext()) {
            }
        });
    const std::vector<Renderer::MipmapBuild::Level>& levels =
        build.Finish();  // builds what is left, waits for the rest
    for (std::thread& helper : helpers)
        helper.join();
    EXPECT_FALSE(build.HasUnclaimedWork());
    ExpectTheScalersLevels(source, levels);
}

TEST(MipmapBuild, TheWorkersAndTheOwnerShareAChainAndStoppingLeavesTheRestToTheOwner)
{
    Renderer::ImageWorkers::Start();
    const PAL::DecodedImage first = MakeSource(257, 130, 8u);
    const PAL::DecodedImage second = MakeSource(64, 512, 9u);
    const auto firstBuild = std::make_shared<Renderer::MipmapBuild>(first, LevelsPastZero(first));
    const auto secondBuild = std::make_shared<Renderer::MipmapBuild>(second, LevelsPastZero(second));
    Renderer::ImageWorkers::Submit(firstBuild);
    Renderer::ImageWorkers::Submit(secondBuild);
    ExpectTheScalersLevels(first, firstBuild->Finish());
    Renderer::ImageWorkers::Stop();  // the second chain may be part built; its owner finishes it
    EXPECT_EQ(Renderer::ImageWorkers::GetWorkerCount(), 0);
    ExpectTheScalersLevels(second, secondBuild->Finish());
}

// A chain made from the file's bytes decodes them once, whichever thread claims a level first; a file that does not
// decode leaves every level unconverted.
TEST(MipmapBuild, AChainOfFileBytesDecodesThemForItsLevels)
{
    const PAL::DecodedImage source = MakeSource(150, 90, 11u);
    std::vector<RendererTest::Rgba> pixels;
    for (std::size_t i = 0; i < source.rgba.size(); i += 4)
        pixels.push_back({source.rgba[i], source.rgba[i + 1], source.rgba[i + 2], source.rgba[i + 3]});
    const auto file = std::make_shared<const std::vector<std::uint8_t>>(
        RendererTest::TempFolder::Encode(source.width, source.height, pixels, false));
    Renderer::MipmapBuild build(file, LevelsPastZero(source));
    std::vector<std::thread> helpers;
    for (int i = 0; i < 3; ++i)
        helpers.emplace_back([&build] {
            while (build.RunNext()) {
            }
        });
    const std::vector<Renderer::MipmapBuild::Level>& levels = build.Finish();
    for (std::thread& helper : helpers)
        helper.join();
    ExpectTheScalersLevels(source, levels);

    auto spoilt = std::make_shared<std::vector<std::uint8_t>>(*file);
    spoilt->resize(spoilt->size() / 2);
    Renderer::MipmapBuild broken(std::shared_ptr<const std::vector<std::uint8_t>>(spoilt), LevelsPastZero(source));
    for (const Renderer::MipmapBuild::Level& level : broken.Finish())
        EXPECT_FALSE(level.converted);
}

// Workers are counted from the processors the process may use: pinned to two, one worker beside the main thread
// and llvmpipe, not one fewer than the machine has.
TEST(ImageWorkers, OneFewerThanTheUsableProcessorsAtMostFourAtLeastOne)
{
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 2}, {8, 4}};
    for (const auto& [processors, workers] : cases) {
        SCOPED_TRACE(processors);
        const TestSupport::ProcessorMask mask(processors);
        if (!mask.IsNarrowed())
            continue;
        Renderer::ImageWorkers::Start();
        EXPECT_EQ(Renderer::ImageWorkers::GetWorkerCount(), workers);
        Renderer::ImageWorkers::Stop();
    }
}

// A picture whose levels are built ahead asks for its texture's storage to be faulted in ahead. Done as soon as it
// is decoded, the pictures decoded after it would take that memory; the workers do it once nothing is left queued,
// so a block of that size taken afterwards (as the texture's storage is, on the main thread) finds its pages resident.
TEST(ImageWorkers, TheHeapAPictureAsksForIsFaultedInOnceTheOtherPicturesAreDecoded)
{
    PAL::KeepFreedHeapMemory();
    const TestSupport::ProcessorMask mask(2);  // one worker, which takes the jobs in the order queued
    Renderer::ImageWorkers::Start();
    Renderer::ImageLoadSettings settings;
    settings.live = true;
    settings.mipmaps = true;
    settings.maxSize = 4096;
    const auto fileOf = [](int width, int height, std::uint8_t shade, bool bmp) {
        std::vector<RendererTest::Rgba> pixels(std::size_t(width) * std::size_t(height));
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = {std::uint8_t(i % std::size_t(width)), std::uint8_t(i / std::size_t(width)), shade, 255};
        return std::make_shared<const std::vector<std::uint8_t>>(
            RendererTest::TempFolder::Encode(width, height, pixels, bmp));
    };
    // The backdrop is a BMP, quick to write; the PNGs decoded after it take memory from the heap as they decode.
    const auto backdrop = std::make_shared<Renderer::ImagePixels>(settings, fileOf(1024, 768, 0, true));
    std::vector<std::shared_ptr<Renderer::ImagePixels>> pictures{backdrop};
    for (std::uint8_t shade = 1; shade <= 8; ++shade)
        pictures.push_back(std::make_shared<Renderer::ImagePixels>(settings, fileOf(512, 512, shade, false)));
    for (const std::shared_ptr<Renderer::ImagePixels>& picture : pictures)
        Renderer::ImageWorkers::Submit(picture);
    Renderer::ImageWorkers::WaitUntilIdle();
    for (const std::shared_ptr<Renderer::ImagePixels>& picture : pictures) {
        picture->Finish();
        ASSERT_TRUE(picture->IsBaseLevelConverted());
    }
    const std::size_t bytes = backdrop->GetHeapAheadBytes();
    ASSERT_TRUE(backdrop->BuildsLevelsAhead());
    ASSERT_EQ(bytes, Renderer::ComputeRgbaBytes(backdrop->GetLevelSizes(), backdrop->GetLevelSizes().size()));
    EXPECT_EQ(pictures.back()->GetHeapAheadBytes(), 0u);  // its levels wait for a first shrunk draw
    Renderer::ImageWorkers::Stop();
    void* const storage = std::malloc(bytes);
    ASSERT_NE(storage, nullptr);
    const bool fromHeap = TestSupport::IsFromHeap(storage);
    const std::size_t missing = TestSupport::CountMissingPages(storage, bytes);
    std::free(storage);
    if (!fromHeap)
        GTEST_SKIP() << "large blocks do not come from the C library's heap here (a sanitizer's allocator)";
    EXPECT_EQ(missing, 0u);
}

// The decode measures what level 0 shows, for the texture that stores it: opaque, or the box its texels can be
// seen in; without a live context nothing is converted, so nothing is measured.
TEST(ImagePixels, TheDecodeMeasuresWhereLevelZeroCanBeSeen)
{
    constexpr int Width = 100;
    constexpr int Height = 40;
    const auto fileOf = [](bool framed) {
        std::vector<RendererTest::Rgba> pixels(std::size_t(Width) * std::size_t(Height));
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const bool inside = x >= 70 && x < 90 && y >= 10 && y < 15;
                pixels[std::size_t(y) * Width + std::size_t(x)] = {200, 100, 50,
                                                                   std::uint8_t(!framed || inside ? 255 : 0)};
            }
        return std::make_shared<const std::vector<std::uint8_t>>(
            RendererTest::TempFolder::Encode(Width, Height, pixels, false));
    };
    Renderer::ImageLoadSettings live;
    live.live = true;
    live.maxSize = 4096;
    Renderer::ImagePixels framed(live, fileOf(true));
    framed.Finish();
    ASSERT_TRUE(framed.IsBaseLevelConverted());
    Renderer::StoredAlpha alpha = framed.TakeBaseAlpha();
    EXPECT_FALSE(alpha.opaque);
    Renderer::TexelBox visible;
    ASSERT_TRUE(alpha.coverage.FindVisibleBox(Renderer::TexelBox{0, 0, Width, Height}, visible));
    EXPECT_EQ(visible.x0, 70);
    EXPECT_EQ(visible.x1, 90);
    EXPECT_EQ(visible.y1 - visible.y0, 5);  // rows in storage order: the box's rows, wherever they are stored

    Renderer::ImagePixels solid(live, fileOf(false));
    solid.Finish();
    alpha = solid.TakeBaseAlpha();
    EXPECT_TRUE(alpha.opaque);
    EXPECT_TRUE(alpha.coverage.IsEmpty());

    Renderer::ImageLoadSettings sizeOnly;
    sizeOnly.maxSize = 4096;
    Renderer::ImagePixels unconverted(sizeOnly, fileOf(true));
    unconverted.Finish();
    ASSERT_TRUE(unconverted.IsDecoded());
    alpha = unconverted.TakeBaseAlpha();
    EXPECT_FALSE(alpha.opaque);
    EXPECT_TRUE(alpha.coverage.IsEmpty());
}

TEST(MipmapBuild, AFinishedChainGivesTheSameLevelsAgain)
{
    const PAL::DecodedImage source = MakeSource(40, 40, 10u);
    Renderer::MipmapBuild build(source, LevelsPastZero(source));
    ASSERT_TRUE(build.RunNext());
    const std::vector<Renderer::MipmapBuild::Level>& first = build.Finish();
    ASSERT_EQ(first.size(), std::size_t(5));  // 20, 10, 5, 2, 1
    EXPECT_FALSE(build.RunNext());
    EXPECT_EQ(&build.Finish(), &first);
    ExpectTheScalersLevels(source, build.Finish());
    EXPECT_EQ(build.GetLevelBytes(), std::size_t((400 + 100 + 25 + 4 + 1) * 4));
}

}  // namespace
