#pragma once

// The base of everything that hangs in the scene tree. A node has a world matrix (rewritten by the update pass from
// its parent's), a raw link to the group that holds it, a bounding volume, five flags, a name, an optional user object
// and an ordered list of controllers.
//
// The parent link never keeps the parent alive. It stays sound because a node's parent always lists the node: a group
// clears the link when it removes the node or is destroyed, AddChild detaches the node from its previous group, and a
// clone or a node loaded with a parent that does not list it starts without one.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_RefPtrVector.h"
#include "core/Core_String.h"
#include "engine/Engine_BoundingVolume.h"
#include "math/Math_Matrix4x4.h"

#include <cstddef>
#include <cstdint>

namespace Math {
class Frustum;
}

namespace Engine {

class Controller;
class Group;
class SceneGraph;

class Node : public Core::Object {
public:
    // GetNodeType values.
    static constexpr int32_t TypeDrawable = 0;
    static constexpr int32_t TypeCamera = 1;
    static constexpr int32_t TypeGroup = 3;
    static constexpr int32_t TypeTransformationGroup = 4;
    static constexpr int32_t TypeSceneGraph = 5;

    // Called first in the update of nodes and groups with a strong reference to the node and the frame time.
    using UpdateCallback = void (*)(const Core::Ptr<Node>& node, float frameTime);

    Node();
    // Copies the world matrix, bounds, name, flags and callback; clones the controllers (retargeted to the copy) and
    // the user object. The copy has no parent: no group lists it yet.
    Node(const Node& other);
    Node& operator=(const Node&) = delete;
    // Detaches every controller (SetTarget null) before releasing it.
    ~Node() override;

    Node* Clone() const override;
    // World matrix (64 bytes), parent reference, the five flag bytes, name.
    void Save(Core::File& file) override;
    // Reads what Save wrote; false when the parent reference is not a group or the stream fails.
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    [[nodiscard]] virtual int32_t GetNodeType() const;
    [[nodiscard]] virtual bool IsLeaf() const;
    virtual void SetSceneGraph(SceneGraph* sceneGraph);
    [[nodiscard]] virtual Math::Matrix4x4 GetWorldMatrix() const;
    // This node when its name equals the argument exactly, else null (groups search their subtree depth first).
    [[nodiscard]] virtual Core::Ptr<Node> FindByName(const Core::String& searched);
    virtual void Notify();
    // The update pass: callback, controllers, world matrix from the parent (identity without one), bounds merged into
    // the parent's when contributesBounds is set.
    virtual void Update(float frameTime);
    // The render traversal; the frustum is handed down for drawables to cull against.
    virtual void Traverse(const Math::Frustum& frustum);
    virtual void Draw();
    virtual void DrawSubtree();
    virtual void OnAttach();
    virtual void OnDetach();
    virtual void SetVisibleRecursive(bool visibleFlag);
    virtual void SetShowBoundsRecursive(bool show);
    virtual void UpdateControllers(float frameTime);

    [[nodiscard]] Core::String GetName() const { return name; }
    void SetName(const Core::String& newName) { name = newName; }

    void SetVisible(bool visibleFlag, bool recursive);
    [[nodiscard]] bool IsVisible() const { return visible; }
    void SetShowBounds(bool show, bool recursive);
    [[nodiscard]] bool IsShowingBounds() const { return showBounds; }
    void SetContributesBounds(bool contributes) { contributesBounds = contributes; }
    [[nodiscard]] bool ContributesBounds() const { return contributesBounds; }
    void SetHudObject(bool hud) { hudObject = hud; }
    [[nodiscard]] bool IsHudObject() const { return hudObject; }
    void SetSpareFlag(bool flag) { spareFlag = flag; }
    [[nodiscard]] bool GetSpareFlag() const { return spareFlag; }

    // The group that lists this node, or null.
    [[nodiscard]] Group* GetParent() const { return parent; }
    // The parent's stored world matrix; the identity when there is no parent.
    [[nodiscard]] const Math::Matrix4x4& GetParentWorldMatrix() const;

    [[nodiscard]] BoundingVolume& GetBounds() { return bounds; }
    [[nodiscard]] const BoundingVolume& GetBounds() const { return bounds; }

    void SetUpdateCallback(UpdateCallback callback) { updateCallback = callback; }
    void SetUserObject(Core::Object* object) { userObject = object; }
    [[nodiscard]] Core::Object* GetUserObject() const { return userObject.Get(); }

    // Appends the controller (null ignored) and makes this node its target.
    void AddController(Controller* controller);
    [[nodiscard]] std::size_t GetControllerCount() const { return controllers.size(); }
    [[nodiscard]] Controller* GetController(std::size_t index) const;

    // Rewritten by the update pass; drawables and transformation groups read their parent's directly.
    Math::Matrix4x4 worldMatrix;

protected:
    // Calls the update callback when one is installed.
    void RunUpdateCallback(float frameTime);
    // Merges the bounds into the parent's when contributesBounds is set and there is a parent.
    void MergeIntoParent();

private:
    friend class Group;

    Group* parent = nullptr;
    BoundingVolume bounds;
    bool spareFlag = true;
    bool contributesBounds = true;
    bool showBounds = false;
    bool visible = true;
    bool hudObject = false;
    bool listedMark = false;  // set only while a group that finishes its load marks the nodes it lists
    Core::Ptr<Core::Object> userObject;
    UpdateCallback updateCallback = nullptr;
    Core::String name;
    Core::RefPtrVector<Controller> controllers;
};

}  // namespace Engine
