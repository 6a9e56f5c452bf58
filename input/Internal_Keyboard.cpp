#include "input/Internal_Keyboard.h"

#include "core/Core_ByteReader.h"
#include "core/Core_ScriptUserdata.h"
#include "input/Input_ByteOrder.h"
#include "input/Input_KeyCodes.h"
#include "window/PAL_Input.h"

#include <algorithm>

namespace Input {

namespace {

constexpr int PolledKeyCount = 255;   // virtual key 255 is never polled
constexpr int NetworkCodeOffset = 8;  // the entry's int32 virtual key follows the record and 3 zero bytes
constexpr size_t NetworkBufferBytes = 256 * KeyboardImp::NetworkEntryBytes;
constexpr int FirstKeyboardVirtualKey = 6;  // below it: mouse buttons and Cancel
constexpr int ChangedCapacity = 256;

Keyboard* localKeyboard = nullptr;

// One buffer for every keyboard's network state, as the network layer sends it right after asking.
uint8_t networkBuffer[NetworkBufferBytes];

// The source's counts of presses and releases of every key.
struct KeyCounts {
    uint32_t presses[PAL::VirtualKey::Count] = {};
    uint32_t releases[PAL::VirtualKey::Count] = {};

    bool IsHeld(int key) const { return IsHeldByCounts(presses[key], releases[key]); }
};

// All zero without a source.
void ReadKeyCounts(KeyCounts& counts)
{
    if (PAL::InputSource* source = PAL::GetInputSource())
        source->GetKeyCounts(counts.presses, counts.releases);
}

bool AnyPolledKeyHeld(const KeyCounts& counts)
{
    for (int key = 0; key < PolledKeyCount; ++key) {
        if (counts.IsHeld(key))
            return true;
    }
    return false;
}

}  // namespace

KeyboardImp::KeyboardImp(Mode keyboardMode) : mode(keyboardMode)
{
    // Reserved once: an update appends at most one entry per polled key and never allocates.
    changedKeys.reserve(ChangedCapacity);
    changedRecords.reserve(ChangedCapacity);
}

KeyboardImp::~KeyboardImp()
{
    if (localKeyboard == this)
        localKeyboard = nullptr;
}

int KeyboardImp::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "KeyboardImp");
}

void KeyboardImp::Update()
{
    if (mode != Local)
        return;
    // Held state and presses both come from the counts, so that they always agree on where the key is.
    KeyCounts counts;
    ReadKeyCounts(counts);

    // Emptied first, so that an update spent waiting reports no keys of an earlier one.
    changedKeys.clear();
    changedRecords.clear();

    if (waitingForRelease) {
        // Presses made while waiting, the update that ends the wait included, are dropped, not replayed later.
        std::copy(counts.presses, counts.presses + PAL::VirtualKey::Count, seenPresses);
        ++waitCounter;
        if (waitCounter <= WaitLimitUpdates && AnyPolledKeyHeld(counts))
            return;
        StopWaiting();
    }

    // A key pressed since the last update reads as down for this one even when it is up again already, so a
    // tap between two updates goes down in this one and up in the next; and it goes down anew even when it was down
    // in the last update, so that presses in consecutive updates are one down each.
    for (int key = 0; key < PolledKeyCount; ++key) {
        const bool pressedSince = counts.presses[key] != seenPresses[key];
        seenPresses[key] = counts.presses[key];
        if (AdvanceKeyRecord(records[key], counts.IsHeld(key), pressedSince)) {
            changedKeys.push_back(uint8_t(key));
            changedRecords.push_back(records[key]);
        }
    }
}

const KeyRecord* KeyboardImp::RecordOf(int code) const
{
    const int key = KeyCodeToVirtualKey(code);
    return key < 0 ? nullptr : &records[key];
}

bool KeyboardImp::IsPressed(int code) const
{
    const KeyRecord* record = RecordOf(code);
    return record != nullptr && record->pressed;
}

bool KeyboardImp::IsTriggered(int code) const
{
    const KeyRecord* record = RecordOf(code);
    return record != nullptr && record->triggered;
}

bool KeyboardImp::IsDown(int code) const
{
    const KeyRecord* record = RecordOf(code);
    return record != nullptr && record->downEdge;
}

bool KeyboardImp::IsUp(int code) const
{
    const KeyRecord* record = RecordOf(code);
    return record != nullptr && record->released;
}

bool KeyboardImp::AnyKey() const
{
    for (int key = FirstKeyboardVirtualKey; key < RecordCount; ++key) {
        if (records[key].pressed)
            return true;
    }
    return false;
}

bool KeyboardImp::FirstCodeWhere(uint8_t KeyRecord::*flag, int& code) const
{
    for (int candidate = FirstKeyboardKeyCode; candidate < KeyCodeCount; ++candidate) {
        if (records[KeyCodeToVirtualKey(candidate)].*flag) {
            code = candidate;
            return true;
        }
    }
    return false;
}

bool KeyboardImp::GetPressed(int& code) const
{
    return FirstCodeWhere(&KeyRecord::pressed, code);
}

bool KeyboardImp::GetTriggered(int& code) const
{
    return FirstCodeWhere(&KeyRecord::triggered, code);
}

char KeyboardImp::KeyToChar(int code) const
{
    if (code < 0 || code >= KeyCodeCount)
        return 0;
    // The lock toggles are the system's live state, as the character a key types depends on them now.
    bool capsLock = false, numLock = false;
    if (PAL::InputSource* source = PAL::GetInputSource())
        source->GetLockToggles(capsLock, numLock);
    const bool shift = IsPressed(KeyCode::LeftShift) || IsPressed(KeyCode::RightShift);
    return KeyCodeToChar(code, shift, capsLock != shift, numLock);
}

void KeyboardImp::ZeroRecords()
{
    std::fill(std::begin(records), std::end(records), KeyRecord{});
    changedKeys.clear();
    changedRecords.clear();
}

void KeyboardImp::ClearAndWaitForRelease()
{
    ZeroRecords();
    waitingForRelease = true;
}

void KeyboardImp::StopWaiting()
{
    waitingForRelease = false;
    waitCounter = 0;
}

void KeyboardImp::ClearKeys()
{
    ZeroRecords();
}

void KeyboardImp::SetNetworkState(const uint8_t* block, size_t bytes)
{
    if (mode != Remote)
        return;
    ClearAndWaitForRelease();
    if (block == nullptr)
        return;
    // A trailing partial entry is ignored, and so is an entry naming a key outside the 256 records.
    Core::ByteReader reader(block, bytes);
    while (reader.Remaining() >= NetworkEntryBytes) {
        KeyRecord record{};
        int32_t key = 0;
        ReadKeyRecord(reader, record);
        reader.Skip(NetworkCodeOffset - KeyRecordBytes);  // zero bytes
        reader.ReadI32(key);
        if (key >= 0 && key < RecordCount)
            records[key] = record;
    }
}

void KeyboardImp::GetNetworkState(const uint8_t*& block, size_t& bytes)
{
    block = nullptr;
    bytes = 0;
    if (mode != Local)
        return;
    size_t used = 0;
    for (int key = 0; key < RecordCount; ++key) {
        if (IsRecordIdle(records[key]))
            continue;
        uint8_t* entry = networkBuffer + used;
        std::fill(entry, entry + NetworkEntryBytes, uint8_t(0));
        WriteKeyRecord(records[key], entry);
        WriteInt32LE(key, entry + NetworkCodeOffset);
        used += NetworkEntryBytes;
    }
    if (used == 0)
        return;
    block = networkBuffer;
    bytes = used;
}

bool KeyboardImp::GetChangedKeys(std::vector<uint8_t>& keys, std::vector<KeyRecord>& outRecords) const
{
    keys = changedKeys;
    outRecords = changedRecords;
    return !changedKeys.empty();
}

void KeyboardImp::SetKeyStates(const uint8_t* keys, size_t keyCount, const KeyRecord* keyRecords, size_t recordCount)
{
    std::fill(std::begin(records), std::end(records), KeyRecord{});
    if (keys == nullptr || keyRecords == nullptr)
        return;
    // The two lists come with their own counts; a longer key list has no records for its tail.
    const size_t pairs = std::min(keyCount, recordCount);
    for (size_t i = 0; i < pairs; ++i)
        records[keys[i]] = NormaliseKeyRecord(keyRecords[i]);
}

void KeyboardImp::SetInterruptKey(int code)
{
    interruptKey = code;
}

int KeyboardImp::GetInterruptKey() const
{
    return interruptKey;
}

bool KeyboardImp::HasNetworkState() const
{
    for (int key = FirstKeyboardVirtualKey; key < RecordCount; ++key) {
        if (!IsRecordIdle(records[key]))
            return true;
    }
    return false;
}

Core::Ptr<Keyboard> CreateLocalKeyboard()
{
    Core::Ptr<Keyboard> keyboard(new (__FILE__, __LINE__) KeyboardImp(KeyboardImp::Local));
    localKeyboard = keyboard.Get();
    return keyboard;
}

Core::Ptr<Keyboard> CreateRemoteKeyboard()
{
    return Core::Ptr<Keyboard>(new (__FILE__, __LINE__) KeyboardImp(KeyboardImp::Remote));
}

Keyboard* GetKeyboard()
{
    return localKeyboard;
}

}  // namespace Input
