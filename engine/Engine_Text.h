#pragma once

// The leaf node that draws a string in a bitmap font. Each draw lays the string out into the node's mesh, one
// square quad of the font's cell size per byte (six vertices per byte, so vertex 6k belongs to byte k; line
// breaks, spaces, tabs and carriage returns get an empty quad), and queues the mesh with the text's effect. The
// text is laid out in font pixels: the first line's cells span y = 0 to the cell size, further lines lie below;
// the parent's transformation places and scales it.
//
// Stored form (little-endian): the node's data; the text and the font's name (int32 length + bytes each); colour
// (4 × float32); opacity; the spare pair (2 × float32); the nearest-filtering byte; four spare float32. Load finds
// the font by the last component of the stored name in the program's font folder.

#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "engine/Engine_Node.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstddef>
#include <cstdint>

namespace Renderer {
class Effect;
}

namespace Engine {

class BitmapFont;
class Mesh;

class Text : public Node {
public:
    // Below the executable's directory: the folder of font folders, each holding Name.fbf and Name.png.
    static constexpr const char* FontFolder = "\\Resources\\Fonts\\";

    // The empty string, blended filtering: what Load fills.
    Text();
    // Nearest filtering picks the nearest-texel effect; such a text queues nothing when drawn.
    Text(const Core::String& text, bool nearestFiltering);
    // Node copy, the string, a clone of the mesh, the same font and effect, colour, opacity and spare values.
    Text(const Text& other);
    Text& operator=(const Text&) = delete;
    ~Text() override;

    Text* Clone() const override;
    void Save(Core::File& file) override;
    // False when a length exceeds what the stream holds. A font name that would leave the font folder leaves the
    // text without a font (it then draws nothing).
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    // Only the update callback.
    void Update(float frameTime) override;
    void Traverse(const Math::Frustum& frustum) override;
    void DrawSubtree() override;
    // Lays the text out and queues it unless hidden, empty, without a font, nearest-filtered or (not HUD) outside
    // the camera.
    void Draw() override;

    void SetText(const Core::String& newText) { text = newText; }
    [[nodiscard]] const Core::String& GetText() const { return text; }
    void SetFont(const Core::Ptr<BitmapFont>& newFont);
    [[nodiscard]] const Core::Ptr<BitmapFont>& GetFont() const { return font; }
    [[nodiscard]] bool IsNearestFiltering() const { return nearestFiltering; }
    [[nodiscard]] const Core::Ptr<Mesh>& GetMesh() const { return mesh; }
    [[nodiscard]] const Core::Ptr<Renderer::Effect>& GetEffect() const { return effect; }

    // The framework writes these directly; the colour's alpha is kept but the opacity is what is drawn.
    Math::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity = 1.0f;
    // Stored, loaded and copied; nothing else reads them.
    Math::Vector2D sparePair;
    float spareValues[4] = {0.0f, 0.0f, 1.0f, 0.0f};

private:
    void ChooseEffect();
    // Rebuilds the mesh from the text; false when no byte produced a visible quad. The box is written when true.
    bool Layout(float& minX, float& minY, float& maxX, float& maxY);

    Core::String text;
    Core::Ptr<Mesh> mesh;
    Core::Ptr<BitmapFont> font;
    bool nearestFiltering = false;
    Core::Ptr<Renderer::Effect> effect;
};

}  // namespace Engine
