#include "gui/Gui_Graphics.h"

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_TextRenderContext.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_ImageEffect.h"
#include "gui/Gui_Resources.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_ITexture.h"

#include <cmath>

namespace GUI {

namespace {

Graphics* graphicsInstance = nullptr;

constexpr int32_t DefaultStippleFactor = 1;
constexpr uint16_t DefaultStipplePattern = 0xAAAA;
const Math::Color White(1.0f, 1.0f, 1.0f, 1.0f);

// Which source corner's texture coordinate each drawn corner takes, by flips (none, horizontal, vertical, both).
constexpr int FlipCorners[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

bool ReadFinite(Core::File& file, float& value)
{
    return file.ReadFloat(value) && std::isfinite(value);
}

}  // namespace

Graphics::Graphics()
    : plainEffect(new ImageEffect(ImageEffect::FilterNearest)), smoothEffect(new ImageEffect(ImageEffect::FilterLinear))
{
    Reset();
}

Graphics::~Graphics()
{
    if (graphicsInstance == this)
        graphicsInstance = nullptr;
}

Graphics* Graphics::GetInstance()
{
    return graphicsInstance;
}

void Graphics::SetInstance(Graphics* graphics)
{
    graphicsInstance = graphics;
}

void Graphics::Reset()
{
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
    font = value;
}

void Graphics::DrawImage(Engine::TextRenderContext& context, const TRectangle& rectangle, Renderer::ITexture* texture)
{
    TRectangle clipped;
    if (!ClipTexturedRectangle(clipped, rectangle, clipRectangle)) {
        context.SetVisible(false);
        return;
    }
    context.SetVisible(true);
    context.SetEffect(smooth ? smoothEffect.Get() : plainEffect.Get());
    context.SetTexture(texture);
    context.SetColor(Math::Color(colour.r, colour.g, colour.b, opacity));
    const float left = clipped.GetLeft(), right = clipped.GetRight();
    const float bottom = clipped.GetBottom(), top = clipped.GetTop();
    context.SetCorner(0, Math::Vector3D(left, bottom, 0.0f));
    context.SetCorner(1, Math::Vector3D(right, bottom, 0.0f));
    context.SetCorner(2, Math::Vector3D(right, top, 0.0f));
    context.SetCorner(3, Math::Vector3D(left, top, 0.0f));
    context.SetDepth(depth);
    const int* order = FlipCorners[(flipHorizontal ? 1 : 0) + (flipVertical ? 2 : 0)];
    for (int corner = 0; corner < TRectangle::CornerCount; ++corner) {
        const Math::Vector2D uv = clipped.GetTexCoord(order[corner]);
        context.SetTexCoord(corner, uv.x, uv.y);
    }
}

void Graphics::QueueImage(const Core::Ptr<Engine::TextRenderContext>& context)
{
    Engine::RenderQueue* queue = Engine::RenderQueue::GetCurrent();
    if (queue != nullptr && context != nullptr && context->IsVisible())
        queue->AddScreenObject(Core::Ptr<Engine::ScreenObject>(context.Get()));
}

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
    file.WriteUInt8(static_cast<uint8_t>(stipplePattern & 0xFF));
    file.WriteUInt8(static_cast<uint8_t>(stipplePattern >> 8));
    file.WriteBool(stipple);
    file.WriteBool(flipHorizontal);
    file.WriteBool(flipVertical);
    file.WriteBool(smooth);
    file << (font != nullptr ? Core::GetFileName(font->GetName()) : Core::String());
}

bool Graphics::Load(Core::File& file)
{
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
    if (!fontName.empty() && PAL::IsSafeName(fontName.View()))
        font = new Engine::BitmapFont(GetFontPath(fontName).c_str());
    else
        font.Reset();
    return true;
}

}  // namespace GUI
