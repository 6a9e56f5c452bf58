#pragma once

// The bounds of a scene node: a local box, the same box moved into world space, and a box mesh that can draw the
// world box for debugging. Only the eight corners of each box are kept up to date; centres and planes stay zero.

#include "core/Core_Ptr.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Color.h"

namespace Core {
class File;
}

namespace Math {
class Matrix4x4;
}

namespace Engine {

class Mesh;

class BoundingVolume {
public:
    // Half size of the cube every new volume starts with.
    static constexpr float DefaultHalfSize = 5.0f;
    // Alpha of the random debug colour.
    static constexpr float DebugAlpha = 0.5f;

    // Both boxes are the default cube; the debug mesh gets a random colour of alpha DebugAlpha.
    BoundingVolume();
    // Copies both boxes; the copy owns a clone of the debug mesh.
    BoundingVolume(const BoundingVolume& other);
    BoundingVolume& operator=(const BoundingVolume& other);
    ~BoundingVolume();

    // A new box mesh of the given colour replaces the debug mesh; both boxes become the default cube.
    void BuildDebugMesh(const Math::Color& color);

    // Local and world box := box; the debug mesh takes its corners.
    void SetLocalBox(const Math::BoundingBox& box);
    // World corner i := matrix * local corner i (w = 1).
    void Transform(const Math::Matrix4x4& worldMatrix);
    // World box := the box enclosing this world box and the other's, margin 0.
    void Merge(const BoundingVolume& other);

    [[nodiscard]] const Math::BoundingBox& GetLocalBox() const { return localBox; }
    [[nodiscard]] const Math::BoundingBox& GetWorldBox() const { return worldBox; }
    [[nodiscard]] Core::Ptr<Mesh> GetDebugMesh() const;

    // The debug mesh's positions := the world box's corners; call before drawing it.
    void RefreshDebugMesh();

    // The local box of a particle system of the given bounding size: x and y from -size/2 to size/2, z from -1
    // (corners 2, 3, 6, 7) to 0 (corners 0, 1, 4, 5).
    [[nodiscard]] static Math::BoundingBox MakeParticleBox(float size);
    // The axis-aligned box from low to high in the shared corner order; centre and planes zero.
    [[nodiscard]] static Math::BoundingBox MakeBox(const Math::Vector3D& low, const Math::Vector3D& high);

    // Bounds are rebuilt after loading, never stored: writes nothing.
    void Save(Core::File& file) const;

private:
    void SetMeshCorners(const Math::BoundingBox& box);

    Math::BoundingBox worldBox;
    Math::BoundingBox localBox;
    Core::Ptr<Mesh> debugMesh;
};

}  // namespace Engine
