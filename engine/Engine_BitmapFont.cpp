/*
 * Loads a bitmap font's metrics and glyph page, and lays text out with those metrics to find its
 * extent. The constructor loads both files first, because the texture coordinates it derives
 * afterwards need the cell size from one and the page width from the other. Lookups by character
 * share one index helper, which sends codes outside the table to the space. Parsing, measuring and
 * the coordinate computation are static and work only on their arguments, so they can be used
 * without a font object.
 */
#include "engine/Engine_BitmapFont.h"

#include "core/Core_ByteReader.h"
#include "core/Core_FailureReason.h"
#include "core/Core_LoadFailureLog.h"
#include "core/Core_ReadFile.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t NameUnitBytes = 2;  // UTF-16
// Nothing past the last glyph record is read, so a font needs at most FixedFileBytes and the longest name;
// bytes may follow its records, and a file of up to this size is read whole.
constexpr size_t MaxFileBytes = size_t(1) << 20;
static_assert(MaxFileBytes >= Engine::BitmapFont::FixedFileBytes + Engine::BitmapFont::MaxNameUnits * NameUnitBytes);
constexpr int32_t SpaceIndex = 0;
constexpr float TabSpaces = 4.0f;
constexpr char Tab = 9;
constexpr char LineFeed = 10;
constexpr char CarriageReturn = 13;
constexpr char Space = 32;

// Reads a field; a short read fails the reader and leaves the field as it was (zero in a fresh record).
bool Read(Core::ByteReader& reader, uint16_t& out)
{
    uint16_t value = 0;
    if (!reader.ReadU16(value))
        return false;
    out = value;
    return true;
}

bool Read(Core::ByteReader& reader, int32_t& out)
{
    int32_t value = 0;
    if (!reader.ReadI32(value))
        return false;
    out = value;
    return true;
}

bool Read(Core::ByteReader& reader, uint32_t& out)
{
    uint32_t value = 0;
    if (!reader.ReadU32(value))
        return false;
    out = value;
    return true;
}

bool Read(Core::ByteReader& reader, float& out)
{
    float value = 0.0f;
    if (!reader.ReadF32(value))
        return false;
    out = value;
    return true;
}

// The && chain reads the fields in file order, 2 + 8 × 4 = 34 bytes, and stops at the first short
// one, so later fields keep their values. Reordering it would shift every field that follows.
bool ReadGlyph(Core::ByteReader& reader, Engine::Glyph& glyph)
{
    return Read(reader, glyph.code) && Read(reader, glyph.width) && Read(reader, glyph.advance) &&
           Read(reader, glyph.height) && Read(reader, glyph.unused1) && Read(reader, glyph.unused2) &&
           Read(reader, glyph.offsetX) && Read(reader, glyph.spacing) && Read(reader, glyph.offsetY);
}

// Maps a character code to its place in the glyph table: 65 gives 33, while 31 and 128 fall
// outside and give the space at 0.
int32_t GlyphIndex(int32_t code)
{
    const int32_t index = code - Engine::FontMetrics::FirstCharacter;
    return index >= 0 && index < Engine::FontMetrics::GlyphCount ? index : SpaceIndex;
}

struct Box {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// Works on edges, then turns them back into a size. A box of zero size still counts as a point:
// the empty box at the origin joined with (5, 10) sized 4 × 8 gives (0, 0) sized 9 × 18.
Box Union(const Box& a, const Box& b)
{
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y + a.height, b.y + b.height);
    return Box{left, top, right - left, bottom - top};
}

}  // namespace

Engine::BitmapFont::BitmapFont(const char* fontName)
{
    name = fontName != nullptr ? fontName : "";
    // The full default path replaces the empty name, so GetName returns that path and not an empty
    // string.
    if (name.empty())
        name = Core::String(PAL::GetExecutableDirectory()) + Core::String(DefaultFontPath);

    const std::string base(name.View());
    // Text is mostly drawn smaller than the glyphs are stored, from its first frame.
    texture = Renderer::TextureCache::GetTexture((base + ".png").c_str(), true, Renderer::LevelBuild::Ahead);

    const std::string metricsPath = base + ".fbf";
    std::vector<uint8_t> bytes;
    Core::FailureReason why;
    // A failure is reported but does not stop construction. The metrics start at zero, and
    // whatever ReadMetrics filled in before it stopped stays in use.
    if (!Core::ReadFile(metricsPath.c_str(), MaxFileBytes, bytes, &why))
        Core::LoadFailureLog::Report(metricsPath.c_str(), why, "its text draws blank");
    else if (!ReadMetrics(bytes.data(), bytes.size(), metrics, &why))
        Core::LoadFailureLog::Report(metricsPath.c_str(), why, "the glyphs it does not describe draw blank");

    // Without a texture the width is 0, which makes the call return early and leaves all
    // coordinates at zero.
    ComputeGlyphTexCoords(metrics.cellSize, texture ? texture->GetWidth() : 0, glyphTexCoords);
}

Engine::BitmapFont::~BitmapFont() = default;

Engine::Glyph Engine::BitmapFont::GetGlyph(int32_t code) const
{
    return metrics.glyphs[GlyphIndex(code)];
}

Engine::GlyphTexCoords Engine::BitmapFont::GetGlyphTexCoords(int32_t code) const
{
    return glyphTexCoords[GlyphIndex(code)];
}

Math::Vector2D Engine::BitmapFont::MeasureText(std::string_view text) const
{
    return MeasureText(metrics, text);
}

bool Engine::BitmapFont::ReadMetrics(const uint8_t* bytes, size_t size, FontMetrics& out, Core::FailureReason* why)
{
    // Returns false itself, so each short read below can explain and leave in one statement.
    const auto endsEarly = [&](const char* part) {
        Core::Explain(why, "the font metrics end early, after %zu bytes, in %s", size, part);
        return false;
    };
    Core::ByteReader reader(bytes, size);
    int32_t nameUnits = 0;
    if (!reader.ReadI32(nameUnits))
        return endsEarly("the header");
    // The range is checked before the conversion to size_t below, where a negative length would
    // turn into an enormous skip. The longest name accepted takes 4096 × 2 = 8192 bytes.
    if (nameUnits < 0 || nameUnits > MaxNameUnits) {
        Core::Explain(why, "not a font metrics file: it gives a name of %d characters", int(nameUnits));
        return false;
    }
    if (!reader.Skip(size_t(nameUnits) * NameUnitBytes))
        return endsEarly("the font's name");
    // The list follows the order of the values in the file, not their use; a new or moved entry
    // changes the meaning of all after it.
    for (int32_t* value : {&out.unused1, &out.lineOffset, &out.unused3, &out.cellSize, &out.unused5,
                           &out.glyphTopOffset, &out.lineHeight, &out.unused8}) {
        if (!Read(reader, *value))
            return endsEarly("the header");
    }
    for (Glyph& glyph : out.glyphs) {
        if (!ReadGlyph(reader, glyph)) {
            // The message names the character by the record's position, not by its stored code:
            // record 33 is character 65.
            char part[48];
            std::snprintf(part, sizeof(part), "the glyph of character %d",
                          int(FontMetrics::FirstCharacter + (&glyph - out.glyphs)));
            return endsEarly(part);
        }
    }
    return true;
}

// Integer metrics become floats before any arithmetic, so absurd values from a file cannot overflow.
Math::Vector2D Engine::BitmapFont::MeasureText(const FontMetrics& metrics, std::string_view text)
{
    if (text.empty())
        return Math::Vector2D();
    const Glyph& space = metrics.glyphs[SpaceIndex];
    const float spaceAdvance = float(space.advance);
    // A tab has a fixed width of four spaces; it does not align to tab stops.
    const float tabAdvance = TabSpaces * spaceAdvance;
    const float lineHeight = float(metrics.lineHeight);
    const float lineOffset = float(metrics.lineOffset);
    const float glyphTop = float(metrics.glyphTopOffset) + lineOffset;

    float penX = 0.0f;
    // The pen starts one cell down, and boxes are placed upward from it by lineOffset or glyphTop.
    float penY = float(metrics.cellSize);
    // A leading carriage return adds no box, so the empty box at the origin stays in the union.
    Box extent;
    for (size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        Box box;
        // Returns the pen to the line's start without adding a box or moving down.
        if (byte == CarriageReturn) {
            penX = 0.0f;
            continue;
        }
        if (byte == LineFeed) {
            // The line feed adds a box one pixel wide, so even an empty line contributes its
            // height. It leaves penX alone; only a carriage return resets it.
            box = Box{penX, penY, 1.0f, lineHeight};
            penY += lineHeight;
        } else {
            // Bytes are signed: 128 to 255 are negative and take the space's glyph.
            const Glyph& glyph = metrics.glyphs[GlyphIndex(static_cast<signed char>(byte))];
            // A pen at 0 stands for the start of a line, where no extra space is wanted.
            if (penX != 0.0f)
                penX += float(glyph.spacing);
            if (byte == Space) {
                box = Box{penX, penY - lineOffset, spaceAdvance, 1.0f};
                penX += spaceAdvance;
            } else if (byte == Tab) {
                box = Box{penX, penY - lineOffset, tabAdvance, 1.0f};
                penX += tabAdvance;
            } else {
                box = Box{penX, penY - glyphTop + float(glyph.offsetY), float(glyph.width), float(glyph.height)};
                // The spacing is taken off here because the next glyph adds its own. With advance
                // 10 and spacing 2 throughout, the first glyph moves the pen to 8, the second is
                // placed at 10 and leaves it at 18.
                penX += float(glyph.advance) - float(glyph.spacing);
            }
        }
        // The first box replaces the initial one instead of joining it, so the gap between the
        // origin and the first glyph is not measured.
        extent = i == 0 ? box : Union(extent, box);
    }
    return Math::Vector2D(extent.width, extent.height);
}

void Engine::BitmapFont::ComputeGlyphTexCoords(int32_t cellSize, int32_t pageWidth,
                                               GlyphTexCoords (&texCoords)[FontMetrics::GlyphCount])
{
    if (pageWidth < 1)
        return;
    const float page = float(pageWidth);
    const float cell = float(cellSize);
    for (int32_t i = 0; i < FontMetrics::GlyphCount; ++i) {
        const float column = float(i % PageColumns);
        const float row = float(i / PageColumns);
        // Rows count from the top of the page but v grows upward, hence the subtraction from page
        // below. For a 640-pixel page with cells of 64, character 65 is cell 33, in column 3 and
        // row 3: u runs from 0.3 to 0.4, v from 0.6 at the bottom to 0.7 at the top.
        const float u0 = column * cell / page;
        const float u1 = (column + 1.0f) * cell / page;
        const float vTop = (page - row * cell) / page;
        const float vBottom = (page - (row + 1.0f) * cell) / page;
        const float corners[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
        std::copy(std::begin(corners), std::end(corners), texCoords[i].uv);
    }
}
