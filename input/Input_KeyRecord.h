#pragma once

#include <cstddef>
#include <cstdint>

namespace Core {
class ByteReader;
}

namespace Input {

// The state of one key or mouse button: five bytes, in this order, as replays and the network carry them.
struct KeyRecord {
    uint8_t pressed;    // down in this update
    uint8_t triggered;  // went down in this update
    uint8_t held;       // latch: down in the previous update
    uint8_t downEdge;   // set exactly when triggered is
    uint8_t released;   // went up in this update; lasts one update
};

constexpr size_t KeyRecordBytes = 5;
static_assert(sizeof(KeyRecord) == KeyRecordBytes, "the record is five flag bytes");

// Moves the record on by one update: `held` is the key's state at this update's read, `pressedSince` whether it
// went down since the last read (even if it is up again). The key is down in the update when either holds, and
// goes down in it when it was not down in the last update or was pressed anew since: two presses in consecutive
// updates are two downs. Returns true when the key belongs in the update's changed list: it is down or it was
// released in this update.
bool AdvanceKeyRecord(KeyRecord& record, bool held, bool pressedSince);

// Whether a key is held by its source's counts of its presses and releases (which wrap at 2^32): while more
// presses than releases were counted. Releases ahead of their presses, from a source whose presses come late,
// read as up.
bool IsHeldByCounts(uint32_t presses, uint32_t releases);

bool IsRecordIdle(const KeyRecord& record);

// Reads a record from untrusted bytes (replays, peers): every flag becomes 0 or 1. False, with an idle record,
// when fewer than KeyRecordBytes remain.
bool ReadKeyRecord(Core::ByteReader& reader, KeyRecord& record);
void WriteKeyRecord(const KeyRecord& record, uint8_t* bytes);
KeyRecord NormaliseKeyRecord(const KeyRecord& record);

}  // namespace Input
