// Building the levels of a mipmapped texture from a decoded sprite sheet, as a level load does for every
// image: each level drawn from the whole source, then converted with the transparent-pixel fill. Run for
// square sheets from 128 to 1024 pixels; Complexity() shows the cost growing with the source's pixel count.
// A second run converts level 0 only, the part that does not depend on the scaler.

#include "renderer/Renderer_ImageDecoder.h"
#include "renderer/Renderer_ImageScaler.h"
#include "renderer/Renderer_TextureSize.h"
#include "window/PAL_ImageDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int CellPixels = 32;  // sheet cells; every other one is fully transparent

PAL::DecodedImage MakeSheet(int side)
{
    PAL::DecodedImage sheet;
    sheet.width = side;
    sheet.height = side;
    sheet.rgba.resize(size_t(side) * size_t(side) * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            uint8_t* p = sheet.rgba.data() + (size_t(y) * size_t(side) + size_t(x)) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            p[3] = ((x / CellPixels + y / CellPixels) % 2 == 0) ? 255 : 0;
        }
    return sheet;
}

void BM_BuildMipmapLevels(benchmark::State& state)
{
    const int side = int(state.range(0));
    const PAL::DecodedImage sheet = MakeSheet(side);
    int levels = 0;
    for (auto _ : state) {
        levels = 0;
        for (const Renderer::TextureSize& size : Renderer::ComputeLevelSizes(side, side, true, true, side)) {
            Renderer::PixelRows rows;
            benchmark::DoNotOptimize(
                Renderer::ConvertImage(Renderer::ScaleImage(sheet, size.width, size.height), rows));
            benchmark::DoNotOptimize(rows.rgba.data());
            ++levels;
        }
    }
    state.counters["levels"] = levels;
    state.SetComplexityN(int64_t(side) * side);
}
BENCHMARK(BM_BuildMipmapLevels)->RangeMultiplier(2)->Range(128, 1024)->Complexity();

void BM_ConvertLevelZero(benchmark::State& state)
{
    const int side = int(state.range(0));
    const PAL::DecodedImage sheet = MakeSheet(side);
    for (auto _ : state) {
        Renderer::PixelRows rows;
        benchmark::DoNotOptimize(Renderer::ConvertImage(sheet, rows));
        benchmark::DoNotOptimize(rows.rgba.data());
    }
    state.SetComplexityN(int64_t(side) * side);
}
BENCHMARK(BM_ConvertLevelZero)->RangeMultiplier(2)->Range(128, 1024)->Complexity();

}  // namespace

BENCHMARK_MAIN();
