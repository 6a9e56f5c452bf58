// The seed inputs of fuzz_collision: one stored record of each kind, preceded by its kind byte (see
// tests/fuzz/Fuzz_Collision.cpp). This test writes them when ZAN_WRITE_FUZZ_SEEDS is set in the environment
// and otherwise checks that the seeds in the repository still are what the savers write.

#include "collision/Collision_Engine.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_TileMap.h"
#include "math/Math_Circle2D.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

using Math::Vector2D;
using Seed = std::pair<std::string, std::vector<std::uint8_t>>;

// Kind bytes of Fuzz_Collision.cpp.
constexpr std::uint8_t ActorKind = 0;
// These numbers are the first byte of each seed, so they are part of the files in the corpus. A
// change here has to be matched in Fuzz_Collision.cpp, and the seeds have to be written again.
constexpr std::uint8_t ResultsKind = 1;
constexpr std::uint8_t DynamicObjectKind = 2;
constexpr std::uint8_t GridKind = 3;
constexpr std::uint8_t StaticCircleKind = 4;
constexpr std::uint8_t StaticLineSegmentKind = 5;
constexpr std::uint8_t EngineKind = 6;
// Kind 7 goes before the raw text of a tile-map file, kind 8 before the bytes that TileMap::Save
// writes for a map that is already parsed.
constexpr std::uint8_t TileMapFileKind = 7;
constexpr std::uint8_t TileMapKind = 8;

// A small tile-map file: 4 by 3 cells of 16, two tiles (one animated), four cell lines (one outside).
constexpr const char* TileMapText = "NC=4\nNR=3\nDIM= 16\nTILE_COUNT= 2\n\n"
                                    "Tile 0\nNFR= 2\nDURATIONS= 0.5 0.25\nIMAGES=      3 4\nIDS=7 8\n\n"
                                    "Tile 1\nNFR= 1\nDURATIONS= 1\nIMAGES=      9\nIDS=2\n\n"
                                    "CELL_COUNT= 4\n(0,0,0)\n(1,0,1)\n(3,2,0)\n(9,9,0)\n";

// The save callback runs inside this call, so a seed holds the object's state at that moment. What
// CollisionSeeds does to the same object afterwards no longer reaches the seed.
template <typename SaveFunction>
Seed MakeSeed(const char* name, std::uint8_t kind, SaveFunction save)
{
    std::vector<std::uint8_t> bytes{kind};
    const std::vector<std::uint8_t> record = CollisionTest::SavedBytes(save);
    bytes.insert(bytes.end(), record.begin(), record.end());
    return Seed(name, bytes);
}

std::vector<Seed> CollisionSeeds()
{
    // The records hold process-wide counters: start from their initial values whatever ran before.
    Collision2D::CollisionEngine().Clear();
    Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue);
    std::vector<Seed> seeds;
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(12, 20, 2, true, true);
    seeds.push_back(MakeSeed("actor_two_frames", ActorKind, [&](Core::File& f) { actor->Save(f); }));

    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(40, 60));
    object->SetOrientation(15.0f);
    object->FrameUpdate();
    for (int entry : {2, 3, 4, 5, 6})
        object->AddPartner(entry);
    // This is a reference to the container the object hands out, not a copy, so the commits below
    // act on that container and the dynamic_object seed is saved after them.
    Collision2D::CollisionResults& results = object->GetCollisionResults();
    // The inner line segment is committed before CommitDGEO_C, because after that commit
    // CurrentSpriteContact means the next record. The tile-map entries come before CommitTMAP_C
    // for the same reason.
    results.CurrentSpriteContact().CommitLNS_C();
    results.CommitDGEO_C();
    results.CurrentTileMapContact().AddNewEntry(Collision2D::TMAP_DATA());
    results.CurrentTileMapContact().AddStaticEntry(Collision2D::TMAP_DATA_BASE());
    results.CommitTMAP_C();
    results.CommitCIR_C();
    results.CommitBRECT_C();
    seeds.push_back(MakeSeed("results", ResultsKind, [&](Core::File& f) { results.Save(f); }));
    seeds.push_back(MakeSeed("dynamic_object", DynamicObjectKind, [&](Core::File& f) { object->Save(f); }));

    Collision2D::CollisionGrid grid;
    // Rows come before columns: 2 rows and 3 columns of 100 cover the 300 by 200 area.
    grid.Init(Vector2D(0, 0), 300, 200, 2, 3, 100);
    // With centre (150, 100) and radius 60 the circumference reaches from x 90 to 210 and from y
    // 40 to 160, so it touches all three columns and both rows.
    grid.RegisterStaticCircle(Math::Circle2D(Vector2D(150, 100), 60), 1);
    grid.RegisterStaticLineSegment(Math::LineSegment2D(Vector2D(10, 10), Vector2D(290, 150)), 1);
    grid.AddDynamicObjectToCell(1, 1, 1);
    seeds.push_back(MakeSeed("grid", GridKind, [&](Core::File& f) { grid.Save(f); }));

    // Both counters are reset before the shapes are constructed, so that the saved bytes do not
    // depend on how many shapes earlier tests made.
    Collision2D::StaticCollisionCircle::ResetIdCounter();
    Collision2D::StaticCollisionLineSegment::ResetIdCounter();
    Collision2D::StaticCollisionCircle circle;
    circle.SetShape(new Math::Circle2D(Vector2D(5, 6), 7));
    seeds.push_back(MakeSeed("static_circle", StaticCircleKind, [&](Core::File& f) { circle.Save(f); }));
    Collision2D::StaticCollisionLineSegment segment;
    segment.SetShape(new Math::LineSegment2D(Vector2D(1, 2), Vector2D(3, 4)));
    seeds.push_back(MakeSeed("static_line_segment", StaticLineSegmentKind, [&](Core::File& f) { segment.Save(f); }));

    // The file seed is the text itself behind its kind byte, without a terminating zero. The same
    // text is then parsed into the map, so tile_map is the stored form of what tile_map_file
    // describes.
    const std::string text = TileMapText;
    std::vector<std::uint8_t> textSeed{TileMapFileKind};
    textSeed.insert(textSeed.end(), text.begin(), text.end());
    seeds.emplace_back("tile_map_file", textSeed);
    auto* map = new Collision2D::TileMap();
    EXPECT_TRUE(map->ParseInformation(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // The numbers follow from the text: 4 columns of 16 give 64, 3 rows of 16 give 48.
    map->SetBoundingRectangle(Collision2D::ZanRect(48, 0, 64, 0));
    seeds.push_back(MakeSeed("tile_map", TileMapKind, [&](Core::File& f) { map->Save(f); }));

    Collision2D::CollisionEngine engine;
    engine.AddLayer();
    engine.AddLayer();
    engine.SetLayerGrid(1, Vector2D(0, 0), 400, 300, 100);
    auto first = CollisionTest::MakeObject(actor.get(), Vector2D(40, 60));
    // After release() this function no longer owns the object. The id that AddObject returns is
    // the handle RemoveObject takes below.
    engine.AddObject(first.release(), 1, Vector2D(40, 60));
    auto second = CollisionTest::MakeObject(actor.get(), Vector2D(50, 60));
    Collision2D::CollisionObjectId removed = engine.AddObject(second.release(), 1, Vector2D(50, 60));
    // The circle and the segment are local variables, so the engine is given clones of them.
    engine.AddObject(circle.Clone(), 1, Vector2D());
    engine.AddObject(segment.Clone(), 1, Vector2D());
    engine.AddObject(map, 0, Vector2D(8, 8));
    engine.Update(1.0f / 60.0f);
    // The removal comes after the update, so the saved engine has been through a pass with both
    // box objects and then lost one of them.
    engine.RemoveObject(removed);
    seeds.push_back(MakeSeed("engine", EngineKind, [&](Core::File& f) { engine.Save(f); }));
    engine.Clear();
    return seeds;
}

TEST(CollisionFuzzSeeds, RepositorySeedsAreWhatTheSaversWrite)
{
    const std::string folder = std::string(ZAN_SOURCE_DIR) + "/tests/fuzz/corpus/collision/";
    // Only the presence of the variable counts: a value of 0 also switches to writing.
    const bool write = std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr;
    for (const Seed& seed : CollisionSeeds()) {
        SCOPED_TRACE(seed.first);
        const std::string path = folder + seed.first;
        if (write) {
            // Opening the stream replaces an existing file but does not create the folder, so the
            // corpus folder has to exist.
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.second.data()),
                      static_cast<std::streamsize>(seed.second.size()));
            ASSERT_TRUE(out.good());
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "run test_collision with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. Stream-buffer iterators read raw bytes and skip no white space,
        // which matters because a record may contain any byte value.
        const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(stored, seed.second);
    }
}

}  // namespace
