/*
 * Turns a string into a mesh of textured quads and queues that mesh for rendering. Traverse and
 * DrawSubtree both lead to Draw, which gives the font's texture to the effect, lets Layout rebuild
 * the mesh from the current string, culls by the box Layout measured and queues the result under
 * the parent's world matrix. Since a draw that passes the first tests lays the text out afresh,
 * SetText and SetFont only store their values.
 */
#include "engine/Engine_Text.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_BoundingVolume.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_SceneGraph.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Frustum.h"
#include "math/Math_Vector3D.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_PredefinedEffects.h"

#include <cfloat>
#include <cmath>
#include <string_view>

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_Text.cpp";

constexpr int32_t VerticesPerByte = 6;
constexpr int32_t EffectTextureSlot = 1;
constexpr int32_t TabSpaces = 4;
constexpr int FrustumOutside = 2;
constexpr char Tab = 9;
constexpr char LineFeed = 10;
constexpr char CarriageReturn = 13;
constexpr char Space = 32;
constexpr float BoxBack = -1.0f;
constexpr float BoxFront = 0.0f;

// The second value is the index of the last vertex, not a count: three bytes give 3 * 6 - 1 = 17,
// an empty string gives -1.
MeshPart PartFor(std::size_t byteCount)
{
    return MeshPart{0, static_cast<int32_t>(byteCount) * VerticesPerByte - 1, -1, true};
}

// Six coincident vertices cover no area, so nothing shows, yet the byte keeps its place in the
// mesh and the vertex total still matches PartFor.
void AppendEmptyQuad(Mesh& mesh)
{
    for (int32_t i = 0; i < VerticesPerByte; ++i) {
        mesh.AddVertex(Math::Vector3D(0.0f, 0.0f, 0.0f));
        mesh.AddTexCoord(Math::Vector2D(0.0f, 0.0f));
    }
}

// Bottom-left, bottom-right, top-right, top-right, top-left, bottom-left: counter-clockwise.
constexpr int32_t QuadCorners[VerticesPerByte] = {0, 1, 2, 2, 3, 0};

void AppendQuad(Mesh& mesh, float left, float bottom, float cell, const GlyphTexCoords& uv)
{
    const Math::Vector3D corners[4] = {{left, bottom, 0.0f},
                                       {left + cell, bottom, 0.0f},
                                       {left + cell, bottom + cell, 0.0f},
                                       {left, bottom + cell, 0.0f}};
    // The coordinates are u, v pairs in corner order, so corner 2 reads elements 4 and 5.
    for (int32_t corner : QuadCorners) {
        mesh.AddVertex(corners[corner]);
        mesh.AddTexCoord(Math::Vector2D(uv.uv[2 * corner], uv.uv[2 * corner + 1]));
    }
}

// The stored font name is a path; only its last component is trusted, inside the program's font folder.
Core::Ptr<BitmapFont> LoadStoredFont(const Core::String& stored)
{
    const std::string_view path = stored.View();
    const std::size_t separator = path.find_last_of("\\/");
    const std::string_view base = separator == std::string_view::npos ? path : path.substr(separator + 1);
    if (base.empty())
        return Core::Ptr<BitmapFont>(new BitmapFont(""));
    if (!PAL::IsSafeName(base))
        return nullptr;
    const Core::String name(base);
    // The name serves twice, as folder and as file stem: "Demo" becomes \Resources\Fonts\Demo\Demo
    // below the executable's directory, with no extension.
    const Core::String full =
        Core::String(PAL::GetExecutableDirectory()) + Core::String(Text::FontFolder) + name + Core::String("\\") + name;
    return Core::Ptr<BitmapFont>(new BitmapFont(full.c_str()));
}

}  // namespace

CORE_REGISTER_CLASS(Text, "Engine::Text");

Text::Text() : Text(Core::String(), false)
{}

Text::Text(const Core::String& text, bool nearestFiltering)
    : text(text), mesh(new Mesh()), nearestFiltering(nearestFiltering)
{
    ChooseEffect();
    mesh->AddPart(PartFor(text.size()));
    mesh->AddEffect(effect);
}

// The mesh is cloned because Layout rewrites it in place; with a shared one, drawing either text
// would replace the other's quads.
Text::Text(const Text& other)
    : Node(other), colour(other.colour), opacity(other.opacity), sparePair(other.sparePair), text(other.text),
      mesh(other.mesh->Clone()), font(other.font), nearestFiltering(other.nearestFiltering), effect(other.effect)
{
    for (int i = 0; i < 4; ++i)
        spareValues[i] = other.spareValues[i];
}

Text::~Text() = default;

Text* Text::Clone() const
{
    return new (SourceFile, __LINE__) Text(*this);
}

void Text::ChooseEffect()
{
    effect = nearestFiltering ? Renderer::CreateNearestTextureEffect() : Renderer::CreateBlendedTextureEffect();
}

void Text::SetFont(const Core::Ptr<BitmapFont>& newFont)
{
    font = newFont;
}

// Load reads the fields in this same order, so a change here needs its counterpart there.
void Text::Save(Core::File& file)
{
    Node::Save(file);
    file << text;
    const Core::String fontName = font ? font->GetName() : Core::String();
    file << fontName;
    file << colour;
    file.WriteFloat(opacity);
    file << sparePair;
    file.WriteBool(nearestFiltering);
    for (float value : spareValues)
        file.WriteFloat(value);
}

bool Text::Load(Core::File& file)
{
    if (!Node::Load(file))
        return false;
    // Locals keep the string, font and effect unchanged when the stream fails; the remaining
    // values are read straight into their members.
    Core::String readText;
    Core::String fontName;
    file >> readText >> fontName;
    file >> colour;
    file.ReadFloat(opacity);
    file >> sparePair;
    file.ReadBool(nearestFiltering);
    for (float& value : spareValues)
        file.ReadFloat(value);
    if (file.HasFailed())
        return false;
    text = readText;
    font = LoadStoredFont(fontName);
    ChooseEffect();
    return true;
}

const char* Text::GetTypeName() const
{
    return "Engine::Text";
}

std::size_t Text::GetSize() const
{
    return sizeof(Text);
}

void Text::Update(float frameTime)
{
    RunUpdateCallback(frameTime);
}

// The frustum passed in is ignored: the extent is known only after Layout, so Draw does its own
// test against the scene's frustum.
void Text::Traverse(const Math::Frustum&)
{
    Draw();
}

void Text::DrawSubtree()
{
    Draw();
}

bool Text::Layout(float& minX, float& minY, float& maxX, float& maxY)
{
    const float cell = static_cast<float>(font->GetCellSize());
    const Glyph space = font->GetGlyph(Space);
    const std::size_t count = text.size();
    mesh->Clear();
    mesh->AddPart(PartFor(count));
    mesh->ReserveVertices(count * VerticesPerByte);
    mesh->ReserveTexCoords(count * VerticesPerByte);

    float penX = 0.0f;
    float penY = 0.0f;
    bool anyQuad = false;
    // Inverted limits let the first quad set all four; if none comes they stay inverted, so the
    // caller must check the result before using them.
    minX = minY = FLT_MAX;
    maxX = maxY = -FLT_MAX;
    for (const char byte : text) {
        if (byte == LineFeed) {
            // y grows upwards, so a new line lowers the pen, by whole pixels: a height of 18.7
            // moves it 18.
            penY -= std::trunc(font->GetLineHeight());
            penX = 0.0f;
        } else if (byte == Space) {
            penX += static_cast<float>(space.advance);
        } else if (byte == Tab) {
            // A tab is a fixed step of four spaces, not a jump to a tab stop; the product is
            // formed in 64 bits so that a large advance cannot overflow.
            penX += static_cast<float>(TabSpaces * static_cast<int64_t>(space.advance));
        }
        if (byte == LineFeed || byte == Space || byte == Tab || byte == CarriageReturn) {
            AppendEmptyQuad(*mesh);
            continue;
        }
        // Bytes are signed: 128 to 255 are negative and take the space's glyph and cell.
        const int32_t code = static_cast<signed char>(byte);
        const Glyph glyph = font->GetGlyph(code);
        float offsetX = glyph.offsetX;
        // A glyph at pen 0 keeps its exact offset and gets no spacing before it; later ones round
        // the offset up and add the spacing first. Either way the spacing comes off again after
        // the advance. With offset 1.5, spacing 2 and advance 10 twice in a row, the first quad
        // starts at -1.5 and leaves the pen at 10 - 2 = 8; the second starts at 8 + 2 - 2 = 8 and
        // leaves it at 20 - 2 = 18.
        if (penX != 0.0f) {
            offsetX = std::ceil(glyph.offsetX);
            penX += static_cast<float>(glyph.spacing);
        }
        const float start = penX;
        penX = start + static_cast<float>(glyph.advance);
        if (penX != 0.0f)
            penX -= static_cast<float>(glyph.spacing);
        const float left = start - offsetX;
        AppendQuad(*mesh, left, penY, cell, font->GetGlyphTexCoords(code));
        minX = std::fmin(minX, left);
        maxX = std::fmax(maxX, left + cell);
        minY = std::fmin(minY, penY);
        maxY = std::fmax(maxY, penY + cell);
        anyQuad = true;
    }
    return anyQuad;
}

void Text::Draw()
{
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (!IsVisible() || text.empty() || nearestFiltering || !font || queue == nullptr)
        return;
    effect->SetTexture(EffectTextureSlot, font->GetTexture().Get());
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    const bool anyQuad = Layout(minX, minY, maxX, maxY);
    const Math::Matrix4x4& parentWorld = GetParentWorldMatrix();

    // Only a text with a visible quad has a box to cull; the node's own bounds stay as they are.
    const SceneGraph* scene = SceneGraph::GetCurrent();
    if (!IsHudObject() && anyQuad && scene != nullptr) {
        // The flat text gets a depth from -1 to 0 so that the box has volume; its corners then go
        // from layout pixels to world space for the test.
        Math::BoundingBox box =
            BoundingVolume::MakeBox(Math::Vector3D(minX, minY, BoxBack), Math::Vector3D(maxX, maxY, BoxFront));
        for (Math::Vector3D& corner : box.corners)
            corner = parentWorld * corner;
        if (scene->GetFrustum().ClassifyBox(box) == FrustumOutside)
            return;
    }

    RenderItem item;
    item.effect = effect;
    item.mesh = mesh;
    item.color = Math::Color(colour.r, colour.g, colour.b, opacity);
    item.meshPart = 0;
    item.worldMatrix = parentWorld;
    item.primitiveType = Renderer::PrimitiveTriangles;
    item.hud = IsHudObject();
    queue->AddItem(item);
}

}  // namespace Engine
