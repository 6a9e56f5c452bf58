/*
 * Places a subtree by a matrix of its own. Update runs the callback and the controllers before it
 * composes the world matrix, so a change either makes to the local matrix counts in the same
 * frame; the bounds and then the children follow once that matrix is stored.
 */
#include "engine/Engine_TransformationGroup.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_PredefinedEffects.h"

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_TransformationGroup.cpp";

}  // namespace

CORE_REGISTER_CLASS(TransformationGroup, "Engine::TransformationGroup");

TransformationGroup::TransformationGroup() : boundsEffect(Renderer::CreateBoundsEffect())
{}

// The copy calls CreateBoundsEffect again instead of taking over the other's pointer.
TransformationGroup::TransformationGroup(const TransformationGroup& other)
    : Group(other), localTransformation(other.localTransformation), boundsEffect(Renderer::CreateBoundsEffect())
{}

TransformationGroup::~TransformationGroup() = default;

TransformationGroup* TransformationGroup::Clone() const
{
    return new (SourceFile, __LINE__) TransformationGroup(*this);
}

void TransformationGroup::Save(Core::File& file)
{
    Group::Save(file);
    file << localTransformation << spareA << spareB;
}

bool TransformationGroup::Load(Core::File& file)
{
    if (!Group::Load(file))
        return false;
    file >> localTransformation >> spareA >> spareB;
    return !file.HasFailed();
}

const char* TransformationGroup::GetTypeName() const
{
    return "Engine::TransformationGroup";
}

std::size_t TransformationGroup::GetSize() const
{
    return sizeof(TransformationGroup);
}

int32_t TransformationGroup::GetNodeType() const
{
    return TypeTransformationGroup;
}

Math::Matrix4x4 TransformationGroup::GetWorldMatrix() const
{
    // The local matrix acts first, then the parent's: a local shift of 2 under a parent scaled by
    // 3 lands at 6. Computed on each call, so a new local transformation shows here before the
    // next Update stores it in worldMatrix.
    return GetParentWorldMatrix() * localTransformation;
}

void TransformationGroup::Notify()
{}

void TransformationGroup::Update(float frameTime)
{
    RunUpdateCallback(frameTime);
    UpdateControllers(frameTime);
    worldMatrix = GetParentWorldMatrix() * localTransformation;
    GetBounds().Transform(worldMatrix);
    UpdateChildren(frameTime);
}

void TransformationGroup::Draw()
{
    DrawBounds(boundsEffect);
}

}  // namespace Engine
