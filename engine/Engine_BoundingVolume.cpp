/*
 * Keeps a box in local space and its counterpart in world space, with a mesh that can show the
 * latter. Transform always starts from the local box, so repeated calls do not accumulate. Merge
 * grows only the world box, so it has to follow Transform, which would otherwise overwrite the
 * merged result. Neither touches the mesh; RefreshDebugMesh brings it up to date.
 */
#include "engine/Engine_BoundingVolume.h"

#include "engine/Engine_Mesh.h"
#include "math/Math_Matrix4x4.h"
#include "platform/PAL_Random.h"

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_BoundingVolume.cpp";

float RandomUnit()
{
    return static_cast<float>(PAL::Random()) / static_cast<float>(PAL::RandomMaximum);
}

constexpr float ParticleBoxNear = 0.0f;
constexpr float ParticleBoxFar = -1.0f;

Math::BoundingBox DefaultCube()
{
    constexpr float h = BoundingVolume::DefaultHalfSize;
    return BoundingVolume::MakeBox(Math::Vector3D(-h, -h, -h), Math::Vector3D(h, h, h));
}

}  // namespace

Math::BoundingBox BoundingVolume::MakeBox(const Math::Vector3D& low, const Math::Vector3D& high)
{
    // Corners 0 to 3 go round the high-y face, and corner i + 4 lies below corner i. Transform and
    // SetMeshCorners pair corners by index, so the order must stay the same everywhere.
    Math::BoundingBox box;
    box.corners[0] = Math::Vector3D(high.x, high.y, high.z);
    box.corners[1] = Math::Vector3D(low.x, high.y, high.z);
    box.corners[2] = Math::Vector3D(low.x, high.y, low.z);
    box.corners[3] = Math::Vector3D(high.x, high.y, low.z);
    box.corners[4] = Math::Vector3D(high.x, low.y, high.z);
    box.corners[5] = Math::Vector3D(low.x, low.y, high.z);
    box.corners[6] = Math::Vector3D(low.x, low.y, low.z);
    box.corners[7] = Math::Vector3D(high.x, low.y, low.z);
    return box;
}

BoundingVolume::BoundingVolume()
{
    // Three draws in this order: red, green, blue.
    const float r = RandomUnit();
    const float g = RandomUnit();
    const float b = RandomUnit();
    // The draws are separate statements because C++ leaves the evaluation order of call arguments
    // open, which could swap the channels.
    BuildDebugMesh(Math::Color(r, g, b, DebugAlpha));
}

// The mesh is cloned, not shared, since refreshing one volume's mesh would otherwise move the
// other's as well.
BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : worldBox(other.worldBox), localBox(other.localBox),
      debugMesh(other.debugMesh ? other.debugMesh->Clone() : nullptr)
{}

BoundingVolume& BoundingVolume::operator=(const BoundingVolume& other)
{
    if (this != &other) {
        worldBox = other.worldBox;
        localBox = other.localBox;
        debugMesh = other.debugMesh ? other.debugMesh->Clone() : nullptr;
    }
    return *this;
}

BoundingVolume::~BoundingVolume() = default;

void BoundingVolume::BuildDebugMesh(const Math::Color& color)
{
    Core::Ptr<Mesh> mesh(new (SourceFile, __LINE__) Mesh());
    mesh->BuildBox(color);
    debugMesh = mesh;
    localBox = DefaultCube();
    worldBox = localBox;
}

void BoundingVolume::SetLocalBox(const Math::BoundingBox& box)
{
    localBox = box;
    worldBox = box;
    SetMeshCorners(box);
}

// Moves each corner by itself, so under a rotation the world box becomes a tilted box and is not
// realigned to the axes.
void BoundingVolume::Transform(const Math::Matrix4x4& worldMatrix)
{
    for (int i = 0; i < Math::BoxCornerCount; ++i)
        worldBox.corners[i] = worldMatrix * localBox.corners[i];
}

void BoundingVolume::Merge(const BoundingVolume& other)
{
    worldBox = Math::MergeBoundingBoxes(worldBox, other.worldBox, 0.0f);
}

Core::Ptr<Mesh> BoundingVolume::GetDebugMesh() const
{
    return debugMesh;
}

void BoundingVolume::RefreshDebugMesh()
{
    SetMeshCorners(worldBox);
}

Math::BoundingBox BoundingVolume::MakeParticleBox(float size)
{
    const float half = size / 2.0f;
    return BoundingVolume::MakeBox(Math::Vector3D(-half, -half, ParticleBoxFar),
                                   Math::Vector3D(half, half, ParticleBoxNear));
}

void BoundingVolume::Save(Core::File& /*file*/) const
{}

void BoundingVolume::SetMeshCorners(const Math::BoundingBox& box)
{
    // Without a mesh the boxes still work; there is just nothing to update for drawing.
    if (!debugMesh)
        return;
    for (int i = 0; i < Math::BoxCornerCount; ++i)
        debugMesh->SetVertex(i, box.corners[i]);
}

}  // namespace Engine
