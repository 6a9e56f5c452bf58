#include "engine/Engine_Group.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_IRenderer.h"

#include <unordered_set>
#include <vector>

namespace Engine {

namespace {
constexpr const char* SourceFile = "Engine_Group.cpp";
}

CORE_REGISTER_CLASS(Group, "Engine::Group");

Group::Group() = default;

Group::Group(const Group& other) : Node(other)
{
    for (const Core::Ptr<Node>& child : other.children) {
        Core::Ptr<Node> copy(child->Clone());
        copy->parent = this;
        children.push_back(copy);
    }
}

Group::~Group()
{
    for (const Core::Ptr<Node>& child : children) {
        if (child->parent == this)
            child->parent = nullptr;
    }
}

Group* Group::Clone() const
{
    return new (SourceFile, __LINE__) Group(*this);
}

void Group::Save(Core::File& file)
{
    Node::Save(file);
    file.WriteInt32(static_cast<int32_t>(children.size()));
    for (const Core::Ptr<Node>& child : children)
        file.WriteObject(child.Get());
}

bool Group::Load(Core::File& file)
{
    loading = true;
    pendingClaims.clear();
    const bool loaded = Node::Load(file) && LoadChildren(file);
    loading = false;
    // Nodes read meanwhile that named this group as parent keep the link only when it lists them. Each child is
    // marked once, so the claims cost the list's length, not its length for each claim.
    for (const Core::Ptr<Node>& child : children)
        child->listedMark = true;
    for (Node* claimant : pendingClaims) {
        if (claimant->parent == this && !claimant->listedMark)
            claimant->parent = nullptr;
    }
    for (const Core::Ptr<Node>& child : children)
        child->listedMark = false;
    pendingClaims.clear();
    return loaded;
}

bool Group::LoadChildren(Core::File& file)
{
    int32_t count = 0;
    if (!file.ReadInt32(count))
        return false;
    // Every reference takes at least one byte.
    if (count < 0 || static_cast<uint64_t>(count) > file.GetBytesRemaining()) {
        file.MarkFailed();
        return false;
    }
    // The stream refuses a child that would come to own this group, so the child's subtree is not searched.
    for (int32_t i = 0; i < count; ++i) {
        Node* child = nullptr;
        if (!Core::ReadOwnedRef(file, child))
            return false;
        if (child == nullptr || child == this) {
            file.MarkFailed();
            return false;
        }
        children.push_back(Core::Ptr<Node>(child));
    }
    return true;
}

const char* Group::GetTypeName() const
{
    return "Engine::Group";
}

std::size_t Group::GetSize() const
{
    return sizeof(Group);
}

int32_t Group::GetNodeType() const
{
    return TypeGroup;
}

bool Group::IsLeaf() const
{
    return false;
}

void Group::SetSceneGraph(SceneGraph* sceneGraph)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->SetSceneGraph(sceneGraph);
}

Core::Ptr<Node> Group::FindByName(const Core::String& searched)
{
    if (GetName() == searched)
        return Core::Ptr<Node>(this);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Core::Ptr<Node> found = children[i]->FindByName(searched);
        if (found)
            return found;
    }
    return nullptr;
}

void Group::Notify()
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->Notify();
}

void Group::Update(float frameTime)
{
    RunUpdateCallback(frameTime);
    UpdateControllers(frameTime);
    worldMatrix = GetParentWorldMatrix();
    GetBounds().Transform(worldMatrix);
    UpdateChildren(frameTime);
}

void Group::UpdateChildren(float frameTime)
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->Update(frameTime);
    MergeIntoParent();
}

void Group::Traverse(const Math::Frustum&)
{
    DrawSubtree();
}

void Group::Draw()
{}

void Group::DrawSubtree()
{
    Draw();
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->DrawSubtree();
}

void Group::SetVisibleRecursive(bool visibleFlag)
{
    Node::SetVisibleRecursive(visibleFlag);
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->SetVisibleRecursive(visibleFlag);
}

void Group::SetShowBoundsRecursive(bool show)
{
    Node::SetShowBoundsRecursive(show);
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->SetShowBoundsRecursive(show);
}

void Group::AddChild(const Core::Ptr<Node>& child)
{
    const Core::Ptr<Node> held = child;
    // A child this group lists already (its parent) closes no cycle by another entry, or its subtree would hold this
    // group already: its subtree is not searched again.
    if (!held || (held->parent != this && SubtreeContains(held.Get(), this)))
        return;
    Group* previous = held->parent;
    if (previous != nullptr && previous != this)
        previous->RemoveEveryEntry(held.Get());
    held->parent = this;
    children.push_back(held);
    held->OnAttach();
}

void Group::RemoveChild(Node* child)
{
    for (auto entry = children.begin(); entry != children.end(); ++entry) {
        if (entry->Get() != child)
            continue;
        const Core::Ptr<Node> held = *entry;
        children.erase(entry);
        if (held->parent == this && !HasChild(child))
            held->parent = nullptr;
        return;
    }
}

void Group::RemoveAllChildren()
{
    for (std::size_t i = 0; i < children.size(); ++i)
        children[i]->OnDetach();
    Core::RefPtrVector<Node> removed;
    removed.Swap(children);
    for (const Core::Ptr<Node>& child : removed) {
        if (child->parent == this)
            child->parent = nullptr;
    }
}

Node* Group::GetChild(std::size_t index) const
{
    return index < children.size() ? children[index].Get() : nullptr;
}

bool Group::HasChild(const Node* child) const
{
    for (const Core::Ptr<Node>& entry : children) {
        if (entry.Get() == child)
            return true;
    }
    return false;
}

void Group::DrawBounds(const Core::Ptr<Renderer::Effect>& effect)
{
    if (!IsShowingBounds())
        return;
    GetBounds().RefreshDebugMesh();
    RenderQueue* queue = RenderQueue::GetCurrent();
    if (queue == nullptr)
        return;
    RenderItem item;
    item.effect = effect;
    item.mesh = GetBounds().GetDebugMesh();
    item.meshPart = 0;
    item.primitiveType = Renderer::PrimitiveTriangles;
    queue->AddItem(item);
}

// One pass however many entries list the child: erasing them one by one would move the rest of the list for each.
void Group::RemoveEveryEntry(Node* child)
{
    const Core::Ptr<Node> held(child);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].Get() == child)
            continue;
        if (kept != i)
            children[kept] = std::move(children[i]);
        ++kept;
    }
    children.erase(children.begin() + static_cast<std::ptrdiff_t>(kept), children.end());
    if (child->parent == this)
        child->parent = nullptr;
}

// Depth first with a list of the groups still to search, each searched once however many entries list it: no call
// nests per level, and a group listed twice at every level costs no more than once.
bool Group::SubtreeContains(const Node* root, const Node* target)
{
    if (root == target)
        return true;
    const Group* top = dynamic_cast<const Group*>(root);
    if (top == nullptr || top->children.empty())
        return false;
    std::vector<const Group*> pending = {top};
    std::unordered_set<const Group*> searched = {top};
    while (!pending.empty()) {
        const Group* group = pending.back();
        pending.pop_back();
        for (const Core::Ptr<Node>& child : group->children) {
            if (child.Get() == target)
                return true;
            const Group* inner = dynamic_cast<const Group*>(child.Get());
            if (inner != nullptr && !inner->children.empty() && searched.insert(inner).second)
                pending.push_back(inner);
        }
    }
    return false;
}

}  // namespace Engine
