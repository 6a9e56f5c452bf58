/*
 * Steps one key's flags through an update and converts them to and from five bytes; no state is
 * kept here, so the caller's record carries everything between updates.
 */
#include "input/Input_KeyRecord.h"

#include "core/Core_ByteReader.h"

namespace Input {

namespace {
uint8_t Flag(uint8_t byte)
{
    return byte != 0 ? 1 : 0;
}
}  // namespace

bool AdvanceKeyRecord(KeyRecord& record, bool held, bool pressedSince)
{
    if (held || pressedSince) {
        record.pressed = 1;
        record.released = 0;  // a key pressed again right after its release is no longer "released"
        // Here held still tells of the previous update, so a key kept down triggers once, unless a
        // new press came in between.
        if (record.held && !pressedSince) {
            record.triggered = 0;
            record.downEdge = 0;
        } else {
            record.triggered = 1;
            record.held = 1;
            record.downEdge = 1;
        }
    } else {
        record.pressed = 0;
        // Must precede the clearing of held below, or the release would be lost; the next idle
        // update then copies 0.
        record.released = record.held;
        record.triggered = 0;
        record.held = 0;
        record.downEdge = 0;
    }
    return record.pressed || record.released;
}

bool IsHeldByCounts(uint32_t presses, uint32_t releases)
{
    // Unsigned subtraction survives the wrap: 1 press against 4294967295 releases gives 2, held; 3
    // against 4 gives -1, up.
    return int32_t(presses - releases) > 0;
}

bool IsRecordIdle(const KeyRecord& record)
{
    return !(record.pressed || record.triggered || record.held || record.downEdge || record.released);
}

bool ReadKeyRecord(Core::ByteReader& reader, KeyRecord& record)
{
    const uint8_t* bytes = reader.Take(KeyRecordBytes);
    if (bytes == nullptr) {
        record = KeyRecord{};
        return false;
    }
    record = KeyRecord{Flag(bytes[0]), Flag(bytes[1]), Flag(bytes[2]), Flag(bytes[3]), Flag(bytes[4])};
    return true;
}

void WriteKeyRecord(const KeyRecord& record, uint8_t* bytes)
{
    // Flags are written unchanged, and the caller must provide KeyRecordBytes of room.
    bytes[0] = record.pressed;
    bytes[1] = record.triggered;
    bytes[2] = record.held;
    bytes[3] = record.downEdge;
    bytes[4] = record.released;
}

KeyRecord NormaliseKeyRecord(const KeyRecord& record)
{
    return KeyRecord{Flag(record.pressed), Flag(record.triggered), Flag(record.held), Flag(record.downEdge),
                     Flag(record.released)};
}

}  // namespace Input
