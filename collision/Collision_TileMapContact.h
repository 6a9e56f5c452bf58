#pragma once

#include "collision/Collision_ContactRecord.h"
#include "collision/Collision_RecordList.h"

#include <cstdint>

namespace Collision2D {

class RecordBudget;

// A tile-map cell an object keeps touching: by index and side only (17 bytes stored: uint8 id, int32 cellX,
// cellY, collisionSide, hotSpotIndex).
struct TMAP_DATA_BASE {
    std::uint8_t id = 0;             // the cell's current tile id, 255 without a tile
    std::int32_t cellX = 0;          // column
    std::int32_t cellY = 0;          // row
    std::int32_t collisionSide = 0;  // side code of the tile-map test
    std::int32_t hotSpotIndex = 0;   // the hot spot that reached the cell; 0 for rectangle tests
};

// A tile-map cell an object moved into, with the contact geometry (37 bytes stored: the base fields, then
// position, normal (2 x float32 each) and zAngle (float32)).
struct TMAP_DATA : TMAP_DATA_BASE {
    Math::Vector2D position;  // object position at which it meets the cell's face
    Math::Vector2D normal;    // unit axis (or diagonal) normal of the face
    float zAngle = 0.0f;      // previous orientation for hot-spot entries, 0 for rectangle entries
};

// One tile map touched: the cells entered this pass (newEntries) and the used cells kept touching
// (staticEntries). Adding an entry commits first, then writes at the last counted index.
//
// Stored form: the base block; deltaBuffer, currentNewIdsNumber, currentStaticIdsNumber, buffer_NewIds,
// buffer_StaticIds (uint32 each); the counted new entries; the counted static entries.
class TMAP_C : public COLLISION_C {
public:
    static constexpr std::uint32_t InitialBuffer = 20;
    static constexpr std::uint32_t GrowthStep = 5;
    static constexpr std::uint32_t NewEntryBytes = 37;
    static constexpr std::uint32_t StaticEntryBytes = 17;
    static constexpr std::uint32_t MinRecordBytes = BaseRecordBytes + 5 * 4;

    TMAP_C();

    void AddNewEntry(TMAP_DATA entry);
    void AddStaticEntry(TMAP_DATA_BASE entry);
    void CommitNewEntry();
    void CommitStaticEntry();

    void Save(Core::File& file) const override;
    [[nodiscard]] bool Load(Core::File& file) override;
    [[nodiscard]] bool Load(Core::File& file, RecordBudget& budget);

    std::uint32_t deltaBuffer = GrowthStep;
    std::uint32_t currentNewIdsNumber = 0;
    std::uint32_t currentStaticIdsNumber = 0;
    std::uint32_t buffer_NewIds = InitialBuffer;
    std::uint32_t buffer_StaticIds = InitialBuffer;
    RecordList<TMAP_DATA> newEntries;
    RecordList<TMAP_DATA_BASE> staticEntries;
};

}  // namespace Collision2D
