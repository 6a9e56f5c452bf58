#pragma once

#include "collision/Collision_ContactRecord.h"
#include "collision/Collision_RecordList.h"
#include "collision/Collision_RectangleContact.h"
#include "collision/Collision_SpriteContact.h"
#include "collision/Collision_TileMapContact.h"

#include <climits>
#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

// What the last collision pass found for one dynamic object, in five grow-only lists of contact records:
//   rectangleContacts    BRECT_C  other objects whose rectangles overlapped (rectangle pairs)
//   spriteContacts       DGEO_C   other objects whose shapes touched, with one inner record per shape pair
//   circleContacts       CIR_C    static circles touched
//   lineSegmentContacts  LNS_C    static line segments touched
//   tileMapContacts      TMAP_C   tile maps touched, with the cells
// Each list holds buffer_* records (a RecordList: stored once written); the first current*Number are this pass's. A
// writer fills the record at the count's index and then calls that list's Commit, which counts it and grows the list by
// deltaBuffer when it is full, so the record at the count's index always exists. Reset starts a pass by setting the
// counts to zero and keeps the records for reuse. Writers reach the records through the Current accessors, which mark
// how far each list has been handed out since the last Reset, so Reset clears only those records (the rest
// still hold what the last clearing left).
//
// Stored form: per list in the order above, buffer and count (int32 each) and the counted records; then
// deltaBuffer and reservedCount (int32). Records beyond the counts are not stored.
class CollisionResults {
public:
    CollisionResults();

    // Start-of-pass clearing: counts to zero; the user-id slots and point counts of the buffered static
    // records, and slot 0 of the inner records of the buffered sprite contacts, back to NO_USER_ID and 0.
    void Reset();

    void CommitBRECT_C();
    void CommitDGEO_C();
    void CommitCIR_C();
    void CommitLNS_C();
    void CommitTMAP_C();

    // The record each writer fills next.
    BRECT_C& CurrentRectangleContact() { return rectangleContacts[Index(currentRectangleContactsNumber)]; }
    DGEO_C& CurrentSpriteContact() { return spriteContacts[Touch(currentSpriteContactsNumber, touchedSprites)]; }
    CIR_C& CurrentCircleContact() { return circleContacts[Touch(currentCircleContactsNumber, touchedCircles)]; }
    LNS_C& CurrentLineSegmentContact()
    {
        return lineSegmentContacts[Touch(currentLineSegmentContactsNumber, touchedLineSegments)];
    }
    TMAP_C& CurrentTileMapContact() { return tileMapContacts[Touch(currentTileMapContactsNumber, touchedTileMaps)]; }

    // True when any of the five lists holds a record of the last pass.
    [[nodiscard]] bool HasAnyContact() const;

    void Save(Core::File& file) const;
    // Reads what Save wrote, rebuilding the lists. Every count must lie below its buffer and every buffer
    // within bounds; on failure the container is left as freshly constructed.
    [[nodiscard]] bool Load(Core::File& file);

    RecordList<BRECT_C> rectangleContacts;
    RecordList<DGEO_C> spriteContacts;
    RecordList<CIR_C> circleContacts;
    RecordList<LNS_C> lineSegmentContacts;
    RecordList<TMAP_C> tileMapContacts;

    std::int32_t buffer_RectangleContacts = 5;
    std::int32_t buffer_SpriteContacts = 5;
    std::int32_t buffer_CircleContacts = 5;
    std::int32_t buffer_LineSegmentContacts = 5;
    std::int32_t buffer_TileMapContacts = 20;

    std::int32_t currentRectangleContactsNumber = 0;
    std::int32_t currentSpriteContactsNumber = 0;
    std::int32_t currentCircleContactsNumber = 0;
    std::int32_t currentLineSegmentContactsNumber = 0;
    std::int32_t currentTileMapContactsNumber = 0;

    std::int32_t deltaBuffer = 5;
    std::int32_t reservedCount = 20;  // stored and copied, read by nothing

private:
    // Every record of a list may need clearing: until the first Reset and after a load.
    static constexpr std::int32_t AllTouched = INT32_MAX;

    static std::size_t Index(std::int32_t count) { return static_cast<std::size_t>(count); }
    static std::size_t Touch(std::int32_t count, std::int32_t& touched)
    {
        if (count >= touched)
            touched = count + 1;
        return Index(count);
    }
    bool LoadLists(Core::File& file);

    // Per list: the records handed out since the last Reset (from the first).
    std::int32_t touchedSprites = AllTouched;
    std::int32_t touchedCircles = AllTouched;
    std::int32_t touchedLineSegments = AllTouched;
    std::int32_t touchedTileMaps = AllTouched;
};

}  // namespace Collision2D
