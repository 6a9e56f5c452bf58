/*
 * Turns an array of particle records into two triangles each, inside one mesh whose size is fixed
 * at construction, and queues that mesh as a single render item. BuildMesh writes the indices and
 * texture coordinates once; WriteQuads overwrites positions and colours for each draw. Traverse
 * and DrawSubtree both end in Draw, which tests visibility and the frustum first, so a hidden or
 * culled system costs no vertex work. The node's own world matrix plays no part: the parent's is
 * used directly.
 */
#include "engine/Engine_ParticleSystem.h"

#include "engine/Engine_BoundingVolume.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_SceneGraph.h"
#include "math/Math_Frustum.h"
#include "math/Math_Scalar.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector3D.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_RenderCodes.h"

#include <cmath>

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_ParticleSystem.cpp";
constexpr int32_t VerticesPerParticle = 6;
constexpr int FrustumOutside = 2;
const Math::Color StartColour(0.0f, 0.0f, 0.0f, 1.0f);
// The quad's corners in drawing order, as multiples of the half sizes, and their texture coordinates.
constexpr float CornerX[VerticesPerParticle] = {-1.0f, 1.0f, 1.0f, 1.0f, -1.0f, -1.0f};
// Read together with CornerX by index: (-1,-1), (1,-1), (1,1) make the first triangle and (1,1),
// (-1,1), (-1,-1) the second, both wound the same way. The two corners on the diagonal appear
// twice.
constexpr float CornerY[VerticesPerParticle] = {-1.0f, -1.0f, 1.0f, 1.0f, 1.0f, -1.0f};

}  // namespace

// The count is clamped before the cast, since -1 turned into an unsigned size would ask for an
// enormous vector. The records must have their final size before BuildMesh runs, because it
// derives the vertex count from them.
ParticleSystem::ParticleSystem(const Core::Ptr<Renderer::ITexture>& texture, int32_t maxParticles)
    : blendSource(Renderer::BlendSourceAlpha), blendDestination(Renderer::BlendOneMinusSourceAlpha), texture(texture),
      records(static_cast<std::size_t>(maxParticles > 0 ? maxParticles : 0)), mesh(new Mesh())
{
    // Without a texture both sizes stay 0, and each quad collapses to its centre point whatever
    // its scale.
    if (texture) {
        textureWidth = static_cast<float>(texture->GetWidth());
        textureHeight = static_cast<float>(texture->GetHeight());
    }
    BuildMesh();
}

// The mesh is cloned rather than shared because WriteQuads overwrites it in place; with one mesh,
// each of the two systems would draw the quads of whichever wrote last.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Node(other), blendSource(other.blendSource), blendDestination(other.blendDestination), texture(other.texture),
      records(other.records), mesh(other.mesh->Clone()), textureWidth(other.textureWidth),
      textureHeight(other.textureHeight), useLocalCoordinates(other.useLocalCoordinates)
{}

ParticleSystem::~ParticleSystem() = default;

ParticleSystem* ParticleSystem::Clone() const
{
    return new (SourceFile, __LINE__) ParticleSystem(*this);
}

void ParticleSystem::BuildMesh()
{
    const std::size_t vertices = records.size() * VerticesPerParticle;
    // This is the part 0 that Draw names in its item. For 100 records there are 600 vertices and
    // the second value is 599; for no records it is -1.
    mesh->AddPart(MeshPart{0, static_cast<int32_t>(vertices) - 1, -1, true});
    mesh->ReserveVertices(vertices);
    mesh->ReserveColors(vertices);
    mesh->ReserveTexCoords(vertices);
    for (std::size_t i = 0; i < records.size(); ++i) {
        for (int32_t corner = 0; corner < VerticesPerParticle; ++corner) {
            // Position and colour are placeholders that WriteQuads replaces before the item is
            // queued.
            mesh->AddVertex(Math::Vector3D(0.0f, 0.0f, 0.0f));
            mesh->AddColor(StartColour);
            // Each index equals its vertex's own number: corner 3 of record 2 gets 2 × 6 + 3 = 15.
            mesh->AddIndex(static_cast<int>(i * VerticesPerParticle) + corner);
            // Maps -1 to 0 and 1 to 1, so the corner (1,-1) gets the texture coordinate (1,0).
            mesh->AddTexCoord(Math::Vector2D((CornerX[corner] + 1.0f) * 0.5f, (CornerY[corner] + 1.0f) * 0.5f));
        }
    }
}

void ParticleSystem::Update(float frameTime)
{
    // Unlike the base version, this runs no controllers and merges no bounds into the parent, even
    // when contributesBounds is set.
    RunUpdateCallback(frameTime);
}

void ParticleSystem::Traverse(const Math::Frustum&)
{
    // The frustum argument is not needed: Draw asks the current scene graph for it, which also
    // serves DrawSubtree, where none is passed.
    Draw();
}

void ParticleSystem::DrawSubtree()
{
    Draw();
}

void ParticleSystem::SetBoundingSize(float size)
{
    GetBounds().SetLocalBox(BoundingVolume::MakeParticleBox(size));
}

void ParticleSystem::GetWorldBounds(Math::BoundingBox& out)
{
    const Group* parent = GetParent();
    // The parent is asked through its virtual GetWorldMatrix, whereas Draw uses the matrix stored
    // by the last update. The call also overwrites the world box held in the bounds.
    GetBounds().Transform(parent != nullptr ? parent->GetWorldMatrix() : Math::IdentityMatrix());
    out = GetBounds().GetWorldBox();
}

// Every record becomes T × B × R applied to its corners: T its centre, B the rotation that turns the quad to face
// the camera (the inverse view without translation), R its own turn about z. Worked out per record as two world
// axes, so the loop does no matrix product.
void ParticleSystem::WriteQuads()
{
    const Core::Ptr<Renderer::IRenderer> renderer = Renderer::GetRenderer();
    // Without a renderer the identity leaves the quads lying in the x-y plane.
    const Math::Matrix4x4 billboard = renderer ? Math::Inverse(renderer->GetViewMatrix()) : Math::IdentityMatrix();
    // These are the camera's right and up axes in world space. The translation part is left out,
    // since it would shift the particles by the camera's position.
    const Math::Vector3D right(billboard.m[0], billboard.m[1], billboard.m[2]);
    const Math::Vector3D up(billboard.m[4], billboard.m[5], billboard.m[6]);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ParticleRecord& p = records[i];
        const float angle = p.rotation * Math::DegreesToRadians;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // A texture 64 wide with scaleX 0.5 gives 16, so the quad runs from -16 to 16 and is 32
        // wide.
        const float halfWidth = textureWidth * 0.5f * p.scaleX;
        const float halfHeight = textureHeight * 0.5f * p.scaleY;
        // At 90 degrees c is 0 and s is 1, so axisX becomes up and axisY becomes minus right: a
        // quarter turn within the camera's plane.
        const Math::Vector3D axisX(c * right.x + s * up.x, c * right.y + s * up.y, c * right.z + s * up.z);
        const Math::Vector3D axisY(c * up.x - s * right.x, c * up.y - s * right.y, c * up.z - s * right.z);
        const Math::Color colour(p.r, p.g, p.b, p.a);
        // The same layout as in BuildMesh: record 3 owns vertices 18 to 23.
        const int32_t first = static_cast<int32_t>(i) * VerticesPerParticle;
        for (int32_t corner = 0; corner < VerticesPerParticle; ++corner) {
            const float u = CornerX[corner] * halfWidth;
            const float v = CornerY[corner] * halfHeight;
            mesh->SetVertex(first + corner,
                            Math::Vector3D(p.x + u * axisX.x + v * axisY.x, p.y + u * axisX.y + v * axisY.y,
                                           p.z + u * axisX.z + v * axisY.z));
            mesh->SetColor(first + corner, colour);
        }
    }
}

void ParticleSystem::Draw()
{
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (!IsVisible() || queue == nullptr)
        return;
    const Math::Matrix4x4& parentWorld = GetParentWorldMatrix();
    // HUD items are drawn under another camera, so the scene's frustum says nothing about them.
    // For the rest, the box must be moved by the parent's matrix before it is classified; with no
    // current scene graph nothing is culled.
    if (!IsHudObject()) {
        GetBounds().Transform(parentWorld);
        const SceneGraph* scene = SceneGraph::GetCurrent();
        if (scene != nullptr && scene->GetFrustum().ClassifyBox(GetBounds().GetWorldBox()) == FrustumOutside)
            return;
    }
    // The quads depend on the current view, so they are rebuilt for each draw. The item shares the
    // mesh, so the queue has to be flushed before this system draws again, as SceneGraph::Render
    // does for each viewport.
    WriteQuads();

    RenderItem item;
    item.mesh = mesh;
    item.texture = texture;
    item.meshPart = 0;
    item.primitiveType = Renderer::PrimitiveTriangles;
    item.particle = true;
    item.blendSource = blendSource;
    item.blendDestination = blendDestination;
    item.hud = IsHudObject();
    // Without local coordinates the particles keep their world x and y and take only the parent's depth.
    item.worldMatrix = useLocalCoordinates ? parentWorld : Math::TranslationMatrix(0.0f, 0.0f, parentWorld.m[14]);
    queue->AddItem(item);
}

}  // namespace Engine
