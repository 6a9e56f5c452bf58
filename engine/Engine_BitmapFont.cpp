#include "engine/Engine_BitmapFont.h"

#include "platform/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t NameUnitBytes = 2;  // UTF-16
// Nothing past the last glyph record is read, so no file needs more than this.
constexpr size_t MaxFileBytes = Engine::BitmapFont::FixedFileBytes + Engine::BitmapFont::MaxNameUnits * NameUnitBytes;
constexpr int32_t SpaceIndex = 0;
constexpr float TabSpaces = 4.0f;
constexpr char Tab = 9;
constexpr char LineFeed = 10;
constexpr char CarriageReturn = 13;
constexpr char Space = 32;

// Little-endian reads over a byte block. The first short read fails the reader for good and leaves its
// destination untouched, as does every read after it.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t size) : bytes(bytes), size(size) {}

    bool Skip(size_t count)
    {
        if (!Has(count))
            return false;
        offset += count;
        return true;
    }

    bool Read(uint16_t& out)
    {
        if (!Has(2))
            return false;
        out = uint16_t(bytes[offset] | bytes[offset + 1] << 8);
        offset += 2;
        return true;
    }

    bool Read(uint32_t& out)
    {
        if (!Has(4))
            return false;
        const uint8_t* p = bytes + offset;
        out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        offset += 4;
        return true;
    }

    bool Read(int32_t& out)
    {
        uint32_t bits = 0;
        if (!Read(bits))
            return false;
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }

    bool Read(float& out)
    {
        uint32_t bits = 0;
        if (!Read(bits))
            return false;
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }

private:
    bool Has(size_t count)
    {
        if (failed || size - offset < count)
            failed = true;
        return !failed;
    }

    const uint8_t* bytes;
    size_t size;
    size_t offset = 0;
    bool failed = false;
};

bool ReadGlyph(ByteReader& reader, Engine::Glyph& glyph)
{
    return reader.Read(glyph.code) && reader.Read(glyph.width) && reader.Read(glyph.advance) &&
           reader.Read(glyph.height) && reader.Read(glyph.unused1) && reader.Read(glyph.unused2) &&
           reader.Read(glyph.offsetX) && reader.Read(glyph.spacing) && reader.Read(glyph.offsetY);
}

int32_t GlyphIndex(int32_t code)
{
    const int32_t index = code - Engine::FontMetrics::FirstCharacter;
    return index >= 0 && index < Engine::FontMetrics::GlyphCount ? index : SpaceIndex;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// At most MaxFileBytes of the file; empty when it cannot be opened.
std::vector<uint8_t> ReadFileStart(const std::string& path)
{
    std::vector<uint8_t> bytes;
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return bytes;
    bytes.resize(MaxFileBytes);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
    return bytes;
}

struct Box {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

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
    if (name.empty())
        name = Core::String(PAL::GetExecutableDirectory()) + Core::String(DefaultFontPath);

    const std::string base(name.View());
    texture = Renderer::TextureCache::GetTexture((base + ".png").c_str(), true);

    const std::vector<uint8_t> bytes = ReadFileStart(PAL::NativeFileName((base + ".fbf").c_str()));
    if (!bytes.empty())
        static_cast<void>(ReadMetrics(bytes.data(), bytes.size(), metrics));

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

bool Engine::BitmapFont::ReadMetrics(const uint8_t* bytes, size_t size, FontMetrics& out)
{
    ByteReader reader(bytes, size);
    int32_t nameUnits = 0;
    if (!reader.Read(nameUnits) || nameUnits < 0 || nameUnits > MaxNameUnits)
        return false;
    if (!reader.Skip(size_t(nameUnits) * NameUnitBytes))
        return false;
    for (int32_t* value : {&out.unused1, &out.lineOffset, &out.unused3, &out.cellSize, &out.unused5,
                           &out.glyphTopOffset, &out.lineHeight, &out.unused8}) {
        if (!reader.Read(*value))
            return false;
    }
    for (Glyph& glyph : out.glyphs) {
        if (!ReadGlyph(reader, glyph))
            return false;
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
    const float tabAdvance = TabSpaces * spaceAdvance;
    const float lineHeight = float(metrics.lineHeight);
    const float lineOffset = float(metrics.lineOffset);
    const float glyphTop = float(metrics.glyphTopOffset) + lineOffset;

    float penX = 0.0f;
    float penY = float(metrics.cellSize);
    // A leading carriage return adds no box, so the empty box at the origin stays in the union.
    Box extent;
    for (size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        Box box;
        if (byte == CarriageReturn) {
            penX = 0.0f;
            continue;
        }
        if (byte == LineFeed) {
            box = Box{penX, penY, 1.0f, lineHeight};
            penY += lineHeight;
        } else {
            // Bytes are signed: 128 to 255 are negative and take the space's glyph.
            const Glyph& glyph = metrics.glyphs[GlyphIndex(static_cast<signed char>(byte))];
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
                penX += float(glyph.advance) - float(glyph.spacing);
            }
        }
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
        const float u0 = column * cell / page;
        const float u1 = (column + 1.0f) * cell / page;
        const float vTop = (page - row * cell) / page;
        const float vBottom = (page - (row + 1.0f) * cell) / page;
        const float corners[8] = {u0, vBottom, u1, vBottom, u1, vTop, u0, vTop};
        std::copy(std::begin(corners), std::end(corners), texCoords[i].uv);
    }
}
