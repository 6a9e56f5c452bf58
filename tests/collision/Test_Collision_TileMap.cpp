// Tile maps: tile animation, the rectangle and hot-spot tests with their side codes, neighbours and the stored
// form.

#include "collision/Collision_Engine.h"
#include "collision/Collision_Layer.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_MemoryFile.h"
#include "tests/collision/Collision_TestScenes.h"
#include "tests/collision/TileMapText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Collision2D::TileMap;
using CollisionTest::Parse;
using CollisionTest::StandardMap;
using Math::Vector2D;

// Time that overshoots a frame is dropped, not carried over. Against a first duration of 0.5, the
// first 0.3 leaves frame 0 showing. The second brings the sum to 0.6, so frame 1 starts with an
// elapsed time of 0 instead of 0.1.
TEST(CollisionTileMap, TilesAdvanceOneFrameAtATimeWhileActivated)
{
    Collision2D::Tile tile;
    tile.Init({3, 4}, {0.5f, 0.25f}, {7, 8});
    tile.Update(0.3f);
    EXPECT_EQ(tile.GetCurrentFrame(), 0);
    tile.Update(0.3f);
    EXPECT_EQ(tile.GetCurrentFrame(), 1);
    EXPECT_EQ(tile.GetElapsedTime(), 0.0f);
    EXPECT_EQ(tile.GetCurrentId(), 8);
    // A tile that is switched off keeps its current frame: 5 seconds would be far past the 0.25 of
    // frame 1.
    tile.isActivated = false;
    tile.Update(5.0f);
    EXPECT_EQ(tile.GetCurrentFrame(), 1);
    Collision2D::Tile single;
    // With one frame there is nothing to advance to, so the index stays 0 even after a hundred
    // times its duration.
    single.Init({1}, {0.01f}, {2});
    single.Update(1.0f);
    EXPECT_EQ(single.GetCurrentFrame(), 0);
    // A tile without frames still answers: 255 is the id that stands for no tile, and the
    // neighbour tests below expect the same value.
    EXPECT_EQ(Collision2D::Tile().GetCurrentId(), 255);
    EXPECT_EQ(Collision2D::Tile().GetCurrentImage(), 0);
}

class CollisionTileMapTests : public testing::Test {
protected:
    // The map covers 20 by 15 cells of 32, hence the 640 by 480 rectangle. The update with zero
    // time lets no animation time pass, so tile 0 still shows its first id, 7. A failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(Parse(map, StandardMap()));
        map.SetBoundingRectangle(Collision2D::ZanRect(480, 0, 640, 0));
        map.Update(0.0f);
    }
    TileMap map;
    CollisionTest::ActorPtr box = CollisionTest::MakeBoxActor(10, 10);
};

// The box reaches 10 to each side of its position. Its right edge goes from 155 in column 4 to 162
// in column 5, which begins at 160, while y from 90 to 110 covers rows 2 and 3. Cells (5, 2) and
// (5, 3) are therefore the ones entered.
TEST_F(CollisionTileMapTests, MovingRightIntoAColumnGivesNewEntriesThenSideScans)
{
    auto object = CollisionTest::MakeObject(box.get(), Vector2D(145, 100));
    object->SetPosition(Vector2D(152, 100));
    object->FrameUpdate();
    ASSERT_TRUE(map.TestRectangle(*object));
    const Collision2D::TMAP_C& record = object->GetCollisionResults().CurrentTileMapContact();
    ASSERT_EQ(record.currentNewIdsNumber, 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const Collision2D::TMAP_DATA& entry = record.newEntries[i];
        EXPECT_EQ(entry.cellX, 5);
        EXPECT_EQ(entry.cellY, static_cast<std::int32_t>(2 + i));
        EXPECT_EQ(entry.collisionSide, 1);
        EXPECT_EQ(entry.normal, Vector2D(-1, 0));
        // The contact position is where the object's centre stood when its edge met the column:
        // 160 - 10 = 150. It is neither the end position 152 nor a point on the edge.
        EXPECT_EQ(entry.position, Vector2D(150, 100));
        EXPECT_EQ(entry.id, 7);
    }
    // The entered cells also lie under the two horizontal sides of the box, one each, and are
    // listed again as static with the codes of those sides. The right side adds no static entries
    // here, because its cells are already the new ones.
    ASSERT_EQ(record.currentStaticIdsNumber, 2u);
    EXPECT_EQ(record.staticEntries[0].collisionSide, 3);
    EXPECT_EQ(record.staticEntries[1].collisionSide, 6);
}

// Moving from 160 to 161 leaves the edges in columns 4 and 5 and rows 2 and 3, so no cell is new.
TEST_F(CollisionTileMapTests, StayingInTheSameCellsGivesStaticEntriesSideBySide)
{
    auto object = CollisionTest::MakeObject(box.get(), Vector2D(160, 100));
    object->SetPosition(Vector2D(161, 100));
    object->FrameUpdate();
    ASSERT_TRUE(map.TestRectangle(*object));
    const Collision2D::TMAP_C& record = object->GetCollisionResults().CurrentTileMapContact();
    EXPECT_EQ(record.currentNewIdsNumber, 0u);
    ASSERT_EQ(record.currentStaticIdsNumber, 4u);
    // Two used cells give four entries, since each lies under a horizontal side and under the
    // right side. The horizontal sides come first, and here 6 precedes 3, the reverse of the
    // moving case above, so the order is part of what is checked.
    const std::int32_t sides[] = {6, 3, 1, 1};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(record.staticEntries[i].collisionSide, sides[i]) << i;
    // Far outside the map nothing is touched, however large the rectangle.
    auto far = CollisionTest::MakeObject(box.get(), Vector2D(-5000, -5000));
    far->FrameUpdate();
    EXPECT_FALSE(map.TestRectangle(*far));
}

TEST_F(CollisionTileMapTests, HotSpotsReportCornersStaysAndNothingWithoutHotSpots)
{
    // The probe has one hot spot at its own position, so the object's position is the tested
    // point. The frame and animation are handed over by the Add calls, and the test never deletes
    // them.
    CollisionTest::ActorPtr probe(new Collision2D::CollisionActor());
    auto* animation = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZanRect(1, -1, 1, -1), true);
    frame->AddHotSpot(Vector2D(0, 0), true);
    animation->AddCollisionFrame(frame);
    probe->AddCollisionAnimation(animation);

    // From (31, 31) in cell (0, 0) to (33, 33) in the used cell (1, 1), the point changes column
    // and row at once. It passes exactly through the corner at (32, 32), so the normal has both
    // components and the side has a code of its own, 4.
    auto corner = CollisionTest::MakeObject(probe.get(), Vector2D(31, 31));
    // With the rectangle check off, TestObject can report only what the hot spots touch.
    corner->SetBoundingRectangleCheckingTileMap(false);
    corner->SetPosition(Vector2D(33, 33));
    corner->FrameUpdate();
    map.TestObject(*corner, 0);
    const Collision2D::CollisionResults& results = corner->GetCollisionResults();
    ASSERT_EQ(results.currentTileMapContactsNumber, 1);
    const Collision2D::TMAP_C& record = results.tileMapContacts[0];
    ASSERT_EQ(record.currentNewIdsNumber, 1u);
    EXPECT_EQ(record.newEntries[0].collisionSide, 4);
    EXPECT_EQ(record.newEntries[0].normal, Vector2D(-1, -1));
    EXPECT_EQ(record.newEntries[0].position, Vector2D(32, 32));

    // Both 40 and 41 divided by 32 give 1, so the point never leaves cell (1, 1). No side was
    // crossed, which is what side 0 with a static entry says.
    auto staying = CollisionTest::MakeObject(probe.get(), Vector2D(40, 40));
    staying->SetBoundingRectangleCheckingTileMap(false);
    staying->SetPosition(Vector2D(41, 40));
    staying->FrameUpdate();
    ASSERT_TRUE(map.TestHotSpots(*staying));
    EXPECT_EQ(staying->GetCollisionResults().CurrentTileMapContact().staticEntries[0].collisionSide, 0);

    // The box stands over the used cell (1, 1), but with no hot spots and the rectangle check off
    // there is nothing left to test, so no contact record may be opened.
    auto noSpots = CollisionTest::MakeObject(box.get(), Vector2D(40, 40));
    noSpots->SetBoundingRectangleCheckingTileMap(false);
    noSpots->FrameUpdate();
    map.TestObject(*noSpots, 0);
    EXPECT_EQ(noSpots->GetCollisionResults().currentTileMapContactsNumber, 0);
}

TEST_F(CollisionTileMapTests, NeighboursAndCollectedCells)
{
    // The point (101, 133) lies in cell (3, 4), and direction 1 leads to the next row, cell (3,
    // 5). These direction codes are numbered differently from the collision sides, where 1 belongs
    // to a move along x.
    EXPECT_EQ(map.GetNeighbourCellId(Vector2D(3 * 32 + 5, 4 * 32 + 5), 1), map.CellAt(3, 5).GetCurrentId());
    EXPECT_EQ(map.GetNeighbourCellId(Vector2D(3 * 32 + 5, 4 * 32 + 5), 2), 255);
    EXPECT_EQ(map.GetNeighbourCellId(Vector2D(3 * 32 + 5, 4 * 32 + 5), 0), 255);
    // A start point outside the map yields the no-tile id for its neighbour.
    EXPECT_EQ(map.GetNeighbourCellId(Vector2D(-1, -1), 5), 255);
    auto object = CollisionTest::MakeObject(box.get(), Vector2D(160, 100));
    object->FrameUpdate();
    // The vector starts with other values to show that the collected ids replace its content and
    // are not appended. Side 4 is here the right one: the edge at 170 lies in column 5, whose rows
    // 2 and 3 both hold id 7.
    std::vector<std::uint8_t> ids{1, 2, 3};
    map.CollectCellsAlongSide(*object, 4, ids);
    EXPECT_EQ(ids, (std::vector<std::uint8_t>{7, 7}));
}

TEST_F(CollisionTileMapTests, SavedMapsKeepTilesCellsAndAnimation)
{
    // The map is moved away from its freshly parsed state first, with tile 0 on its second frame
    // and a new centre, so a load that fell back to defaults would be noticed.
    map.Update(0.6f);
    map.SetCenter(Vector2D(3, 3));
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { map.Save(f); });
    Core::MemoryFile file(bytes.data(), bytes.size());
    TileMap loaded;
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(CollisionTest::SavedBytes([&](Core::File& f) { loaded.Save(f); }), bytes);
    EXPECT_EQ(loaded.GetTile(0).GetCurrentFrame(), 1);
    EXPECT_EQ(loaded.CellAt(5, 2).GetCurrentId(), 8);
    EXPECT_EQ(loaded.GetPosition(), map.GetPosition());
    // Prefixes of 0, 11, 22 and so on bytes must all fail to load, and a refused load leaves the
    // new map without tiles.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 11) {
        Core::MemoryFile cutFile(bytes.data(), cut);
        TileMap partial;
        ASSERT_FALSE(partial.Load(cutFile)) << cut;
        EXPECT_EQ(partial.GetTileCount(), 0);
    }
}

// A memory file that counts the writes it is given.
class CountingFile : public Core::MemoryFile {
public:
    bool Write(const void* bytes, std::size_t count) override
    {
        // This counts calls, not bytes, and does so before the base class stores them, so a failed
        // write would count too.
        ++writes;
        return MemoryFile::Write(bytes, count);
    }
    std::size_t writes = 0;
};

// The largest map a file may state, with one used cell: its stored form still holds every cell, written in runs,
// and reads back with the used cell in its place.
TEST(CollisionTileMap, LargeMapsOfFreeCellsAreWrittenInRunsAndReadBack)
{
    constexpr std::int32_t Columns = 4096;
    constexpr std::int32_t Rows = 1024;
    TileMap map;
    ASSERT_TRUE(Parse(map, CollisionTest::MapText(std::to_string(Columns), std::to_string(Rows), "2",
                                                  {{{"1"}, {"3"}, {"9"}}}, {"4000,1000,0"})));
    CountingFile file;
    map.Save(file);
    constexpr std::uint64_t Cells = static_cast<std::uint64_t>(Columns) * Rows;
    const std::uint64_t cellBytes = Cells * Collision2D::TileMapCells::CellBytes;
    ASSERT_GT(file.GetBytesRemaining(), cellBytes);
    // Cells / 256 is 4194304 / 256 = 16384, so one write has to carry more than 256 cells on
    // average. Writing cell by cell would exceed this by far.
    EXPECT_LT(file.writes, Cells / 256);

    // Every cell is stored as (myTileIndex, isUsed): -1 and 0 for a free one.
    const std::vector<std::uint8_t> bytes(file.GetBuffer().GetData(),
                                          file.GetBuffer().GetData() + file.GetBuffer().GetSize());
    // The cells form the tail of the record, so their start is found by counting back from the
    // end, without knowing the size of what precedes them.
    const std::size_t firstCell = bytes.size() - cellBytes;
    // Cells are stored column by column: column 4000 and row 1000 give cell 4000 * 1024 + 1000 =
    // 4097000.
    const std::size_t usedCell = firstCell + (4000u * Rows + 1000u) * Collision2D::TileMapCells::CellBytes;
    const std::vector<std::uint8_t> free{0xFF, 0xFF, 0xFF, 0xFF, 0};
    const std::vector<std::uint8_t> used{0, 0, 0, 0, 1};
    EXPECT_TRUE(std::equal(free.begin(), free.end(), bytes.begin() + static_cast<std::ptrdiff_t>(firstCell)));
    EXPECT_TRUE(std::equal(used.begin(), used.end(), bytes.begin() + static_cast<std::ptrdiff_t>(usedCell)));
    EXPECT_TRUE(std::equal(free.begin(), free.end(), bytes.end() - 5));

    TileMap loaded;
    // Copying the buffer above did not move the read position, so the same file can be loaded from
    // its beginning.
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.GetColumns(), Columns);
    EXPECT_TRUE(loaded.IsCellUsed(4000, 1000));
    EXPECT_EQ(loaded.CellAt(4000, 1000).GetCurrentId(), 9);
    EXPECT_FALSE(loaded.IsCellUsed(4000, 1001));
    EXPECT_EQ(CollisionTest::SavedBytes([&](Core::File& f) { loaded.Save(f); }), bytes);
}

// This repeats the move from 145 to 152 into column 5, now through the engine, so that the contact
// has to carry the id AddObject returned for the map.
TEST_F(CollisionTileMapTests, TheLayerPassNamesTheMapByItsEngineId)
{
    Collision2D::CollisionEngine engine;
    engine.AddLayer();
    auto* added = new TileMap();
    ASSERT_TRUE(Parse(*added, StandardMap()));
    added->SetBoundingRectangle(Collision2D::ZanRect(480, 0, 640, 0));
    const Collision2D::CollisionObjectId mapId = engine.AddObject(added, 0, Vector2D());
    auto object = CollisionTest::MakeObject(box.get(), Vector2D(145, 100));
    // After release the test's smart pointer no longer deletes the object. The box actor it uses
    // belongs to the fixture and outlives the local engine.
    const Collision2D::CollisionObjectId id = engine.AddObject(object.release(), 0, Vector2D(145, 100));
    engine.SetObjectPosition(id, Vector2D(152, 100));
    engine.Update(1.0f / 60.0f);
    const Collision2D::CollisionResults* results = engine.GetCollisionResults(id);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->currentTileMapContactsNumber, 1);
    EXPECT_EQ(static_cast<Collision2D::CollisionObjectId>(results->tileMapContacts[0].id), mapId);
    engine.Clear();
}

}  // namespace
