#pragma once

// The GUI's drawing context: the state every GUI element draws with (clip rectangle, depth, colour, opacity,
// flips, smoothing) and the turning of textured rectangles into screen objects of the render queue. One exists per
// GUI root, which controls reach through their tree (Control::GetGraphics) and other callers through GetInstance.
// An element draws by Reset, setting its state, DrawImage into its own render context, then QueueImage; the render
// queue draws the queued contexts at the end of the frame, by ascending depth.
//
// Saved form (little-endian): colour (four float32), clip rectangle (four float32), depth, opacity (float32),
// stipple factor (int32), stipple pattern (uint16 as its two bytes), stipple flag, flip horizontal, flip vertical,
// smooth (uint8 each), font name (int32 length + bytes: the file-name part of the font's path).

#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Color.h"

#include <cstdint>

namespace Core {
class File;
}
namespace Engine {
class BitmapFont;
class StringRenderContext;
class TextRenderContext;
}  // namespace Engine
namespace Renderer {
class ITexture;
}

namespace GUI {

class ImageEffect;

class Graphics {
public:
    Graphics();
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Entry point for elements outside a control tree: the drawing context of the GUI root; null when there is none.
    [[nodiscard]] static Graphics* GetInstance();
    static void SetInstance(Graphics* graphics);

    // Clip to the whole screen, depth 0, opacity 1, colour white, no flips, no smoothing, stipple defaults. Effects
    // and font stay.
    void Reset();

    void SetClipRectangle(const NRectangle& clip) { clipRectangle = clip; }
    void SetDepth(float value) { depth = value; }
    void SetOpacity(float value) { opacity = value; }
    // Only red, green and blue reach the quads; their alpha is the opacity.
    void SetColor(const Math::Color& value) { colour = value; }
    void SetSmooth(bool value) { smooth = value; }
    void SetFlipHorizontal(bool value) { flipHorizontal = value; }
    void SetFlipVertical(bool value) { flipVertical = value; }
    void SetFont(Engine::BitmapFont* value);

    [[nodiscard]] const NRectangle& GetClipRectangle() const { return clipRectangle; }
    [[nodiscard]] float GetDepth() const { return depth; }
    [[nodiscard]] float GetOpacity() const { return opacity; }
    [[nodiscard]] const Math::Color& GetColor() const { return colour; }
    [[nodiscard]] bool IsSmooth() const { return smooth; }
    [[nodiscard]] const Core::Ptr<Engine::BitmapFont>& GetFont() const { return font; }
    [[nodiscard]] ImageEffect* GetPlainEffect() const { return plainEffect.Get(); }
    [[nodiscard]] ImageEffect* GetSmoothEffect() const { return smoothEffect.Get(); }

    // Fills the context with the part of the rectangle inside the clip, texture coordinates cut to match and
    // mirrored by the flips. Nothing left inside the clip makes the context invisible.
    void DrawImage(Engine::TextRenderContext& context, const TRectangle& rectangle, Renderer::ITexture* texture);
    // Hands a visible context to the current render queue.
    static void QueueImage(const Core::Ptr<Engine::TextRenderContext>& context);

    // Fills the context with one quad per character of the text, the pen starting at (x, y) (tabs advance four
    // spaces, a line feed goes down one line height and back to x), each quad cut by the clip. A text whose extent
    // misses the clip makes the context invisible; characters beyond the context's 16-bit indices are left out.
    void DrawString(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                    const Engine::BitmapFont& font);
    static void QueueString(const Core::Ptr<Engine::StringRenderContext>& context);

    // Takes every setting and the font of another context; the effects stay.
    void AssignState(const Graphics& other);

    void Save(Core::File& file) const;
    // False, nothing changed, on a short read or a value that is not finite. A font name that would leave the font
    // folder loads no font.
    bool Load(Core::File& file);

private:
    Math::Color colour;
    Core::Ptr<ImageEffect> plainEffect;
    Core::Ptr<ImageEffect> smoothEffect;
    Core::Ptr<Engine::BitmapFont> font;
    NRectangle clipRectangle;
    float depth = 0.0f;
    float opacity = 1.0f;
    int32_t stippleFactor = 1;
    uint16_t stipplePattern = 0xAAAA;
    bool stipple = false;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool smooth = false;
};

}  // namespace GUI
