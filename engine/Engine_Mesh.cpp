/*
 * Holds geometry as parallel lists and lends them to the renderer as raw float and index pointers.
 * The Add methods and BuildBox fill the lists, Apply passes their addresses on, DrawPart draws a
 * range once CanDraw has checked it against the list sizes, and Reset withdraws the addresses.
 * Because the renderer is given pointers and not copies, the calls must come in the order Apply,
 * DrawPart, Reset, with the lists left alone in between.
 */
#include "engine/Engine_Mesh.h"

#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"

#include <algorithm>

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_Mesh.cpp";

// The renderer reads the lists as packed float arrays.
static_assert(sizeof(Math::Vector3D) == 3 * sizeof(float), "positions and normals are 3 packed floats");
static_assert(sizeof(Math::Color) == 4 * sizeof(float), "colours are 4 packed floats");
static_assert(sizeof(Math::Vector2D) == 2 * sizeof(float), "texture coordinates are 2 packed floats");
static_assert(Mesh::DefaultPrimitiveType == Renderer::PrimitiveTriangles, "meshes draw triangles by default");

constexpr int SecondaryColorComponents = 3;

template <class T>
bool IsIndexOf(int32_t index, const Mesh::List<T>& list)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// An empty per-vertex list is not used; a used one must cover every vertex.
template <class T>
bool CoversVertices(const Mesh::List<T>& list, std::size_t vertexCount)
{
    return list.empty() || list.size() >= vertexCount;
}

// Null for an empty list tells the renderer that the array is not used, which also replaces a
// pointer set for an earlier mesh.
template <class T>
const float* FloatsOf(const Mesh::List<T>& list)
{
    return list.empty() ? nullptr : reinterpret_cast<const float*>(list.data());
}

}  // namespace

// Two triangles per face, each face's corners taken from the corner order of Math_BoxLayout.h.
const uint32_t Mesh::BoxIndices[BoxIndexCount] = {
    0, 1, 5, 0, 5, 4,  // near (+z)
    3, 2, 1, 3, 1, 0,  // top (+y)
    3, 6, 2, 3, 7, 6,  // far (-z)
    5, 6, 4, 4, 6, 7,  // bottom (-y)
    0, 7, 3, 0, 4, 7,  // right (+x)
    2, 6, 1, 6, 5, 1,  // left (-x)
};

Mesh::Mesh() = default;

// largestIndex has to travel with the indices, since CanDraw relies on it. The packed secondary
// colours are left out because Apply rebuilds them.
Mesh::Mesh(const Mesh& other)
    : Core::Object(other), boundingBox(other.boundingBox), position(other.position), parts(other.parts),
      positions(other.positions), overridePositions(other.overridePositions), normals(other.normals),
      overrideNormals(other.overrideNormals), colors(other.colors), secondaryColors(other.secondaryColors),
      texCoords(other.texCoords), indices(other.indices), primitiveType(other.primitiveType),
      largestIndex(other.largestIndex)
{
    effects.reserve(other.effects.size());
    // A null effect keeps its place as null, so effect indices mean the same in the copy as in the
    // source.
    for (const Core::Ptr<Renderer::Effect>& effect : other.effects)
        effects.push_back(Core::Ptr<Renderer::Effect>(effect ? effect->Clone() : nullptr));
}

Mesh::~Mesh() = default;

Mesh* Mesh::Clone() const
{
    return new (SourceFile, __LINE__) Mesh(*this);
}

void Mesh::AddPart(const MeshPart& part)
{
    parts.push_back(part);
}

void Mesh::AddVertex(const Math::Vector3D& vertex)
{
    positions.push_back(vertex);
}

void Mesh::AddColor(const Math::Color& color)
{
    colors.push_back(color);
}

void Mesh::AddTexCoord(const Math::Vector2D& coordinate)
{
    texCoords.push_back(coordinate);
}

void Mesh::AddIndex(int index)
{
    // A negative index wraps to a huge value: -1 becomes 4294967295. As the largest index it then
    // makes CanDraw refuse the mesh's parts.
    const uint32_t stored = static_cast<uint32_t>(index);
    indices.push_back(stored);
    // A running maximum spares CanDraw a scan of all indices before each draw. It can only grow,
    // which is enough because indices are never removed singly, only all together by Clear.
    largestIndex = std::max(largestIndex, stored);
}

void Mesh::AddEffect(const Core::Ptr<Renderer::Effect>& effect)
{
    effects.push_back(effect);
}

void Mesh::AddNormal(const Math::Vector3D& normal)
{
    normals.push_back(normal);
}

void Mesh::AddSecondaryColor(const Math::Color& color)
{
    secondaryColors.push_back(color);
}

void Mesh::AddOverrideVertex(const Math::Vector3D& vertex)
{
    overridePositions.push_back(vertex);
}

void Mesh::AddOverrideNormal(const Math::Vector3D& normal)
{
    overrideNormals.push_back(normal);
}

void Mesh::ReserveVertices(std::size_t count)
{
    positions.reserve(count);
}

void Mesh::ReserveColors(std::size_t count)
{
    colors.reserve(count);
}

void Mesh::ReserveTexCoords(std::size_t count)
{
    texCoords.reserve(count);
}

void Mesh::SetVertex(int32_t index, const Math::Vector3D& vertex)
{
    if (IsIndexOf(index, positions))
        positions[static_cast<std::size_t>(index)] = vertex;
}

void Mesh::SetColor(int32_t index, const Math::Color& color)
{
    if (IsIndexOf(index, colors))
        colors[static_cast<std::size_t>(index)] = color;
}

const MeshPart* Mesh::GetPart(int32_t index) const
{
    // The pointer leads into the part list, so do not keep it across AddPart or Clear.
    return IsIndexOf(index, parts) ? &parts[static_cast<std::size_t>(index)] : nullptr;
}

Core::Ptr<Renderer::Effect> Mesh::GetEffect(int32_t index) const
{
    return IsIndexOf(index, effects) ? effects[static_cast<std::size_t>(index)] : nullptr;
}

void Mesh::Clear()
{
    parts.clear();
    positions.clear();
    overridePositions.clear();
    normals.clear();
    overrideNormals.clear();
    colors.clear();
    secondaryColors.clear();
    texCoords.clear();
    indices.clear();
    effects.clear();
    secondaryRgb.clear();
    // Must go back to 0 with the indices; a maximum left from a larger mesh would stop a smaller
    // one from being drawn.
    largestIndex = 0;
}

void Mesh::BuildBox(const Math::Color& color)
{
    Clear();
    // The range is inclusive, so the 36 indices are 0 to 35.
    AddPart(MeshPart{0, BoxIndexCount - 1, -1, true});
    positions.reserve(BoxVertexCount);
    colors.reserve(BoxVertexCount);
    for (int32_t corner = 0; corner < BoxVertexCount; ++corner) {
        // The entry must exist before the caller places the corner, because SetVertex ignores an
        // index outside the list.
        AddVertex(Math::Vector3D(0.0f, 0.0f, 0.0f));
        AddColor(color);
    }
    indices.reserve(BoxIndexCount);
    for (uint32_t index : BoxIndices)
        AddIndex(static_cast<int>(index));
}

const Mesh::List<Math::Vector3D>& Mesh::DrawnPositions() const
{
    // The choice is for the whole list, not per vertex: a single override position hides all the
    // normal ones, and CanDraw then takes the vertex count as 1.
    return overridePositions.empty() ? positions : overridePositions;
}

const Mesh::List<Math::Vector3D>& Mesh::DrawnNormals() const
{
    return overrideNormals.empty() ? normals : overrideNormals;
}

void Mesh::Apply(const Core::Ptr<Renderer::IRenderer>& renderer)
{
    if (!renderer)
        return;
    const List<Math::Vector3D>& vertices = DrawnPositions();
    if (!vertices.empty())
        renderer->SetVertexArray(FloatsOf(vertices));
    // Without indices the renderer's index array is left as it was, so a Reset after the previous
    // mesh is what keeps old indices out of this draw.
    if (!indices.empty())
        renderer->SetIndexArray32(indices.data());
    renderer->SetNormalArray(FloatsOf(DrawnNormals()));
    renderer->SetColorArray(FloatsOf(colors));

    // The renderer reads three floats per secondary colour, so the four-float colours are repacked.
    secondaryRgb.clear();
    // The packed list is a member, not a local, because the renderer goes on reading it after
    // Apply returns.
    secondaryRgb.reserve(secondaryColors.size() * SecondaryColorComponents);
    for (const Math::Color& color : secondaryColors) {
        secondaryRgb.push_back(color.r);
        secondaryRgb.push_back(color.g);
        secondaryRgb.push_back(color.b);
    }
    renderer->SetSecondaryColorArray(secondaryRgb.empty() ? nullptr : secondaryRgb.data());

    renderer->SetTexCoordArray(0, FloatsOf(texCoords));
    renderer->SetPrimitiveType(primitiveType);
}

// Decides whether a part's range stays inside every list in use. A finished box passes: last 35 is
// below 36 indices, the largest index 7 is below 8 vertices, and there are 8 colours.
bool Mesh::CanDraw(const MeshPart& part) const
{
    const std::size_t vertexCount = DrawnPositions().size();
    if (vertexCount == 0 || part.first < 0 || part.last < part.first)
        return false;
    const std::size_t last = static_cast<std::size_t>(part.last);
    // Without indices the range counts vertices directly, so it is compared with the vertex count.
    if (indices.empty()) {
        if (last >= vertexCount)
            return false;
    } else if (last >= indices.size() || largestIndex >= vertexCount) {
        // The largest index is that of the whole mesh, so one index beyond the vertices blocks
        // every part, even those that do not use it.
        return false;
    }
    return CoversVertices(DrawnNormals(), vertexCount) && CoversVertices(colors, vertexCount) &&
           CoversVertices(secondaryColors, vertexCount) && CoversVertices(texCoords, vertexCount);
}

void Mesh::DrawPart(const Core::Ptr<Renderer::IRenderer>& renderer, int32_t partIndex)
{
    const MeshPart* part = GetPart(partIndex);
    // Only the range is passed on; the arrays read are those set by the preceding Apply.
    if (!renderer || part == nullptr || !CanDraw(*part))
        return;
    renderer->DrawRange(part->first, part->last);
}

void Mesh::Reset(const Core::Ptr<Renderer::IRenderer>& renderer)
{
    if (!renderer)
        return;
    // Unlike Apply, this clears the vertex and index arrays without looking at the lists, so it
    // works even for an empty mesh. The primitive type stays as set.
    renderer->SetVertexArray(nullptr);
    renderer->SetIndexArray32(nullptr);
    renderer->SetNormalArray(nullptr);
    renderer->SetColorArray(nullptr);
    renderer->SetSecondaryColorArray(nullptr);
    renderer->SetTexCoordArray(0, nullptr);
}

}  // namespace Engine
