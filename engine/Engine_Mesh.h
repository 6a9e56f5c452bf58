#pragma once

// The engine's geometry container. A mesh draws nothing by itself: the render queue hands its arrays to the renderer
// (Apply), draws one of its parts (DrawPart) and takes the arrays back (Reset). Between Apply and Reset the renderer
// points into the mesh's lists, so nothing may be added to them in that interval.
//
// Per-vertex lists (positions, normals, colours, secondary colours, texture coordinates) are indexed by the vertex
// number; an empty list is simply not used. The override lists, when not empty, replace the positions or normals.

#include "core/Core_DynamicArray.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Color.h"
#include "math/Math_Point4D.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector3D.h"

#include <cstddef>
#include <cstdint>

namespace Renderer {
class Effect;
class IRenderer;
}  // namespace Renderer

namespace Engine {

// An index range drawn in one call: indices (or vertices, for a mesh without indices) first .. last inclusive.
struct MeshPart {
    int32_t first = 0;
    int32_t last = 0;
    int32_t reserved = -1;     // every part built sets -1; nothing reads it
    bool transparent = false;  // the render queue sorts items of this part with the blended ones
};

class Mesh : public Core::Object {
public:
    template <class T>
    using List = Core::DynamicArray<T, Core::PoolStorage>;

    // Corners per box mesh and indices of its twelve triangles (BuildBox).
    static constexpr int32_t BoxVertexCount = 8;
    static constexpr int32_t BoxIndexCount = 36;
    static const uint32_t BoxIndices[BoxIndexCount];
    static constexpr int32_t DefaultPrimitiveType = 4;  // triangles

    Mesh();
    // Copies every list; the copy owns clones of the effects, not shared ones.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() override;

    Mesh* Clone() const override;

    void AddPart(const MeshPart& part);
    void AddVertex(const Math::Vector3D& position);
    void AddColor(const Math::Color& color);
    void AddTexCoord(const Math::Vector2D& coordinate);
    void AddIndex(int index);  // stored as unsigned 32-bit
    // A null effect is stored as given and handed out as null.
    void AddEffect(const Core::Ptr<Renderer::Effect>& effect);
    void AddNormal(const Math::Vector3D& normal);
    void AddSecondaryColor(const Math::Color& color);  // red, green and blue are drawn; alpha is kept
    void AddOverrideVertex(const Math::Vector3D& position);
    void AddOverrideNormal(const Math::Vector3D& normal);

    void ReserveVertices(std::size_t count);
    void ReserveColors(std::size_t count);
    void ReserveTexCoords(std::size_t count);

    // Overwrite an existing element; an index outside the list is ignored.
    void SetVertex(int32_t index, const Math::Vector3D& position);
    void SetColor(int32_t index, const Math::Color& color);
    // The part record; null outside 0 .. part count - 1.
    [[nodiscard]] const MeshPart* GetPart(int32_t index) const;
    // The effect at the index; null outside the list.
    [[nodiscard]] Core::Ptr<Renderer::Effect> GetEffect(int32_t index) const;

    [[nodiscard]] int32_t GetPartCount() const { return static_cast<int32_t>(parts.size()); }
    [[nodiscard]] int32_t GetEffectCount() const { return static_cast<int32_t>(effects.size()); }
    [[nodiscard]] const List<Math::Vector3D>& GetVertices() const { return positions; }
    [[nodiscard]] const List<Math::Color>& GetColors() const { return colors; }
    [[nodiscard]] const List<Math::Vector2D>& GetTexCoords() const { return texCoords; }
    [[nodiscard]] const List<uint32_t>& GetIndices() const { return indices; }

    // A renderer primitive code (Renderer_IRenderer.h); 4 (triangles) by default.
    void SetPrimitiveType(int32_t code) { primitiveType = code; }
    [[nodiscard]] int32_t GetPrimitiveType() const { return primitiveType; }

    // Empties every list; the primitive type stays.
    void Clear();

    // Replaces the contents with the box mesh: one transparent part of the 36 box indices (two triangles per face,
    // corner order of Math_BoxLayout.h), eight positions (0, 0, 0) to be set to the corners with SetVertex, and eight
    // colours of the given colour.
    void BuildBox(const Math::Color& color);

    // Hands the arrays to the renderer: vertices, indices (when there are any), normals, colours, secondary colours,
    // texture coordinates of unit 0, then the primitive type. No vertex array is set when the mesh has no positions.
    void Apply(const Core::Ptr<Renderer::IRenderer>& renderer);
    // Draws the part's range. Nothing is drawn for a missing part or when the range or any array used would be read
    // past its end (a range beyond the indices or vertices, an index beyond the vertices, a per-vertex list shorter
    // than the vertices).
    void DrawPart(const Core::Ptr<Renderer::IRenderer>& renderer, int32_t partIndex);
    // Every array of Apply set to none, so no later draw reads this mesh's memory.
    void Reset(const Core::Ptr<Renderer::IRenderer>& renderer);

private:
    [[nodiscard]] const List<Math::Vector3D>& DrawnPositions() const;
    [[nodiscard]] const List<Math::Vector3D>& DrawnNormals() const;
    [[nodiscard]] bool CanDraw(const MeshPart& part) const;

    Math::BoundingBox boundingBox;  // copied, not used by the mesh itself
    Math::Point4D position;
    List<MeshPart> parts;
    List<Math::Vector3D> positions;
    List<Math::Vector3D> overridePositions;
    List<Math::Vector3D> normals;
    List<Math::Vector3D> overrideNormals;
    List<Math::Color> colors;
    List<Math::Color> secondaryColors;
    List<Math::Vector2D> texCoords;
    List<uint32_t> indices;
    Core::RefPtrVector<Renderer::Effect> effects;
    int32_t primitiveType = DefaultPrimitiveType;
    uint32_t largestIndex = 0;  // of indices; checked against the vertex count before a draw
    List<float> secondaryRgb;   // the secondary colours packed as the renderer reads them, 3 floats each
};

}  // namespace Engine
