// Scene nodes and groups: world matrices through the tree, bounds merged upwards, the render traversal, parent links
// kept sound, clones, controllers, name search and the recursive flags.

#include "tests/engine/ViewportCounters.h"

#include "engine/Engine_Controller.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_TransformationGroup.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_Frustum.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Engine::Group;
using Engine::Node;
using Engine::TransformationGroup;
using Math::Matrix4x4;

// Builds small scene trees by hand, runs one operation at a time and checks what it leaves behind:
// Update fills world matrices and bounds and runs controllers, Traverse draws or queues, and the
// child list calls change parent links and reference counts. A group holds a counted reference for
// each entry in its list, while the child's link back to its parent holds none, so several tests
// destroy one side and inspect the other. A recording leaf and a counting controller take the
// place of real ones and write down the calls they get. World matrices and world boxes follow a
// change in the tree only after the next Update.
constexpr float Tolerance = 1e-5f;

// The expected values are in storage order, with the translation in elements 12 to 14, so each row
// of four in the tests' arrays is one column of the matrix.
void ExpectMatrixNear(const Matrix4x4& actual, const float (&expected)[16])
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], Tolerance) << "element " << i;
}

// Needs a default constructor, which is why the recording leaf has a maker of its own. The
// returned pointer is the sole holder, so a new node starts with a count of 1 in the tests that
// check it.
template <class T>
Core::Ptr<T> Make(const char* name = "")
{
    Core::Ptr<T> node(new T());
    node->SetName(Core::String(name));
    return node;
}

Core::Ptr<TransformationGroup> MakeTransform(const char* name, const Matrix4x4& local)
{
    Core::Ptr<TransformationGroup> group = Make<TransformationGroup>(name);
    group->SetTransformation(local);
    return group;
}

// Smallest and largest corner coordinates of a box.
struct Extent {
    Math::Vector3D low;
    Math::Vector3D high;
};

// Reduces the eight corners to a minimum and a maximum for each axis, so the tests don't depend on
// corner order, which a rotation would change.
Extent ExtentOf(const Math::BoundingBox& box)
{
    // Starts from a real corner and not from zero, because a box from 95 to 105 would otherwise be
    // reported as reaching down to 0.
    Extent extent{box.corners[0], box.corners[0]};
    for (const Math::Vector3D& corner : box.corners) {
        extent.low = {std::min(extent.low.x, corner.x), std::min(extent.low.y, corner.y),
                      std::min(extent.low.z, corner.z)};
        extent.high = {std::max(extent.high.x, corner.x), std::max(extent.high.y, corner.y),
                       std::max(extent.high.z, corner.z)};
    }
    return extent;
}

// Reads the world box, so the node must have been updated since its last change.
void ExpectExtent(const Node& node, const Math::Vector3D& low, const Math::Vector3D& high)
{
    const Extent extent = ExtentOf(node.GetBounds().GetWorldBox());
    EXPECT_NEAR(extent.low.x, low.x, Tolerance);
    EXPECT_NEAR(extent.low.y, low.y, Tolerance);
    EXPECT_NEAR(extent.low.z, low.z, Tolerance);
    EXPECT_NEAR(extent.high.x, high.x, Tolerance);
    EXPECT_NEAR(extent.high.y, high.y, Tolerance);
    EXPECT_NEAR(extent.high.z, high.z, Tolerance);
}

// A leaf that draws as the drawables do (Traverse and DrawSubtree draw it) and records what happens to it.
class RecordingLeaf : public Node {
public:
    explicit RecordingLeaf(std::vector<std::string>& log) : log(log) {}
    // The copy writes to the same log as its source, because the copied member is a reference.
    RecordingLeaf* Clone() const override { return new RecordingLeaf(*this); }
    // The frustum is ignored, so what gets logged depends on the groups' traversal alone and not
    // on culling.
    void Traverse(const Math::Frustum&) override { Draw(); }
    void DrawSubtree() override { Draw(); }
    void Draw() override { log.push_back("draw " + std::string(GetName().View())); }
    void OnAttach() override { log.push_back("attach " + std::string(GetName().View())); }
    void OnDetach() override { log.push_back("detach " + std::string(GetName().View())); }
    void Notify() override { log.push_back("notify " + std::string(GetName().View())); }

private:
    // The log must outlive the leaf. The tests declare it before the groups and nodes, so it is
    // destroyed after them.
    std::vector<std::string>& log;
};

// The name is set before the leaf joins a group, because the attach hook already writes it to the
// log.
Core::Ptr<RecordingLeaf> MakeLeaf(std::vector<std::string>& log, const char* name)
{
    Core::Ptr<RecordingLeaf> leaf(new RecordingLeaf(log));
    leaf->SetName(Core::String(name));
    return leaf;
}

// Records its calls and changes nothing on the target, so a test can tell how often it ran and
// which node it was given last.
class CountingController : public Engine::Controller {
public:
    CountingController* Clone() const override { return new CountingController(*this); }
    void OnTargetChanged(Node* target) override { targets.push_back(target); }
    void Update(float frameTime) override { frameTimes.push_back(frameTime); }

    // Plain pointers that keep no node alive. An entry may refer to a destroyed node, so entries
    // are for comparing, not for following.
    std::vector<Node*> targets;
    std::vector<float> frameTimes;
};

TEST(Node, WorldMatricesThroughThreeLevels)
{
    // root (plain group) -> a: translate (10, 0, 0) -> b: rotate 90 degrees about z -> c: scale 2, with a plain node
    // under b and a plain node under c.
    Core::Ptr<Group> root = Make<Group>("root");
    Core::Ptr<TransformationGroup> a = MakeTransform("a", Math::TranslationMatrix(10, 0, 0));
    Core::Ptr<TransformationGroup> b = MakeTransform("b", Math::RotationMatrixZ(90));
    Core::Ptr<TransformationGroup> c = MakeTransform("c", Math::ScaleMatrix(2, 2, 2));
    Core::Ptr<Node> underB = Make<Node>("underB");
    Core::Ptr<Node> underC = Make<Node>("underC");
    root->AddChild(a);
    a->AddChild(b);
    b->AddChild(underB);
    b->AddChild(c);
    c->AddChild(underC);
    root->worldMatrix = Math::TranslationMatrix(0, 0, -1);  // a group copies its parent's; without one, identity

    root->Update(0.016f);

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float translated[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    // A world matrix is the parent's times the local one. The quarter turn sends x to y and y to
    // -x, while the translation stays (10, 0, 0); multiplied the other way round it would have
    // become (0, 10, 0).
    const float rotated[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1};
    // The scale doubles the three axis columns and leaves the translation at 10, since it is
    // applied before the rotation and the move.
    const float scaled[16] = {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 10, 0, 0, 1};
    ExpectMatrixNear(root->worldMatrix, identity);
    ExpectMatrixNear(a->worldMatrix, translated);
    ExpectMatrixNear(b->worldMatrix, rotated);
    ExpectMatrixNear(underB->worldMatrix, rotated);
    ExpectMatrixNear(c->worldMatrix, scaled);
    ExpectMatrixNear(underC->worldMatrix, scaled);
    ExpectMatrixNear(c->GetWorldMatrix(), scaled);
    ExpectMatrixNear(underC->GetWorldMatrix(), scaled);

    // Scaled first to (2, 0, 0), then turned to (0, 2, 0), then moved to (10, 2, 0).
    const Math::Vector3D point = c->worldMatrix * Math::Vector3D(1, 0, 0);
    EXPECT_NEAR(point.x, 10, Tolerance);
    EXPECT_NEAR(point.y, 2, Tolerance);
}

TEST(Node, UpdateWithoutParentUsesIdentity)
{
    Core::Ptr<Node> node = Make<Node>();
    // A stale value, so the check below proves that Update writes the matrix even when there is no
    // parent to take it from.
    node->worldMatrix = Math::TranslationMatrix(3, 4, 5);
    node->Update(0.0f);
    EXPECT_EQ(node->worldMatrix, Math::IdentityMatrix());

    Core::Ptr<TransformationGroup> group = MakeTransform("", Math::TranslationMatrix(1, 2, 3));
    group->Update(0.0f);
    EXPECT_EQ(group->worldMatrix, Math::TranslationMatrix(1, 2, 3));
    EXPECT_EQ(group->GetWorldMatrix(), Math::TranslationMatrix(1, 2, 3));
}

TEST(Node, BoundsMergeUpTheTree)
{
    // Every box starts as the cube of half size 5. a sits at x = 100, b at y = 50 inside a.
    Core::Ptr<Group> root = Make<Group>();
    Core::Ptr<TransformationGroup> a = MakeTransform("a", Math::TranslationMatrix(100, 0, 0));
    Core::Ptr<TransformationGroup> b = MakeTransform("b", Math::TranslationMatrix(0, 50, 0));
    root->AddChild(a);
    a->AddChild(b);

    root->Update(0.0f);
    // The world position is (100, 50, 0), the sum of both translations, and the half size of 5
    // gives 95 to 105 and 45 to 55.
    ExpectExtent(*b, {95, 45, -5}, {105, 55, 5});
    // The box of a is its own cube, y from -5 to 5, merged with b's, y from 45 to 55. The root
    // then adds its own cube at the origin, which pulls x down to -5.
    ExpectExtent(*a, {95, -5, -5}, {105, 55, 5});
    ExpectExtent(*root, {-5, -5, -5}, {105, 55, 5});

    // Without contributesBounds, b stays out of a's box, and so out of the root's.
    b->SetContributesBounds(false);
    // The merge starts afresh on each update. If the earlier result were kept, a's box would still
    // reach y = 55 and the root's with it.
    root->Update(0.0f);
    ExpectExtent(*a, {95, -5, -5}, {105, 5, 5});
    ExpectExtent(*root, {-5, -5, -5}, {105, 5, 5});

    // A plain node merges its own (unmoved) box.
    Core::Ptr<Node> plain = Make<Node>();
    // The box is already in world coordinates. Were a's translation applied to it again, x would
    // run from 195 to 205. b is still left out, so only this node can bring a's box back to y =
    // 55.
    plain->GetBounds().SetLocalBox(b->GetBounds().GetWorldBox());
    a->AddChild(plain);
    root->Update(0.0f);
    ExpectExtent(*a, {95, -5, -5}, {105, 55, 5});
}

TEST(Node, TraversalIsDepthFirstParentBeforeChildren)
{
    std::vector<std::string> log;
    Core::Ptr<Group> root = Make<Group>();
    Core::Ptr<Group> left = Make<Group>();
    Core::Ptr<TransformationGroup> right = Make<TransformationGroup>();
    root->AddChild(MakeLeaf(log, "1"));
    root->AddChild(left);
    left->AddChild(MakeLeaf(log, "2"));
    left->AddChild(MakeLeaf(log, "3"));
    root->AddChild(right);
    right->AddChild(MakeLeaf(log, "4"));
    root->AddChild(MakeLeaf(log, "5"));
    // Adding the leaves has logged their attach calls; only the traversal is of interest below.
    log.clear();

    root->Traverse(Math::Frustum());
    EXPECT_EQ(log, (std::vector<std::string>{"draw 1", "draw 2", "draw 3", "draw 4", "draw 5"}));

    // Notify reaches every child of plain groups; a transformation group keeps it.
    log.clear();
    root->Notify();
    EXPECT_EQ(log, (std::vector<std::string>{"notify 1", "notify 2", "notify 3", "notify 5"}));
}

TEST(Node, TransformationGroupQueuesItsBoundsWhenShown)
{
    EngineTest::ViewportCounters counters;
    counters.Set(0, 1);
    // The queue is never passed to Traverse, yet the items arrive in it, so it has to exist before
    // the traversal starts.
    Engine::RenderQueue queue;
    Core::Ptr<Group> root = Make<Group>();
    Core::Ptr<TransformationGroup> outer = MakeTransform("", Math::TranslationMatrix(20, 0, 0));
    Core::Ptr<TransformationGroup> inner = Make<TransformationGroup>();
    root->AddChild(outer);
    outer->AddChild(inner);
    // Sets the world boxes from which the debug meshes are refreshed later.
    root->Update(0.0f);

    root->Traverse(Math::Frustum());
    EXPECT_TRUE(queue.GetOpaqueItems().empty());
    EXPECT_TRUE(queue.GetTransparentItems().empty());

    root->SetShowBounds(true, true);
    root->Traverse(Math::Frustum());
    const auto& items = queue.GetTransparentItems();
    // Three nodes now show their bounds but only two items appear: the plain root group queues
    // none for itself.
    ASSERT_EQ(items.size(), 2u);
    // Parent before child, so the outer group's box comes first.
    EXPECT_EQ(items[0].mesh, outer->GetBounds().GetDebugMesh());
    EXPECT_EQ(items[1].mesh, inner->GetBounds().GetDebugMesh());
    EXPECT_EQ(items[0].meshPart, 0);
    EXPECT_EQ(items[0].primitiveType, 4);
    ASSERT_TRUE(items[0].effect);
    // The two groups don't share an effect object.
    EXPECT_NE(items[0].effect, items[1].effect);
    // The debug mesh was refreshed to the world box before queueing.
    EXPECT_NEAR(outer->GetBounds().GetDebugMesh()->GetVertices()[0].x, 25, Tolerance);
}

TEST(Node, RemovingAChildClearsItsParentOnceNoEntryListsIt)
{
    Core::Ptr<Group> group = Make<Group>();
    Core::Ptr<Node> child = Make<Node>();
    Core::Ptr<Node> stranger = Make<Node>();
    group->AddChild(child);
    group->AddChild(child);
    ASSERT_EQ(group->GetChildCount(), 2u);
    // The local pointer and the two entries hold one reference each, since a repeated child is
    // counted for each time it is listed.
    EXPECT_EQ(child->GetReferenceCount(), 3);

    // Removing a node that was never added must leave the list alone.
    group->RemoveChild(stranger.Get());
    EXPECT_EQ(group->GetChildCount(), 2u);

    // Takes out one entry only. The other still lists the child, so the parent link has to stay
    // until that one goes too.
    group->RemoveChild(child.Get());
    EXPECT_EQ(group->GetChildCount(), 1u);
    EXPECT_EQ(child->GetParent(), group.Get());
    group->RemoveChild(child.Get());
    EXPECT_EQ(group->GetChildCount(), 0u);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetReferenceCount(), 1);
}

TEST(Node, RemoveAllChildrenDetachesInOrderAndClearsParents)
{
    std::vector<std::string> log;
    Core::Ptr<Group> group = Make<Group>();
    Core::Ptr<RecordingLeaf> first = MakeLeaf(log, "1");
    Core::Ptr<RecordingLeaf> second = MakeLeaf(log, "2");
    group->AddChild(first);
    group->AddChild(second);
    // A null child must be accepted without a crash; the log below shows no attach call for it.
    group->AddChild(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"attach 1", "attach 2"}));
    log.clear();

    group->RemoveAllChildren();
    // Detaching follows the order of the list and is not reversed.
    EXPECT_EQ(log, (std::vector<std::string>{"detach 1", "detach 2"}));
    EXPECT_EQ(group->GetChildCount(), 0u);
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(second->GetParent(), nullptr);
}

TEST(Node, DestroyedGroupLeavesNoDanglingParent)
{
    Core::Ptr<Node> child = Make<Node>();
    {
        // This pointer is the group's sole holder, so the group dies at the end of the block while
        // the child lives on.
        Core::Ptr<TransformationGroup> group = MakeTransform("", Math::TranslationMatrix(7, 0, 0));
        group->AddChild(child);
        group->Update(0.0f);
        EXPECT_EQ(child->worldMatrix, Math::TranslationMatrix(7, 0, 0));
    }
    // The child holds no reference to its group, so the dying group has to clear the link itself.
    EXPECT_EQ(child->GetParent(), nullptr);
    child->Update(0.0f);  // reads no freed parent
    EXPECT_EQ(child->worldMatrix, Math::IdentityMatrix());
}

TEST(Node, AddChildMovesTheNodeFromItsPreviousGroup)
{
    Core::Ptr<Group> first = Make<Group>();
    Core::Ptr<Group> second = Make<Group>();
    Core::Ptr<Node> child = Make<Node>();
    first->AddChild(child);
    // Listed twice on purpose: the move below must take both entries out, or the first group would
    // keep a child whose parent is another group.
    first->AddChild(child);
    second->AddChild(child);
    EXPECT_EQ(first->GetChildCount(), 0u);
    EXPECT_EQ(second->GetChildCount(), 1u);
    EXPECT_EQ(child->GetParent(), second.Get());
    // The local pointer and the second group's single entry; both references of the first group
    // have been released.
    EXPECT_EQ(child->GetReferenceCount(), 2);

    // The first group no longer lists the child, so its destruction must not clear a parent link
    // that now belongs to the second.
    first.Reset();
    EXPECT_EQ(child->GetParent(), second.Get());
}

// A node listed over and over moves to another group in one pass over the list (one erase per entry moved the rest of
// the list each time: hours for this many), and adding it again where it is listed searches nothing: a group whose
// subtree is large is listed as often as a leaf.
TEST(Node, ANodeListedOverAndOverIsAddedAndMovedInTimeLinearInTheList)
{
    constexpr std::size_t Entries = 200000;
    Core::Ptr<Group> first = Make<Group>();
    Core::Ptr<Group> second = Make<Group>();
    Core::Ptr<Group> wide = Make<Group>();
    // Gives wide 20000 children. Searching that subtree on each of the 200000 adds would mean four
    // billion visits, which is what makes a needless cycle search show up as time.
    for (std::size_t i = 0; i < Entries / 10; ++i)
        wide->AddChild(Make<Node>());
    Core::Ptr<Node> leaf = Make<Node>();
    for (std::size_t i = 0; i < Entries; ++i) {
        // The two children alternate in the list, so removing the leaf takes out every second
        // entry and the others must close up.
        first->AddChild(leaf);
        first->AddChild(wide);
    }
    ASSERT_EQ(first->GetChildCount(), 2 * Entries);
    EXPECT_EQ(leaf->GetReferenceCount(), static_cast<int32_t>(Entries) + 1);
    second->AddChild(leaf);
    ASSERT_EQ(first->GetChildCount(), Entries);
    // The remaining entries must all be wide, with no gap and no leaf left behind.
    for (std::size_t i = 0; i < Entries; ++i)
        ASSERT_EQ(first->GetChild(i), wide.Get()) << i;
    EXPECT_EQ(leaf->GetParent(), second.Get());
    EXPECT_EQ(leaf->GetReferenceCount(), 2);
    // first already lists wide, so the shortcut for children that are already listed must not let
    // this add through.
    wide->AddChild(first);  // still a cycle
    EXPECT_EQ(wide->GetChildCount(), Entries / 10);
}

TEST(Node, AddChildRefusesCycles)
{
    Core::Ptr<Group> top = Make<Group>();
    Core::Ptr<Group> middle = Make<Group>();
    Core::Ptr<Group> bottom = Make<Group>();
    top->AddChild(middle);
    middle->AddChild(bottom);

    // The three refused cases: a group under itself, under its grandchild and under its own child.
    top->AddChild(top);
    bottom->AddChild(top);
    bottom->AddChild(middle);
    EXPECT_EQ(top->GetChildCount(), 1u);
    EXPECT_EQ(bottom->GetChildCount(), 0u);
    EXPECT_EQ(top->GetParent(), nullptr);
    // A move normally takes the node out of its previous group. The cycle check has to come before
    // that step, or the refused add would have cut middle loose from top.
    EXPECT_EQ(middle->GetParent(), top.Get());
}

// A chain of groups far deeper than any scene: adding its head under its tail is still found to be a cycle, and the
// chain comes apart whole when released, with no call per group on the stack either way.
TEST(Node, AVeryDeepChainOfGroupsIsSearchedAndReleasedWithoutRecursion)
{
    constexpr int Groups = 50000;
    // Other objects may be alive already, so the end of the test compares with this count and not
    // with zero.
    const int32_t liveBefore = Core::Object::GetLiveCount();
    Core::Ptr<Group> head = Make<Group>();
    Core::Ptr<Group> tail = head;
    for (int i = 1; i < Groups; ++i) {
        Core::Ptr<Group> next = Make<Group>();
        // The local pointer goes at the end of each round, so from the next round on a middle
        // group is held only by the group above it.
        tail->AddChild(next);
        tail = next;
    }
    // head is 49999 levels above tail, so the search has to cover the whole chain to find the
    // cycle.
    tail->AddChild(head);
    EXPECT_EQ(tail->GetChildCount(), 0u);
    EXPECT_EQ(head->GetParent(), nullptr);

    Core::Ptr<Group> root = Make<Group>();
    root->AddChild(head);
    EXPECT_EQ(head->GetParent(), root.Get());
    // The root's entry is now the head's only holder, so releasing the root sets off the release
    // of the chain. The tail alone survives, through its own pointer.
    head.Reset();
    root.Reset();
    EXPECT_EQ(tail->GetParent(), nullptr) << "the tail's group is gone";
    tail.Reset();
    // The tail was the last group alive; a higher count would mean that part of the chain leaked.
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
}

TEST(Node, CloneCopiesTheSubtreeWithoutTheOldParent)
{
    Core::Ptr<Group> holder = Make<Group>();
    Core::Ptr<TransformationGroup> source = MakeTransform("source", Math::TranslationMatrix(1, 2, 3));
    // Set to values other than identity, so the checks below show that the clone does not take the
    // spare matrices over.
    source->SetSpareMatrix(0, Math::ScaleMatrix(2, 2, 2));
    source->SetSpareMatrix(1, Math::ScaleMatrix(3, 3, 3));
    source->SetVisible(false, false);
    source->SetHudObject(true);
    Core::Ptr<Node> leaf = Make<Node>("leaf");
    Core::Ptr<Core::Object> user(new Core::Object());
    leaf->SetUserObject(user.Get());
    source->AddChild(leaf);
    // The source gets a parent first. Otherwise a null parent in the clone would not prove that
    // the link was dropped.
    holder->AddChild(source);

    Core::Ptr<TransformationGroup> copy(source->Clone());
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetName(), "source");
    EXPECT_FALSE(copy->IsVisible());
    EXPECT_TRUE(copy->IsHudObject());
    EXPECT_EQ(copy->GetTransformation(), Math::TranslationMatrix(1, 2, 3));
    EXPECT_EQ(copy->GetSpareMatrix(0), Math::IdentityMatrix());
    EXPECT_EQ(copy->GetSpareMatrix(1), Math::IdentityMatrix());
    // The debug mesh is not shared, so refreshing one group's box leaves the other's drawing
    // alone.
    EXPECT_NE(copy->GetBounds().GetDebugMesh(), source->GetBounds().GetDebugMesh());

    ASSERT_EQ(copy->GetChildCount(), 1u);
    Node* copiedLeaf = copy->GetChild(0);
    EXPECT_NE(copiedLeaf, leaf.Get());
    EXPECT_EQ(copiedLeaf->GetName(), "leaf");
    // The copied leaf points to the copied group and not to the source, so either tree can be
    // destroyed without the other.
    EXPECT_EQ(copiedLeaf->GetParent(), copy.Get());
    ASSERT_NE(copiedLeaf->GetUserObject(), nullptr);
    // The user object is cloned along with the node; the two nodes don't share it.
    EXPECT_NE(copiedLeaf->GetUserObject(), user.Get());

    // A lone cloned leaf has no parent, so the group it came from can go.
    Core::Ptr<Node> lone(leaf->Clone());
    EXPECT_EQ(lone->GetParent(), nullptr);
}

TEST(Node, ControllersAndCallbackRunInTheUpdate)
{
    // Static so that the lambda, which captures nothing, can reach it. It outlives the test body,
    // so it is cleared first in case the test is repeated in one process.
    static std::vector<float> callbackTimes;
    callbackTimes.clear();
    Core::Ptr<Group> group = Make<Group>();
    Core::Ptr<CountingController> controller(new CountingController());
    group->AddController(controller.Get());
    group->SetUpdateCallback([](const Core::Ptr<Node>&, float frameTime) { callbackTimes.push_back(frameTime); });
    EXPECT_EQ(controller->GetTarget(), group.Get());

    group->Update(0.25f);
    EXPECT_EQ(callbackTimes, std::vector<float>{0.25f});
    EXPECT_EQ(controller->frameTimes, std::vector<float>{0.25f});

    Core::Ptr<Group> copy(group->Clone());
    ASSERT_EQ(copy->GetControllerCount(), 1u);
    // The cast is valid because the controller's Clone creates its own class. The cloned group has
    // a cloned controller that targets the clone, and the original controller stays with the
    // original group.
    auto* copied = static_cast<CountingController*>(copy->GetController(0));
    EXPECT_NE(copied, controller.Get());
    EXPECT_EQ(copied->GetTarget(), copy.Get());

    // The local pointer keeps the controller alive after its group, so the group must hand it a
    // null target on the way out. The hook has to hear of it as well, as the last recorded target
    // shows.
    group.Reset();
    EXPECT_EQ(controller->GetTarget(), nullptr);
    EXPECT_EQ(controller->targets.back(), nullptr);
}

TEST(Node, FindByName)
{
    Core::Ptr<Group> root = Make<Group>("root");
    Core::Ptr<Group> inner = Make<Group>("inner");
    Core::Ptr<Node> target = Make<Node>("target");
    Core::Ptr<Node> twin = Make<Node>("target");
    Core::Ptr<Node> unnamed = Make<Node>();
    root->AddChild(inner);
    inner->AddChild(target);
    inner->AddChild(unnamed);
    root->AddChild(twin);

    EXPECT_EQ(root->FindByName(Core::String("target")), target);  // depth first: inner's subtree before twin
    EXPECT_EQ(root->FindByName(Core::String("inner")), inner);
    EXPECT_EQ(root->FindByName(Core::String("root")), root);
    // The comparison is case sensitive.
    EXPECT_EQ(root->FindByName(Core::String("Target")), nullptr);
    EXPECT_EQ(root->FindByName(Core::String("missing")), nullptr);
    // An empty name is an ordinary name: it matches the first node without one, and does not mean
    // that nothing is searched for.
    EXPECT_EQ(root->FindByName(Core::String()), unnamed);
    // The search begins with the node it is called on, so a leaf can find itself.
    EXPECT_EQ(twin->FindByName(Core::String("target")), twin);

    Core::Ptr<Group> anonymous = Make<Group>();
    anonymous->AddChild(Make<Node>());
    EXPECT_EQ(anonymous->FindByName(Core::String()), anonymous);  // the group before its children
}

TEST(Node, VisibilityAndShowBoundsRecursion)
{
    Core::Ptr<Group> root = Make<Group>();
    Core::Ptr<TransformationGroup> inner = Make<TransformationGroup>();
    Core::Ptr<Node> leaf = Make<Node>();
    root->AddChild(inner);
    inner->AddChild(leaf);

    root->SetVisible(false, false);
    EXPECT_FALSE(root->IsVisible());
    // The flag is each node's own. A child of a hidden group still reports itself visible unless
    // the change was made recursively.
    EXPECT_TRUE(inner->IsVisible());
    EXPECT_TRUE(leaf->IsVisible());

    root->SetVisible(false, true);
    EXPECT_FALSE(inner->IsVisible());
    EXPECT_FALSE(leaf->IsVisible());
    // Recursion goes downwards only, so the hidden root is not shown again by its child.
    inner->SetVisible(true, true);
    EXPECT_FALSE(root->IsVisible());
    EXPECT_TRUE(inner->IsVisible());
    EXPECT_TRUE(leaf->IsVisible());

    root->SetShowBounds(true, false);
    EXPECT_TRUE(root->IsShowingBounds());
    EXPECT_FALSE(leaf->IsShowingBounds());
    root->SetShowBounds(true, true);
    EXPECT_TRUE(inner->IsShowingBounds());
    EXPECT_TRUE(leaf->IsShowingBounds());
}

TEST(Node, TypesAndDefaults)
{
    Core::Ptr<Node> node = Make<Node>();
    Core::Ptr<Group> group = Make<Group>();
    Core::Ptr<TransformationGroup> transform = Make<TransformationGroup>();
    // The names are C strings, so their text is compared and not their addresses.
    EXPECT_STREQ(node->GetTypeName(), "Engine::Node");
    EXPECT_STREQ(group->GetTypeName(), "Engine::Group");
    EXPECT_STREQ(transform->GetTypeName(), "Engine::TransformationGroup");
    EXPECT_EQ(node->GetNodeType(), 0);
    EXPECT_EQ(group->GetNodeType(), 3);
    EXPECT_EQ(transform->GetNodeType(), 4);
    EXPECT_TRUE(node->IsLeaf());
    // The group has no children here, so being a leaf depends on the type and not on an empty
    // child list.
    EXPECT_FALSE(transform->IsLeaf());
    EXPECT_TRUE(node->GetSpareFlag());
    EXPECT_TRUE(node->ContributesBounds());
    EXPECT_FALSE(node->IsShowingBounds());
    EXPECT_TRUE(node->IsVisible());
    EXPECT_FALSE(node->IsHudObject());
    EXPECT_EQ(node->worldMatrix, Math::IdentityMatrix());
}

}  // namespace
