#pragma once

// The engine's keyboard, polled once per frame. Queries take engine key codes (0-195), which name virtual keys;
// every virtual key keeps a five-byte record (pressed, triggered, held latch, down edge, released). The local
// keyboard reads the installed PAL input source's counts of presses and releases: a key is down in an update when
// its counts hold it or it was pressed since the last one. A remote one is fed by network messages.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "input/Input_KeyCodes.h"
#include "input/Input_KeyRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Input {

class Keyboard : public Core::Object {
public:
    // Polls the system (local keyboard only) and moves every record on by one update.
    virtual void Update() = 0;
    virtual bool IsPressed(int code) const = 0;    // down in this update
    virtual bool IsTriggered(int code) const = 0;  // went down in this update
    virtual bool IsDown(int code) const = 0;       // the down edge: true for the one update it went down in
    virtual bool IsUp(int code) const = 0;         // went up in this update
    virtual bool AnyKey() const = 0;
    // The lowest engine code from 6 on whose key is pressed (triggered); false when there is none.
    virtual bool GetPressed(int& code) const = 0;
    virtual bool GetTriggered(int& code) const = 0;
    virtual char KeyToChar(int code) const = 0;
    // Zeroes every record and ignores keys until none is held (or the wait runs out); keys pressed meanwhile are
    // dropped.
    virtual void ClearAndWaitForRelease() = 0;
    virtual void StopWaiting() = 0;
    // Remote only: replaces every record with those of the block's whole 12-byte entries.
    virtual void SetNetworkState(const uint8_t* block, size_t bytes) = 0;
    // Local only: one 12-byte entry per active key; (null, 0) when none is active or for a remote keyboard.
    // The bytes are shared by all keyboards and stay valid until the next call.
    virtual void GetNetworkState(const uint8_t*& block, size_t& bytes) = 0;
    // The keys that were down or released in the last update, with their records; false (lists emptied)
    // when there were none.
    virtual bool GetChangedKeys(std::vector<uint8_t>& keys, std::vector<KeyRecord>& records) const = 0;
    // Every record idle, then record[keys[i]] = records[i] for the pairs both lists hold.
    virtual void SetKeyStates(const uint8_t* keys, size_t keyCount, const KeyRecord* records, size_t recordCount) = 0;
    virtual void SetInterruptKey(int code) = 0;
    virtual int GetInterruptKey() const = 0;
    // True when any key record of virtual keys 6-255 is active (the keyboard has something to send).
    virtual bool HasNetworkState() const = 0;
    // Zeroes every record, without waiting for release.
    virtual void ClearKeys() = 0;

    char GetKeyAsChar(int code) const { return KeyToChar(code); }
};

class KeyboardImp : public Keyboard {
public:
    enum Mode : int32_t { Local = 0, Remote = 1 };

    static constexpr int DefaultInterruptKey = KeyCode::Escape;
    static constexpr int WaitLimitUpdates = 120;     // a key held longer than this no longer blocks the keyboard
    static constexpr size_t NetworkEntryBytes = 12;  // record, 3 zero bytes, int32 virtual key

    explicit KeyboardImp(Mode mode);
    ~KeyboardImp() override;

    int PushToLua(lua_State* state) override;

    void Update() override;
    bool IsPressed(int code) const override;
    bool IsTriggered(int code) const override;
    bool IsDown(int code) const override;
    bool IsUp(int code) const override;
    bool AnyKey() const override;
    bool GetPressed(int& code) const override;
    bool GetTriggered(int& code) const override;
    char KeyToChar(int code) const override;
    void ClearAndWaitForRelease() override;
    void StopWaiting() override;
    void SetNetworkState(const uint8_t* block, size_t bytes) override;
    void GetNetworkState(const uint8_t*& block, size_t& bytes) override;
    bool GetChangedKeys(std::vector<uint8_t>& keys, std::vector<KeyRecord>& records) const override;
    void SetKeyStates(const uint8_t* keys, size_t keyCount, const KeyRecord* records, size_t recordCount) override;
    void SetInterruptKey(int code) override;
    int GetInterruptKey() const override;
    bool HasNetworkState() const override;
    void ClearKeys() override;

    Mode GetMode() const { return mode; }
    bool IsWaitingForRelease() const { return waitingForRelease; }

private:
    static constexpr int RecordCount = 256;

    const KeyRecord* RecordOf(int code) const;  // null for a code outside 0-195
    void ZeroRecords();
    bool FirstCodeWhere(uint8_t KeyRecord::*flag, int& code) const;

    KeyRecord records[RecordCount] = {};     // by virtual key
    uint32_t seenPresses[RecordCount] = {};  // the source's press counts at the last update
    Mode mode;
    std::vector<uint8_t> changedKeys;       // virtual keys down or released in the last update
    std::vector<KeyRecord> changedRecords;  // their records, in the same order
    int32_t interruptKey = DefaultInterruptKey;
    int32_t waitCounter = 0;
    bool waitingForRelease = true;
};

// A new local keyboard, also kept as the one GetKeyboard answers (until it is destroyed).
Core::Ptr<Keyboard> CreateLocalKeyboard();
// A new remote keyboard, fed by SetNetworkState; not kept globally.
Core::Ptr<Keyboard> CreateRemoteKeyboard();
Keyboard* GetKeyboard();

}  // namespace Input
