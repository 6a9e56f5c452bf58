// Nodes and groups on the object stream: the exact bytes, round trips of a small tree (shared entries stay shared,
// parents come back) and streams that must fail cleanly.

#include "core/Core_ClassRegistration.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_String.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Node.h"
#include "engine/Engine_TransformationGroup.h"
#include "math/Math_Matrix4x4.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Engine::Group;
using Engine::Node;
using Engine::TransformationGroup;
using Bytes = std::vector<std::uint8_t>;

// A registered class that is not a node.
class Blob : public Core::Object {
public:
    const char* GetTypeName() const override { return "NodeStreamTest::Blob"; }
};

// The name equals what GetTypeName returns. Because the class is registered, the "child of another
// class" stream below can fail on the child's type and not on an unknown class name.
CORE_REGISTER_CLASS(Blob, "NodeStreamTest::Blob");

Bytes BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

Bytes Save(Core::Object* object)
{
    Core::MemoryFile file;
    file.WriteObject(object);
    return BytesOf(file);
}

// Writes stream records by hand.
class StreamBuilder {
public:
    // Starts an object record: the byte 1, the class name as text, then the id. The first use of
    // an id must be followed by the object's own fields; a later use of the same id stands alone
    // and refers to the object already begun. One call therefore serves both new objects and back
    // references.
    StreamBuilder& Reference(const char* className, int32_t id)
    {
        file.WriteUInt8(1);
        file.WriteText(className, std::strlen(className));
        file.WriteInt32(id);
        return *this;
    }
    StreamBuilder& Null()
    {
        file.WriteUInt8(0);
        return *this;
    }
    StreamBuilder& Matrix(const Math::Matrix4x4& matrix = Math::Matrix4x4())
    {
        file << matrix;
        return *this;
    }
    // The five flags (defaults) and the name, after the parent reference.
    StreamBuilder& FlagsAndName(const char* name)
    {
        // NodeBytesAreExact shows two of the positions: clearing the spare flag turns the first
        // value from 1 to 0, and setting the HUD flag turns the last from 0 to 1.
        for (std::uint8_t flag : {1, 1, 0, 1, 0})
            file.WriteUInt8(flag);
        file.WriteText(name, std::strlen(name));
        return *this;
    }
    StreamBuilder& Int(int32_t value)
    {
        file.WriteInt32(value);
        return *this;
    }
    Bytes Get() const { return BytesOf(file); }

private:
    Core::MemoryFile file;
};

// The two values are kept apart because a null object alone does not mean an error: an empty
// stream may give null with failed still false.
struct LoadResult {
    Core::Ptr<Core::Object> object;
    bool failed;
};

LoadResult Load(const Bytes& bytes)
{
    Core::MemoryFile file(bytes.data(), bytes.size());
    // Reading has to come before HasFailed, which can only tell about reads already made. The file
    // ends with this function, so callers see the graph without the references the stream held:
    // only what the returned object keeps alive remains.
    Core::Ptr<Core::Object> object(file.ReadObject());
    return {object, file.HasFailed()};
}

TEST(NodeStream, NodeBytesAreExact)
{
    Core::Ptr<Node> node(new Node());
    node->SetName(Core::String("ab"));
    node->worldMatrix = Math::TranslationMatrix(1, 2, 3);
    node->SetHudObject(true);
    node->SetSpareFlag(false);

    Bytes expected = StreamBuilder().Reference("Engine::Node", 1).Matrix(Math::TranslationMatrix(1, 2, 3)).Null().Get();
    for (std::uint8_t flag : {0, 1, 0, 1, 1})
        expected.push_back(flag);
    // A name is a four-byte length, low byte first, then the characters with no terminator. The
    // casts to int give the braced list a single element type, without which the loop would not
    // compile.
    for (std::uint8_t byte : {2, 0, 0, 0, int('a'), int('b')})
        expected.push_back(byte);
    EXPECT_EQ(Save(node.Get()), expected);
}

TEST(NodeStream, GroupBytesAreExact)
{
    Core::Ptr<TransformationGroup> group(new TransformationGroup());
    group->SetName(Core::String("g"));
    group->SetTransformation(Math::TranslationMatrix(4, 5, 6));
    group->SetSpareMatrix(1, Math::ScaleMatrix(2, 2, 2));
    Core::Ptr<Node> child(new Node());
    group->AddChild(child);
    group->AddChild(child);

    // The group's world matrix is still the default, because Update has not run; its own
    // transformation comes after the children. The child names its parent by a bare reference to
    // id 1, whose record is still open, and the second entry is a bare reference to id 2. The last
    // three matrices are the transformation, spare matrix 0 at its default and spare matrix 1.
    const Bytes expected = StreamBuilder()
                               .Reference("Engine::TransformationGroup", 1)
                               .Matrix()
                               .Null()
                               .FlagsAndName("g")
                               .Int(2)
                               .Reference("Engine::Node", 2)
                               .Matrix()
                               .Reference("Engine::TransformationGroup", 1)
                               .FlagsAndName("")
                               .Reference("Engine::Node", 2)
                               .Matrix(Math::TranslationMatrix(4, 5, 6))
                               .Matrix()
                               .Matrix(Math::ScaleMatrix(2, 2, 2))
                               .Get();
    EXPECT_EQ(Save(group.Get()), expected);
}

// root (transformation group) -> [inner group -> [leaf], leaf twice, shared]
Core::Ptr<TransformationGroup> MakeTree(Core::Ptr<Node>& shared)
{
    // The root ends up with three entries, inner and then shared twice, while leaf is listed by
    // inner alone.
    Core::Ptr<TransformationGroup> root(new TransformationGroup());
    root->SetName(Core::String("root"));
    root->SetTransformation(Math::RotationMatrixZ(30));
    root->SetSpareMatrix(0, Math::TranslationMatrix(9, 9, 9));
    Core::Ptr<Group> inner(new Group());
    inner->SetName(Core::String("inner"));
    inner->SetContributesBounds(false);
    Core::Ptr<Node> leaf(new Node());
    leaf->SetName(Core::String("leaf"));
    leaf->SetVisible(false, false);
    leaf->SetShowBounds(true, false);
    inner->AddChild(leaf);
    shared = new Node();
    shared->SetName(Core::String("shared"));
    root->AddChild(inner);
    root->AddChild(shared);
    root->AddChild(shared);
    // Carries the root's rotation down into the world matrices, which are stored too, so the leaf
    // must come back with RotationMatrixZ(30).
    root->Update(0.0f);
    return root;
}

TEST(NodeStream, TreeRoundTripsExactly)
{
    Core::Ptr<Node> shared;
    Core::Ptr<TransformationGroup> root = MakeTree(shared);
    const Bytes saved = Save(root.Get());

    LoadResult loaded = Load(saved);
    ASSERT_FALSE(loaded.failed);
    auto* copy = dynamic_cast<TransformationGroup*>(loaded.object.Get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Save(copy), saved);

    EXPECT_EQ(copy->GetName(), "root");
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetTransformation(), Math::RotationMatrixZ(30));
    EXPECT_EQ(copy->GetSpareMatrix(0), Math::TranslationMatrix(9, 9, 9));
    ASSERT_EQ(copy->GetChildCount(), 3u);
    auto* inner = dynamic_cast<Group*>(copy->GetChild(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->ContributesBounds());
    EXPECT_EQ(inner->GetParent(), copy);
    ASSERT_EQ(inner->GetChildCount(), 1u);
    Node* leaf = inner->GetChild(0);
    EXPECT_EQ(leaf->GetName(), "leaf");
    EXPECT_FALSE(leaf->IsVisible());
    EXPECT_TRUE(leaf->IsShowingBounds());
    EXPECT_EQ(leaf->GetParent(), inner);
    // No Update is called on the copy, so this is the world matrix as the load left it.
    EXPECT_EQ(leaf->worldMatrix, Math::RotationMatrixZ(30));
    EXPECT_EQ(copy->GetChild(1), copy->GetChild(2));
    EXPECT_EQ(copy->GetChild(1)->GetParent(), copy);

    // The loaded tree outlives the stream and comes apart cleanly.
    Core::Ptr<Node> keptLeaf(leaf);
    // Frees the root and inner, so copy and inner must not be used afterwards; the leaf survives
    // through keptLeaf. Parent links do not own, so the leaf's link has to be cleared when inner
    // goes.
    loaded.object.Reset();
    EXPECT_EQ(keptLeaf->GetParent(), nullptr);
}

TEST(NodeStream, ChildSavedAloneBringsItsParent)
{
    Core::Ptr<Node> shared;
    Core::Ptr<TransformationGroup> root = MakeTree(shared);
    // The parent reference sits inside the node's record, so saving shared writes the root with
    // all its entries in the middle of it. The two entries that name shared become bare references
    // to id 1.
    const Bytes saved = Save(shared.Get());

    Core::Ptr<Node> node;
    {
        // Read here and not through Load, because the file has to stay open while the parent is
        // looked at.
        Core::MemoryFile file(saved.data(), saved.size());
        node = dynamic_cast<Node*>(file.ReadObject());
        ASSERT_FALSE(file.HasFailed());
        ASSERT_TRUE(node);
        Group* parent = node->GetParent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->GetName(), "root");
        EXPECT_EQ(parent->GetChildCount(), 3u);
        EXPECT_EQ(parent->GetChild(1), node.Get());
    }
    // Nothing but the stream held the parent: its end leaves the node without one, not with a dangling link.
    EXPECT_EQ(node->GetParent(), nullptr);
    node->Update(0.0f);
}

TEST(NodeStream, LoadAppendsBehindExistingChildren)
{
    // Group::Load is called on a group that already exists, so these bytes begin with its fields,
    // without the marker, class name and id that ReadObject expects. The group takes no id, which
    // leaves number 1 for the child.
    const Bytes data = StreamBuilder()
                           .Matrix()
                           .Null()
                           .FlagsAndName("loaded")
                           .Int(1)
                           .Reference("Engine::Node", 1)
                           .Matrix()
                           .Null()
                           .FlagsAndName("new")
                           .Get();
    Core::Ptr<Group> group(new Group());
    Core::Ptr<Node> existing(new Node());
    group->AddChild(existing);

    Core::MemoryFile file(data.data(), data.size());
    ASSERT_TRUE(group->Load(file));
    EXPECT_EQ(group->GetName(), "loaded");
    ASSERT_EQ(group->GetChildCount(), 2u);
    EXPECT_EQ(group->GetChild(0), existing.Get());
    EXPECT_EQ(group->GetChild(1)->GetName(), "new");
    EXPECT_EQ(existing->GetParent(), group.Get());
}

TEST(NodeStream, BadStreamsFailCleanly)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // In the parent case, node 2 stands where node 1 names its parent, so the first FlagsAndName
    // ends node 2 and the second ends node 1. In the last two cases a group is listed below
    // itself, directly or through group 2, while its record is still open. Owning links in a ring
    // would keep the groups alive for good, so such a list has to be refused.
    const Case cases[] = {
        {"huge count",
         StreamBuilder().Reference("Engine::Group", 1).Matrix().Null().FlagsAndName("").Int(0x7fffffff).Get()},
        {"negative count",
         StreamBuilder().Reference("Engine::Group", 1).Matrix().Null().FlagsAndName("").Int(-1).Get()},
        {"child of another class", StreamBuilder()
                                       .Reference("Engine::Group", 1)
                                       .Matrix()
                                       .Null()
                                       .FlagsAndName("")
                                       .Int(1)
                                       .Reference("NodeStreamTest::Blob", 2)
                                       .Get()},
        {"null child",
         StreamBuilder().Reference("Engine::Group", 1).Matrix().Null().FlagsAndName("").Int(1).Null().Get()},
        {"parent that is not a group", StreamBuilder()
                                           .Reference("Engine::Node", 1)
                                           .Matrix()
                                           .Reference("Engine::Node", 2)
                                           .Matrix()
                                           .Null()
                                           .FlagsAndName("")
                                           .FlagsAndName("")
                                           .Get()},
        {"group listing itself", StreamBuilder()
                                     .Reference("Engine::Group", 1)
                                     .Matrix()
                                     .Null()
                                     .FlagsAndName("")
                                     .Int(1)
                                     .Reference("Engine::Group", 1)
                                     .Get()},
        {"two groups listing each other", StreamBuilder()
                                              .Reference("Engine::Group", 1)
                                              .Matrix()
                                              .Null()
                                              .FlagsAndName("")
                                              .Int(1)
                                              .Reference("Engine::Group", 2)
                                              .Matrix()
                                              .Null()
                                              .FlagsAndName("")
                                              .Int(1)
                                              .Reference("Engine::Group", 1)
                                              .Get()},
    };
    for (const Case& bad : cases) {
        const LoadResult loaded = Load(bad.bytes);
        EXPECT_TRUE(loaded.failed) << bad.what;
        EXPECT_EQ(loaded.object, nullptr) << bad.what;
    }
}

// A chain of groups as deep as the stream nests loads; groups joined into a longer chain through back references to
// nests read before, each nest within the nesting bound, are refused, and nothing read is left alive.
TEST(NodeStream, ChainsOfGroupsAreBoundedLikeNesting)
{
    const int32_t liveBefore = Core::Object::GetLiveCount();
    {
        Core::Ptr<Group> head(new Group());
        Group* tail = head.Get();
        // Starting at 1 counts the head, so the chain has exactly MaxObjectDepth groups. A raw
        // tail is enough because each new group is owned by the one before it.
        for (int i = 1; i < Core::File::MaxObjectDepth; ++i) {
            Core::Ptr<Group> next(new Group());
            tail->AddChild(next);
            tail = next.Get();
        }
        const LoadResult loaded = Load(Save(head.Get()));
        EXPECT_FALSE(loaded.failed);
        EXPECT_NE(loaded.object, nullptr);
    }
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);

    // One group listing nests of groups; the innermost group of each nest lists the head of the nest before.
    auto joinedNests = [](int nests, int depth) {
        // With nests 2 and depth 2, group 1 lists 2 and 4, 2 lists 3, 4 lists 5, and 5 lists 2
        // again. Reading goes three deep (1, 4, 5), yet the finished chain 1, 4, 5, 2, 3 has five
        // groups. In general reading goes depth + 1 deep and the chain has nests × depth + 1
        // groups.
        StreamBuilder stream;
        int32_t id = 1;
        stream.Reference("Engine::Group", id).Matrix().Null().FlagsAndName("").Int(nests);
        int32_t previousHead = 0;
        for (int nest = 0; nest < nests; ++nest) {
            const int32_t head = id + 1;
            for (int level = 1; level <= depth; ++level) {
                stream.Reference("Engine::Group", ++id).Matrix().Null().FlagsAndName("");
                // The count has to match what follows: the next level for an outer group, the back
                // reference written below for the innermost one, or nothing in the first nest.
                stream.Int(level < depth || previousHead != 0 ? 1 : 0);
            }
            if (previousHead != 0)
                stream.Reference("Engine::Group", previousHead);
            previousHead = head;
        }
        return stream.Get();
    };
    // If the bound were 100, Half would be 50: depth 49 gives a chain of 2 × 49 + 1 = 99 groups,
    // which loads, and depth 50 gives 101, which is refused. Depth 1 shows that joining nests is
    // no error in itself.
    constexpr int Half = Core::File::MaxOwnedDepth / 2;
    for (const int depth : {Half - 1, 1}) {
        const LoadResult loaded = Load(joinedNests(2, depth));
        EXPECT_FALSE(loaded.failed) << depth;
        EXPECT_NE(loaded.object, nullptr) << depth;
    }
    for (const int nests : {2, 16}) {
        const LoadResult loaded = Load(joinedNests(nests, Half));
        EXPECT_TRUE(loaded.failed) << nests;
        EXPECT_EQ(loaded.object, nullptr) << nests;
    }
    // The refused streams had already created groups, so this also checks that an aborted load
    // releases them.
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
}

TEST(NodeStream, EveryTruncationFails)
{
    Core::Ptr<Node> shared;
    const Bytes saved = Save(MakeTree(shared).Get());
    for (std::size_t length = 0; length < saved.size(); ++length) {
        const LoadResult loaded = Load(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length)));
        // This check accepts a null object without the failure flag; the next one narrows that to
        // length 0, so from one byte on the flag itself must be set.
        EXPECT_TRUE(loaded.failed || loaded.object == nullptr) << length;
        if (!loaded.failed) {
            EXPECT_EQ(length, 0u);  // only the empty stream reads as a clean end
        }
    }
}

// The two worst cases of the check that a group lists the nodes naming it as parent, filling a stream of about
// bytes: a group listing one node over and over, then as many nodes as the rest holds naming it as parent, either
// once it has finished loading or while it still loads (from a group it lists, which lists them).
Bytes GroupNamedByManyNodes(std::size_t bytes, bool finished)
{
    // Marker, text length, 12 characters and id: 1 + 4 + 12 + 4 = 21.
    constexpr std::size_t ListedBytes = 21;     // a back reference to an Engine::Node
    // The node's reference, its matrix, the reference to the group (one character longer), five
    // flags and the length of an empty name: 21 + 64 + 22 + 5 + 4 = 116.
    constexpr std::size_t ClaimantBytes = 116;  // a new Engine::Node naming an Engine::Group
    // Each kind gets half the bytes: 1 MB gives 524288 / 21 = 24966 entries and 524288 / 116 =
    // 4519 claimants.
    const auto listed = static_cast<int32_t>(bytes / 2 / ListedBytes);
    const auto claimants = static_cast<int32_t>(bytes / 2 / ClaimantBytes);
    StreamBuilder stream;
    int32_t wide = 1;
    if (finished) {
        stream.Reference("Engine::Group", 1).Matrix().Null().FlagsAndName("root").Int(2);
        wide = 2;
    }
    const int32_t node = wide + 1;
    const int32_t claimantsGroup = wide + 2;
    stream.Reference("Engine::Group", wide).Matrix();
    if (finished)
        stream.Reference("Engine::Group", 1);
    else
        stream.Null();
    // In the loading case the group of claimants is itself the last entry of the wide group, hence
    // one more.
    stream.FlagsAndName("wide").Int(finished ? listed : listed + 1);
    stream.Reference("Engine::Node", node).Matrix().Reference("Engine::Group", wide).FlagsAndName("listed");
    for (int32_t i = 1; i < listed; ++i)
        stream.Reference("Engine::Node", node);
    // If finished is set, the wide group's entries are complete by now and this is the root's
    // second child. Otherwise it still lies inside the wide group's list, so the claimants name a
    // group whose record is open.
    stream.Reference("Engine::Group", claimantsGroup).Matrix();
    if (finished)
        stream.Null();
    else
        stream.Reference("Engine::Group", wide);
    stream.FlagsAndName("claimants").Int(claimants);
    for (int32_t i = 0; i < claimants; ++i)
        stream.Reference("Engine::Node", claimantsGroup + 1 + i)
            .Matrix()
            .Reference("Engine::Group", wide)
            .FlagsAndName("");
    return stream.Get();
}

// A node's check costs the same however long the list of the group it names: streams of 1 and 4 MB of the worst
// cases load at the pace the bytes are read (searching the list for each node took minutes at 4 MB). The links come
// out as before: only the node the group lists keeps it as parent.
TEST(NodeStream, NodesNamingALongListedGroupLoadInTimeLinearInTheStream)
{
    for (std::size_t megabytes : {1, 4})
        for (bool finished : {true, false}) {
            SCOPED_TRACE(std::to_string(megabytes) + (finished ? " MB, named once finished" : " MB, named loading"));
            const Bytes bytes = GroupNamedByManyNodes(megabytes << 20, finished);
            const LoadResult loaded = Load(bytes);
            ASSERT_FALSE(loaded.failed);
            auto* top = dynamic_cast<Group*>(loaded.object.Get());
            ASSERT_NE(top, nullptr);
            Group* wide = finished ? dynamic_cast<Group*>(top->GetChild(0)) : top;
            Group* claimants =
                dynamic_cast<Group*>(finished ? top->GetChild(1) : top->GetChild(top->GetChildCount() - 1));
            ASSERT_NE(wide, nullptr);
            ASSERT_NE(claimants, nullptr);
            EXPECT_EQ(wide->GetParent(), finished ? top : nullptr);
            // In the finished case the root lists this group, but the record names no parent, and
            // being listed does not fill one in.
            EXPECT_EQ(claimants->GetParent(), finished ? nullptr : wide);
            Node* listed = wide->GetChild(0);
            EXPECT_EQ(listed->GetName(), "listed");
            EXPECT_EQ(listed->GetParent(), wide);
            // Keeps the loop below from passing on an empty list; 1 MB already gives 4519 nodes.
            EXPECT_GT(claimants->GetChildCount(), 1000u);
            for (std::size_t i = 0; i < claimants->GetChildCount(); ++i)
                ASSERT_EQ(claimants->GetChild(i)->GetParent(), nullptr) << i;
        }
}

TEST(NodeStream, ParentThatDoesNotListTheNodeIsDropped)
{
    // The node names a group whose stored children do not include it.
    const Bytes bytes = StreamBuilder()
                            .Reference("Engine::Node", 1)
                            .Matrix()
                            .Reference("Engine::Group", 2)
                            .Matrix()
                            .Null()
                            .FlagsAndName("stranger")
                            .Int(0)
                            .FlagsAndName("orphan")
                            .Get();
    // Group 2 is read whole as the parent inside node 1's record, so the last name, "orphan",
    // belongs to node 1. Dropping the link is not a failure of the load.
    LoadResult loaded = Load(bytes);
    ASSERT_FALSE(loaded.failed);
    auto* node = dynamic_cast<Node*>(loaded.object.Get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetName(), "orphan");
    EXPECT_EQ(node->GetParent(), nullptr);
    node->Update(0.0f);
    EXPECT_EQ(node->worldMatrix, Math::IdentityMatrix());

    // A child that names another group still loading than the one listing it loses the link too.
    const Bytes nested = StreamBuilder()
                             .Reference("Engine::Group", 1)
                             .Matrix()
                             .Null()
                             .FlagsAndName("outer")
                             .Int(1)
                             .Reference("Engine::Group", 2)
                             .Matrix()
                             .Reference("Engine::Group", 1)
                             .FlagsAndName("middle")
                             .Int(1)
                             .Reference("Engine::Node", 3)
                             .Matrix()
                             .Reference("Engine::Group", 1)
                             .FlagsAndName("deep")
                             .Get();
    // The assignment releases the first result, so node must not be used from here on. In these
    // bytes node 3 is listed by group 2 but names group 1, whose list is unfinished at that point.
    // The middle group is listed by the group it names and keeps its link.
    loaded = Load(nested);
    ASSERT_FALSE(loaded.failed);
    auto* outer = dynamic_cast<Group*>(loaded.object.Get());
    ASSERT_NE(outer, nullptr);
    auto* middle = dynamic_cast<Group*>(outer->GetChild(0));
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->GetParent(), outer);
    Core::Ptr<Node> deep(middle->GetChild(0));
    ASSERT_TRUE(deep);
    EXPECT_EQ(deep->GetParent(), nullptr);
    loaded.object.Reset();
    deep->Update(0.0f);
}

}  // namespace
