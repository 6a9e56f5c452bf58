#include "core/Core_ClassRegistration.h"
#include "core/Core_DiskFile.h"
#include "core/Core_MemoryFile.h"
#include "core/Core_Object.h"
#include "core/Core_ObjectRef.h"
#include "core/Core_OutOfMemory.h"
#include "core/Core_Ptr.h"
#include "core/Core_ReadFile.h"
#include "core/Core_String.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A graph node: an int, a label and two references.
class Node : public Core::Object {
public:
    Node() = default;
    Node(std::int32_t value, const char* label) : value(value), label(label) {}

    void Save(Core::File& file) override
    {
        file.WriteInt32(value);
        file << label;
        Core::WriteObjectPtr(Core::WriteObjectPtr(file, first), second);
    }

    bool Load(Core::File& file) override
    {
        file.ReadInt32(value);
        file >> label;
        return Core::ReadObjectRefPtr(file, first) && Core::ReadObjectRefPtr(file, second);
    }

    const char* GetTypeName() const override { return "CoreTest::Node"; }
    std::size_t GetSize() const override { return sizeof(Node); }

    std::int32_t value = 0;
    Core::String label;
    Core::Ptr<Node> first;
    Core::Ptr<Node> second;
};

// Another class, for the wrong-type checks: one float.
class Leaf : public Core::Object {
public:
    void Save(Core::File& file) override { file.WriteFloat(weight); }
    bool Load(Core::File& file) override { return file.ReadFloat(weight); }
    const char* GetTypeName() const override { return "CoreTest::Leaf"; }

    float weight = 0.0f;
};

// Reads a reference to a Node, drops its own reference to it, then reads a second reference to the same id
// and uses it: the stream's table must keep the node alive meanwhile.
class Fickle : public Core::Object {
public:
    void Save(Core::File& file) override
    {
        file.WriteObject(target.Get());
        file.WriteObject(target.Get());
    }

    bool Load(Core::File& file) override
    {
        Core::Ptr<Node> once;
        if (!Core::ReadObjectRefPtr(file, once))
            return false;
        once.Reset();
        Node* again = nullptr;
        if (!Core::ReadObjectRef(file, again) || again == nullptr)
            return false;
        seenValue = again->value;
        return true;
    }

    const char* GetTypeName() const override { return "CoreTest::Fickle"; }

    Core::Ptr<Node> target;
    std::int32_t seenValue = 0;
};

// Keeps a counted reference to the one object it reads, as a container keeps its entries.
class Owner : public Core::Object {
public:
    void Save(Core::File& file) override { file.WriteObject(owned.Get()); }
    bool Load(Core::File& file) override { return Core::ReadOwnedRefPtr(file, owned); }
    const char* GetTypeName() const override { return "CoreTest::Owner"; }

    Core::Ptr<Core::Object> owned;
};

// Names one object without holding it, as a child names its parent.
class Watcher : public Core::Object {
public:
    bool Load(Core::File& file) override { return Core::ReadObjectRef(file, watched); }
    const char* GetTypeName() const override { return "CoreTest::Watcher"; }

    Core::Object* watched = nullptr;
};

// Names one object without holding it, then keeps a counted reference to another, as a group names its parent and
// then lists its children.
class Member : public Core::Object {
public:
    bool Load(Core::File& file) override
    {
        return Core::ReadObjectRef(file, named) && Core::ReadOwnedRefPtr(file, owned);
    }
    const char* GetTypeName() const override { return "CoreTest::Member"; }

    Core::Object* named = nullptr;
    Core::Ptr<Core::Object> owned;
};

CORE_REGISTER_CLASS(Node, "CoreTest::Node");
CORE_REGISTER_CLASS(Member, "CoreTest::Member");
CORE_REGISTER_CLASS(Leaf, "CoreTest::Leaf");
CORE_REGISTER_CLASS(Fickle, "CoreTest::Fickle");
CORE_REGISTER_CLASS(Owner, "CoreTest::Owner");
CORE_REGISTER_CLASS(Watcher, "CoreTest::Watcher");

Bytes BytesOf(const Core::MemoryFile& file)
{
    const Core::MemoryBuffer& buffer = file.GetBuffer();
    return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

void AppendInt32(Bytes& bytes, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

void AppendText(Bytes& bytes, const std::string& text)
{
    AppendInt32(bytes, static_cast<std::int32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// The header of one object reference: presence 1, the class name, the id.
void AppendReference(Bytes& bytes, const std::string& name, std::int32_t id)
{
    bytes.push_back(1);
    AppendText(bytes, name);
    AppendInt32(bytes, id);
}

TEST(CoreObjectStream, WritesPresenceNameAndIdWithDataOnlyAtTheFirstReference)
{
    Core::Ptr<Core::Object> a(new Core::Object());
    Core::Ptr<Core::Object> b(new Core::Object());
    Core::MemoryFile file;
    file.WriteObject(a.Get());
    file.WriteObject(b.Get());
    file.WriteObject(a.Get());
    file.WriteObject(nullptr);
    Bytes expected;
    AppendReference(expected, "Object", 1);
    AppendReference(expected, "Object", 2);
    AppendReference(expected, "Object", 1);
    expected.push_back(0);
    EXPECT_EQ(BytesOf(file), expected);

    Core::Ptr<Node> node(new Node(7, "n"));
    Core::MemoryFile nodeFile;
    nodeFile.WriteObject(node.Get());
    nodeFile.WriteObject(node.Get());
    Bytes nodeExpected;
    AppendReference(nodeExpected, "CoreTest::Node", 1);
    AppendInt32(nodeExpected, 7);
    AppendText(nodeExpected, "n");
    nodeExpected.push_back(0);  // first
    nodeExpected.push_back(0);  // second
    AppendReference(nodeExpected, "CoreTest::Node", 1);
    EXPECT_EQ(BytesOf(nodeFile), nodeExpected);
}

TEST(CoreObjectStream, ReadingABackReferenceReturnsTheSameObject)
{
    Core::Ptr<Core::Object> a(new Core::Object());
    Core::Ptr<Core::Object> b(new Core::Object());
    Core::MemoryFile written;
    written.WriteObject(a.Get());
    written.WriteObject(b.Get());
    written.WriteObject(a.Get());
    const Bytes bytes = BytesOf(written);

    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Object* first = file.ReadObject();
    Core::Object* second = file.ReadObject();
    Core::Object* third = file.ReadObject();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(third, first);
    EXPECT_EQ(file.GetObjectTableSize(), 2u);
    EXPECT_FALSE(file.HasFailed());
    EXPECT_EQ(file.GetBytesRemaining(), 0u);
}

// root -> (a, b); a -> (shared, null); b -> (shared, root); shared -> (shared itself, null)
Core::Ptr<Node> MakeGraph()
{
    Core::Ptr<Node> root(new Node(1, "root"));
    Core::Ptr<Node> a(new Node(2, ""));
    Core::Ptr<Node> b(new Node(3, "a label longer than fifteen bytes"));
    Core::Ptr<Node> shared(new Node(-4, "shared"));
    root->first = a;
    root->second = b;
    a->first = shared;
    b->first = shared;
    b->second = root;
    shared->first = shared;
    return root;
}

// Cuts the cycles so that the graph can be released.
void BreakGraph(const Core::Ptr<Node>& root)
{
    if (root && root->second) {
        root->second->second.Reset();
        if (root->first && root->first->first)
            root->first->first->first.Reset();
    }
}

void ExpectGraph(const Core::Ptr<Node>& root)
{
    ASSERT_TRUE(root);
    EXPECT_EQ(root->value, 1);
    EXPECT_EQ(root->label, "root");
    ASSERT_TRUE(root->first && root->second);
    Node* a = root->first.Get();
    Node* b = root->second.Get();
    EXPECT_EQ(a->value, 2);
    EXPECT_EQ(a->label, "");
    EXPECT_EQ(b->label, "a label longer than fifteen bytes");
    EXPECT_EQ(a->first, b->first);  // shared stays shared
    ASSERT_TRUE(a->first);
    EXPECT_EQ(a->first->value, -4);
    EXPECT_EQ(a->first->first, a->first);  // self reference
    EXPECT_FALSE(a->second);
    EXPECT_EQ(b->second, root);  // back reference to the object being loaded
}

TEST(CoreObjectStream, GraphRoundTripsThroughMemory)
{
    const int32_t liveBefore = Core::Object::GetLiveCount();
    {
        Core::Ptr<Node> root = MakeGraph();
        Core::MemoryFile out;
        out.WriteObject(root.Get());
        BreakGraph(root);
        const Bytes bytes = BytesOf(out);

        Core::MemoryFile in(bytes.data(), bytes.size());
        Core::Ptr<Node> loaded;
        ASSERT_TRUE(Core::ReadObjectRefPtr(in, loaded));
        ExpectGraph(loaded);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(in.GetBytesRemaining(), 0u);

        // Writing the loaded graph again gives the same bytes.
        Core::MemoryFile again;
        again.WriteObject(loaded.Get());
        EXPECT_EQ(BytesOf(again), bytes);
        BreakGraph(loaded);
    }
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
}

std::string TempPath(const char* name)
{
    return ::testing::TempDir() + "core_objectstream_" + name;
}

TEST(CoreObjectStream, GraphRoundTripsThroughADiskFile)
{
    const std::string path = TempPath("graph.bin");
    Core::Ptr<Node> root = MakeGraph();
    {
        Core::DiskFile out(path.c_str(), Core::DiskFile::WriteMode);
        ASSERT_FALSE(out.HasFailed());
        out.WriteObject(root.Get());
        out.WriteInt32(12345);
        out.Close();
        EXPECT_FALSE(out.HasFailed());
    }
    BreakGraph(root);
    {
        Core::DiskFile in(path.c_str(), Core::DiskFile::ReadMode);
        ASSERT_FALSE(in.HasFailed());
        Core::Ptr<Node> loaded;
        ASSERT_TRUE(Core::ReadObjectRefPtr(in, loaded));
        ExpectGraph(loaded);
        std::int32_t trailer = 0;
        EXPECT_TRUE(in.ReadInt32(trailer));
        EXPECT_EQ(trailer, 12345);
        EXPECT_EQ(in.GetBytesRemaining(), 0u);
        EXPECT_FALSE(in.HasFailed());
        BreakGraph(loaded);

        in.Close();  // closing empties the table
        EXPECT_EQ(in.GetObjectTableSize(), 0u);
        EXPECT_TRUE(in.HasFailed());
    }
    std::remove(path.c_str());
}

// Writes part of its record, then runs out of memory, as an allocation inside a save can.
class ThrowsInSave : public Core::Object {
public:
    void Save(Core::File& file) override
    {
        file.WriteInt32(7);
        Core::ThrowOutOfMemory();
    }
    const char* GetTypeName() const override { return "CoreTest::ThrowsInSave"; }
};

// The names in the test's temporary folder that start with prefix.
std::vector<std::string> TempNamesStartingWith(const std::string& prefix)
{
    std::vector<std::string> names;
    DIR* folder = opendir(::testing::TempDir().c_str());
    if (folder == nullptr)
        return names;
    while (const dirent* entry = readdir(folder))
        if (std::string(entry->d_name).rfind(prefix, 0) == 0)
            names.push_back(entry->d_name);
    closedir(folder);
    return names;
}

TEST(CoreObjectStream, ASaveThatThrowsLeavesTheFileThatWasThere)
{
    const std::string path = TempPath("throwing.bin");
    Core::Ptr<Node> root = MakeGraph();
    {
        Core::DiskFile out(path.c_str(), Core::DiskFile::WriteMode);
        out.WriteObject(root.Get());
        out.Close();
        ASSERT_FALSE(out.HasFailed());
    }
    BreakGraph(root);
    Bytes before;
    ASSERT_TRUE(Core::ReadFile(path.c_str(), 1 << 20, before));

    Core::Ptr<Node> later(new Node(5, "a save that never ends"));
    Core::Ptr<ThrowsInSave> thrower(new ThrowsInSave());
    EXPECT_THROW(
        {
            Core::DiskFile out(path.c_str(), Core::DiskFile::WriteMode);
            out.WriteObject(later.Get());
            out.WriteObject(thrower.Get());
            out.Close();
        },
        Core::OutOfMemory);
    Bytes after;
    ASSERT_TRUE(Core::ReadFile(path.c_str(), 1 << 20, after));
    EXPECT_EQ(after, before);
    // Nothing of the half-written file is left beside it.
    EXPECT_TRUE(TempNamesStartingWith(".core_objectstream_throwing.bin.").empty());
    std::remove(path.c_str());
}

TEST(CoreObjectStream, ObjectsReleasedDuringALoadStayValidForLaterReferences)
{
    Core::Ptr<Fickle> fickle(new Fickle());
    fickle->target = new Node(99, "");
    Core::MemoryFile out;
    out.WriteObject(fickle.Get());
    const Bytes bytes = BytesOf(out);

    Core::MemoryFile in(bytes.data(), bytes.size());
    Core::Ptr<Fickle> loaded;
    ASSERT_TRUE(Core::ReadObjectRefPtr(in, loaded));
    EXPECT_EQ(loaded->seenValue, 99);
}

TEST(CoreObjectStream, ObjectsReadAreHeldByTheStreamUntilItCloses)
{
    const int32_t liveBefore = Core::Object::GetLiveCount();
    Bytes bytes;
    AppendReference(bytes, "Object", 1);
    {
        Core::MemoryFile in(bytes.data(), bytes.size());
        Core::Object* object = in.ReadObject();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetReferenceCount(), 1);
        EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore + 1);
    }
    EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
}

// A chain of count nodes, each holding the next in first.
Bytes ChainStream(int count)
{
    Core::Ptr<Node> head(new Node(0, ""));
    Node* tail = head.Get();
    for (int i = 1; i < count; ++i) {
        tail->first = new Node(i, "");
        tail = tail->first.Get();
    }
    Core::MemoryFile out;
    out.WriteObject(head.Get());
    // Release iteratively, keeping the destructor recursion shallow.
    while (head)
        head = Core::Ptr<Node>(head->first);
    return BytesOf(out);
}

struct BadStream {
    const char* name;
    Bytes bytes;
};

std::vector<BadStream> BadStreams()
{
    std::vector<BadStream> cases;
    cases.push_back({"empty", {}});

    Bytes truncatedName;
    truncatedName.push_back(1);
    AppendInt32(truncatedName, 6);
    truncatedName.insert(truncatedName.end(), {'O', 'b', 'j'});
    cases.push_back({"truncated class name", truncatedName});

    Bytes truncatedId;
    truncatedId.push_back(1);
    AppendText(truncatedId, "Object");
    truncatedId.insert(truncatedId.end(), {1, 0});
    cases.push_back({"truncated id", truncatedId});

    Bytes truncatedData;
    AppendReference(truncatedData, "CoreTest::Node", 1);
    AppendInt32(truncatedData, 5);
    AppendInt32(truncatedData, 3);
    truncatedData.insert(truncatedData.end(), {'a', 'b'});
    cases.push_back({"truncated object data", truncatedData});

    Bytes unknown;
    AppendReference(unknown, "CoreTest::Unknown", 1);
    AppendInt32(unknown, 0);
    cases.push_back({"unknown class", unknown});

    Bytes negativeName;
    negativeName.push_back(1);
    AppendInt32(negativeName, -5);
    AppendInt32(negativeName, 1);
    cases.push_back({"negative class name length", negativeName});

    Bytes hugeName;
    hugeName.push_back(1);
    AppendInt32(hugeName, 0x7fffffff);
    hugeName.insert(hugeName.end(), 16, 'x');
    cases.push_back({"class name longer than the stream", hugeName});

    Bytes hugeLabel;
    AppendReference(hugeLabel, "CoreTest::Node", 1);
    AppendInt32(hugeLabel, 5);
    AppendInt32(hugeLabel, 0x40000000);
    hugeLabel.insert(hugeLabel.end(), 16, 'y');
    cases.push_back({"string longer than the stream", hugeLabel});

    Bytes wrongType;
    AppendReference(wrongType, "CoreTest::Node", 1);
    AppendInt32(wrongType, 5);
    AppendInt32(wrongType, 0);
    AppendReference(wrongType, "CoreTest::Leaf", 2);  // first must be a Node
    AppendInt32(wrongType, 0);
    wrongType.push_back(0);
    cases.push_back({"reference of the wrong class", wrongType});

    cases.push_back({"nesting one level too deep", ChainStream(Core::File::MaxObjectDepth + 1)});
    return cases;
}

TEST(CoreObjectStream, BadInputFailsTheStreamWithNullAndLeavesNothingBehind)
{
    const int32_t liveBefore = Core::Object::GetLiveCount();
    for (const BadStream& bad : BadStreams()) {
        SCOPED_TRACE(bad.name);
        {
            Core::MemoryFile file(bad.bytes.data(), bad.bytes.size());
            Core::Ptr<Node> node;
            EXPECT_FALSE(Core::ReadObjectRefPtr(file, node));
            EXPECT_FALSE(node);
            EXPECT_TRUE(file.HasFailed());
            // Once failed, reads give zeros and ReadObject null, whatever follows.
            std::int32_t value = -1;
            EXPECT_FALSE(file.ReadInt32(value));
            EXPECT_EQ(value, 0);
            EXPECT_EQ(file.ReadObject(), nullptr);
        }
        EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
    }
}

// A stream can name an object whose Load is still running. An owned reference to it closes a cycle when the
// loads between the two were read through owned references only: then the stream fails and every object read
// goes with it. One plain link (a watcher) between them makes the reference harmless.
TEST(CoreObjectStream, OwnedReferenceThatWouldCloseACycleFailsTheStream)
{
    struct Case {
        const char* name;
        std::vector<const char*> classes;  // nested loads, ids 1, 2, ...; the innermost names id 1 again
        bool fails;
    };
    const Case cases[] = {
        {"itself", {"CoreTest::Owner"}, true},
        {"its owner", {"CoreTest::Owner", "CoreTest::Owner"}, true},
        {"the outermost owner", {"CoreTest::Owner", "CoreTest::Owner", "CoreTest::Owner"}, true},
        {"a watcher of it", {"CoreTest::Watcher", "CoreTest::Owner"}, false},
        {"an owner over a watcher", {"CoreTest::Owner", "CoreTest::Watcher", "CoreTest::Owner"}, false},
    };
    const int32_t liveBefore = Core::Object::GetLiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes;
        for (std::size_t i = 0; i < c.classes.size(); ++i)
            AppendReference(bytes, c.classes[i], static_cast<std::int32_t>(i + 1));
        AppendReference(bytes, c.classes[0], 1);
        {
            Core::MemoryFile file(bytes.data(), bytes.size());
            Core::Object* first = file.ReadObject();
            EXPECT_EQ(file.HasFailed(), c.fails);
            EXPECT_EQ(first == nullptr, c.fails);
        }
        EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
    }
}

TEST(CoreObjectStream, OwnedReferenceToAFinishedObjectIsShared)
{
    // Owner 1 holds owner 2 (which holds nothing); owner 3, read next, names owner 2 again.
    Bytes bytes;
    AppendReference(bytes, "CoreTest::Owner", 1);
    AppendReference(bytes, "CoreTest::Owner", 2);
    bytes.push_back(0);
    AppendReference(bytes, "CoreTest::Owner", 3);
    AppendReference(bytes, "CoreTest::Owner", 2);
    Core::MemoryFile file(bytes.data(), bytes.size());
    Owner* first = nullptr;
    Owner* second = nullptr;
    ASSERT_TRUE(Core::ReadObjectRef(file, first));
    ASSERT_TRUE(Core::ReadObjectRef(file, second));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->owned, nullptr);
    EXPECT_EQ(first->owned, second->owned);
    EXPECT_FALSE(file.HasFailed());
}

TEST(CoreObjectStream, NestingUpToTheBoundIsRead)
{
    const Bytes bytes = ChainStream(Core::File::MaxObjectDepth);
    Core::MemoryFile file(bytes.data(), bytes.size());
    Node* head = nullptr;
    ASSERT_TRUE(Core::ReadObjectRef(file, head));
    int length = 0;
    for (const Node* node = head; node != nullptr; node = node->first.Get())
        ++length;
    EXPECT_EQ(length, Core::File::MaxObjectDepth);
    // The stream's table still holds every node; drop the chain from its tail end first.
    std::vector<Node*> nodes;
    for (Node* node = head; node != nullptr; node = node->first.Get())
        nodes.push_back(node);
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        (*it)->first.Reset();
}

// Nests of owners read one after another, the innermost owner of each holding the head of the one before: every
// nest stays within the nesting bound, but together they make one chain of owners. A chain as long as one nest may
// be is read; one link more fails the stream, and nothing read is left alive.
TEST(CoreObjectStream, OwnerChainsJoinedByBackReferencesAreBoundedLikeNesting)
{
    auto joinedNests = [](int nests, int depth) {
        Bytes bytes;
        std::int32_t id = 0;
        std::int32_t previousHead = 0;
        for (int nest = 0; nest < nests; ++nest) {
            const std::int32_t head = id + 1;
            for (int level = 0; level < depth; ++level)
                AppendReference(bytes, "CoreTest::Owner", ++id);
            if (previousHead == 0)
                bytes.push_back(0);
            else
                AppendReference(bytes, "CoreTest::Owner", previousHead);
            previousHead = head;
        }
        return bytes;
    };
    constexpr int Half = Core::File::MaxOwnedDepth / 2;
    struct Case {
        const char* name;
        Bytes bytes;
        int nests;
        bool fails;
    };
    const Case cases[] = {
        {"two nests making the longest chain", joinedNests(2, Half), 2, false},
        {"two nests one link longer", joinedNests(2, Half + 1), 2, true},
        {"many short nests", joinedNests(64, 8), 64, true},
    };
    const int32_t liveBefore = Core::Object::GetLiveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Core::MemoryFile file(c.bytes.data(), c.bytes.size());
            Core::Ptr<Core::Object> last;
            for (int nest = 0; nest < c.nests; ++nest)
                last = file.ReadObject();
            EXPECT_EQ(file.HasFailed(), c.fails);
            EXPECT_EQ(last == nullptr, c.fails);
        }
        EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
    }
}

// An owner can name, through a plain link, an object that comes to own it while the owner still loads; the owner
// then must not own that object in turn, finished as it is. Without the cycle the same stream is read.
TEST(CoreObjectStream, OwnedReferenceClosingACycleThroughAFinishedObjectFailsTheStream)
{
    // Member 1 names member 2, which names nothing and owns member 1 (still loading); member 1 then owns member 2,
    // or nothing.
    auto stream = [](bool cycle) {
        Bytes bytes;
        AppendReference(bytes, "CoreTest::Member", 1);
        AppendReference(bytes, "CoreTest::Member", 2);
        bytes.push_back(0);
        AppendReference(bytes, "CoreTest::Member", 1);
        if (cycle)
            AppendReference(bytes, "CoreTest::Member", 2);
        else
            bytes.push_back(0);
        return bytes;
    };
    const int32_t liveBefore = Core::Object::GetLiveCount();
    for (bool cycle : {false, true}) {
        SCOPED_TRACE(cycle ? "cycle" : "no cycle");
        const Bytes bytes = stream(cycle);
        {
            Core::MemoryFile file(bytes.data(), bytes.size());
            Member* first = nullptr;
            EXPECT_EQ(Core::ReadObjectRef(file, first), !cycle);
            EXPECT_EQ(file.HasFailed(), cycle);
            EXPECT_EQ(first == nullptr, cycle);
        }
        EXPECT_EQ(Core::Object::GetLiveCount(), liveBefore);
    }
}

TEST(CoreObjectStream, NullAndBackReferencesToUnseenIdsAreNotErrors)
{
    Bytes bytes{0};
    AppendReference(bytes, "Object", 41);  // ids need not start at 1 in a foreign stream
    AppendReference(bytes, "Object", 41);
    Core::MemoryFile file(bytes.data(), bytes.size());
    EXPECT_EQ(file.ReadObject(), nullptr);
    EXPECT_FALSE(file.HasFailed());
    Core::Object* object = file.ReadObject();
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(file.ReadObject(), object);
    EXPECT_FALSE(file.HasFailed());
}

}  // namespace
