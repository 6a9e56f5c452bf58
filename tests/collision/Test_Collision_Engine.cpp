// The collision engine and its layers: ids, adding, cloning and removing, the layer pass's pairing rules, the
// grid, and the stored form with forged records.

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_MemoryFile.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using Collision2D::CollisionEngine;
using Collision2D::CollisionObjectId;
using Collision2D::DynamicObject;
using Math::Vector2D;

// Gives a distinct non-null pointer for each small positive n, for example 0x2000 for 2; 0 would
// give null, which means no owner.
Collision2D::CollisionOwner* FakeOwner(int n)
{
    // Owners are only compared, never followed.
    return reinterpret_cast<Collision2D::CollisionOwner*>(static_cast<std::uintptr_t>(0x1000 * n));
}

// Counts its deletions: whatever an add refuses, the add deletes.
template <class T>
class Counted : public T {
public:
    explicit Counted(int& deletions) : deletions(deletions) {}
    // The override compiles only if T has a virtual destructor, so a deletion through a base
    // pointer is counted too. The counter is held by reference and must outlive the object.
    ~Counted() override { ++deletions; }

private:
    int& deletions;
};

// A collision object of a kind no layer holds.
class OtherKind : public Collision2D::MainCollisionObject {
public:
    static constexpr std::int32_t Kind = 4;
    // Kind can be handed to the base constructor because it is a static constant; an ordinary
    // member would not be set up yet at that point.
    explicit OtherKind(int& deletions) : MainCollisionObject(Kind), deletions(deletions) {}
    ~OtherKind() override { ++deletions; }

private:
    int& deletions;
};

// Each test gets an empty engine and one shared box actor. The objects made by AddBox point at
// that actor, so it has to stay alive as long as they are in use.
class CollisionEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine.Clear();
        Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue);
        box = CollisionTest::MakeBoxActor(10, 10, 1, true);
    }
    void TearDown() override
    {
        // Clearing here removes the objects while box is still alive; as the member declared last,
        // box is destroyed before engine.
        engine.Clear();
        Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue);
    }

    // A shape-tested box accepting every group, added to layer at position.
    CollisionObjectId AddBox(std::uint8_t layer, Vector2D position, std::uint8_t group = 0)
    {
        // The group is set before the object is added because the id takes its group bits at that
        // moment. After release() the engine owns the object, even when it refuses it.
        auto object = CollisionTest::MakeObject(box.get(), position);
        object->SetZCollision(group);
        return engine.AddObject(object.release(), layer, position);
    }

    // The id must name a live dynamic object: a null result or another kind of object is not
    // checked for before the cast and the dereference.
    DynamicObject& Dynamic(CollisionObjectId id) { return *static_cast<DynamicObject*>(engine.GetObject(id)); }

    // Adds a static segment from a to b in world units. The helper keeps no pointer to the segment
    // or its shape, so both belong to the engine side once this returns, and the id is the only
    // way back to them.
    CollisionObjectId AddSegment(std::uint8_t layer, Vector2D a, Vector2D b, std::uint8_t group = 0)
    {
        auto* segment = new Collision2D::StaticCollisionLineSegment();
        segment->SetShape(new Math::LineSegment2D(a, b));
        segment->SetZCollision(group);
        return engine.AddObject(segment, layer, Vector2D());
    }

    CollisionEngine engine;
    CollisionTest::ActorPtr box;
};

TEST_F(CollisionEngineTest, IdsNameLayerGroupAndEntry)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.AddLayer(), i);
    // The id has the layer in the top eight bits, the group in the next eight and the slot value
    // in the low sixteen. The slot value is a base for the kind plus the entry, here 9535 + 1,
    // since entries start at 1.
    const CollisionObjectId id = AddBox(2, Vector2D(10, 10), 5);
    EXPECT_EQ(id, (2u << 24) | (5u << 16) | 9536u);
    EXPECT_EQ(engine.SetObjectZCollision(id, 7), 7);
    EXPECT_EQ(Dynamic(id).GetZCollision(), 7);
    // The call returns the group really stored, so 255 comes back as 254, while -1 is kept for ids
    // that name nothing.
    EXPECT_EQ(engine.SetObjectZCollision(id, 255), 254);
    // The id keeps the group it was made with; lookups ignore the group bits.
    EXPECT_EQ(Collision2D::UnpackObjectId(id).group, 5);
    EXPECT_NE(engine.GetObject(id & 0xFF00FFFFu), nullptr);

    // The small values name layer 0, which holds no objects; 3535 and 9535 are bare bases, that is
    // entry 0. Setting the low byte of the id turns 9536 into 9727, the unused entry 192, and the
    // last value names layer 9 where just three layers exist.
    const CollisionObjectId invalid[] = {0, 534, 535, 3535, 6600, 8535, 9535, id | 0x00FFu, (9u << 24) | 9536u};
    for (CollisionObjectId bad : invalid) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(engine.GetObject(bad), nullptr);
        EXPECT_EQ(engine.GetCollisionResults(bad), nullptr);
        EXPECT_FALSE(engine.ObjectInCollision(bad));
        EXPECT_EQ(engine.GetCurrentObjectBoundingRectangle(bad), Collision2D::ZanRect());
        EXPECT_EQ(engine.CloneObject(bad, Vector2D(), nullptr), 0u);
        EXPECT_EQ(engine.SetObjectZCollision(bad, 1), -1);
    }
}

TEST_F(CollisionEngineTest, EveryRefusedAddDeletesWhatItWasGiven)
{
    engine.AddLayer();
    int deletions = 0;
    // Layer 0 is the only one, so 1 and 255 are both out of range. The null add is refused as well
    // but deletes nothing, hence three deletions after four calls.
    EXPECT_EQ(engine.AddObject(new Counted<DynamicObject>(deletions), 1, Vector2D()), 0u) << "no such layer";
    EXPECT_EQ(engine.AddObject(new Counted<Collision2D::TileMap>(deletions), 255, Vector2D()), 0u);
    EXPECT_EQ(engine.AddObject(new OtherKind(deletions), 0, Vector2D()), 0u);
    EXPECT_EQ(engine.AddObject(nullptr, 0, Vector2D()), 0u);
    EXPECT_EQ(deletions, 3);

    // Used-up entries: the tile map past the last entry is refused, and so is a copy of one.
    Collision2D::CollisionLayer& layer = *engine.GetLayer(0);
    // Entry 0 is not given out, so entries 1 to the maximum use up the whole range and the next
    // add must fail.
    for (std::int32_t entry = 1; entry <= Collision2D::MaxTileMapEntry; ++entry)
        ASSERT_NE(layer.AddObject(new Collision2D::TileMap(), Vector2D()), 0u) << entry;
    EXPECT_EQ(layer.AddObject(new Counted<Collision2D::TileMap>(deletions), Vector2D()), 0u);
    EXPECT_EQ(deletions, 4);
    // The source exists, so the clone fails only for want of a free entry.
    EXPECT_EQ(engine.CloneObject(Collision2D::PackObjectId(Collision2D::TileMapBase + 1, 0, 0), Vector2D(), nullptr),
              0u);
    // The same for static shapes, whose classes are final: the leak checker sees a refused one kept.
    for (std::int32_t entry = 1; entry <= Collision2D::MaxStaticLineSegmentEntry; ++entry)
        ASSERT_NE(AddSegment(0, Vector2D(0, 0), Vector2D(1, 1)), 0u) << entry;
    EXPECT_EQ(AddSegment(0, Vector2D(0, 0), Vector2D(1, 1)), 0u);
    // The number is one past the highest entry in use, counting the empty slot 0, and refused adds
    // do not raise it.
    EXPECT_EQ(layer.GetLineSegmentsNumber(), Collision2D::MaxStaticLineSegmentEntry + 1);
    EXPECT_EQ(layer.GetTileMapsNumber(), Collision2D::MaxTileMapEntry + 1);
}

TEST_F(CollisionEngineTest, RemovalClearsTheIdAndTheEntryIsReused)
{
    engine.AddLayer();
    CollisionObjectId first = AddBox(0, Vector2D(10, 10));
    const CollisionObjectId second = AddBox(0, Vector2D(50, 10));
    Dynamic(first).SetOwner(FakeOwner(1));
    EXPECT_TRUE(engine.NamesObjectOf(first, FakeOwner(1)));
    // RemoveObject takes the id by reference and sets it to 0, so a copy is needed to play a
    // holder that still has the old value.
    const CollisionObjectId stale = first;
    engine.RemoveObject(first);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(engine.GetObject(stale), nullptr);
    // Removing through an id whose object is already gone is harmless: the call finds nothing, and
    // the neighbour stays.
    CollisionObjectId again = stale;
    engine.RemoveObject(again);
    EXPECT_NE(engine.GetObject(second), nullptr);

    // A removed dynamic entry goes to the next dynamic object added, so an old id can come to name
    // something else. Holders have to check the owner with NamesObjectOf before trusting an id
    // they kept.
    const CollisionObjectId reused = AddBox(0, Vector2D(90, 10));
    EXPECT_EQ(Collision2D::UnpackObjectId(reused).slotValue, Collision2D::UnpackObjectId(stale).slotValue);
    Dynamic(reused).SetOwner(FakeOwner(2));
    // The stale id names the new object, which a holder can tell is not its own.
    EXPECT_FALSE(engine.NamesObjectOf(stale, FakeOwner(1)));

    // Static segments behave differently from dynamic objects: the removed entry 1 stays empty and
    // the next segment gets entry 2, that is 3535 + 2.
    CollisionObjectId segment = AddSegment(0, Vector2D(0, 0), Vector2D(100, 0));
    engine.RemoveObject(segment);
    const CollisionObjectId nextSegment = AddSegment(0, Vector2D(0, 0), Vector2D(100, 0));
    EXPECT_EQ(Collision2D::UnpackObjectId(nextSegment).slotValue, 3535u + 2u);
}

TEST_F(CollisionEngineTest, ClonesKeepTheirSourceSettingsAtANewPlace)
{
    engine.AddLayer();
    const CollisionObjectId source = AddBox(0, Vector2D(10, 10), 3);
    // The source has entry 1, so the copy gets entry 2, slot value 9535 + 2. Group and settings
    // come from the source, while position and owner come from the call.
    const CollisionObjectId copy = engine.CloneObject(source, Vector2D(70, 10), FakeOwner(4));
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(Collision2D::UnpackObjectId(copy).slotValue, 9537u);
    EXPECT_EQ(Dynamic(copy).GetPosition(), Vector2D(70, 10));
    EXPECT_EQ(Dynamic(copy).GetOwner(), FakeOwner(4));
    EXPECT_EQ(Dynamic(copy).GetZCollision(), 3);
    const CollisionObjectId segmentCopy =
        engine.CloneObject(AddSegment(0, Vector2D(0, 0), Vector2D(5, 5)), Vector2D(), nullptr);
    EXPECT_EQ(Collision2D::UnpackObjectId(segmentCopy).slotValue, 3537u);
}

TEST_F(CollisionEngineTest, LayerGridTakesAtLeastFiftyUnitCellsAndForgetsStaticShapes)
{
    engine.AddLayer();
    const CollisionObjectId segment = AddSegment(0, Vector2D(10, 10), Vector2D(90, 10));
    // The reference stays valid across SetLayerGrid, which changes the layer's grid in place.
    const Collision2D::CollisionGrid& grid = engine.GetLayer(0)->GetGrid();
    EXPECT_EQ(grid.GetColumns(), 6);
    EXPECT_TRUE(grid.Cell(0, 0).lineSegments.Contains(1));
    // The requested cell size 30 is raised to 50. A side of 1000 then gives 1000 / 50 = 20 cells
    // plus one more, 21.
    engine.SetLayerGrid(0, Vector2D(0, 0), 1000, 1000, 30);
    EXPECT_EQ(grid.GetCellSize(), 50.0f);
    EXPECT_EQ(grid.GetColumns(), 21);
    EXPECT_EQ(grid.GetRows(), 21);
    // Setting the grid empties its lists of static shapes although the segment itself still
    // exists. Callers therefore set the grid before they add static shapes that are to be hit.
    EXPECT_FALSE(grid.Cell(0, 0).lineSegments.Contains(1));
    EXPECT_NE(engine.GetObject(segment), nullptr);
    // A negative width is refused as a whole and the grid stays as it was; a layer that does not
    // exist is ignored.
    engine.SetLayerGrid(0, Vector2D(0, 0), -500, 1000, 100);
    EXPECT_EQ(grid.GetColumns(), 21);
    engine.SetLayerGrid(7, Vector2D(0, 0), 500, 500, 100);
}

TEST_F(CollisionEngineTest, PairsFormOncePerPairAndOnlyTheFirstObjectsTableCounts)
{
    engine.AddLayer();
    engine.SetLayerGrid(0, Vector2D(0, 0), 1000, 1000, 50);
    // Both straddle several cells and overlap; A refuses nothing, B refuses A's group.
    const CollisionObjectId a = AddBox(0, Vector2D(100, 100), 1);
    const CollisionObjectId b = AddBox(0, Vector2D(115, 100), 2);
    Dynamic(b).SetCanCollid(1, false);
    // The move matters, because a pair forms only if an object has moved or is updated while idle.
    // A is moved, so A looks for partners and its table decides; B's refusal of group 1 is not
    // asked.
    Dynamic(a).SetPosition(Vector2D(102, 100));
    engine.Update(1.0f / 60.0f);
    // The boxes share more than one cell, yet the partner list keeps B once. The list is filled on
    // A only, while both objects receive the contact.
    EXPECT_EQ(Dynamic(a).GetPartnerCount(), 1);
    EXPECT_EQ(Dynamic(a).GetCollisionResults().currentSpriteContactsNumber, 1);
    EXPECT_EQ(Dynamic(b).GetCollisionResults().currentSpriteContactsNumber, 1);
    EXPECT_EQ(Dynamic(a).GetCollisionResults().spriteContacts[0].id, static_cast<std::int32_t>(b));

    // A refuses B's group: no pair, whatever B accepts.
    Dynamic(a).SetCanCollid(2, false);
    Dynamic(b).SetCanCollid(1, true);
    Dynamic(a).SetPosition(Vector2D(104, 100));
    engine.Update(1.0f / 60.0f);
    EXPECT_EQ(Dynamic(a).GetPartnerCount(), 0);
    EXPECT_FALSE(engine.ObjectInCollision(b));
}

// The boxes span x 90 to 110 and 105 to 125, so they overlap from the start. Without a move the
// first update still reports nothing; once B has the idle flag, B lists the partner and A gets its
// contact through B.
TEST_F(CollisionEngineTest, RestingPairsNeedTheIdleFlagAndItsHolderOwnsThePair)
{
    engine.AddLayer();
    const CollisionObjectId a = AddBox(0, Vector2D(100, 100));
    const CollisionObjectId b = AddBox(0, Vector2D(115, 100));
    engine.Update(1.0f / 60.0f);
    EXPECT_FALSE(engine.ObjectInCollision(a));
    Dynamic(b).SetUpdateOnIdle(true);
    engine.Update(1.0f / 60.0f);
    EXPECT_EQ(Dynamic(a).GetPartnerCount(), 0);
    EXPECT_EQ(Dynamic(b).GetPartnerCount(), 1);
    const Collision2D::CollisionResults& results = Dynamic(a).GetCollisionResults();
    ASSERT_EQ(results.currentSpriteContactsNumber, 1);
    EXPECT_EQ(results.spriteContacts[0].contactPosition, Vector2D(100, 100));
    EXPECT_GT(results.spriteContacts[0].currentLineSegmentsNumber, 0);
}

TEST_F(CollisionEngineTest, ObjectsWithoutAFrameTakeNoPartAndFarObjectsMeetInBorderCells)
{
    engine.AddLayer();
    auto frameless = std::make_unique<DynamicObject>();
    const CollisionObjectId none = engine.AddObject(frameless.release(), 0, Vector2D(100, 100));
    Dynamic(none).SetPosition(Vector2D(120, 100));
    engine.Update(1.0f / 60.0f);
    // The pass leaves an object without a frame alone and does not even store its old state, so
    // the old position stays zero after the move.
    EXPECT_EQ(Dynamic(none).GetOldPosition(), Vector2D());

    // Both positions lie far outside the grid. Such objects are put in the nearest border cells,
    // where they still find each other: after the move they span x -5008 to -4988 and -5025 to
    // -5005.
    const CollisionObjectId far = AddBox(0, Vector2D(-5000, -5000));
    const CollisionObjectId near = AddBox(0, Vector2D(-5015, -5000));
    Dynamic(far).SetPosition(Vector2D(-4998, -5000));
    engine.Update(1.0f / 60.0f);
    EXPECT_TRUE(engine.ObjectInCollision(far));
    EXPECT_TRUE(engine.ObjectInCollision(near));
    // For an object that takes part, the pass ends by making the current pose the old one, ready
    // for the next frame.
    EXPECT_EQ(Dynamic(far).GetOldPosition(), Vector2D(-4998, -5000));
}

TEST_F(CollisionEngineTest, MovingObjectsHitStaticSegmentsOnceWithTheEngineId)
{
    engine.AddLayer();
    // The grid comes first, since setting it later would drop the floor from the cells.
    engine.SetLayerGrid(0, Vector2D(0, 0), 1000, 1000, 50);
    // A floor spanning many cells, listed in each of them.
    const CollisionObjectId floor = AddSegment(0, Vector2D(0, 50), Vector2D(500, 50));
    const CollisionObjectId falling = AddBox(0, Vector2D(200, 80));
    // The box reaches 10 below its centre, so its lower edge goes from 70 to 35 and crosses the
    // floor at 50 within one frame. The expected normal (0, 1) points up, to the side the box came
    // from.
    Dynamic(falling).SetPosition(Vector2D(200, 45));
    engine.Update(1.0f / 60.0f);
    const Collision2D::CollisionResults& results = Dynamic(falling).GetCollisionResults();
    ASSERT_EQ(results.currentLineSegmentContactsNumber, 1);
    EXPECT_EQ(static_cast<CollisionObjectId>(results.lineSegmentContacts[0].id), floor);
    EXPECT_EQ(results.lineSegmentContacts[0].normal[0], Vector2D(0, 1));
    EXPECT_EQ(engine.GetObject(static_cast<CollisionObjectId>(results.lineSegmentContacts[0].id)),
              engine.GetObject(floor));
}

TEST_F(CollisionEngineTest, RectangleTestedObjectsSkipStaticShapes)
{
    engine.AddLayer();
    AddSegment(0, Vector2D(0, 50), Vector2D(500, 50));
    const CollisionObjectId falling = AddBox(0, Vector2D(200, 80));
    // Type 0 switches the object to rectangle tests. The fall is the same one that hits the floor
    // with shape tests, so the missing contact is due to the type alone.
    Dynamic(falling).SetCollisionType(0);
    Dynamic(falling).SetPosition(Vector2D(200, 45));
    engine.Update(1.0f / 60.0f);
    EXPECT_FALSE(engine.ObjectInCollision(falling));
}

// The same scene run twice gives the same stored state, frame after frame.
TEST_F(CollisionEngineTest, PassesAreDeterministic)
{
    std::vector<std::uint8_t> runs[2];
    for (std::vector<std::uint8_t>& bytes : runs) {
        // Both runs must start from an empty engine, or entries and free lists left by the first
        // would change the ids of the second.
        engine.Clear();
        engine.AddLayer();
        engine.SetLayerGrid(0, Vector2D(0, 0), 600, 600, 50);
        AddSegment(0, Vector2D(0, 20), Vector2D(600, 20));
        AddSegment(0, Vector2D(300, 0), Vector2D(300, 600));
        std::vector<CollisionObjectId> ids;
        for (int i = 0; i < 12; ++i)
            ids.push_back(
                AddBox(0, Vector2D(40.0f + 45.0f * static_cast<float>(i), 100.0f + 7.0f * static_cast<float>(i % 3))));
        for (int frame = 1; frame <= 40; ++frame) {
            // The boxes swing up to 20 sideways, turn by 3 degrees a frame and sink by 2, so at
            // frame 40 their centres are at 100 - 80 = 20, the height of the floor. That brings in
            // moves, turns and static contacts.
            for (std::size_t i = 0; i < ids.size(); ++i) {
                const float phase = static_cast<float>(frame) * 0.1f + static_cast<float>(i);
                engine.SetObjectPosition(ids[i],
                                         Vector2D(40.0f + 45.0f * static_cast<float>(i) + 20.0f * std::sin(phase),
                                                  100.0f - 2.0f * static_cast<float>(frame)));
                engine.SetObjectOrientation(ids[i], 3.0f * static_cast<float>(frame));
            }
            engine.Update(1.0f / 60.0f);
        }
        // The bytes are taken once per run, after the last frame; a difference in an earlier frame
        // shows up only if it is still in the state by then.
        bytes = CollisionTest::SavedBytes([&](Core::File& f) { engine.Save(f); });
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(CollisionEngineTest, SavedEngineReloadsByteExactWithItsIdsAndFreeLists)
{
    engine.AddLayer();
    engine.AddLayer();
    engine.SetLayerGrid(1, Vector2D(-100, -100), 800, 600, 100);
    const CollisionObjectId a = AddBox(1, Vector2D(100, 100), 4);
    // This box takes entry 2 and is removed again after a third one was added, which leaves a gap
    // and one free entry for the saved state to carry.
    CollisionObjectId removed = AddBox(1, Vector2D(300, 100));
    AddBox(1, Vector2D(112, 100));
    engine.RemoveObject(removed);
    auto* circle = new Collision2D::StaticCollisionCircle();
    circle->SetShape(new Math::Circle2D(Vector2D(200, 200), 40));
    CollisionObjectId circleId = engine.AddObject(circle, 1, Vector2D());
    auto* keptCircle = new Collision2D::StaticCollisionCircle();
    keptCircle->SetShape(new Math::Circle2D(Vector2D(250, 200), 10));
    engine.AddObject(keptCircle, 1, Vector2D());
    engine.RemoveObject(circleId);
    AddSegment(1, Vector2D(-50, 0), Vector2D(500, 0), 3);
    auto* map = new Collision2D::TileMap();
    engine.AddObject(map, 0, Vector2D(5, 5));
    Dynamic(a).SetPosition(Vector2D(103, 100));
    engine.Update(1.0f / 60.0f);
    // The saved engine must hold a real contact, or the later check on the loaded one would say
    // nothing about stored results.
    ASSERT_TRUE(engine.ObjectInCollision(a));

    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { engine.Save(f); });
    CollisionEngine loaded;
    Core::MemoryFile file(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(file.GetBytesRemaining(), 0u);
    EXPECT_EQ(CollisionTest::SavedBytes([&](Core::File& f) { loaded.Save(f); }), bytes);
    EXPECT_EQ(Collision2D::GetLayerIdCounter(), 2);
    // Entries 1 and 2 were given out, so the number is 3 although one circle is left. The removed
    // one stays as a null slot, which keeps the id of the other valid.
    EXPECT_EQ(loaded.GetLayer(1)->GetCirclesNumber(), 3);
    EXPECT_EQ(loaded.GetLayer(1)->GetStaticCircle(1), nullptr);
    ASSERT_NE(loaded.GetObject(a), nullptr);
    EXPECT_TRUE(loaded.ObjectInCollision(a));
    // The circle at (250, 200) is found from the grid origin (-100, -100) with cells of 100: 350 /
    // 100 and 300 / 100 give column 3 and row 3.
    EXPECT_TRUE(loaded.GetLayer(1)->GetGrid().Cell(3, 3).circles.Contains(2));
    // The removed dynamic entry is the next one given out.
    ASSERT_TRUE(static_cast<DynamicObject*>(loaded.GetObject(a))->Relink(box.get(), Vector2D()));
    auto object = CollisionTest::MakeObject(box.get(), Vector2D(500, 500));
    EXPECT_EQ(Collision2D::UnpackObjectId(loaded.AddObject(object.release(), 1, Vector2D(500, 500))).slotValue, 9537u);
    loaded.Update(1.0f / 60.0f);
}

TEST_F(CollisionEngineTest, ForgedEnginesFailAndLeaveItCleared)
{
    engine.AddLayer();
    AddBox(0, Vector2D(100, 100));
    AddSegment(0, Vector2D(0, 0), Vector2D(50, 50));
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { engine.Save(f); });
    struct Forgery {
        const char* name;
        std::size_t offset;
        std::int32_t value;
    };
    // Offsets: layer count 0; free lists 4, 8, 12, 16; dynamic capacity 20, next 24; the object's entry 44.
    const Forgery forgeries[] = {
        {"layer count", 0, 300},        {"free dynamic entries claimed", 4, 1},      {"next at capacity", 24, 25},
        {"capacity below next", 20, 1}, {"object at another entry", 24 + 4 + 16, 7},
    };
    for (const Forgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        std::vector<std::uint8_t> forged = bytes;
        std::memcpy(&forged[forgery.offset], &forgery.value, 4);
        Core::MemoryFile file(forged.data(), forged.size());
        CollisionEngine loaded;
        // The layer added first gives the failing load something to clear; on an empty engine a
        // layer count of 0 would prove nothing.
        loaded.AddLayer();
        EXPECT_FALSE(loaded.Load(file));
        EXPECT_EQ(loaded.GetLayerCount(), 0);
        EXPECT_EQ(Collision2D::GetLayerIdCounter(), 0);
    }
    // Cuts are tried at every seventh length, starting with the empty file, which samples the
    // record instead of testing each length.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        Core::MemoryFile file(bytes.data(), cut);
        CollisionEngine loaded;
        ASSERT_FALSE(loaded.Load(file)) << cut;
    }
}

}  // namespace
