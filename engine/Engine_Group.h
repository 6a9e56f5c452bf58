#pragma once

// A node with an ordered list of children that it owns (one reference per entry). The update pass and the render
// traversal visit the group first, then its children in list order.

#include "engine/Engine_Node.h"

#include <vector>

namespace Renderer {
class Effect;
}

namespace Engine {

class Group : public Node {
public:
    Group();
    // The node copy, then a clone of every child, parented to the new group, in order.
    Group(const Group& other);
    // Clears the parent link of every child that still points here.
    ~Group() override;

    Group* Clone() const override;
    // The node's data, int32 child count, one object reference per child.
    void Save(Core::File& file) override;
    // Appends the stored children behind the present ones. False when the count exceeds what the stream can hold,
    // a child is null or not a node, or the stream refuses it (listing it would make a cycle, or an ownership chain
    // longer than the stream allows).
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    int32_t GetNodeType() const override;
    bool IsLeaf() const override;
    void SetSceneGraph(SceneGraph* sceneGraph) override;
    Core::Ptr<Node> FindByName(const Core::String& searched) override;
    void Notify() override;
    void Update(float frameTime) override;
    void Traverse(const Math::Frustum& frustum) override;
    void Draw() override;
    void DrawSubtree() override;
    void SetVisibleRecursive(bool visibleFlag) override;
    void SetShowBoundsRecursive(bool show) override;

    // Detaches the child from its previous group, parents it here, appends it and calls its OnAttach. Null is
    // ignored, and so is a node whose subtree holds this group (it would make a cycle).
    void AddChild(const Core::Ptr<Node>& child);
    // Removes the first entry that is child; the child's parent link is cleared once no entry lists it.
    void RemoveChild(Node* child);
    // OnDetach on every child in order, then the list is emptied.
    void RemoveAllChildren();

    [[nodiscard]] std::size_t GetChildCount() const { return children.size(); }
    [[nodiscard]] Node* GetChild(std::size_t index) const;
    [[nodiscard]] bool HasChild(const Node* child) const;

protected:
    // The shared part of the update of groups: children in order, then the merge into the parent.
    void UpdateChildren(float frameTime);
    // The Draw of groups that show their bounds: while shown, refreshes the bounds' debug mesh and queues it
    // with effect on the current render queue.
    void DrawBounds(const Core::Ptr<Renderer::Effect>& effect);

private:
    friend class Node;

    void RemoveEveryEntry(Node* child);
    bool LoadChildren(Core::File& file);
    // True when target is root or lies anywhere below it.
    [[nodiscard]] static bool SubtreeContains(const Node* root, const Node* target);

    Core::RefPtrVector<Node> children;
    // While Load runs: nodes read inside it that named this group as parent. Those it does not end up listing
    // lose the link.
    std::vector<Node*> pendingClaims;
    bool loading = false;
};

}  // namespace Engine
