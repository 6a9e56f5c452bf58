// Bitmap fonts from metrics files written here byte by byte: parsing, glyph cells, measuring, broken files and
// the resource map's font sharing. No renderer exists, so glyph pages are read without OpenGL.

#include "core/Core_FailureReason.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_ResourceMap.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_ITexture.h"
#include "tests/renderer/ImageTestFiles.h"
#include "tests/support/SpoiledFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Engine::BitmapFont;
using Engine::FontMetrics;
using Engine::Glyph;

constexpr int32_t CellSize = 32;
constexpr int32_t PageSide = 320;
constexpr int32_t FallbackPageSide = 256;  // the texture of a missing image

// Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12. The cast to
// uint8_t drops the higher bits.
void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

// The cast to unsigned keeps the two's complement bits, so -1 is written as four FF bytes.
void PutI32(std::vector<uint8_t>& out, int32_t value)
{
    PutU32(out, uint32_t(value));
}

// Writes the float's bit pattern, not its value converted to an integer: 0.25f is 0x3E800000 and
// goes out as 00 00 80 3E. memcpy gets at the bits without breaking the aliasing rules.
void PutFloat(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutU32(out, bits);
}

// Distinct values in every field, so a field read from the wrong place shows.
FontMetrics SampleMetrics()
{
    FontMetrics m;
    m.unused1 = 101;
    m.lineOffset = 4;
    m.unused3 = -103;
    m.cellSize = CellSize;
    m.unused5 = 105;
    m.glyphTopOffset = 20;
    m.lineHeight = 40;
    m.unused8 = 108;
    // Each record is derived from its index: record 33, the 'A', gets code 65, width 43, advance
    // 45, height 21, offsetX 8.25, spacing 0 and offsetY -3.
    for (int32_t i = 0; i < FontMetrics::GlyphCount; ++i) {
        Glyph& g = m.glyphs[i];
        g.code = uint16_t(FontMetrics::FirstCharacter + i);
        g.width = 10 + i;
        g.advance = 12 + i;
        g.height = 16 + i % 7;
        g.unused1 = 0xA0000000u + uint32_t(i);
        g.unused2 = 0xB0000000u + uint32_t(i);
        g.offsetX = 0.25f * float(i);
        g.spacing = i % 3;
        g.offsetY = -(i % 5);
    }
    return m;
}

// The .fbf layout: name length, the name's UTF-16 units, eight header values, 96 packed records.
std::vector<uint8_t> EncodeMetrics(const FontMetrics& m, int32_t nameUnits)
{
    std::vector<uint8_t> out;
    // The length counts 16-bit units, not bytes, so the name takes twice this many bytes and
    // shifts all that follows.
    PutI32(out, nameUnits);
    for (int32_t i = 0; i < nameUnits; ++i)
        PutU16(out, uint16_t('a' + i % 26));
    for (int32_t value :
         {m.unused1, m.lineOffset, m.unused3, m.cellSize, m.unused5, m.glyphTopOffset, m.lineHeight, m.unused8})
        PutI32(out, value);
    // Fields are written one by one because a record is packed: 2 bytes of code and eight 4-byte
    // values make 34, with no padding after the code. With 96 records the file is 4 + 2 *
    // nameUnits + 32 + 3264 bytes long.
    for (const Glyph& g : m.glyphs) {
        PutU16(out, g.code);
        PutI32(out, g.width);
        PutI32(out, g.advance);
        PutI32(out, g.height);
        PutU32(out, g.unused1);
        PutU32(out, g.unused2);
        PutFloat(out, g.offsetX);
        PutI32(out, g.spacing);
        PutI32(out, g.offsetY);
    }
    return out;
}

void ExpectGlyph(const Glyph& actual, const Glyph& expected)
{
    EXPECT_EQ(actual.code, expected.code);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.advance, expected.advance);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.unused1, expected.unused1);
    EXPECT_EQ(actual.unused2, expected.unused2);
    // Exact comparison is right here: the float's bits go through the file unchanged, with no
    // arithmetic to round them.
    EXPECT_EQ(actual.offsetX, expected.offsetX);
    EXPECT_EQ(actual.spacing, expected.spacing);
    EXPECT_EQ(actual.offsetY, expected.offsetY);
}

void ExpectMetrics(const FontMetrics& actual, const FontMetrics& expected)
{
    EXPECT_EQ(actual.unused1, expected.unused1);
    EXPECT_EQ(actual.lineOffset, expected.lineOffset);
    EXPECT_EQ(actual.unused3, expected.unused3);
    EXPECT_EQ(actual.cellSize, expected.cellSize);
    EXPECT_EQ(actual.unused5, expected.unused5);
    EXPECT_EQ(actual.glyphTopOffset, expected.glyphTopOffset);
    EXPECT_EQ(actual.lineHeight, expected.lineHeight);
    EXPECT_EQ(actual.unused8, expected.unused8);
    for (int32_t i = 0; i < FontMetrics::GlyphCount; ++i) {
        SCOPED_TRACE("glyph " + std::to_string(i));
        ExpectGlyph(actual.glyphs[i], expected.glyphs[i]);
    }
}

// Gives a test its own folder of font files. The name returned by Write is a path into that
// folder, to which BitmapFont adds .fbf and .png itself, so keep this object alive while fonts are
// being loaded from it.
class FontFiles {
public:
    // Writes name.fbf and, when pageSide > 0, a square name.png; returns the font's name (path without extension).
    std::string Write(const std::string& name, const std::vector<uint8_t>& fbf, int pageSide = PageSide) const
    {
        folder.WriteBytes(name + ".fbf", fbf);
        if (pageSide > 0) {
            const std::vector<RendererTest::Rgba> pixels(size_t(pageSide) * size_t(pageSide),
                                                         RendererTest::Rgba{255, 255, 255, 255});
            folder.WritePng(name + ".png", pageSide, pageSide, pixels);
        }
        return folder.Path(name);
    }

private:
    RendererTest::TempFolder folder;
};

TEST(BitmapFont, LoadsEveryFieldOfTheMetricsFileAndThePage)
{
    FontFiles files;
    const FontMetrics expected = SampleMetrics();
    // A five-unit name puts the header at byte 14, so the fields come out right only if the reader
    // skips the name by its length.
    const std::string name = files.Write("Sample", EncodeMetrics(expected, 5));
    const Core::Ptr<BitmapFont> font(new BitmapFont(name.c_str()));

    EXPECT_EQ(std::string(font->GetName().View()), name);
    ExpectMetrics(font->GetMetrics(), expected);
    EXPECT_EQ(font->GetLineHeight(), 40.0f);
    EXPECT_EQ(font->GetCellSize(), CellSize);
    ASSERT_TRUE(font->GetTexture());
    EXPECT_EQ(font->GetTexture()->GetWidth(), PageSide);

    // Records are indexed by code minus 32: 'A' is 65 and lies at 33, and 127 is the last at 95.
    ExpectGlyph(font->GetGlyph('A'), expected.glyphs['A' - 32]);
    ExpectGlyph(font->GetGlyph(127), expected.glyphs[95]);
    // Codes outside 32 to 127 get the space's record. 31 and 128 sit just beyond the two ends, and
    // -56 is what byte 0xC8 becomes as a signed char.
    for (int32_t outside : {31, 128, 10, -56, 0x10000})
        ExpectGlyph(font->GetGlyph(outside), expected.glyphs[0]);
}

TEST(BitmapFont, GlyphCellsRunTenToARowFromTheTopLeft)
{
    FontFiles files;
    const std::string name = files.Write("Cells", EncodeMetrics(SampleMetrics(), 0));
    const Core::Ptr<BitmapFont> font(new BitmapFont(name.c_str()));

    // The expected edges follow from the record index: 'A' is 33, so column 3 and row 3, which
    // gives u from 0.3 to 0.4 and v from 1 - 0.3 = 0.7 down to 0.6. Code 200 has no record and
    // lands in the space's cell.
    struct Cell {
        int32_t code;
        float u0, u1, vTop, vBottom;
    };
    // 320-pixel page, 32-pixel cells: each cell is a tenth of the page.
    for (const Cell& cell :
         {Cell{' ', 0.0f, 0.1f, 1.0f, 0.9f}, Cell{'A', 0.3f, 0.4f, 0.7f, 0.6f}, Cell{'-', 0.3f, 0.4f, 0.9f, 0.8f},
          Cell{127, 0.5f, 0.6f, 0.1f, 0.0f}, Cell{200, 0.0f, 0.1f, 1.0f, 0.9f}}) {
        SCOPED_TRACE(cell.code);
        const Engine::GlyphTexCoords t = font->GetGlyphTexCoords(cell.code);
        // Four u, v pairs: bottom left, bottom right, top right, top left. v is 1 at the top edge
        // of the page, so vTop is the larger.
        const float expected[8] = {cell.u0, cell.vBottom, cell.u1, cell.vBottom,
                                   cell.u1, cell.vTop,    cell.u0, cell.vTop};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(t.uv[i], expected[i], 1e-6f) << "corner value " << i;
    }
}

TEST(BitmapFont, MissingFilesGiveZeroMetricsAndCellsOnTheFallbackPage)
{
    FontFiles files;
    const std::string name = files.Write("NoPage", EncodeMetrics(SampleMetrics(), 2), 0);
    const Core::Ptr<BitmapFont> noPage(new BitmapFont(name.c_str()));
    ASSERT_TRUE(noPage->GetTexture());
    EXPECT_EQ(noPage->GetTexture()->GetWidth(), FallbackPageSide);
    // Cells of 32 on a 256 page: eighths.
    EXPECT_NEAR(noPage->GetGlyphTexCoords('!').uv[0], 0.125f, 1e-6f);
    EXPECT_NEAR(noPage->GetGlyphTexCoords('!').uv[2], 0.25f, 1e-6f);
    // '+' is record 11, in the second row; its bottom edge is two cells down, 1 - 2 * 32 / 256 =
    // 0.75.
    EXPECT_NEAR(noPage->GetGlyphTexCoords('+').uv[1], 0.75f, 1e-6f);

    // Neither file exists under this name, yet the constructor still gives a font, whose metrics
    // are all zero.
    const Core::Ptr<BitmapFont> nothing(new BitmapFont((name + "Missing").c_str()));
    ExpectMetrics(nothing->GetMetrics(), FontMetrics());
}

// Space: advance 10, spacing 2, a 7 x 3 box. 'A': 12 x 18 box, advance 14, spacing 1, offsetY 2. Cells of 32,
// lines of 40, lineOffset 4, glyphTopOffset 20: a glyph's box starts at penY - 24 + offsetY.
FontMetrics MeasureMetrics()
{
    FontMetrics m;
    m.cellSize = CellSize;
    m.lineHeight = 40;
    m.lineOffset = 4;
    m.glyphTopOffset = 20;
    Glyph& space = m.glyphs[0];
    space.advance = 10;
    space.spacing = 2;
    space.width = 7;
    space.height = 3;
    Glyph& a = m.glyphs['A' - 32];
    a.width = 12;
    a.height = 18;
    a.advance = 14;
    a.spacing = 1;
    a.offsetY = 2;
    return m;
}

TEST(BitmapFont, MeasureTextUnitesTheBoxesOfTheLayout)
{
    struct Case {
        const char* name;
        std::string text;
        // The size of the united boxes, not the pen's travel: one A advances by 14 but measures
        // 12.
        float width, height;
    };
    // Where the sizes come from: the pen starts 32 down, so an A's box runs from 32 - 24 + 2 = 10
    // to 28. A space counts as a box of its advance by 1, a tab as four such advances, a line feed
    // as 1 by the line height. A line feed moves the pen down but leaves its x, which is why
    // "A\nA" is 26 wide; a carriage return does bring x back, so "A\rA" is as wide as one A.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"space", " ", 10, 1},
        {"line feed", "\n", 1, 40},
        {"tab", "\t", 40, 1},
        {"glyph", "A", 12, 18},
        // The second A's pen: 14 - 1 after the first, + 1 spacing.
        {"two glyphs", "AA", 26, 18},
        // Space after A gets its spacing 2: box from 15 to 25; the last A from 26 to 38.
        {"space between", "A A", 38, 19},
        // Line feed box (13, 32, 1, 40), then A at (14, 50): bottom edge 72, top 10.
        {"two lines", "A\nA", 26, 62},
        // Without a box for byte 0 the empty box at the origin stays in the union.
        {"leading carriage return", "\rA", 12, 28},
        {"carriage return", "A\rA", 12, 18},
        // Control and high bytes take the space's glyph through the glyph branch: its 7 x 3 box at penY - 24.
        {"control byte", "\x01", 7, 3},
        {"high byte", "\xC8", 7, 3},
    };
    const FontMetrics metrics = MeasureMetrics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Math::Vector2D size = BitmapFont::MeasureText(metrics, c.text);
        EXPECT_FLOAT_EQ(size.x, c.width);
        EXPECT_FLOAT_EQ(size.y, c.height);
    }
}

TEST(BitmapFont, MeasureTextOfALoadedFont)
{
    FontFiles files;
    const std::string name = files.Write("Measure", EncodeMetrics(MeasureMetrics(), 1));
    const Core::Ptr<BitmapFont> font(new BitmapFont(name.c_str()));
    // The same text and sizes as the "two lines" case, now with metrics that went through a file.
    const Math::Vector2D size = font->MeasureText(Core::String("A\nA"));
    EXPECT_FLOAT_EQ(size.x, 26.0f);
    EXPECT_FLOAT_EQ(size.y, 62.0f);
}

TEST(BitmapFont, BrokenMetricsFilesKeepZeroForEveryFieldNotRead)
{
    const FontMetrics full = SampleMetrics();
    const std::vector<uint8_t> good = EncodeMetrics(full, 3);
    // Offsets in the good file: the name ends at 4 + 6 = 10, the header at 10 + 32 = 42, and the
    // eleventh record starts 10 * 34 bytes later, at 382.
    const size_t nameEnd = 4 + 3 * 2;
    const size_t headerEnd = nameEnd + 8 * 4;
    const size_t glyph10 = headerEnd + 10 * BitmapFont::GlyphRecordBytes;

    FontMetrics header4;  // unused1, lineOffset, unused3, cellSize
    header4.unused1 = full.unused1;
    header4.lineOffset = full.lineOffset;
    header4.unused3 = full.unused3;
    header4.cellSize = full.cellSize;

    FontMetrics glyphs10 = full;  // ten whole records, then code and width of the eleventh
    for (int32_t i = 10; i < FontMetrics::GlyphCount; ++i)
        glyphs10.glyphs[i] = Glyph();
    glyphs10.glyphs[10].code = full.glyphs[10].code;
    glyphs10.glyphs[10].width = full.glyphs[10].width;

    auto withNameLength = [&](int32_t units) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[size_t(i)] = uint8_t(uint32_t(units) >> (8 * i));
        return bytes;
    };
    auto cut = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    FontMetrics lastMissing = full;  // everything but the last record's offsetY
    lastMissing.glyphs[95].offsetY = 0;
    std::vector<uint8_t> trailing = good;
    trailing.insert(trailing.end(), 50, 0xEE);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool complete;
        FontMetrics expected;
    };
    // A value counts only when all its bytes are there. The header cut keeps 10 + 16 + 2 = 28
    // bytes, so two bytes of the fifth value are dropped; the eleventh record keeps its code, its
    // width and three bytes of an advance that stays 0. A bad name length leaves everything zero,
    // as nothing after it can be located. MaxNameUnits itself is accepted and one more is not, and
    // bytes after the last record are no error.
    const Case cases[] = {
        {"empty", {}, false, FontMetrics()},
        {"length cut", cut(3), false, FontMetrics()},
        {"negative name length", withNameLength(-1), false, FontMetrics()},
        {"most negative name length", withNameLength(INT32_MIN), false, FontMetrics()},
        {"huge name length", withNameLength(INT32_MAX), false, FontMetrics()},
        {"name length past the cap", withNameLength(BitmapFont::MaxNameUnits + 1), false, FontMetrics()},
        {"name cut", cut(nameEnd - 1), false, FontMetrics()},
        {"header cut after four values", cut(nameEnd + 4 * 4 + 2), false, header4},
        {"eleventh record cut", cut(glyph10 + 2 + 4 + 3), false, glyphs10},
        {"last byte missing", cut(good.size() - 1), false, lastMissing},
        {"complete", good, true, full},
        {"bytes after the records", trailing, true, full},
        {"longest name", EncodeMetrics(full, BitmapFont::MaxNameUnits), true, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a field left unread shows as zero and not as the last case's
        // value.
        FontMetrics metrics;
        Core::FailureReason why;
        // For the empty case data() may be null, with a size of 0.
        EXPECT_EQ(BitmapFont::ReadMetrics(c.bytes.data(), c.bytes.size(), metrics, &why), c.complete);
        ExpectMetrics(metrics, c.expected);
        EXPECT_EQ(why.IsSet(), !c.complete) << why.Text();
    }

    // The same through a file: a cut file loads what it holds, a malformed one nothing.
    FontFiles files;
    // The nine extra bytes make the same cut as in the "eleventh record cut" case, hence the same
    // expected metrics.
    const Core::Ptr<BitmapFont> cutFont(new BitmapFont(files.Write("Cut", cut(glyph10 + 9)).c_str()));
    ExpectMetrics(cutFont->GetMetrics(), glyphs10);
    const Core::Ptr<BitmapFont> badFont(new BitmapFont(files.Write("Bad", withNameLength(-7)).c_str()));
    ExpectMetrics(badFont->GetMetrics(), FontMetrics());
}

// Either file of a font spoilt: the font is still made (what loaded, the fallback page), and the spoilt file alone is
// reported, once, however many fonts of that name are made.
TEST(BitmapFont, ASpoiltMetricsFileOrPageIsReportedOnceAndTheFontIsStillMade)
{
    FontFiles files;
    const std::vector<uint8_t> metrics = EncodeMetrics(SampleMetrics(), 2);
    const std::string good = files.Write("Good", metrics);
    const std::vector<uint8_t> page = SpoiledFiles::ReadBytes(good + ".png");
    struct Case {
        SpoiledFiles::Spoil spoil;
        const char* metricsReason;
        const char* pageReason;
    };
    const Case cases[] = {
        {SpoiledFiles::Spoil::Missing, "no such file", "no such file"},
        {SpoiledFiles::Spoil::Truncated, "the font metrics end early, after", "damaged PNG image: the file ends early"},
        {SpoiledFiles::Spoil::Garbage, "not a font metrics file: it gives a name of", "not a PNG, BMP or JPEG image"},
    };
    for (const Case& c : cases) {
        for (const char* spoilt : {".fbf", ".png"}) {
            // Each round gets its own name, so that a report already made for one path can't hide
            // or stand in for another.
            const std::string name =
                files.Write("Spoilt" + std::to_string(int(c.spoil)) + (spoilt[1] == 'f' ? "Metrics" : "Page"), metrics);
            const std::string path = name + spoilt;
            SCOPED_TRACE(path);
            SpoiledFiles::WriteSpoiled(path, spoilt == std::string(".fbf") ? metrics : page, c.spoil);
            // Starts before the first font and finishes after the second, so both loads fall into
            // the printed text.
            SpoiledFiles::LogWatch watch;
            const Core::Ptr<BitmapFont> font(new BitmapFont(name.c_str()));
            const Core::Ptr<BitmapFont> again(new BitmapFont(name.c_str()));
            const std::string printed = watch.Finish();
            ASSERT_TRUE(font->GetTexture());
            const std::optional<std::string> reason = SpoiledFiles::RecordedReason(path);
            ASSERT_TRUE(reason.has_value());
            if (spoilt == std::string(".fbf")) {
                EXPECT_EQ(font->GetTexture()->GetWidth(), PageSide);
                // rfind from position 0 can match at the start only: the recorded reason has to
                // begin with this text, and details may follow.
                EXPECT_EQ(reason->rfind(c.metricsReason, 0), 0u) << *reason;
            } else {
                ExpectMetrics(font->GetMetrics(), SampleMetrics());
                EXPECT_EQ(font->GetTexture()->GetWidth(), FallbackPageSide);
                EXPECT_EQ(reason->rfind(c.pageReason, 0), 0u) << *reason;
            }
            // One entry for the two fonts: the intact file adds none, and the second font doesn't
            // add the same failure again.
            EXPECT_EQ(Core::LoadFailureLog::GetEntries().size(), 1u);
            EXPECT_EQ(SpoiledFiles::ReportLines(printed, path), 1) << printed;
        }
    }
    // The log is shared by the whole program, so the last round's entry shouldn't be left for
    // later tests.
    Core::LoadFailureLog::Clear();
}

TEST(ResourceMap, SharesAFontPerExactNameUntilCleared)
{
    FontFiles files;
    FontMetrics metrics = SampleMetrics();
    const std::string name = files.Write("Shared", EncodeMetrics(metrics, 0));
    files.Write("shared", EncodeMetrics(metrics, 0));

    Engine::ResourceMap map;
    const Core::Ptr<BitmapFont> first = map.GetFont(name.c_str());
    EXPECT_EQ(map.GetFont(name.c_str()), first);
    const std::string lowerName = name.substr(0, name.size() - 6) + "shared";
    const Core::Ptr<BitmapFont> lower = map.GetFont(lowerName.c_str());
    EXPECT_NE(lower, first);
    EXPECT_EQ(map.GetCount(), 2u);

    // A changed file is not read again while the map holds the font; after Clear it is.
    metrics.lineHeight = 55;
    // Overwrites the file with line height 55 in place of 40, so the height tells which version a
    // font was read from.
    files.Write("Shared", EncodeMetrics(metrics, 0));
    EXPECT_EQ(map.GetFont(name.c_str())->GetLineHeight(), 40.0f);
    map.Clear();
    EXPECT_EQ(map.GetCount(), 0u);
    const Core::Ptr<BitmapFont> reloaded = map.GetFont(name.c_str());
    EXPECT_EQ(reloaded->GetLineHeight(), 55.0f);
    EXPECT_EQ(first->GetLineHeight(), 40.0f);  // the old holder's font is untouched

    // Another kind of object under a font's name gives way to the font.
    map.Insert("other", Core::Ptr<Core::Object>(new Core::Object()));
    const Core::Ptr<BitmapFont> other = map.GetFont("other");
    ASSERT_TRUE(other);
    EXPECT_EQ(map.Find("other"), Core::Ptr<Core::Object>(other));
}

TEST(ResourceMap, TheEmptyNameLoadsTheDefaultFontOnce)
{
    Engine::ResourceMap map;
    const Core::Ptr<BitmapFont> font = map.GetFont("");
    const std::string expected = std::string(PAL::GetExecutableDirectory()) + BitmapFont::DefaultFontPath;
    EXPECT_EQ(std::string(font->GetName().View()), expected);
    EXPECT_EQ(map.GetFont(""), font);
    EXPECT_EQ(map.Find(""), Core::Ptr<Core::Object>(font));
    // The entry's key stays the empty name that was asked for; the full path is the font's own
    // name and isn't a key.
    EXPECT_FALSE(map.Find(expected.c_str()));
    EXPECT_EQ(map.GetCount(), 1u);
}

}  // namespace
