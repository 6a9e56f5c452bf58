#pragma once

// Hostile inputs of fuzz_collision, each within the readers' bounds: a kind byte (see tests/fuzz/Fuzz_Collision.cpp),
// then a stored record or a tile-map file that states a count, a capacity or a size far beyond what its own bytes
// hold. Each sits just under one bound, beside neighbours of the same cost built another way (other capacities or
// counts that no data backs, records that repeat work). The stored records are written field by field as their
// classes' stored forms give them, from the records the savers write where one serves.
//
// Test_Collision_WorstCases.cpp loads them; with ZAN_WRITE_WORST_CASES=<folder> it also writes every full-size case
// into <folder>/collision/, for running fuzz_collision over them by hand under a time and memory limit.

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_ObjectId.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_TileMap.h"
#include "tests/collision/Collision_TestScenes.h"
#include "tests/collision/TileMapText.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace CollisionTest {

using Bytes = std::vector<std::uint8_t>;

// Kind bytes of Fuzz_Collision.cpp.
enum FuzzKind : std::uint8_t {
    FuzzActor,
    FuzzResults,
    FuzzDynamicObject,
    FuzzGrid,
    FuzzStaticCircle,
    FuzzStaticLineSegment,
    FuzzEngine,
    FuzzTileMapFile,
    FuzzTileMap
};

struct WorstCase {
    std::string name;
    Bytes input;  // kind byte, then the record or file
};

// Little-endian fields appended one by one.
struct RecordBytes {
    Bytes bytes;

    RecordBytes& I32(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    RecordBytes& U8(std::uint8_t value)
    {
        bytes.push_back(value);
        return *this;
    }
    RecordBytes& F32(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return I32(static_cast<std::int32_t>(bits));
    }
    RecordBytes& Append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

inline WorstCase Case(std::string name, FuzzKind kind, const Bytes& record)
{
    WorstCase made{std::move(name), Bytes{kind}};
    made.input.insert(made.input.end(), record.begin(), record.end());
    return made;
}

// Replaces the int32 at offset, which must hold expected: a stored form that moved its fields fails here.
inline bool PatchInt32(Bytes& bytes, std::size_t offset, std::int32_t expected, std::int32_t value)
{
    RecordBytes old;
    old.I32(expected);
    if (offset + 4 > bytes.size() || !std::equal(old.bytes.begin(), old.bytes.end(), bytes.begin() + offset))
        return false;
    RecordBytes fresh;
    fresh.I32(value);
    std::copy(fresh.bytes.begin(), fresh.bytes.end(), bytes.begin() + offset);
    return true;
}

// ---- tile maps ----

// A tile-map file of columns x rows cells of 1 unit, one tile of one frame, and the given cell lines.
inline std::string TileMapFileText(std::int32_t columns, std::int32_t rows, const std::vector<std::string>& cells,
                                   std::size_t tiles = 1)
{
    std::vector<TileText> tileTexts(tiles, TileText{{"0.5"}, {"3"}, {"7"}});
    return MapText(std::to_string(columns), std::to_string(rows), "1", tileTexts, cells);
}

inline Bytes TextBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// count cell lines: all naming cell (0, 0), or distinct cells column by column.
inline std::vector<std::string> CellLines(std::size_t count, bool distinct, std::int32_t rows)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t column = distinct ? i / static_cast<std::size_t>(rows) : 0;
        const std::size_t row = distinct ? i % static_cast<std::size_t>(rows) : 0;
        lines.push_back(std::to_string(column) + "," + std::to_string(row) + ",0");
    }
    return lines;
}

// A stored tile map of columns x rows free cells (5 bytes each) and tiles tiles without frames.
inline Bytes TileMapRecord(std::int32_t columns, std::int32_t rows, std::int32_t tiles)
{
    RecordBytes record;
    record.I32(Collision2D::KindTileMap).I32(1).I32(1);
    record.F32(0).F32(0).F32(0).F32(0).F32(0).F32(0).U8(0);
    record.I32(1).I32(columns).I32(rows).I32(rows).I32(columns).I32(tiles);
    for (std::int32_t t = 0; t < tiles; ++t)
        record.I32(0).I32(0).F32(0).U8(0);
    for (std::int64_t c = 0; c < static_cast<std::int64_t>(columns) * rows; ++c)
        record.I32(-1).U8(0);
    return record.bytes;
}

// ---- results ----

template <typename Record>
Bytes DefaultRecordBytes(const Record& record)
{
    return SavedBytes([&](Core::File& f) { record.Save(f); });
}

// A sprite contact whose two inner lists state buffer records each and hold one.
inline Bytes SpriteContactRecord(std::int32_t buffer)
{
    const Bytes plain = DefaultRecordBytes(Collision2D::DGEO_C());
    const Bytes inner = DefaultRecordBytes(Collision2D::LNS_C());
    RecordBytes record;
    record.Append(Bytes(plain.begin(), plain.begin() + Collision2D::COLLISION_C::BaseRecordBytes));
    record.I32(buffer).I32(1).Append(inner).I32(buffer).I32(1).Append(inner).I32(Collision2D::DGEO_C::GrowthStep);
    return record.bytes;
}

// A tile-map contact whose two entry lists state buffer entries each and hold one.
inline Bytes TileMapContactRecord(std::int32_t buffer)
{
    const Bytes plain = DefaultRecordBytes(Collision2D::TMAP_C());
    RecordBytes record;
    record.Append(Bytes(plain.begin(), plain.begin() + Collision2D::COLLISION_C::BaseRecordBytes));
    record.I32(static_cast<std::int32_t>(Collision2D::TMAP_C::GrowthStep)).I32(1).I32(1).I32(buffer).I32(buffer);
    record.Append(Bytes(Collision2D::TMAP_C::NewEntryBytes, 0));
    record.Append(Bytes(Collision2D::TMAP_C::StaticEntryBytes, 0));
    return record.bytes;
}

// Results whose five lists state the given buffers and hold count records each (the sprite and tile-map contacts
// as given).
struct ResultsShape {
    std::int32_t buffers[5] = {5, 5, 5, 5, 20};
    std::int32_t count = 0;
    Bytes spriteContact = DefaultRecordBytes(Collision2D::DGEO_C());
    Bytes tileMapContact = DefaultRecordBytes(Collision2D::TMAP_C());
};

inline Bytes ResultsRecord(const ResultsShape& shape)
{
    const Bytes rectangle = DefaultRecordBytes(Collision2D::BRECT_C());
    const Bytes shapeContact = DefaultRecordBytes(Collision2D::LNS_C());
    const Bytes* records[5] = {&rectangle, &shape.spriteContact, &shapeContact, &shapeContact, &shape.tileMapContact};
    RecordBytes out;
    for (int list = 0; list < 5; ++list) {
        out.I32(shape.buffers[list]).I32(shape.count);
        for (std::int32_t i = 0; i < shape.count; ++i)
            out.Append(*records[list]);
    }
    out.I32(5).I32(20);
    return out.bytes;
}

// ---- dynamic objects ----

// Offsets in the stored dynamic object (see Collision_DynamicObject.h).
constexpr std::size_t LayerIndexOffset = 16;
constexpr std::size_t FrameListCountsOffset = 90;
constexpr std::size_t PartnerCapacityOffset = 396;
constexpr std::size_t DynamicResultsOffset = 409;

struct DynamicObjectShape {
    std::int32_t layerIndex = 0;
    std::int32_t partnerCapacity = Collision2D::DynamicObject::InitialPartnerCapacity;
    std::int32_t frameListCount = 0;  // of each of the three frame lists
    Bytes results;                    // empty: the default results
};

// A dynamic object as a new one saves itself, with the stated sizes patched in; empty when the stored form moved.
inline Bytes DynamicObjectRecord(const DynamicObjectShape& shape)
{
    const Collision2D::DynamicObject object;
    Bytes bytes = SavedBytes([&](Core::File& f) { object.Save(f); });
    const Bytes plainResults = SavedBytes([&](Core::File& f) { Collision2D::CollisionResults().Save(f); });
    bool ok = PatchInt32(bytes, LayerIndexOffset, 0, shape.layerIndex) &&
              PatchInt32(bytes, PartnerCapacityOffset, Collision2D::DynamicObject::InitialPartnerCapacity,
                         shape.partnerCapacity);
    for (std::size_t list = 0; list < 3; ++list)
        ok = ok && PatchInt32(bytes, FrameListCountsOffset + 4 * list, 0, shape.frameListCount);
    ok = ok && bytes.size() == DynamicResultsOffset + plainResults.size() + 1 &&
         std::equal(plainResults.begin(), plainResults.end(), bytes.begin() + DynamicResultsOffset);
    if (!ok)
        return Bytes();
    if (!shape.results.empty()) {
        bytes.erase(bytes.begin() + DynamicResultsOffset, bytes.end() - 1);
        bytes.insert(bytes.begin() + DynamicResultsOffset, shape.results.begin(), shape.results.end());
    }
    return bytes;
}

// ---- grids, layers and engines ----

// A grid of one column of cells (cell size 100, no edges) whose lists state the given capacities, in cell order
// and dynamic, circle, segment order within a cell, and hold nothing; lists beyond the capacities given state 0.
inline Bytes GridRecord(std::int32_t cells, const std::vector<std::int32_t>& capacities)
{
    RecordBytes grid;
    grid.F32(0).F32(0).I32(100).I32(100 * cells).I32(cells).I32(1).F32(100);
    std::size_t next = 0;
    for (std::int32_t c = 0; c < cells; ++c) {
        for (int list = 0; list < 3; ++list)
            grid.I32(next < capacities.size() ? capacities[next++] : 0).I32(0);
        for (int coordinate = 0; coordinate < 16; ++coordinate)
            grid.F32(0);
    }
    return grid.bytes;
}

// The grid that claims every list slot a grid may claim in as few bytes as it can: lists of the largest capacity.
inline Bytes GreediestGrid()
{
    const auto lists = static_cast<std::size_t>(Collision2D::CollisionGrid::MaxStoredSlots /
                                                Collision2D::CollisionGrid::MaxListCapacity);
    return GridRecord(static_cast<std::int32_t>((lists + 2) / 3),
                      std::vector<std::int32_t>(lists, Collision2D::CollisionGrid::MaxListCapacity));
}

struct LayerShape {
    std::uint8_t id = 0;
    std::uint8_t counter = 1;  // the layer id counter stored with it: the next layer's id
    std::vector<Bytes> dynamicObjects;
    std::int32_t dynamicCapacity = 0;  // 0: one slot beyond the objects
    std::int32_t staticCapacity = 2;   // of the circle and segment arrays
    std::int32_t tileMapCapacity = 2;
    Bytes grid = GridRecord(1, {});
};

inline Bytes LayerRecord(const LayerShape& shape)
{
    RecordBytes layer;
    layer.I32(0).I32(0).I32(0).I32(0);
    const auto objects = static_cast<std::int32_t>(shape.dynamicObjects.size());
    layer.I32(shape.dynamicCapacity != 0 ? shape.dynamicCapacity : objects + 2).I32(objects + 1);
    for (const Bytes& object : shape.dynamicObjects)
        layer.Append(object);
    layer.I32(shape.staticCapacity).I32(1).I32(shape.staticCapacity).I32(1).I32(shape.tileMapCapacity).I32(1);
    layer.U8(shape.counter).U8(shape.id);
    layer.F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
    layer.Append(shape.grid);
    return layer.bytes;
}

// An engine of count layers made by layer(i) for each i; the layer ids and counters are set here, as the engine's
// saver sets them (each layer stores the counter as it stands after the last).
template <typename LayerMaker>
Bytes EngineRecord(std::int32_t count, LayerMaker layer)
{
    RecordBytes engine;
    engine.I32(count);
    for (std::int32_t i = 0; i < count; ++i) {
        LayerShape shape = layer(i);
        shape.id = static_cast<std::uint8_t>(i);
        shape.counter = static_cast<std::uint8_t>(count);
        engine.Append(LayerRecord(shape));
    }
    return engine.bytes;
}

// A layer holding count dynamic objects made by object(entry), entries 1 to count.
template <typename ObjectMaker>
LayerShape LayerOfObjects(std::int32_t count, ObjectMaker object)
{
    LayerShape shape;
    for (std::int32_t entry = 1; entry <= count; ++entry)
        shape.dynamicObjects.push_back(object(entry));
    return shape;
}

}  // namespace CollisionTest
