// Hostile collision records and tile-map files cost what their bytes hold: a stated capacity or size that no data
// fills is a hint at most. Each case is loaded, saved again and used once, as fuzz_collision does, beside an ordinary
// neighbour of the same structure, and must take little more storage than that neighbour. With
// ZAN_WRITE_WORST_CASES=<folder> the full-size cases are written into <folder>/collision/ for fuzz_collision.

#include "collision/Collision_Actor.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_TileMapParser.h"
#include "core/Core_MemoryFile.h"
#include "tests/collision/Collision_WorstCases.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using namespace CollisionTest;
using Collision2D::CollisionGrid;
using Collision2D::DynamicObject;

// What fuzz_collision does with an input (tile-map files are parsed only: saving a map is tested on its own). A
// stored record saves again byte for byte.
template <typename Record>
void SaveAgain(const Record& record, const Bytes& input)
{
    const Bytes saved = SavedBytes([&](Core::File& f) { record.Save(f); });
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), input.begin() + 1, input.end()));
}

bool LoadSaveUse(const Bytes& input)
{
    Core::MemoryFile file(input.data() + 1, input.size() - 1);
    bool accepted = false;
    switch (input[0]) {
    case FuzzResults: {
        Collision2D::CollisionResults results;
        accepted = results.Load(file);
        if (accepted) {
            SaveAgain(results, input);
            results.Reset();
            results.CurrentTileMapContact().AddNewEntry(Collision2D::TMAP_DATA());
        }
        break;
    }
    case FuzzDynamicObject: {
        DynamicObject object{DynamicObject::ForLoading()};
        accepted = object.Load(file);
        if (accepted) {
            SaveAgain(object, input);
            object.AddPartner(1);
        }
        break;
    }
    case FuzzGrid: {
        CollisionGrid grid;
        accepted = grid.Load(file);
        if (accepted) {
            SaveAgain(grid, input);
            grid.AddDynamicObjectToCell(0, 0, 1);
        }
        break;
    }
    case FuzzEngine: {
        Collision2D::CollisionEngine engine;
        accepted = engine.Load(file);
        if (accepted) {
            SaveAgain(engine, input);
            engine.Update(1.0f / 60.0f);
            // The arrays grow from what the layer holds, past a growth step.
            for (int i = 0; i < 30; ++i)
                engine.AddObject(new DynamicObject(), 0, Math::Vector2D());
            engine.ClearStaticGeometry(0);
        }
        break;
    }
    case FuzzTileMapFile: {
        Collision2D::TileMap map;
        accepted = map.ParseInformation(input.data() + 1, input.size() - 1);
        break;
    }
    case FuzzTileMap: {
        Collision2D::TileMap map;
        accepted = map.Load(file);
        if (accepted)
            SaveAgain(map, input);
        break;
    }
    default:
        break;
    }
    Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue);
    Collision2D::TileMap::ResetIdCounter();
    Collision2D::SetLayerIdCounter(0);
    return accepted;
}

std::size_t StorageOf(const Bytes& input)
{
    ZanTest::AllocationCounter counter;
    LoadSaveUse(input);
    counter.Stop();
    return counter.Bytes();
}

struct CostCase {
    std::string name;
    Bytes hostile;
    Bytes ordinary;  // the same structure without the stated sizes no data backs
    bool accepted = true;
};

constexpr std::int32_t MaxPartnerCapacity = Collision2D::MaxDynamicObjectEntry + DynamicObject::PartnerGrowthStep;
constexpr std::int32_t MaxListCapacity = CollisionGrid::MaxListCapacity;

ResultsShape ListBuffers(std::int32_t rectangles, std::int32_t segments)
{
    ResultsShape shape;
    shape.count = 1;
    for (std::int32_t& buffer : shape.buffers)
        buffer = 2;
    shape.buffers[0] = rectangles;
    shape.buffers[3] = segments;
    return shape;
}

Bytes SpriteContactResults(std::int32_t contacts, std::int32_t innerBuffer)
{
    // The other lists hold nothing.
    RecordBytes out;
    const ResultsShape empty;
    const Bytes sprite = SpriteContactRecord(innerBuffer);
    for (int list = 0; list < 5; ++list) {
        out.I32(list == 1 ? contacts + 1 : empty.buffers[list]).I32(list == 1 ? contacts : 0);
        for (std::int32_t i = 0; list == 1 && i < contacts; ++i)
            out.Append(sprite);
    }
    out.I32(5).I32(20);
    return out.bytes;
}

Bytes TileMapContactResults(std::int32_t entryBuffer)
{
    ResultsShape shape = ListBuffers(2, 2);
    shape.tileMapContact = TileMapContactRecord(entryBuffer);
    return ResultsRecord(shape);
}

Bytes ObjectWith(std::int32_t entry, std::int32_t partnerCapacity, std::int32_t frameLists, const Bytes& results)
{
    DynamicObjectShape shape;
    shape.layerIndex = entry;
    shape.partnerCapacity = partnerCapacity;
    shape.frameListCount = frameLists;
    shape.results = results;
    return DynamicObjectRecord(shape);
}

Bytes EngineOfObjects(std::int32_t objects, std::int32_t partnerCapacity, std::int32_t frameLists, const Bytes& results)
{
    return EngineRecord(1, [&](std::int32_t) {
        return LayerOfObjects(
            objects, [&](std::int32_t entry) { return ObjectWith(entry, partnerCapacity, frameLists, results); });
    });
}

// Layers whose arrays state the largest capacities a layer may state, or the smallest.
Bytes EngineOfEmptyLayers(std::int32_t layers, bool largest)
{
    return EngineRecord(layers, [&](std::int32_t) {
        LayerShape shape;
        if (largest) {
            shape.dynamicCapacity = Collision2D::MaxDynamicObjectEntry + 25 + 1;
            shape.staticCapacity = Collision2D::MaxStaticCircleEntry + 10 + 1;
            shape.tileMapCapacity = Collision2D::MaxTileMapEntry + 10 + 1;
        }
        return shape;
    });
}

Bytes EngineOfGrids(std::int32_t layers, const Bytes& grid)
{
    return EngineRecord(layers, [&](std::int32_t) {
        LayerShape shape;
        shape.grid = grid;
        return shape;
    });
}

// Each layer's grid claims an equal share of the slots a grid may claim.
Bytes SharedSlotGrid(std::int32_t layers)
{
    const auto lists = static_cast<std::size_t>(CollisionGrid::MaxStoredSlots / MaxListCapacity) / layers;
    return GridRecord(static_cast<std::int32_t>((lists + 2) / 3), std::vector<std::int32_t>(lists, MaxListCapacity));
}

Bytes GridOfCapacities(std::int32_t cells, std::int32_t capacity)
{
    return GridRecord(cells, std::vector<std::int32_t>(3 * static_cast<std::size_t>(cells), capacity));
}

// The cases at test size (full: the size of the files written for the fuzz runs).
std::vector<CostCase> CostCases(bool full)
{
    const std::int32_t lines = full ? 120000 : 2000;
    const std::int32_t objects = full ? 2150 : 6;
    const std::int32_t spreadCells = full ? 4096 : 512;
    const std::int32_t layers = full ? 256 : 4;
    const Bytes ordinaryResults = ResultsRecord(ListBuffers(2, 2));
    const Bytes bufferedResults = ResultsRecord(ListBuffers(MaxListCapacity, 65000));
    const std::vector<std::string> repeated = CellLines(static_cast<std::size_t>(lines), false, 1);
    const std::vector<std::string> distinct = CellLines(static_cast<std::size_t>(lines), true, 1024);
    std::vector<CostCase> cases;
    const auto add = [&](std::string name, FuzzKind kind, const Bytes& hostile, const Bytes& ordinary,
                         bool accepted = true) {
        cases.push_back({name, Case(name, kind, hostile).input, Case(name, kind, ordinary).input, accepted});
    };
    // Tile-map files: sizes stated with no cells, and cell lines repeating one cell or naming new ones.
    add("tile_map_file_4096x1024_no_cells", FuzzTileMapFile, TextBytes(TileMapFileText(4096, 1024, {}, 0)),
        TextBytes(TileMapFileText(1, 1, {}, 0)));
    add("tile_map_file_2048x2048_no_cells", FuzzTileMapFile, TextBytes(TileMapFileText(2048, 2048, {}, 0)),
        TextBytes(TileMapFileText(1, 1, {}, 0)));
    add("tile_map_file_one_cell_repeated", FuzzTileMapFile, TextBytes(TileMapFileText(4096, 1024, repeated)),
        TextBytes(TileMapFileText(1, 1, repeated)));
    add("tile_map_file_distinct_cells", FuzzTileMapFile, TextBytes(TileMapFileText(4096, 1024, distinct)),
        TextBytes(TileMapFileText((lines + 1023) / 1024, 1024, distinct)));
    add("tile_map_file_most_tiles", FuzzTileMapFile,
        TextBytes(TileMapFileText(4096, 1024, {}, Collision2D::TileMap::MaxTiles)),
        TextBytes(TileMapFileText(1, 1, {}, Collision2D::TileMap::MaxTiles)));
    // Stored tile maps carry every cell: their cost follows their bytes already.
    add("tile_map_free_cells", FuzzTileMap, TileMapRecord(full ? 1024 : 64, full ? 200 : 64, 0),
        TileMapRecord(1, 1, 0));
    add("tile_map_most_tiles", FuzzTileMap, TileMapRecord(1, 1, Collision2D::TileMap::MaxTiles),
        TileMapRecord(1, 1, Collision2D::TileMap::MaxTiles));
    // Result lists whose buffers state room no record fills.
    add("results_list_buffers", FuzzResults, bufferedResults, ordinaryResults);
    add("results_sprite_inner_buffers", FuzzResults, SpriteContactResults(15, 4096), SpriteContactResults(15, 2));
    add("results_tile_map_entries", FuzzResults, TileMapContactResults(65000), TileMapContactResults(2));
    // Dynamic objects: partner capacity, frame lists and result buffers no data fills.
    add("dynamic_object_partner_capacity", FuzzDynamicObject, ObjectWith(0, MaxPartnerCapacity, 0, {}),
        ObjectWith(0, 5, 0, {}));
    add("dynamic_object_frame_lists", FuzzDynamicObject,
        ObjectWith(0, 5, Collision2D::CollisionFrame::MaxShapesPerKind, {}), ObjectWith(0, 5, 0, {}));
    add("dynamic_object_result_buffers", FuzzDynamicObject, ObjectWith(0, 5, 0, bufferedResults),
        ObjectWith(0, 5, 0, ordinaryResults));
    // Grids: every slot a grid may claim in the fewest lists, or spread over many cells.
    add("grid_greediest", FuzzGrid, GreediestGrid(), GridRecord(22, {}));
    add("grid_capacities_spread", FuzzGrid,
        GridOfCapacities(spreadCells, static_cast<std::int32_t>(CollisionGrid::MaxStoredSlots / (3 * spreadCells))),
        GridOfCapacities(spreadCells, 0));
    // Engines: the same in every layer, and objects by the thousand.
    add("engine_greediest_grids", FuzzEngine, EngineOfGrids(layers, GreediestGrid()),
        EngineOfGrids(layers, GridRecord(22, {})), false);
    add("engine_shared_slot_grids", FuzzEngine, EngineOfGrids(layers, SharedSlotGrid(layers)),
        EngineOfGrids(layers, GridRecord(22, {})));
    add("engine_layer_capacities", FuzzEngine, EngineOfEmptyLayers(layers, true), EngineOfEmptyLayers(layers, false));
    add("engine_partner_capacities", FuzzEngine, EngineOfObjects(objects, MaxPartnerCapacity, 0, {}),
        EngineOfObjects(objects, 5, 0, {}));
    add("engine_frame_lists", FuzzEngine,
        EngineOfObjects(objects, 5, Collision2D::CollisionFrame::MaxShapesPerKind, {}),
        EngineOfObjects(objects, 5, 0, {}));
    add("engine_result_buffers", FuzzEngine, EngineOfObjects(objects, 5, 0, bufferedResults),
        EngineOfObjects(objects, 5, 0, ordinaryResults));
    return cases;
}

TEST(CollisionWorstCases, StatedSizesNoDataFillsCostNoStorage)
{
    if (!ZanTest::AllocationCounter::Available())
        GTEST_SKIP() << "counting storage needs the AddressSanitizer build";
    for (const CostCase& c : CostCases(false)) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.hostile.size(), 1u) << "the stored form moved: the case builder needs its offsets again";
        EXPECT_EQ(LoadSaveUse(c.hostile), c.accepted);
        EXPECT_TRUE(LoadSaveUse(c.ordinary));
        // Beyond the neighbour's, a case may take a few times its own bytes.
        const std::size_t allowance = 16 * c.hostile.size() + (64u << 10);
        EXPECT_LE(StorageOf(c.hostile), StorageOf(c.ordinary) + allowance);
    }
}

// The cases the fuzzer should keep trying, at test size (a few kilobytes at most), are seeds of fuzz_collision:
// written with ZAN_WRITE_FUZZ_SEEDS=1, otherwise compared with the corpus.
TEST(CollisionWorstCases, SmallCasesAreCorpusSeeds)
{
    const char* const seeds[] = {"tile_map_file_4096x1024_no_cells",
                                 "results_list_buffers",
                                 "results_sprite_inner_buffers",
                                 "results_tile_map_entries",
                                 "dynamic_object_partner_capacity",
                                 "dynamic_object_frame_lists",
                                 "grid_greediest",
                                 "engine_greediest_grids",
                                 "engine_shared_slot_grids",
                                 "engine_layer_capacities"};
    const std::filesystem::path corpus = std::filesystem::path(ZAN_SOURCE_DIR) / "tests/fuzz/corpus/collision";
    const bool write = std::getenv("ZAN_WRITE_FUZZ_SEEDS") != nullptr;
    const std::vector<CostCase> cases = CostCases(false);
    for (const char* seed : seeds) {
        SCOPED_TRACE(seed);
        const auto found = std::find_if(cases.begin(), cases.end(), [&](const CostCase& c) { return c.name == seed; });
        ASSERT_NE(found, cases.end());
        const std::filesystem::path path = corpus / ("worst_" + found->name);
        if (write) {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(found->hostile.data()),
                       static_cast<std::streamsize>(found->hostile.size()));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << "run test_collision with ZAN_WRITE_FUZZ_SEEDS=1 to write " << path;
        EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), found->hostile);
    }
}

TEST(CollisionWorstCases, FullSizeCasesAreWrittenWhenAsked)
{
    const char* folder = std::getenv("ZAN_WRITE_WORST_CASES");
    if (folder == nullptr)
        GTEST_SKIP() << "set ZAN_WRITE_WORST_CASES=<folder> to write the cases for fuzz_collision";
    const std::filesystem::path out = std::filesystem::path(folder) / "collision";
    std::filesystem::create_directories(out);
    for (const CostCase& c : CostCases(true)) {
        std::ofstream(out / c.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(c.hostile.data()), static_cast<std::streamsize>(c.hostile.size()));
        EXPECT_GT(c.hostile.size(), 1u) << c.name;
    }
}

}  // namespace
