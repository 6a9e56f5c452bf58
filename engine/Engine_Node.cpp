/*
 * Gives scene nodes their default behaviour, which subclasses override where they hold children or
 * geometry. The update pass runs the callback, then the controllers, then takes over the parent's
 * stored matrix and adds the bounds to the parent's, so a parent must be updated before its
 * children. Clone goes through the copy constructor, and Load works with the group being loaded to
 * settle the parent link. Controllers are shared by reference but point back at one node, so
 * construction, copying and destruction all keep that target in step.
 */
#include "engine/Engine_Node.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "engine/Engine_Controller.h"
#include "engine/Engine_Group.h"

namespace Engine {

namespace {

constexpr const char* SourceFile = "Engine_Node.cpp";

}  // namespace

CORE_REGISTER_CLASS(Node, "Engine::Node");

Node::Node() = default;

Node::Node(const Node& other)
    : Core::Object(other), worldMatrix(other.worldMatrix), bounds(other.bounds), spareFlag(other.spareFlag),
      contributesBounds(other.contributesBounds), showBounds(other.showBounds), visible(other.visible),
      hudObject(other.hudObject), updateCallback(other.updateCallback), name(other.name)
{
    for (const Core::Ptr<Controller>& controller : other.controllers) {
        if (!controller)
            continue;
        Core::Ptr<Controller> copy(controller->Clone());
        // Null entries are dropped, so indexes can shift against the source. A Clone that returns
        // an object already in this list adds no second entry, yet its target is still set to the
        // copy.
        bool listed = false;
        for (const Core::Ptr<Controller>& present : controllers)
            listed = listed || present == copy;
        if (!listed)
            controllers.push_back(copy);
        copy->SetTarget(this);
    }
    if (other.userObject)
        userObject = other.userObject->Clone();
}

Node::~Node()
{
    // A controller held elsewhere can outlive this node, so it must lose its target before the
    // node's memory goes.
    for (const Core::Ptr<Controller>& controller : controllers) {
        if (controller)
            controller->SetTarget(nullptr);
    }
}

Node* Node::Clone() const
{
    return new (SourceFile, __LINE__) Node(*this);
}

void Node::Save(Core::File& file)
{
    // From the matrix to the name, the order is the one Load reads back, so a change here needs
    // the same change there.
    file << worldMatrix;
    file.WriteObject(parent);
    file.WriteBool(spareFlag);
    file.WriteBool(contributesBounds);
    file.WriteBool(showBounds);
    file.WriteBool(visible);
    file.WriteBool(hudObject);
    file << name;
    bounds.Save(file);
}

bool Node::Load(Core::File& file)
{
    // Taken before the parent reference is read, because that read may itself create the group;
    // MadeSince needs this mark to tell such a group from an older one.
    const std::size_t objectsBefore = file.GetObjectTableSize();
    file >> worldMatrix;
    Group* storedParent = nullptr;
    if (!Core::ReadObjectRef(file, storedParent))
        return false;
    file.ReadBool(spareFlag);
    file.ReadBool(contributesBounds);
    file.ReadBool(showBounds);
    file.ReadBool(visible);
    file.ReadBool(hudObject);
    file >> name;
    // One test covers the whole run of reads. On failure the fields may already be overwritten,
    // while the parent link is still the old one.
    if (file.HasFailed())
        return false;

    // A group still loading decides at its end whether it lists this node; a finished one must list it already,
    // which only one read inside this load can: its list is searched, and so is each group once in a stream, not
    // once for every node that names it.
    parent = nullptr;
    if (storedParent != nullptr) {
        if (storedParent->loading) {
            parent = storedParent;
            storedParent->pendingClaims.push_back(this);
        } else if (file.MadeSince(storedParent, objectsBefore) && storedParent->HasChild(this)) {
            parent = storedParent;
        }
    }
    return true;
}

const char* Node::GetTypeName() const
{
    return "Engine::Node";
}

std::size_t Node::GetSize() const
{
    return sizeof(Node);
}

int32_t Node::GetNodeType() const
{
    return TypeDrawable;
}

bool Node::IsLeaf() const
{
    return true;
}

void Node::SetSceneGraph(SceneGraph*)
{}

Math::Matrix4x4 Node::GetWorldMatrix() const
{
    return worldMatrix;
}

Core::Ptr<Node> Node::FindByName(const Core::String& searched)
{
    return name == searched ? Core::Ptr<Node>(this) : Core::Ptr<Node>();
}

void Node::Notify()
{}

// The matrix is replaced outright, so whatever a callback or controller wrote to it is lost in
// this base version. The parent is looked up after both have run, so a change of parent made there
// already counts in this frame.
void Node::Update(float frameTime)
{
    RunUpdateCallback(frameTime);
    UpdateControllers(frameTime);
    worldMatrix = GetParentWorldMatrix();
    MergeIntoParent();
}

void Node::Traverse(const Math::Frustum&)
{}

void Node::Draw()
{
    if (showBounds)
        bounds.RefreshDebugMesh();
}

void Node::DrawSubtree()
{}

void Node::OnAttach()
{}

void Node::OnDetach()
{}

void Node::SetVisibleRecursive(bool visibleFlag)
{
    visible = visibleFlag;
}

void Node::SetShowBoundsRecursive(bool show)
{
    showBounds = show;
}

void Node::UpdateControllers(float frameTime)
{
    // The size is read again on each turn, so a controller that adds another does not upset the
    // loop, and the new one runs in the same pass.
    for (std::size_t i = 0; i < controllers.size(); ++i)
        controllers[i]->Update(frameTime);
}

void Node::SetVisible(bool visibleFlag, bool recursive)
{
    // The recursive form goes through the virtual method so that a class with children can pass
    // the flag down.
    if (recursive)
        SetVisibleRecursive(visibleFlag);
    else
        visible = visibleFlag;
}

void Node::SetShowBounds(bool show, bool recursive)
{
    if (recursive)
        SetShowBoundsRecursive(show);
    else
        showBounds = show;
}

const Math::Matrix4x4& Node::GetParentWorldMatrix() const
{
    // Static because a reference to it is returned; a local matrix would be gone by the time the
    // caller reads it.
    static const Math::Matrix4x4 identity;
    return parent != nullptr ? parent->worldMatrix : identity;
}

void Node::AddController(Controller* controller)
{
    if (controller == nullptr)
        return;
    // No search for duplicates: a controller added twice is updated twice in each pass.
    controllers.push_back(Core::Ptr<Controller>(controller));
    controller->SetTarget(this);
}

Controller* Node::GetController(std::size_t index) const
{
    return index < controllers.size() ? controllers[index].Get() : nullptr;
}

void Node::RunUpdateCallback(float frameTime)
{
    // The temporary strong reference keeps the node alive while the callback runs, even if the
    // callback removes it from its group.
    if (updateCallback != nullptr)
        updateCallback(Core::Ptr<Node>(this), frameTime);
}

void Node::MergeIntoParent()
{
    if (contributesBounds && parent != nullptr)
        parent->bounds.Merge(bounds);
}

}  // namespace Engine
