/*
 * Manages one object's contact lists through a pass: clearing, counting, growing, saving and
 * loading. Writers fill the record at a list's count and the matching Commit counts it, so a spare
 * record has to follow the counted ones at all times. Reset relies on the touched marks to visit
 * only records handed out since the last one. Loading rebuilds the lists in stream order under one
 * shared budget, and a failure puts a fresh container in place of the partial result.
 */
#include "collision/Collision_Results.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

#include <algorithm>
#include <type_traits>

namespace Collision2D {

namespace {

// Records one container's load may allocate over all its lists, inner lists and tile-map entries included.
// Every default record built counts, so a sprite contact costs its 5 + 5 inner records too and a tile-map
// contact its 20 + 20 entries.
constexpr std::int64_t LoadRecordBudget = 1 << 17;
// Records a top-level list may hold after a load.
constexpr std::int32_t MaxListBuffer = 65536;

template <typename Record>
void SaveList(Core::File& file, const RecordList<Record>& list, std::int32_t buffer, std::int32_t count)
{
    // The buffer goes first because LoadList needs it to bound the count that follows.
    file.WriteInt32(buffer);
    file.WriteInt32(count);
    for (std::int32_t i = 0; i < count; ++i)
        list[static_cast<std::size_t>(i)].Save(file);
}

// What one default record costs against the budget: itself plus its two inner lists. With 20 + 20
// entries a tile-map contact weighs 41, so the budget of 131072 covers at most 3196 of them, well
// below MaxListBuffer.
template <typename Record>
constexpr std::int64_t RecordWeight()
{
    if constexpr (std::is_same_v<Record, DGEO_C>)
        return 1 + 2 * DGEO_C::InitialBuffer;
    else if constexpr (std::is_same_v<Record, TMAP_C>)
        return 1 + 2 * TMAP_C::InitialBuffer;
    else
        return 1;
}

bool LoadRecord(Core::File& file, BRECT_C& record, RecordBudget&)
{
    return record.Load(file);
}

// Serves both CIR_C and LNS_C through their common base. The budget is unnamed because it is not
// drawn on here.
bool LoadRecord(Core::File& file, ShapeContact& record, RecordBudget&)
{
    return record.Load(file);
}

// The inner lists draw on the same budget as the outer ones, so nesting cannot get round the
// limit.
bool LoadRecord(Core::File& file, DGEO_C& record, RecordBudget& budget)
{
    return record.Load(file, budget);
}

bool LoadRecord(Core::File& file, TMAP_C& record, RecordBudget& budget)
{
    return record.Load(file, budget);
}

// Replaces the list by buffer default records and loads the counted ones into the first of them.
template <typename Record>
bool LoadList(Core::File& file, RecordBudget& budget, std::uint32_t minRecordBytes, RecordList<Record>& list,
              std::int32_t& buffer, std::int32_t& count)
{
    // Every check comes before the list is resized. The count may reach only buffer - 1, which
    // keeps the spare record for the next writer: a buffer of 5 allows counts 0 to 4.
    if (!ReadInt32InRange(file, buffer, 1, MaxListBuffer) || !budget.Take(buffer * RecordWeight<Record>()) ||
        !ReadCount(file, count, buffer - 1, minRecordBytes))
        return false;
    // Resizing alone would keep records stored before the load, and those past the new count would
    // not read as default.
    list.clear();
    list.resize(static_cast<std::size_t>(buffer));
    for (std::int32_t i = 0; i < count; ++i) {
        if (!LoadRecord(file, list[static_cast<std::size_t>(i)], budget))
            return false;
    }
    return true;
}

// The records of a list Reset clears: those handed out, within the buffer, that are stored (the others read as
// default records, already clear).
template <typename Record>
std::size_t Clearing(const RecordList<Record>& list, std::int32_t buffer, std::int32_t touched)
{
    // With buffer 5, touched 2 and 3 records stored, 2 are cleared; with AllTouched it is all 3.
    // The lower limit of 0 keeps a negative number from turning into a huge size.
    const std::int32_t bound = std::max(std::min(buffer, touched), 0);
    return std::min(list.StoredCount(), static_cast<std::size_t>(bound));
}

}  // namespace

// These sizes must equal the initial buffer_* values in the class, since CommitRecord decides on
// growth by the buffer number while indexing depends on the list's size.
CollisionResults::CollisionResults()
    : rectangleContacts(5), spriteContacts(5), circleContacts(5), lineSegmentContacts(5), tileMapContacts(20)
{}

void CollisionResults::Reset()
{
    // Only the count goes back; the rectangle records keep their old contents until a writer
    // overwrites them.
    currentRectangleContactsNumber = 0;
    const std::size_t sprites = Clearing(spriteContacts, buffer_SpriteContacts, touchedSprites);
    for (std::size_t i = 0; i < sprites; ++i) {
        // The mutable index would store missing records, but i stays below StoredCount, so nothing
        // is allocated here.
        DGEO_C& sprite = spriteContacts[i];
        // Inner lists have no touched marks, so AllTouched makes the buffer and the stored count
        // the only limits.
        const std::size_t circles = Clearing(sprite.circles, sprite.buffer_Circles, AllTouched);
        for (std::size_t k = 0; k < circles; ++k) {
            sprite.circles[k].myCircleUserId[0] = NO_USER_ID;
            sprite.circles[k].myLineSegmentUserId[0] = NO_USER_ID;
        }
        const std::size_t segments = Clearing(sprite.lineSegments, sprite.buffer_LineSegments, AllTouched);
        for (std::size_t k = 0; k < segments; ++k) {
            sprite.lineSegments[k].myCircleUserId[0] = NO_USER_ID;
            sprite.lineSegments[k].myLineSegmentUserId[0] = NO_USER_ID;
        }
        sprite.currentCirclesNumber = 0;
        sprite.currentLineSegmentsNumber = 0;
    }
    currentSpriteContactsNumber = 0;
    const std::size_t circles = Clearing(circleContacts, buffer_CircleContacts, touchedCircles);
    for (std::size_t i = 0; i < circles; ++i)
        circleContacts[i].ClearPoints();
    currentCircleContactsNumber = 0;
    const std::size_t segments = Clearing(lineSegmentContacts, buffer_LineSegmentContacts, touchedLineSegments);
    for (std::size_t i = 0; i < segments; ++i)
        lineSegmentContacts[i].ClearPoints();
    currentLineSegmentContactsNumber = 0;
    const std::size_t tileMaps = Clearing(tileMapContacts, buffer_TileMapContacts, touchedTileMaps);
    for (std::size_t i = 0; i < tileMaps; ++i) {
        tileMapContacts[i].currentStaticIdsNumber = 0;
        tileMapContacts[i].currentNewIdsNumber = 0;
    }
    currentTileMapContactsNumber = 0;
    // This must come last, because the Clearing calls above read the marks. Handing out index 2
    // later raises a mark to 3, whether or not that record is then committed, so an abandoned
    // record is cleared too.
    touchedSprites = touchedCircles = touchedLineSegments = touchedTileMaps = 0;
}

// With buffer 5, the fifth commit brings the count to 5 and grows the list to 10, so index 5
// exists for the next writer. Storing a later record may move the earlier ones, so do not hold a
// reference from a Current accessor across it.
void CollisionResults::CommitBRECT_C()
{
    CommitRecord(rectangleContacts, currentRectangleContactsNumber, buffer_RectangleContacts, deltaBuffer);
}

void CollisionResults::CommitDGEO_C()
{
    CommitRecord(spriteContacts, currentSpriteContactsNumber, buffer_SpriteContacts, deltaBuffer);
}

void CollisionResults::CommitCIR_C()
{
    CommitRecord(circleContacts, currentCircleContactsNumber, buffer_CircleContacts, deltaBuffer);
}

void CollisionResults::CommitLNS_C()
{
    CommitRecord(lineSegmentContacts, currentLineSegmentContactsNumber, buffer_LineSegmentContacts, deltaBuffer);
}

void CollisionResults::CommitTMAP_C()
{
    CommitRecord(tileMapContacts, currentTileMapContactsNumber, buffer_TileMapContacts, deltaBuffer);
}

bool CollisionResults::HasAnyContact() const
{
    // Looks at the counts alone, so leftover records from earlier passes do not matter.
    return currentRectangleContactsNumber != 0 || currentSpriteContactsNumber != 0 ||
           currentCircleContactsNumber != 0 || currentLineSegmentContactsNumber != 0 ||
           currentTileMapContactsNumber != 0;
}

void CollisionResults::Save(Core::File& file) const
{
    // The order of lists and trailing numbers must match LoadLists, as the stream carries no tags
    // to tell them apart.
    SaveList(file, rectangleContacts, buffer_RectangleContacts, currentRectangleContactsNumber);
    SaveList(file, spriteContacts, buffer_SpriteContacts, currentSpriteContactsNumber);
    SaveList(file, circleContacts, buffer_CircleContacts, currentCircleContactsNumber);
    SaveList(file, lineSegmentContacts, buffer_LineSegmentContacts, currentLineSegmentContactsNumber);
    SaveList(file, tileMapContacts, buffer_TileMapContacts, currentTileMapContactsNumber);
    file.WriteInt32(deltaBuffer);
    file.WriteInt32(reservedCount);
}

bool CollisionResults::Load(Core::File& file)
{
    // Loaded records were not handed out through the accessors, so the marks are opened fully for
    // the next Reset to reach them.
    touchedSprites = touchedCircles = touchedLineSegments = touchedTileMaps = AllTouched;
    // A failure can come after some lists were already replaced, so the whole container is reset,
    // not just the list that failed.
    if (LoadLists(file))
        return true;
    *this = CollisionResults();
    return false;
}

bool CollisionResults::LoadLists(Core::File& file)
{
    RecordBudget budget(LoadRecordBudget);
    // The chain stops at the first list that fails. The closing check wants deltaBuffer to be at
    // least 1, since growing by 0 would leave no spare record after a commit fills the buffer.
    return LoadList(file, budget, BRECT_C::RecordBytes, rectangleContacts, buffer_RectangleContacts,
                    currentRectangleContactsNumber) &&
           LoadList(file, budget, DGEO_C::MinRecordBytes, spriteContacts, buffer_SpriteContacts,
                    currentSpriteContactsNumber) &&
           LoadList(file, budget, ShapeContact::RecordBytes, circleContacts, buffer_CircleContacts,
                    currentCircleContactsNumber) &&
           LoadList(file, budget, ShapeContact::RecordBytes, lineSegmentContacts, buffer_LineSegmentContacts,
                    currentLineSegmentContactsNumber) &&
           LoadList(file, budget, TMAP_C::MinRecordBytes, tileMapContacts, buffer_TileMapContacts,
                    currentTileMapContactsNumber) &&
           ReadInt32InRange(file, deltaBuffer, 1, MaxListBuffer) && file.ReadInt32(reservedCount);
}

}  // namespace Collision2D
