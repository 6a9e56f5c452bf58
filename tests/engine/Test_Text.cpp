// The text node: the layout of its mesh (pen, spacing, line breaks, empty quads, bytes outside the font), the
// item it queues, and its stored form byte by byte. No renderer: the glyph page is read without OpenGL.

#include "tests/engine/ViewportCounters.h"
#include "tests/renderer/ImageTestFiles.h"

#include "core/Core_MemoryFile.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_Text.h"
#include "engine/Internal_RenderQueue.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_ITexture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t CellSize = 16;
constexpr int32_t LineHeight = 20;
constexpr int32_t SpaceAdvance = 5;

void PutI32(Bytes& out, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(uint32_t(value) >> shift));
}

void PutF32(Bytes& out, float value)
{
    int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutI32(out, bits);
}

// Every glyph: advance 10, spacing 1, offsetX 1.5; 'B': advance 9, spacing 2, offsetX 2.25; space: advance 5.
Bytes FontMetricsFile()
{
    Bytes out;
    PutI32(out, 0);
    for (int32_t value : {0, 2, 0, CellSize, 0, 3, LineHeight, 0})
        PutI32(out, value);
    for (int32_t code = 32; code < 128; ++code) {
        out.push_back(uint8_t(code));
        out.push_back(0);
        const bool b = code == 'B';
        PutI32(out, 8);                                          // width
        PutI32(out, code == ' ' ? SpaceAdvance : (b ? 9 : 10));  // advance
        PutI32(out, 12);                                         // height
        PutI32(out, 0);                                          // two unused values
        PutI32(out, 0);
        PutF32(out, b ? 2.25f : 1.5f);  // offsetX
        PutI32(out, b ? 2 : 1);         // spacing
        PutI32(out, 0);                 // offsetY
    }
    return out;
}

class TextLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.WriteBytes("mono.fbf", FontMetricsFile());
        const std::vector<RendererTest::Rgba> page(160 * 160, RendererTest::Rgba{255, 255, 255, 255});
        folder.WritePng("mono.png", 160, 160, page);
        font = new Engine::BitmapFont(folder.Path("mono").c_str());
        counters.Set(0, 1);
    }

    // Draws a text of the string and returns its mesh's positions.
    std::vector<Math::Vector3D> Layout(const std::string& string)
    {
        text = new Engine::Text(Core::String(string), false);
        text->SetFont(font);
        text->Draw();
        const auto& vertices = text->GetMesh()->GetVertices();
        return std::vector<Math::Vector3D>(vertices.begin(), vertices.end());
    }

    RendererTest::TempFolder folder;
    Core::Ptr<Engine::BitmapFont> font;
    EngineTest::ViewportCounters counters;
    Engine::RenderQueue queue;
    Core::Ptr<Engine::Text> text;
};

TEST_F(TextLayout, GlyphsFollowThePenWithSpacingAndOffsets)
{
    const std::vector<Math::Vector3D> ab = Layout("AB");
    ASSERT_EQ(ab.size(), 12u);
    // A starts at -offsetX with no spacing at the line start; B at advance(A) - spacing(A) + spacing(B) -
    // ceil(offsetX(B)) = 10 - 1 + 2 - 3.
    const float expectedLeft[2] = {-1.5f, 8.0f};
    for (int quad = 0; quad < 2; ++quad) {
        SCOPED_TRACE("quad " + std::to_string(quad));
        const float left = expectedLeft[quad];
        const Math::Vector3D* v = &ab[std::size_t(quad) * 6];
        const float xs[6] = {left, left + CellSize, left + CellSize, left + CellSize, left, left};
        const float ys[6] = {0, 0, CellSize, CellSize, CellSize, 0};
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ(v[i].x, xs[i]);
            EXPECT_FLOAT_EQ(v[i].y, ys[i]);
        }
    }
    // The queued item carries the text's colour with its opacity as alpha, in the transparent list.
    text->colour = Math::Color(0.5f, 0.25f, 1.0f, 0.1f);
    text->opacity = 0.75f;
    text->Draw();
    ASSERT_EQ(queue.GetTransparentItems().size(), 2u);
    const Engine::RenderItem& item = queue.GetTransparentItems()[1];
    EXPECT_EQ(item.color.a, 0.75f);
    EXPECT_EQ(item.color.r, 0.5f);
    EXPECT_EQ(item.meshPart, 0);
    EXPECT_EQ(item.mesh, text->GetMesh());
    EXPECT_EQ(text->GetEffect()->GetTexture(1), font->GetTexture());
}

TEST_F(TextLayout, BreaksSpacesAndUnknownBytesGiveEmptyOrSpaceQuads)
{
    const std::vector<Math::Vector3D> lines = Layout("A\nB");
    ASSERT_EQ(lines.size(), 18u);
    for (int i = 6; i < 12; ++i)
        EXPECT_EQ(lines[i], Math::Vector3D(0, 0, 0));
    EXPECT_FLOAT_EQ(lines[12].x, -2.25f);
    EXPECT_FLOAT_EQ(lines[12].y, float(-LineHeight));

    // A carriage return leaves the pen where it is: B lands where it does after A.
    const std::vector<Math::Vector3D> returned = Layout("A\rB");
    ASSERT_EQ(returned.size(), 18u);
    EXPECT_FLOAT_EQ(returned[12].x, 8.0f);

    // Spaces, tabs and breaks only: every quad empty. Still queued: there is nothing to cull.
    for (const Math::Vector3D& v : Layout(" \t\n\r "))
        EXPECT_EQ(v, Math::Vector3D(0, 0, 0));

    // Bytes outside the font's 96 glyphs draw the space's cell with the space's metrics.
    const std::vector<Math::Vector3D> odd = Layout(std::string("A\x01\x80\xff", 4));
    ASSERT_EQ(odd.size(), 24u);
    const Engine::GlyphTexCoords space = font->GetGlyphTexCoords(' ');
    const auto& uv = text->GetMesh()->GetTexCoords();
    EXPECT_FLOAT_EQ(uv[18].x, space.uv[0]);
    EXPECT_FLOAT_EQ(uv[18].y, space.uv[1]);
    // After A the pen is at 9; the space glyph adds its spacing 1 and is shifted by ceil(1.5).
    EXPECT_FLOAT_EQ(odd[6].x, 9.0f + 1.0f - 2.0f);
}

TEST_F(TextLayout, HiddenEmptyNearestOrFontlessTextsQueueNothing)
{
    Layout("");
    text = new Engine::Text("A", true);
    text->SetFont(font);
    text->Draw();
    text = new Engine::Text("A", false);
    text->Draw();
    text->SetFont(font);
    text->SetVisible(false, false);
    text->Draw();
    EXPECT_TRUE(queue.GetTransparentItems().empty());
}

// ---- stored form ----

Bytes BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

void PutText(Bytes& out, const std::string& text)
{
    PutI32(out, int32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

TEST_F(TextLayout, IsStoredByteForByteAndLoadsItsFontFromTheFontFolder)
{
    Core::Ptr<Engine::Text> stored(new Engine::Text("Hi", false));
    stored->SetFont(font);
    stored->SetName("label");
    stored->colour = Math::Color(0.5f, 0.25f, 0.125f, 1.0f);
    stored->opacity = 0.5f;
    stored->sparePair = Math::Vector2D(3.0f, 4.0f);
    Core::MemoryFile file;
    file.WriteObject(stored.Get());

    Bytes expected;
    expected.push_back(1);
    PutText(expected, "Engine::Text");
    PutI32(expected, 1);
    for (int i = 0; i < 16; ++i)
        PutF32(expected, i % 5 == 0 ? 1.0f : 0.0f);
    for (uint8_t b : {0, 1, 1, 0, 1, 0})  // no parent, then the five flags
        expected.push_back(b);
    PutText(expected, "label");
    PutText(expected, "Hi");
    PutText(expected, folder.Path("mono"));
    for (float f : {0.5f, 0.25f, 0.125f, 1.0f, 0.5f, 3.0f, 4.0f})
        PutF32(expected, f);
    expected.push_back(0);
    for (float f : {0.0f, 0.0f, 1.0f, 0.0f})
        PutF32(expected, f);
    ASSERT_EQ(BytesOf(file), expected);

    Core::MemoryFile in(expected.data(), expected.size());
    Core::Ptr<Core::Object> object(in.ReadObject());
    ASSERT_FALSE(in.HasFailed());
    auto* read = dynamic_cast<Engine::Text*>(object.Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetText(), "Hi");
    EXPECT_EQ(read->GetName(), "label");
    EXPECT_EQ(read->opacity, 0.5f);
    EXPECT_EQ(read->sparePair.y, 4.0f);
    ASSERT_TRUE(read->GetFont());
    // Only the font's own name is taken from the stream, inside the program's font folder.
    const std::string expectedFont = std::string(PAL::GetExecutableDirectory()) + "\\Resources\\Fonts\\mono\\mono";
    EXPECT_EQ(std::string(read->GetFont()->GetName().View()), expectedFont);

    // A font name that would leave the folder loads no font; a text length beyond the stream fails.
    Bytes unsafe(expected.begin(), expected.begin() + 1 + 4 + 12 + 4 + 64 + 6 + 4 + 5 + 4 + 2);
    PutText(unsafe, "..");
    unsafe.insert(unsafe.end(), expected.end() - (4 * 7 + 1 + 16), expected.end());
    Core::MemoryFile unsafeIn(unsafe.data(), unsafe.size());
    Core::Ptr<Core::Object> unsafeObject(unsafeIn.ReadObject());
    ASSERT_FALSE(unsafeIn.HasFailed());
    EXPECT_FALSE(dynamic_cast<Engine::Text*>(unsafeObject.Get())->GetFont());

    Bytes truncated(expected.begin(), expected.begin() + 1 + 4 + 12 + 4 + 64 + 6 + 4 + 5);
    PutI32(truncated, 1 << 30);
    Core::MemoryFile truncatedIn(truncated.data(), truncated.size());
    Core::Ptr<Core::Object> none(truncatedIn.ReadObject());
    EXPECT_TRUE(truncatedIn.HasFailed());
}

}  // namespace
