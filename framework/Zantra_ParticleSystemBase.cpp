/*
 * Gives a game object the particle node it shows, and stores and restores that node's records,
 * texture name and drawing settings. The texture constructor, the copy constructor and Load all
 * pass their node to AttachNode, which hangs it under the object's transformation group and
 * refreshes the raw record pointer and count that Save and Load then work through. While no node
 * is attached, the getters answer with defaults, and the blend and HUD setters do nothing. Load
 * reads its whole particle part before it replaces the node.
 */
#include "framework/Zantra_ParticleSystemBase.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "engine/Engine_ParticleSystem.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Viewport.h"
#include "math/Math_BoundingBox.h"
#include "math/Math_Frustum.h"
#include "platform/PAL_Paths.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_RenderCodes.h"
#include "renderer/Renderer_TextureCache.h"

#include <algorithm>
#include <vector>

namespace Zantra {

CORE_REGISTER_CLASS(ParticleSystemBase, "Zantra::ParticleSystemBase");

namespace {

// Ten floats as WriteRecord stores them, 40 bytes. Load divides the remaining file size by this,
// so a field added to the record functions must be counted here too.
constexpr std::uint64_t RenderRecordBytes = 10 * sizeof(float);
constexpr int FrustumOutside = 2;

// The part after the last separator of either kind, so that a native path saves its file name too.
Core::String FileNamePart(const Core::String& path)
{
    // Either separator counts, whichever comes last: "a\b/c.png" gives "c.png".
    const std::size_t cut = path.find_last_of("\\/");
    return cut == Core::String::npos ? path : Core::String(path.substr(cut + 1));
}

Core::Ptr<Renderer::ITexture> TextureFromName(const Core::String& name)
{
    // The name comes from a stored file, so it is checked before it is joined to the folder. A
    // refused name gives a null texture and the load goes on.
    if (name.empty() || !PAL::IsSafeName(name.View()))
        return Core::Ptr<Renderer::ITexture>();
    const Core::String path =
        Core::String(PAL::GetExecutableDirectory()) + Core::String("\\Resources\\ParticleSystems\\") + name;
    return Renderer::TextureCache::GetTexture(path.c_str(), true);
}

void WriteRecord(Core::File& file, const Engine::ParticleRecord& record)
{
    for (float value : {record.x, record.y, record.z, record.scaleX, record.scaleY, record.rotation, record.r, record.g,
                        record.b, record.a})
        file.WriteFloat(value);
}

void ReadRecord(Core::File& file, Engine::ParticleRecord& record)
{
    // The order must match WriteRecord. Read failures are not tested here; Load asks the file
    // once, after its last field.
    for (float* value : {&record.x, &record.y, &record.z, &record.scaleX, &record.scaleY, &record.rotation, &record.r,
                         &record.g, &record.b, &record.a})
        file.ReadFloat(*value);
}

}  // namespace

ParticleSystemBase::ParticleSystemBase() = default;

ParticleSystemBase::ParticleSystemBase(const Core::String& texturePath, std::int32_t maxCount, float size)
    : boundingSize(size)
{
    const Core::Ptr<Renderer::ITexture> texture = Renderer::TextureCache::GetTexture(texturePath.c_str(), true);
    AttachNode(new Engine::ParticleSystem(texture, maxCount));
    particleNode->SetBoundingSize(boundingSize);
    particleNode->SetUseLocalCoordinates(useLocalCoordinates);
}

ParticleSystemBase::ParticleSystemBase(const ParticleSystemBase& source)
    : GameObject(source), useLocalCoordinates(source.useLocalCoordinates), boundingSize(source.boundingSize)
{
    // The clone's records, not the source's, become this object's renderRecords. Without a source
    // node they stay null and the count stays 0.
    if (source.particleNode != nullptr)
        AttachNode(source.particleNode->Clone());
}

ParticleSystemBase::~ParticleSystemBase() = default;

void ParticleSystemBase::AttachNode(Engine::ParticleSystem* node)
{
    // The old node must leave the group before the pointer is overwritten, or it would remain a
    // child beside the new one.
    if (particleNode != nullptr)
        GetNode()->RemoveChild(particleNode.Get());
    particleNode = node;
    GetNode()->AddChild(Core::Ptr<Engine::Node>(particleNode.Get()));
    // This points into the node's own memory, so it has to be fetched again whenever the node
    // changes.
    renderRecords = particleNode->GetRecords();
    maxParticles = particleNode->GetRecordCount();
}

ParticleSystemBase* ParticleSystemBase::Clone() const
{
    return new ParticleSystemBase(*this);
}

const char* ParticleSystemBase::GetTypeName() const
{
    return "Zantra::ParticleSystemBase";
}

std::size_t ParticleSystemBase::GetSize() const
{
    return sizeof(ParticleSystemBase);
}

void ParticleSystemBase::SetSrcBlendFactor(std::int32_t code)
{
    if (particleNode != nullptr)
        particleNode->blendSource = code;
}

void ParticleSystemBase::SetDstBlendFactor(std::int32_t code)
{
    if (particleNode != nullptr)
        particleNode->blendDestination = code;
}

std::int32_t ParticleSystemBase::GetSrcBlendFactor() const
{
    return particleNode != nullptr ? particleNode->blendSource : Renderer::BlendSourceAlpha;
}

std::int32_t ParticleSystemBase::GetDstBlendFactor() const
{
    return particleNode != nullptr ? particleNode->blendDestination : Renderer::BlendOneMinusSourceAlpha;
}

void ParticleSystemBase::SetHUDObject(bool hud)
{
    if (particleNode != nullptr)
        particleNode->SetHudObject(hud);
}

bool ParticleSystemBase::IsHUDObject() const
{
    return particleNode != nullptr && particleNode->IsHudObject();
}

void ParticleSystemBase::SetUseLocalCoordinates(bool local)
{
    useLocalCoordinates = local;
    if (particleNode != nullptr)
        particleNode->SetUseLocalCoordinates(local);
}

bool ParticleSystemBase::IsInViewport(const Viewport* viewport) const
{
    if (viewport == nullptr || viewport->GetCamera() == nullptr || particleNode == nullptr)
        return false;
    Math::Frustum frustum;
    viewport->GetCamera()->ComputeFrustum(frustum, viewport->GetWidth(), viewport->GetHeight());
    Math::BoundingBox bounds;
    particleNode->GetWorldBounds(bounds);
    return frustum.ClassifyBox(bounds) != FrustumOutside;
}

void ParticleSystemBase::Save(Core::File& file)
{
    GameObject::Save(file);
    const Engine::ParticleSystem* node = particleNode.Get();
    const Core::Ptr<Renderer::ITexture>* texture = node != nullptr ? &node->GetTexture() : nullptr;
    file << (texture != nullptr && *texture != nullptr ? FileNamePart((*texture)->GetFileName()) : Core::String());
    // Without a node the count is 0, so the loop below never touches the null renderRecords.
    file.WriteInt32(maxParticles);
    for (std::int32_t i = 0; i < maxParticles; ++i)
        WriteRecord(file, renderRecords[i]);
    file.WriteFloat(boundingSize);
    file.WriteInt32(GetSrcBlendFactor());
    file.WriteInt32(GetDstBlendFactor());
    file.WriteBool(IsHUDObject());
    file.WriteBool(useLocalCoordinates);
}

bool ParticleSystemBase::Load(Core::File& file)
{
    if (!GameObject::Load(file))
        return false;
    Core::String textureName;
    std::int32_t count = 0;
    file >> textureName;
    file.ReadInt32(count);
    // The count is checked before any memory is taken for it. With 100 bytes left, 100 / 40 gives
    // 2, so a count of 3 fails; dividing also avoids a product that could overflow.
    if (file.HasFailed() || count < 0 || count > MaxStoredParticles ||
        static_cast<std::uint64_t>(count) > file.GetBytesRemaining() / RenderRecordBytes) {
        file.MarkFailed();
        return false;
    }
    // Records wait here so that a file ending early leaves the present node and its records in
    // place.
    std::vector<Engine::ParticleRecord> records(static_cast<std::size_t>(count));
    for (Engine::ParticleRecord& record : records)
        ReadRecord(file, record);
    float size = 0.0f;
    std::int32_t source = 0, destination = 0;
    std::uint8_t hud = 0, local = 0;
    file.ReadFloat(size);
    file.ReadInt32(source);
    file.ReadInt32(destination);
    file.ReadUInt8(hud);
    file.ReadUInt8(local);
    if (file.HasFailed())
        return false;

    AttachNode(new Engine::ParticleSystem(TextureFromName(textureName), count));
    // GameObject::Load ran before this node existed, so the visible state is applied again now
    // that the node is in the group.
    SetVisible(GetVisible());
    std::copy(records.begin(), records.end(), renderRecords);
    boundingSize = size;
    particleNode->SetBoundingSize(size);
    particleNode->blendSource = source;
    particleNode->blendDestination = destination;
    particleNode->SetHudObject(hud != 0);
    SetUseLocalCoordinates(local != 0);
    return true;
}

}  // namespace Zantra
