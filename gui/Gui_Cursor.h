#pragma once

// One GUI mouse cursor: an image drawn as a 32×32 quad whose hotspot (pixels from the quad's bottom-left corner)
// lies on the mouse position, over every other screen object.
//
// Saved form: hotspot (two float32), then the image path below the executable's directory (int32 length + bytes).

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "math/Math_Vector2D.h"

namespace Engine {
class TextRenderContext;
}
namespace Renderer {
class ITexture;
}

namespace GUI {

class Cursor : public Core::Object {
public:
    static constexpr float QuadSize = 32.0f;  // pixels, whatever the image's size

    // An empty path loads no image: such a cursor draws nothing until a Load gives it one.
    explicit Cursor(const Core::String& texturePath = Core::String());
    ~Cursor() override;

    void SetHotspot(const Math::Vector2D& value) { hotspot = value; }
    [[nodiscard]] const Math::Vector2D& GetHotspot() const { return hotspot; }
    [[nodiscard]] const Core::String& GetTexturePath() const { return texturePath; }
    [[nodiscard]] const Core::Ptr<Renderer::ITexture>& GetTexture() const { return texture; }
    [[nodiscard]] const Core::Ptr<Engine::TextRenderContext>& GetRenderContext() const { return renderContext; }

    // Fills and queues the quad at the mouse position through the GUI's drawing context.
    void Draw(const Math::Vector2D& mousePosition, float dt);

    void Save(Core::File& file) override;
    // False on a short read, a hotspot that is not finite or a path that leaves the executable's directory.
    bool Load(Core::File& file) override;
    [[nodiscard]] const char* GetTypeName() const override { return "GUI::Cursor"; }
    [[nodiscard]] std::size_t GetSize() const override { return sizeof(Cursor); }

private:
    void LoadTexture();

    Math::Vector2D hotspot;
    Core::String texturePath;
    Core::Ptr<Renderer::ITexture> texture;
    Core::Ptr<Engine::TextRenderContext> renderContext;
};

}  // namespace GUI
