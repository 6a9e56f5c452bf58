#pragma once

// A fixed-cell bitmap font: metrics for the 96 characters 32 to 127 from name + ".fbf" and a square glyph page
// from name + ".png", ten square cells per row from the top-left corner, character 32 + i in cell i.
//
// The .fbf file, little-endian, no magic, read field by field (records are packed):
//   int32   k                 length of the font's name in UTF-16 units
//   2 × k   name              ignored
//   int32 × 8                 unused1, lineOffset, unused3, cellSize, unused5, glyphTopOffset, lineHeight, unused8
//   96 × 34 glyph records     uint16 code, int32 width, advance, height, two 4-byte values, float32 offsetX,
//                             int32 spacing, offsetY
// Nothing after the last record is read. A name length outside 0 .. MaxNameUnits or a file that ends early
// leaves every field not read at zero.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "math/Math_Vector2D.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Core {
class FailureReason;
}

namespace Renderer {
class ITexture;
}

namespace Engine {

struct Glyph {
    uint16_t code = 0;     // as stored; glyphs are found by position, not by this
    int32_t width = 0;     // box width in pixels
    int32_t advance = 0;   // pen advance in pixels
    int32_t height = 0;    // box height in pixels
    uint32_t unused1 = 0;  // two stored values without a use here
    uint32_t unused2 = 0;
    float offsetX = 0.0f;  // horizontal offset of the glyph inside its cell
    int32_t spacing = 0;   // extra space before a glyph that does not start a line
    int32_t offsetY = 0;   // vertical offset of the box
};

// Texture coordinates of a glyph's cell: (u, v) of bottom-left, bottom-right, top-right, top-left.
struct GlyphTexCoords {
    float uv[8] = {};
};

// Everything the .fbf file holds that is kept.
struct FontMetrics {
    static constexpr int32_t FirstCharacter = 32;
    static constexpr int32_t GlyphCount = 96;

    int32_t unused1 = 0;
    int32_t lineOffset = 0;
    int32_t unused3 = 0;
    int32_t cellSize = 0;  // side of one square cell of the page, in pixels
    int32_t unused5 = 0;
    int32_t glyphTopOffset = 0;
    int32_t lineHeight = 0;  // distance between lines, in pixels
    int32_t unused8 = 0;
    Glyph glyphs[GlyphCount];  // glyph i for character 32 + i
};

class BitmapFont : public Core::Object {
public:
    static constexpr int32_t PageColumns = 10;
    // Longest font name the metrics file may give; a longer (or negative) length makes the file malformed.
    static constexpr int32_t MaxNameUnits = 4096;
    static constexpr size_t GlyphRecordBytes = 34;
    // Header (name length and eight values) and records, without the name.
    static constexpr size_t FixedFileBytes = 4 + 8 * 4 + FontMetrics::GlyphCount * GlyphRecordBytes;
    // Below the executable's directory; used for the empty name.
    static constexpr const char* DefaultFontPath = "\\Resources\\Fonts\\DefaultFont\\DefaultFont";

    // Loads the font named by its path without extension; the empty name loads the default font. A missing
    // metrics file leaves zero metrics, a missing page gives the texture cache's missing-image texture; either is
    // reported to the load-failure log (Core_LoadFailureLog.h).
    explicit BitmapFont(const char* name);
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;
    ~BitmapFont() override;

    [[nodiscard]] const Core::String& GetName() const { return name; }
    [[nodiscard]] float GetLineHeight() const { return float(metrics.lineHeight); }
    [[nodiscard]] int32_t GetCellSize() const { return metrics.cellSize; }
    [[nodiscard]] int32_t GetLineOffset() const { return metrics.lineOffset; }
    [[nodiscard]] int32_t GetGlyphTopOffset() const { return metrics.glyphTopOffset; }
    [[nodiscard]] const FontMetrics& GetMetrics() const { return metrics; }
    // Codes outside 32 .. 127 give the space's glyph and cell.
    [[nodiscard]] Glyph GetGlyph(int32_t code) const;
    [[nodiscard]] GlyphTexCoords GetGlyphTexCoords(int32_t code) const;
    // The extent (width, height) of the text laid out with y growing downward; (0, 0) for no text.
    [[nodiscard]] Math::Vector2D MeasureText(std::string_view text) const;
    [[nodiscard]] const Core::Ptr<Renderer::ITexture>& GetTexture() const { return texture; }

    // Reads a metrics file's contents into metrics (which should start zeroed). False, with why explained, when
    // the file is malformed or shorter than its layout; the fields read before that point are kept, the rest stay
    // as they were.
    static bool ReadMetrics(const uint8_t* bytes, size_t size, FontMetrics& metrics,
                            Core::FailureReason* why = nullptr);
    static Math::Vector2D MeasureText(const FontMetrics& metrics, std::string_view text);
    // The cells of a square page of pageWidth pixels (no coordinates are written for a width below 1).
    static void ComputeGlyphTexCoords(int32_t cellSize, int32_t pageWidth,
                                      GlyphTexCoords (&texCoords)[FontMetrics::GlyphCount]);

private:
    FontMetrics metrics;
    GlyphTexCoords glyphTexCoords[FontMetrics::GlyphCount];
    Core::String name;
    Core::Ptr<Renderer::ITexture> texture;
};

}  // namespace Engine
