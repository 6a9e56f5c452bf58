#pragma once

#include "collision/Collision_ContactRecord.h"
#include "collision/Collision_RectangleContact.h"
#include "collision/Collision_SpriteContact.h"
#include "collision/Collision_TileMapContact.h"

#include <cstdint>
#include <vector>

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
// Each list holds buffer_* records; the first current*Number are this pass's. A writer fills the record at
// the count's index and then calls that list's Commit, which counts it and grows the list by deltaBuffer
// when it is full, so the record at the count's index always exists. Reset starts a pass by setting the counts
// to zero and keeps the records for reuse.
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
    DGEO_C& CurrentSpriteContact() { return spriteContacts[Index(currentSpriteContactsNumber)]; }
    CIR_C& CurrentCircleContact() { return circleContacts[Index(currentCircleContactsNumber)]; }
    LNS_C& CurrentLineSegmentContact() { return lineSegmentContacts[Index(currentLineSegmentContactsNumber)]; }
    TMAP_C& CurrentTileMapContact() { return tileMapContacts[Index(currentTileMapContactsNumber)]; }

    // True when any of the five lists holds a record of the last pass.
    [[nodiscard]] bool HasAnyContact() const;

    void Save(Core::File& file) const;
    // Reads what Save wrote, rebuilding the lists. Every count must lie below its buffer and every buffer
    // within bounds; on failure the container is left as freshly constructed.
    [[nodiscard]] bool Load(Core::File& file);

    std::vector<BRECT_C> rectangleContacts;
    std::vector<DGEO_C> spriteContacts;
    std::vector<CIR_C> circleContacts;
    std::vector<LNS_C> lineSegmentContacts;
    std::vector<TMAP_C> tileMapContacts;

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
    static std::size_t Index(std::int32_t count) { return static_cast<std::size_t>(count); }
    bool LoadLists(Core::File& file);
};

}  // namespace Collision2D
