/*
 * Turns textured rectangles and text into filled render contexts, using one shared set of drawing
 * settings. DrawImage and DrawString cut their quads by the clip rectangle and write them into the
 * caller's context, and QueueImage and QueueString pass that context on if it is still visible.
 * The settings must be in place before a draw call, because they are read at that moment. Save and
 * Load move the settings through a file in one fixed field order. One instance can be published
 * for GetInstance; it is held as a plain pointer that its destructor withdraws.
 */
#include "gui/Gui_Graphics.h"

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "engine/Engine_TextRenderContext.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_ImageEffect.h"
#include "gui/Gui_Resources.h"
#include "renderer/Renderer_ITexture.h"

#include <cmath>

namespace GUI {

namespace {

// Not owned: whoever publishes a context keeps it alive, and the destructor clears this pointer if
// it still refers to that context.
Graphics* graphicsInstance = nullptr;

constexpr int32_t DefaultStippleFactor = 1;
constexpr uint16_t DefaultStipplePattern = 0xAAAA;
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);

// Which source corner's texture coordinate each drawn corner takes, by flips (none, horizontal, vertical, both).
constexpr int FlipCorners[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

// A short read and a NaN or infinity fail alike, so Load needs one test per value.
bool ReadFinite(Core::File& file, float& value)
{
    return file.ReadFloat(value) && std::isfinite(value);
}

}  // namespace

Graphics::Graphics()
    : plainEffect(new ImageEffect(ImageEffect::FilterNearest)), smoothEffect(new ImageEffect(ImageEffect::FilterLinear))
{
    // Sets the clip to the screen; the default-constructed clip rectangle is not relied on.
    Reset();
}

Graphics::~Graphics()
{
    // A context that was already replaced by another must not withdraw its successor.
    if (graphicsInstance == this)
        graphicsInstance = nullptr;
}

Graphics* Graphics::GetInstance()
{
    // Entry point: the context the live GUI root published.
    return graphicsInstance;
}

void Graphics::SetInstance(Graphics* graphics)
{
    graphicsInstance = graphics;
}

void Graphics::Reset()
{
    // The screen size is read on each call, so a changed size takes effect at the next Reset.
    clipRectangle = NRectangle(0.0f, 0.0f, static_cast<float>(GetScreenWidth()), static_cast<float>(GetScreenHeight()));
    depth = 0.0f;
    opacity = 1.0f;
    colour = White;
    flipHorizontal = false;
    flipVertical = false;
    smooth = false;
    stipple = false;
    stippleFactor = DefaultStippleFactor;
    stipplePattern = DefaultStipplePattern;
}

void Graphics::SetFont(Engine::BitmapFont* value)
{
    // DrawString does not look at this font, it draws with the one passed to it; the stored font
    // serves GetFont, AssignState and Save.
    font = value;
}

void Graphics::DrawImage(Engine::TextRenderContext& context, const TRectangle& rectangle, Renderer::ITexture* texture)
{
    TRectangle clipped;
    if (!ClipTexturedRectangle(clipped, rectangle, clipRectangle)) {
        // The context keeps its old texture and corners here; the cleared flag is what makes
        // QueueImage skip it.
        context.SetVisible(false);
        return;
    }
    context.SetVisible(true);
    context.SetEffect(smooth ? smoothEffect.Get() : plainEffect.Get());
    context.SetTexture(texture);
    context.SetColor(Math::Color(colour.r, colour.g, colour.b, opacity));
    const float left = clipped.GetLeft(), right = clipped.GetRight();
    const float bottom = clipped.GetBottom(), top = clipped.GetTop();
    // Corners run bottom-left, bottom-right, top-right, top-left. FlipCorners and the texture
    // coordinates count in the same order, so all three must change together.
    context.SetCorner(0, Math::Vector3D(left, bottom, 0.0f));
    context.SetCorner(1, Math::Vector3D(right, bottom, 0.0f));
    context.SetCorner(2, Math::Vector3D(right, top, 0.0f));
    context.SetCorner(3, Math::Vector3D(left, top, 0.0f));
    context.SetDepth(depth);
    // The row is 1 for horizontal plus 2 for vertical. With only the horizontal flip, row 1 is {1,
    // 0, 3, 2}: the bottom-left corner takes the bottom-right coordinate and the other way round.
    // With both, row 3 gives bottom-left the top-right one.
    const int* order = FlipCorners[(flipHorizontal ? 1 : 0) + (flipVertical ? 2 : 0)];
    for (int corner = 0; corner < TRectangle::CornerCount; ++corner) {
        const Math::Vector2D uv = clipped.GetTexCoord(order[corner]);
        context.SetTexCoord(corner, uv.x, uv.y);
    }
}

void Graphics::QueueImage(const Core::Ptr<Engine::TextRenderContext>& context)
{
    Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent();
    // Without a current queue, or with a context hidden by the clip, nothing is queued and no
    // error is raised.
    if (queue != nullptr && context != nullptr && context->IsVisible())
        queue->AddScreenObject(Core::Ptr<Engine::ScreenObject>(context.Get()));
}

// Copies member by member because the class cannot be copied; a new setting needs a line here as
// well as in Reset, Save and Load.
void Graphics::AssignState(const Graphics& other)
{
    colour = other.colour;
    font = other.font;
    clipRectangle = other.clipRectangle;
    depth = other.depth;
    opacity = other.opacity;
    stippleFactor = other.stippleFactor;
    stipplePattern = other.stipplePattern;
    stipple = other.stipple;
    flipHorizontal = other.flipHorizontal;
    flipVertical = other.flipVertical;
    smooth = other.smooth;
}

void Graphics::DrawString(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                          const Engine::BitmapFont& font)
{
    constexpr int TabSpaces = 4;
    // Clearing comes before the visibility test, so a text outside the clip leaves no quads of the
    // previous text behind.
    context.ClearQuads();
    const Math::Vector2D extent = font.MeasureText(text.View());
    NRectangle shown;
    if (!IntersectRectangles(shown, NRectangle(x, y, extent.x, extent.y), clipRectangle)) {
        context.SetVisible(false);
        return;
    }
    context.SetVisible(true);
    // Each byte adds at most one quad, so the text length is an upper bound.
    context.ReserveQuads(text.size());
    const Engine::Glyph space = font.GetGlyph(' ');
    const float cell = static_cast<float>(font.GetCellSize());
    float penX = x, penY = y;
    for (const char byte : text) {
        // Where char is signed, bytes above 127 would be negative; the cast keeps codes within 0
        // to 255.
        const auto code = static_cast<unsigned char>(byte);
        if (code == '\t') {
            // The product is formed in 64 bits so that a large advance cannot overflow an int. A
            // space advance of 5 moves the pen by 20.
            penX += static_cast<float>(TabSpaces * static_cast<int64_t>(space.advance));
        } else if (code == ' ') {
            penX += static_cast<float>(space.advance);
        } else if (code == '\n') {
            penY -= font.GetLineHeight();
            penX = x;
        } else if (code != '\r') {
            const Engine::Glyph glyph = font.GetGlyph(code);
            // The bearing as stored at the very start of the pen, rounded up elsewhere, where the glyph's spacing
            // also applies.
            float bearing = glyph.offsetX;
            // With the pen at 10, offset 1.3, spacing 1 and advance 8, the bearing becomes 2, the
            // pen 11, the left edge 9, and the pen ends at 11 + 8 - 1 = 18. With the pen at 0, the
            // left edge is -1.3 and the pen ends at 8 - 1 = 7.
            if (penX != 0.0f) {
                bearing = std::ceil(bearing);
                penX += static_cast<float>(glyph.spacing);
            }
            const float left = penX - bearing;
            penX += static_cast<float>(glyph.advance);
            if (penX != 0.0f)
                penX -= static_cast<float>(glyph.spacing);
            // The quad is the font's full square cell for any glyph; only the pen movement follows
            // the glyph's own advance.
            TRectangle quad(left, penY, cell, cell);
            const Engine::GlyphTexCoords cellCoords = font.GetGlyphTexCoords(code);
            // The uv array is flat, two floats per corner: corner 2 reads entries 4 and 5.
            for (int corner = 0; corner < TRectangle::CornerCount; ++corner)
                quad.SetTexCoord(corner, Math::Vector2D(cellCoords.uv[2 * corner], cellCoords.uv[2 * corner + 1]));
            TRectangle clipped;
            // The pen has already moved, so skipping a clipped glyph does not shift the ones after
            // it.
            if (!ClipTexturedRectangle(clipped, quad, clipRectangle))
                continue;
            // Text takes the nearest-filter effect whatever the smooth setting says.
            context.SetEffect(plainEffect.Get());
            context.SetTexture(font.GetTexture().Get());
            context.SetColor(Math::Color(colour.r, colour.g, colour.b, opacity));
            context.SetDepth(depth);
            const Math::Vector3D corners[4] = {{clipped.GetLeft(), clipped.GetBottom(), 0.0f},
                                               {clipped.GetRight(), clipped.GetBottom(), 0.0f},
                                               {clipped.GetRight(), clipped.GetTop(), 0.0f},
                                               {clipped.GetLeft(), clipped.GetTop(), 0.0f}};
            const Math::Vector2D uv[4] = {clipped.GetTexCoord(0), clipped.GetTexCoord(1), clipped.GetTexCoord(2),
                                          clipped.GetTexCoord(3)};
            // The quads added so far stay; the rest of the text is dropped.
            if (!context.AddQuad(corners, uv))
                break;
        }
    }
}

void Graphics::QueueString(const Core::Ptr<Engine::StringRenderContext>& context)
{
    Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent();
    if (queue != nullptr && context != nullptr && context->IsVisible())
        queue->AddScreenObject(Core::Ptr<Engine::ScreenObject>(context.Get()));
}

void Graphics::Save(Core::File& file) const
{
    file.WriteFloat(colour.r);
    file.WriteFloat(colour.g);
    file.WriteFloat(colour.b);
    file.WriteFloat(colour.a);
    clipRectangle.Save(file);
    file.WriteFloat(depth);
    file.WriteFloat(opacity);
    file.WriteInt32(stippleFactor);
    // Low byte first, independent of the machine's byte order: 0x1234 is written as 0x34, then
    // 0x12.
    file.WriteUInt8(static_cast<uint8_t>(stipplePattern & 0xFF));
    file.WriteUInt8(static_cast<uint8_t>(stipplePattern >> 8));
    file.WriteBool(stipple);
    file.WriteBool(flipHorizontal);
    file.WriteBool(flipVertical);
    file.WriteBool(smooth);
    // A missing font is stored as an empty name.
    file << (font != nullptr ? Core::GetFileName(font->GetName()) : Core::String());
}

bool Graphics::Load(Core::File& file)
{
    // Everything is read into locals first, so an early return leaves the current settings
    // untouched.
    Math::Color readColour;
    NRectangle readClip;
    float readDepth = 0.0f, readOpacity = 0.0f;
    int32_t readFactor = 0;
    uint8_t patternLow = 0, patternHigh = 0;
    bool flags[4] = {};
    Core::String fontName;
    if (!ReadFinite(file, readColour.r) || !ReadFinite(file, readColour.g) || !ReadFinite(file, readColour.b) ||
        !ReadFinite(file, readColour.a) || !readClip.Load(file) || !ReadFinite(file, readDepth) ||
        !ReadFinite(file, readOpacity) || !file.ReadInt32(readFactor) || !file.ReadUInt8(patternLow) ||
        !file.ReadUInt8(patternHigh))
        return false;
    // The results are not tested one by one; HasFailed below catches a short read of a flag or of
    // the name.
    for (bool& flag : flags)
        file.ReadBool(flag);
    file >> fontName;
    if (file.HasFailed())
        return false;
    colour = readColour;
    clipRectangle = readClip;
    depth = readDepth;
    opacity = readOpacity;
    stippleFactor = readFactor;
    stipplePattern = static_cast<uint16_t>(patternLow | patternHigh << 8);
    stipple = flags[0];
    flipHorizontal = flags[1];
    flipVertical = flags[2];
    smooth = flags[3];
    // Replaces the previous font whatever the name yields; the outcome does not affect the return
    // value.
    font = LoadFont(fontName);
    return true;
}

}  // namespace GUI
