/*
 * Fills, saves and loads the two entry lists of a tile-map contact. An entry is first counted by a
 * commit and then written into the last counted slot. Save puts the counts and buffer sizes ahead
 * of the entries, and Load reads them back in the same order, checking them before it makes room
 * for entries, so the two must change together.
 */
#include "collision/Collision_TileMapContact.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

namespace {

// Entries a tile-map contact may hold per list after a load.
constexpr std::uint32_t MaxEntryBuffer = 65536;
// Lets both lists reach the full 65536 entries, 131072 together, when the caller brings no budget.
constexpr std::int64_t DefaultEntryBudget = 2 * MaxEntryBuffer;

void SaveBaseEntry(Core::File& file, const TMAP_DATA_BASE& entry)
{
    file.WriteUInt8(entry.id);
    file.WriteInt32(entry.cellX);
    file.WriteInt32(entry.cellY);
    file.WriteInt32(entry.collisionSide);
    file.WriteInt32(entry.hotSpotIndex);
}

bool LoadBaseEntry(Core::File& file, TMAP_DATA_BASE& entry)
{
    return file.ReadUInt8(entry.id) && file.ReadInt32(entry.cellX) && file.ReadInt32(entry.cellY) &&
           file.ReadInt32(entry.collisionSide) && file.ReadInt32(entry.hotSpotIndex);
}

// The count must stay below the buffer, so 20 entries need a buffer of at least 21. Range checks
// run before Take, so a size out of range is never charged to the budget. The last test refuses a
// count whose entries cannot fit in the rest of the file, before the caller resizes a list.
bool ReadBuffer(Core::File& file, std::uint32_t& buffer, std::uint32_t count, std::uint32_t entryBytes,
                RecordBudget& budget)
{
    return file.ReadUInt32(buffer) && buffer >= 1 && buffer <= MaxEntryBuffer && count < buffer &&
           budget.Take(buffer) && static_cast<std::uint64_t>(count) * entryBytes <= file.GetBytesRemaining();
}

}  // namespace

TMAP_C::TMAP_C() : newEntries(InitialBuffer), staticEntries(InitialBuffer)
{}

void TMAP_C::CommitNewEntry()
{
    CommitRecord(newEntries, currentNewIdsNumber, buffer_NewIds, deltaBuffer);
}

void TMAP_C::CommitStaticEntry()
{
    CommitRecord(staticEntries, currentStaticIdsNumber, buffer_StaticIds, deltaBuffer);
}

// The commit has to come first: it raises a count of 0 to 1, and the entry then lands at index 0.
// Taking the entry by value keeps it intact even if it came from this list and the list moves as
// it grows.
void TMAP_C::AddNewEntry(TMAP_DATA entry)
{
    CommitNewEntry();
    newEntries[currentNewIdsNumber - 1] = entry;
}

void TMAP_C::AddStaticEntry(TMAP_DATA_BASE entry)
{
    CommitStaticEntry();
    staticEntries[currentStaticIdsNumber - 1] = entry;
}

void TMAP_C::Save(Core::File& file) const
{
    SaveBase(file);
    file.WriteUInt32(deltaBuffer);
    file.WriteUInt32(currentNewIdsNumber);
    file.WriteUInt32(currentStaticIdsNumber);
    file.WriteUInt32(buffer_NewIds);
    file.WriteUInt32(buffer_StaticIds);
    for (std::uint32_t i = 0; i < currentNewIdsNumber; ++i) {
        const TMAP_DATA& entry = newEntries[i];
        // Writes the 17 shared bytes; position, normal and angle add 20, which gives
        // NewEntryBytes.
        SaveBaseEntry(file, entry);
        WriteVector(file, entry.position);
        WriteVector(file, entry.normal);
        file.WriteFloat(entry.zAngle);
    }
    for (std::uint32_t i = 0; i < currentStaticIdsNumber; ++i)
        SaveBaseEntry(file, staticEntries[i]);
}

bool TMAP_C::Load(Core::File& file)
{
    RecordBudget budget(DefaultEntryBudget);
    return Load(file, budget);
}

// Values are read straight into the members, so after a false return the record may be partly
// overwritten.
bool TMAP_C::Load(Core::File& file, RecordBudget& budget)
{
    if (!LoadBase(file) || !file.ReadUInt32(deltaBuffer) || deltaBuffer < 1 || deltaBuffer > MaxEntryBuffer ||
        !file.ReadUInt32(currentNewIdsNumber) || !file.ReadUInt32(currentStaticIdsNumber) ||
        !ReadBuffer(file, buffer_NewIds, currentNewIdsNumber, NewEntryBytes, budget) ||
        !ReadBuffer(file, buffer_StaticIds, currentStaticIdsNumber, StaticEntryBytes, budget))
        return false;
    newEntries.resize(newEntries.size() + buffer_NewIds);
    for (std::uint32_t i = 0; i < currentNewIdsNumber; ++i) {
        TMAP_DATA& entry = newEntries[i];
        if (!LoadBaseEntry(file, entry) || !ReadFinite(file, entry.position) || !ReadFinite(file, entry.normal) ||
            !ReadFinite(file, entry.zAngle))
            return false;
    }
    staticEntries.resize(staticEntries.size() + buffer_StaticIds);
    for (std::uint32_t i = 0; i < currentStaticIdsNumber; ++i) {
        if (!LoadBaseEntry(file, staticEntries[i]))
            return false;
    }
    return true;
}

}  // namespace Collision2D
