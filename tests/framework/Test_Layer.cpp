// Layers: objects joining and leaving at the next update, the name index, the collision-layer file and the
// stored form.

#include "FrameworkFixture.h"
#include "StoredRecords.h"
#include "StreamHelpers.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "core/Core_FailureReason.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_CollisionLayerFile.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "tests/support/SpoiledFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using Zantra::GameObject;
using Zantra::Layer;

// Counts the calls that a layer makes to its objects, so a test can tell that an object was
// started once, updated, and ended once. Update does not look at the step.
class Probe : public GameObject {
public:
    void OnStart() override { ++starts; }
    void OnEnd() override { ++ends; }
    void Update(float) override { ++updates; }
    int starts = 0, ends = 0, updates = 0;
};

// Gives each test one layer inside a running game, with short ways to look at its two lists of
// objects and at its shapes in the collision engine. The helpers ask the layer anew at each call,
// so a result shows the state at that moment and has to be fetched again after an update.
class LayerTest : public FrameworkTest::GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        layer = new Layer(2.0f);
    }
    void TearDown() override
    {
        // The layer goes while the game and its collision engine still exist. The file is removed
        // next; in a test that wrote none the path is empty and the call simply fails.
        layer = nullptr;
        std::remove(path.c_str());
        GameFixture::TearDown();
    }

    std::vector<GameObject*> Objects() const
    {
        // Lists the objects that have joined, in order of id. One that waits for the next update
        // is not among them.
        std::vector<GameObject*> list;
        layer->GetGameObjects(list);
        return list;
    }
    std::vector<GameObject*> Named(const char* name) const
    {
        // Goes through the name index, which changes at once, so its answer can differ from
        // Objects() until the next update.
        std::vector<GameObject*> list;
        layer->GetGameObjectsByName(Core::String(name), list);
        return list;
    }
    Collision2D::CollisionLayer& CollisionLayer() const
    {
        // Looked up in the engine by the layer's collision id. The result is not checked, so the
        // layer must have its collision layer at the time of the call.
        return *game->GetCollisionEngine()->GetLayer(layer->GetCollisionId());
    }
    bool ReadCollisionText(const std::string& text)
    {
        // One file per process: each call writes over the text of the one before, and TearDown has
        // a single path to remove.
        path = ::testing::TempDir() + "collision_layer_" + std::to_string(::getpid()) + ".txt";
        std::ofstream(path, std::ios::binary) << text;
        return layer->ReadInformation_StaticCollision(path.c_str());
    }

    Core::Ptr<Layer> layer;
    std::string path;
};

TEST_F(LayerTest, ObjectsJoinTheIdMapAtTheNextUpdateButTheNameIndexAtOnce)
{
    // The object a is made first and has the lower id, but b is added first. The name index must
    // therefore give b, a and the id map a, b, which tells the two orders apart.
    Core::Ptr<Probe> a(new Probe()), b(new Probe());
    a->SetName(Core::String("coin"));
    b->SetName(Core::String("coin"));
    layer->AddGameObject(b.Get());
    layer->AddGameObject(a.Get());
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(Named("coin"), (std::vector<GameObject*>{b.Get(), a.Get()}));
    EXPECT_EQ(a->GetLayer(), layer.Get());

    // Joining, starting and the first update all happen within this one call, hence one start and
    // one update below.
    layer->Update(0.5f);
    EXPECT_EQ(Objects(), (std::vector<GameObject*>{a.Get(), b.Get()}));  // ascending id
    EXPECT_EQ(a->starts, 1);
    EXPECT_EQ(a->updates, 1);

    layer->AddGameObject(a.Get());  // already in a layer: refused
    layer->Update(0.5f);
    EXPECT_EQ(Objects().size(), 2u);
    EXPECT_EQ(a->starts, 1);

    // Renaming an object inside a layer moves it in the name index straight away, with no update
    // in between.
    a->SetName(Core::String("gem"));
    EXPECT_EQ(Named("coin"), (std::vector<GameObject*>{b.Get()}));
    EXPECT_EQ(Named("gem"), (std::vector<GameObject*>{a.Get()}));
}

TEST_F(LayerTest, DestroyedObjectsLeaveAtTheNextUpdateAndCannotComeBack)
{
    Core::Ptr<Probe> object(new Probe());
    object->SetName(Core::String("enemy"));
    layer->AddGameObject(object.Get());
    layer->Update(0.1f);
    // The name index drops the object at once, while the id map keeps it until the next update.
    // That is why one object is still listed below.
    object->Destroy();
    EXPECT_TRUE(Named("enemy").empty());
    EXPECT_EQ(Objects().size(), 1u);
    layer->AddGameObject(object.Get());  // still belongs to the layer
    layer->Update(0.1f);
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(object->ends, 1);
    EXPECT_TRUE(object->IsDestroyed());
    EXPECT_EQ(object->GetLayer(), nullptr);
    // Being destroyed is for good: with no layer of its own any more the object is still refused
    // by another one, and its start count stays at 1.
    Core::Ptr<Layer> other(new Layer(0.0f));
    other->AddGameObject(object.Get());
    other->Update(0.1f);
    EXPECT_EQ(other->GetGameObjectsCount(), 0u);
    EXPECT_EQ(object->starts, 1);
}

TEST_F(LayerTest, CollisionFileAddsItsShapesInFileOrder)
{
    // Commas, semicolons, colons and slashes all separate numbers, with or without blanks around
    // them. Whole-number fields drop their fraction: 2.9 is read as 2 and 1.9 as 1.
    ASSERT_TRUE(ReadCollisionText("Segments 2\n0,0,100,0,1,7\n 5 ; 6 : 7 / 8 , 2.9 , 9\n"
                                  "Circles 2\n10,20,5,1,3\n10 , 20 ; 5 : 1.9 , 3\n"));
    Collision2D::CollisionLayer& shapes = CollisionLayer();
    // Entries are numbered from 1 and the count is one above the last entry, so two shapes give 3
    // and an empty layer gives 1.
    ASSERT_EQ(shapes.GetLineSegmentsNumber(), 3);
    ASSERT_EQ(shapes.GetCirclesNumber(), 3);
    const Collision2D::StaticCollisionLineSegment* second = shapes.GetStaticLineSegment(2);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->GetShape()->GetPointA().x, 5.0f);
    EXPECT_FLOAT_EQ(second->GetShape()->GetPointB().y, 8.0f);
    EXPECT_EQ(second->GetZCollision(), 2);
    EXPECT_EQ(second->GetUserId(), 9u);
    // Both circles are the same shape written with different separators, so one set of checks
    // serves for the two.
    for (std::int32_t entry : {1, 2}) {
        const Collision2D::StaticCollisionCircle* circle = shapes.GetStaticCircle(entry);
        ASSERT_NE(circle, nullptr);
        EXPECT_FLOAT_EQ(circle->GetShape()->GetCenter().x, 10.0f);
        EXPECT_FLOAT_EQ(circle->GetShape()->GetCenter().y, 20.0f);
        EXPECT_FLOAT_EQ(circle->GetShape()->GetRadius(), 5.0f);
        EXPECT_EQ(circle->GetZCollision(), 1);
        EXPECT_EQ(circle->GetUserId(), 3u);
    }
    // Takes the shapes out but leaves the collision layer itself in the engine, so the reference
    // taken above can be read again.
    layer->Unload();
    EXPECT_EQ(shapes.GetCirclesNumber(), 1);
    EXPECT_EQ(shapes.GetLineSegmentsNumber(), 1);
}

TEST_F(LayerTest, MalformedOrTruncatedCollisionFilesAddNothing)
{
    // Each text has a fault in one place: a heading, a count, a separator, a value out of range,
    // or an early end. Some have a good segment before the fault, which must not be added either.
    const char* cases[] = {
        "",
        "Segments",
        "Segments 1\n0,0,1,1,0,",
        "Segments 1\n0,0,1,1,0,1\n",             // no circle heading
        "Segments 0\n5\n",                       // circle count read as the heading, then none
        "Segments 2\n0,0,1,1,0,1\nCircles 0\n",  // one segment short
        "Segments -1\nCircles 0\n",
        "Segments 99999999\n0,0,1,1,0,1\nCircles 0\n",
        "Segments 0\nCircles 1\n1,2,3,4\n",
        "Segments 0\nCircles 1\n1,2,nan,0,1\n",
        "Segments 0\nCircles 1\n1,2,3,1e30,1\n",
        "Segments 0\nCircles 1\n1,2,3,0,-4\n",
        "Segments 1\n0 0 1 1 0 1\nCircles 0\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadCollisionText(text));
        // A count of 1 means no shapes, so a file is either taken whole or not at all.
        EXPECT_EQ(CollisionLayer().GetCirclesNumber(), 1);
        EXPECT_EQ(CollisionLayer().GetLineSegmentsNumber(), 1);
    }
    // Counts of zero are valid, and the headings need no line of their own.
    EXPECT_TRUE(ReadCollisionText("Segments 0 Circles 0"));
    EXPECT_FALSE(layer->ReadInformation_StaticCollision("/nonexistent/level0_layer0.txt"));
}

// What is wrong with a collision-layer file, and on which line, in the words its report shows.
TEST(CollisionLayerFileReasons, NameTheLineAndTheRecordAtFault)
{
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"", "the file ends before the heading of its line segments"},
        {"Segments", "line 1: no valid count of line segments after their heading"},
        {"Segments\n-1\n", "line 2: no valid count of line segments after their heading"},
        {"Segments 2\n0,0,1,1,0,1\n0,0,1,", "line 3: line segment 2 of 2 is malformed or cut short"},
        {"Segments 1\n0,0,1,1,0,1\n", "the file ends before the heading of its circles"},
        {"Segments 0\nCircles 1\n\n1,2,nan,0,1\n", "line 4: circle 1 of 1 is malformed or cut short"},
        {"Segments 99999999\n0,0,1,1,0,1\n", "line 1: 99999999 line segments cannot fit in the rest of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Zantra::CollisionLayerFile file;
        Core::FailureReason why;
        // The length is passed without the closing zero, so the parser has to stop at the size
        // given and not at a terminator.
        EXPECT_FALSE(file.Parse(reinterpret_cast<const std::uint8_t*>(c.text), std::strlen(c.text), &why));
        EXPECT_STREQ(why.Text(), c.reason);
    }
}

// A spoilt collision-layer file adds nothing (the level goes on without the layer's static geometry) and is reported
// once, however often it is read.
TEST_F(LayerTest, ASpoiltCollisionFileIsReportedOnceAndAddsNothing)
{
    // A valid file to spoil: one segment and one circle, so shapes added before the fault was met
    // would show in the counts.
    const std::string text = "Segments 1\n0,0,100,0,1,7\nCircles 1\n10,20,5,1,3\n";
    const std::vector<std::uint8_t> good(text.begin(), text.end());
    for (const SpoiledFiles::SpoilCase& spoil : SpoiledFiles::AllSpoils) {
        const std::string spoilt =
            ::testing::TempDir() + "spoilt_layer_" + spoil.name + std::to_string(::getpid()) + ".txt";
        SCOPED_TRACE(spoilt);
        SpoiledFiles::WriteSpoiled(spoilt, good, spoil.spoil);
        // The watch starts after the file is written and ends after both reads, so it holds what
        // the two reads printed and nothing from the set-up.
        SpoiledFiles::LogWatch watch;
        EXPECT_FALSE(layer->ReadInformation_StaticCollision(spoilt.c_str()));
        // The second read must fail like the first but print nothing, which the counts of report
        // lines below check.
        EXPECT_FALSE(layer->ReadInformation_StaticCollision(spoilt.c_str()));
        const std::string printed = watch.Finish();
        EXPECT_EQ(CollisionLayer().GetCirclesNumber(), 1);  // the shapes are counted from 1: none was added
        EXPECT_EQ(CollisionLayer().GetLineSegmentsNumber(), 1);
        const std::optional<std::string> reason = SpoiledFiles::RecordedReason(spoilt);
        ASSERT_TRUE(reason.has_value());
        // The start of the expected reason. The cut always falls within the first segment, so that
        // reason can be spelled out; for the other kinds of damage it is enough that a line is
        // named.
        const char* expected = spoil.spoil == SpoiledFiles::Spoil::Missing     ? "no such file"
                               : spoil.spoil == SpoiledFiles::Spoil::Truncated ? "line 2: line segment 1 of 1 is"
                                                                               : "line ";
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(reason->rfind(expected, 0), 0u) << *reason;
        // The first count wants the whole sentence once. The second, by path alone, makes sure
        // that no other line in other words speaks of the same file.
        EXPECT_EQ(SpoiledFiles::ReportLines(printed,
                                            spoilt + ": " + *reason + "; the layer has no static collision geometry"),
                  1)
            << printed;
        EXPECT_EQ(SpoiledFiles::ReportLines(printed, spoilt), 1);
        std::remove(spoilt.c_str());
    }
    // The log outlives the test, so its entries are cleared for the tests that follow.
    Core::LoadFailureLog::Clear();
}

TEST_F(LayerTest, CollisionDataShownTwiceIsNotDuplicated)
{
    // A heading can be any word, here S and C, and blanks may stand between whole records. One
    // segment and two circles give the three objects expected below.
    ASSERT_TRUE(ReadCollisionText("S 1 0,0,10,0,0,0 C 2 5,5,2,0,0 7,7,3,0,0"));
    layer->SetCollisionDataColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    layer->SetVisibleCollisionData(true);
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(layer->GetCollisionDisplayCount(), 3u);
    layer->Update(0.0f);
    const std::vector<GameObject*> shown = Objects();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_FLOAT_EQ(shown[0]->GetPositionX(), 5.0f);
    // The default colour may have green in it; 0 shows that the colour set before the shapes were
    // shown has reached them.
    EXPECT_FLOAT_EQ(shown[0]->GetModulationColor().g, 0.0f);

    // A shape added while the others are on show has no object yet. Showing the data again makes
    // the missing one and leaves the other three: 4, not 7.
    layer->AddStaticCircle(Math::Vector2D(1.0f, 1.0f), 1.0f, 0, 0);
    layer->SetVisibleCollisionData(true);
    EXPECT_EQ(layer->GetCollisionDisplayCount(), 4u);
    layer->SetVisibleCollisionData(false);
    EXPECT_EQ(layer->GetCollisionDisplayCount(), 0u);
    // The display count falls to 0 at once, but the objects themselves leave the layer like any
    // others, at an update.
    layer->Update(0.0f);
    EXPECT_TRUE(Objects().empty());
}

TEST_F(LayerTest, AnObjectReadWithoutItsLayerDoesNotPointAtIt)
{
    Core::Ptr<GameObject> object(new GameObject());
    layer->AddGameObject(object.Get());
    layer->Update(0.0f);
    // The object's record holds the layer's, which holds the object: only the object outlives the stream.
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(object.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<GameObject*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    // The layer is gone together with the stream, so the pointer must have been cleared and not
    // left at a freed layer.
    EXPECT_EQ(loaded->GetLayer(), nullptr);
    // Storing follows the layer pointer, so this would go wrong if the pointer were stale.
    EXPECT_FALSE(FrameworkTest::Stream(loaded).empty());

    // The same bytes, but this time the stream object stays alive for the rest of the test and
    // keeps the layer it read.
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> held(file.ReadObject());
    auto* inLayer = dynamic_cast<GameObject*>(held.Get());
    ASSERT_NE(inLayer, nullptr);
    ASSERT_NE(inLayer->GetLayer(), nullptr);
    // The link has to work both ways: the object names the layer, and the layer lists the object.
    EXPECT_TRUE(inLayer->GetLayer()->Holds(inLayer));
}

TEST_F(LayerTest, StoredFormRoundTripsByteExact)
{
    layer->SetName(Core::String("front"));
    layer->SetScale(2.0f, 3.0f);
    layer->SetRotation(10.0f);
    layer->SetIndex(4);
    layer->SetCollisionProperties(Math::Vector2D(-10.0f, -20.0f), 1000, 800, 100);
    Core::Ptr<GameObject> started(new GameObject()), waiting(new GameObject()), leaving(new GameObject());
    started->SetName(Core::String("a"));
    leaving->SetName(Core::String("b"));
    layer->AddGameObject(started.Get());
    layer->AddGameObject(leaving.Get());
    layer->Update(0.0f);
    // No update follows, so the layer is stored with its objects in three states: one started, one
    // waiting to join and one destroyed but not yet taken out.
    layer->AddGameObject(waiting.Get());
    leaving->Destroy();

    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(layer.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Layer*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), Core::String("front"));
    EXPECT_EQ(loaded->GetIndex(), 4u);
    EXPECT_EQ(loaded->GetGameObjectsCount(), 2u);
    // Storing the loaded layer again compares each stored field at once, including those that have
    // no check of their own here.
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    // Every seventh length, starting with no bytes at all, keeps the test short while still
    // cutting within many different fields.
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(FrameworkTest::Unstream(prefix).Get(), nullptr) << size;
    }
}

}  // namespace

namespace {

// An object lives in one layer: a stream whose second layer maps an object the first maps already fails, while one
// layer mapping an object under two ids keeps both entries.
TEST(LayerStream, AnObjectTheMapsOfTwoLayersListFailsTheStream)
{
    const std::vector<std::uint8_t> bytes = FrameworkTest::ObjectInTwoLayers();
    Core::MemoryFile file(bytes.data(), bytes.size());
    // The first layer is held while the second is read, so the object they share is alive and
    // already has its layer when the second one claims it.
    Core::Ptr<Core::Object> first(file.ReadObject());
    ASSERT_FALSE(file.HasFailed());
    auto* holder = dynamic_cast<Layer*>(first.Get());
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetGroup()->GetChildCount(), 2u);
    // Two ids lead to one object: an object listed twice in the same layer is no error.
    EXPECT_EQ(holder->FindGameObject(10), holder->FindGameObject(11));
    EXPECT_EQ(holder->FindGameObject(10)->GetLayer(), holder);
    // The failure comes with the second layer. The stream stays marked as failed, and no partly
    // read layer is handed out.
    EXPECT_EQ(file.ReadObject(), nullptr);
    EXPECT_TRUE(file.HasFailed());
}

// A layer mapping one object under a hundred thousand ids, then ten thousand objects naming that layer, read before
// them, as their own: it is not searched for them, as it was for each before (minutes at this size).
TEST(LayerStream, ObjectsNamingALayerReadBeforeThemLoadInTimeLinearInTheStream)
{
    constexpr std::int32_t Entries = 100000;
    constexpr std::int32_t Naming = 10000;
    FrameworkTest::RecordWriter stream;
    // Key 0 writes object 2 in full, and the keys from 1 to 99999 refer back to it, so the map is
    // long while the stream holds a single object for it.
    stream.Layer(1, Entries).Entry(0).Plain(2);
    for (std::int32_t key = 1; key < Entries; ++key)
        stream.Entry(static_cast<std::uint32_t>(key)).Back(2);
    stream.LayerRest();
    // Object 3 holds the 10000 others, with ids 4 to 10003. Each names layer 1 as its own by a
    // reference back, though the layer's map does not list it.
    stream.Object(3, Naming);
    for (std::int32_t id = 4; id < 4 + Naming; ++id)
        stream.Object(id, 0).Null().Back(1).Rest();
    // The rest of object 3. It names no layer itself: its second Null stands where the others have
    // the reference to layer 1.
    stream.Null().Null().Rest();
    const std::vector<std::uint8_t> bytes = stream.Get();
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::Ptr<Core::Object> first(file.ReadObject());
    Core::Ptr<Core::Object> second(file.ReadObject());
    ASSERT_FALSE(file.HasFailed());
    auto* holder = dynamic_cast<Layer*>(first.Get());
    auto* support = dynamic_cast<GameObject*>(second.Get());
    ASSERT_TRUE(holder != nullptr && support != nullptr);
    EXPECT_EQ(holder->FindGameObject(Entries - 1)->GetLayer(), holder);
    ASSERT_EQ(support->GetMounts().size(), static_cast<std::size_t>(Naming));
    // Naming a layer is not enough to belong to it. The layer does not hold these objects, so
    // their pointers are cleared, while object 2, which is in the map, keeps its own.
    for (const GameObject* named : support->GetMounts())
        ASSERT_EQ(named->GetLayer(), nullptr);
}

}  // namespace
