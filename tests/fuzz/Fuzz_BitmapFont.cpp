// Feeds arbitrary bytes to the bitmap font's metrics reader as a whole .fbf file, then measures the same bytes
// as text with whatever metrics were read and lays the glyph cells out on a page. The reader succeeds exactly
// when the file holds a name length within the cap and every byte of the layout; measuring and the cells give
// finite numbers for any metrics.

#include "core/Core_FailureReason.h"
#include "engine/Engine_BitmapFont.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

constexpr int32_t PageSide = 256;
constexpr size_t NameUnitBytes = 2;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool HoldsWholeLayout(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return false;
    int32_t units = 0;
    const uint32_t bits =
        uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    std::memcpy(&units, &bits, sizeof units);
    if (units < 0 || units > Engine::BitmapFont::MaxNameUnits)
        return false;
    return size >= Engine::BitmapFont::FixedFileBytes + size_t(units) * NameUnitBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Engine::FontMetrics metrics;
    Core::FailureReason why;
    const bool complete = Engine::BitmapFont::ReadMetrics(data, size, metrics, &why);
    Check(complete == HoldsWholeLayout(data, size));
    Check(complete != why.IsSet());

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Math::Vector2D extent = Engine::BitmapFont::MeasureText(metrics, text);
    Check(std::isfinite(extent.x) && std::isfinite(extent.y));
    if (size == 0)
        Check(extent.x == 0.0f && extent.y == 0.0f);

    Engine::GlyphTexCoords cells[Engine::FontMetrics::GlyphCount];
    Engine::BitmapFont::ComputeGlyphTexCoords(metrics.cellSize, PageSide, cells);
    for (const Engine::GlyphTexCoords& cell : cells)
        for (float value : cell.uv)
            Check(std::isfinite(value));
    return 0;
}
