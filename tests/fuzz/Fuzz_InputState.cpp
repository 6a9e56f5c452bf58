// Feeds arbitrary bytes to the keyboard's and mouse's state setters, as peers and replays reach them. The input
// is a run of operations, each a tag byte, a length byte and that many bytes:
//
//   tag % 6   0 keyboard network block     3 mouse network block, cut or zero-padded to its 28 bytes
//             1 keyboard key states        4 mouse replay state
//             2 mouse network block        5 a local poll of scripted system state
//
// A scripted input source is installed. After every operation the devices are read back in full and checked
// against what the bytes said, and each local device's network state, handed to a fresh remote one, must read
// the same there.

#include "input/Input_KeyCodes.h"
#include "input/Input_KeyRecord.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "window/PAL_Input.h"
#include "window/PAL_TestInput.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int MaxOperations = 16;  // each is checked in full; longer runs find nothing more
constexpr int OperationCount = 6;
constexpr int RecordCount = 256;  // key records by virtual key
constexpr size_t KeyEntryBytes = Input::KeyboardImp::NetworkEntryBytes;
constexpr size_t KeyEntryCodeOffset = 8;
constexpr size_t MouseBlockBytes = Input::MouseImp::NetworkBlockBytes;
constexpr int ButtonCount = Input::MouseImp::ButtonCount;
constexpr size_t MouseXOffset = 16, MouseYOffset = 20;
constexpr size_t MouseInWindowOffset = 24, MouseMovedOffset = 25, MouseVisibleOffset = 26;
constexpr size_t ReplayRecordBytes = 20;  // previous x, previous y, moved, x, y: int32 each

using Records = std::array<Input::KeyRecord, RecordCount>;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

int32_t ReadInt32(const uint8_t* bytes)
{
    return int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

Input::KeyRecord RecordFromBytes(const uint8_t* bytes)
{
    return Input::KeyRecord{uint8_t(bytes[0] != 0), uint8_t(bytes[1] != 0), uint8_t(bytes[2] != 0),
                            uint8_t(bytes[3] != 0), uint8_t(bytes[4] != 0)};
}

Input::KeyRecord Normalised(const Input::KeyRecord& record)
{
    return Input::KeyRecord{uint8_t(record.pressed != 0), uint8_t(record.triggered != 0), uint8_t(record.held != 0),
                            uint8_t(record.downEdge != 0), uint8_t(record.released != 0)};
}

PAL::WindowHandle FuzzWindow()
{
    static int window;
    return reinterpret_cast<PAL::WindowHandle>(&window);
}

// Bytes of one operation; data is null when size is 0, as callers pass an empty block.
struct Span {
    const uint8_t* data = nullptr;
    size_t size = 0;

    Span Tail(size_t from) const { return from < size ? Span{data + from, size - from} : Span{}; }
    // Copies the first bytes into `out` (at most `capacity`), the rest of `out` left as it was; returns the count.
    size_t CopyPrefix(uint8_t* out, size_t capacity) const
    {
        const size_t count = std::min(size, capacity);
        if (count != 0)
            std::memcpy(out, data, count);
        return count;
    }
};

// Two lists as a replay stores them: a count byte, that many ids (fewer when the bytes run out), then whole
// five-byte records.
struct PairLists {
    std::vector<uint8_t> ids;
    std::vector<Input::KeyRecord> records;
};

PairLists ReadPairLists(Span span)
{
    PairLists lists;
    if (span.size == 0)
        return lists;
    const size_t idCount = std::min<size_t>(span.data[0], span.size - 1);
    lists.ids.assign(span.data + 1, span.data + 1 + idCount);
    const uint8_t* rest = span.data + 1 + idCount;
    const size_t recordCount = (span.size - 1 - idCount) / Input::KeyRecordBytes;
    lists.records.resize(recordCount);
    for (size_t i = 0; i < recordCount; ++i)
        std::memcpy(&lists.records[i], rest + i * Input::KeyRecordBytes, Input::KeyRecordBytes);
    return lists;
}

// ---- Reading the devices back ----

bool SameRecord(const Input::KeyRecord& a, const Input::KeyRecord& b)
{
    return a.pressed == b.pressed && a.triggered == b.triggered && a.downEdge == b.downEdge && a.released == b.released;
}

// What the queries answer for every engine code, as records (the held latch is not visible).
Records ReadKeyboard(const Input::Keyboard& keyboard)
{
    Records seen{};
    for (int code = 0; code < Input::KeyCodeCount; ++code) {
        const int key = Input::KeyCodeToVirtualKey(code);
        Check(key >= 0 && key < RecordCount);
        const Input::KeyRecord record{uint8_t(keyboard.IsPressed(code)), uint8_t(keyboard.IsTriggered(code)), 0,
                                      uint8_t(keyboard.IsDown(code)), uint8_t(keyboard.IsUp(code))};
        // Codes that share a virtual key answer alike.
        Check(code == 0 || Input::KeyCodeToVirtualKey(code - 1) != key || SameRecord(seen[key], record));
        seen[key] = record;
    }
    for (int code : {-1, Input::KeyCodeCount, INT32_MIN, INT32_MAX})
        Check(!keyboard.IsPressed(code) && !keyboard.IsTriggered(code) && !keyboard.IsDown(code) &&
              !keyboard.IsUp(code) && keyboard.KeyToChar(code) == 0);
    return seen;
}

// The keyboard answers every engine code as the expected records say.
void CheckKeyboard(const Input::Keyboard& keyboard, const Records& expected)
{
    const Records seen = ReadKeyboard(keyboard);
    for (int code = 0; code < Input::KeyCodeCount; ++code) {
        const int key = Input::KeyCodeToVirtualKey(code);
        Check(SameRecord(seen[key], expected[key]));
    }
}

// The first-code queries agree with the per-code ones.
void CheckFirstCodes(const Input::Keyboard& keyboard)
{
    int firstPressed = -1, firstTriggered = -1;
    for (int code = Input::FirstKeyboardKeyCode; code < Input::KeyCodeCount; ++code) {
        if (firstPressed < 0 && keyboard.IsPressed(code))
            firstPressed = code;
        if (firstTriggered < 0 && keyboard.IsTriggered(code))
            firstTriggered = code;
    }
    int code = -1;
    Check(keyboard.GetPressed(code) == (firstPressed >= 0) && (firstPressed < 0 || code == firstPressed));
    code = -1;
    Check(keyboard.GetTriggered(code) == (firstTriggered >= 0) && (firstTriggered < 0 || code == firstTriggered));
}

struct MouseView {
    int x = 0, y = 0;
    bool inWindow = false, moved = false, visible = false;
    Input::KeyRecord buttons[ButtonCount] = {};
};

MouseView ReadMouse(const Input::Mouse& mouse)
{
    MouseView view;
    mouse.GetPosition(&view.x, &view.y);
    Check(mouse.GetPositionX() == view.x && mouse.GetPositionY() == view.y);
    view.inWindow = mouse.IsInWindow();
    view.moved = mouse.IsMoved();
    view.visible = mouse.IsCursorVisible();
    for (int button = 0; button < ButtonCount; ++button) {
        view.buttons[button] = {uint8_t(mouse.IsPressed(button)), uint8_t(mouse.IsTriggered(button)), 0,
                                uint8_t(mouse.IsDown(button)), uint8_t(mouse.IsUp(button))};
    }
    for (int button : {-1, ButtonCount, INT32_MIN, INT32_MAX})
        Check(!mouse.IsPressed(button) && !mouse.IsTriggered(button) && !mouse.IsDown(button) && !mouse.IsUp(button));
    return view;
}

bool SameButtons(const MouseView& a, const MouseView& b)
{
    for (int button = 0; button < ButtonCount; ++button) {
        if (!SameRecord(a.buttons[button], b.buttons[button]))
            return false;
    }
    return true;
}

bool SameMouse(const MouseView& a, const MouseView& b)
{
    return a.x == b.x && a.y == b.y && a.inWindow == b.inWindow && a.moved == b.moved && a.visible == b.visible &&
           SameButtons(a, b);
}

// ---- The run ----

class InputFuzzer {
public:
    InputFuzzer()
    {
        PAL::SetInputSource(&source);
        source.SetClientRect(FuzzWindow(), ClientLeft, ClientTop, ClientWidth, ClientHeight);
        localKeyboard = Input::CreateLocalKeyboard();
        remoteKeyboard = Input::CreateRemoteKeyboard();
        localMouse = Input::CreateLocalMouse();
        localMouse->SetWindow(FuzzWindow());
        remoteMouse = Input::CreateRemoteMouse();
    }
    ~InputFuzzer()
    {
        localKeyboard = nullptr;
        remoteKeyboard = nullptr;
        localMouse = nullptr;
        remoteMouse = nullptr;
        PAL::SetInputSource(nullptr);
    }

    void Run(int tag, Span span)
    {
        switch (tag % OperationCount) {
        case 0:
            KeyboardNetwork(span);
            break;
        case 1:
            KeyStates(span);
            break;
        case 2:
            MouseNetwork(span);
            break;
        case 3:
            MouseNetworkBlock(span);
            break;
        case 4:
            MouseReplay(span);
            break;
        default:
            LocalPoll(span);
            break;
        }
        CheckFirstCodes(*localKeyboard);
        CheckFirstCodes(*remoteKeyboard);
        KeyboardRoundTrip();
        MouseRoundTrip();
    }

private:
    static constexpr int ClientLeft = 100, ClientTop = 50, ClientWidth = 1024, ClientHeight = 768;

    // Every whole 12-byte entry naming a key 0-255 sets that key; a local keyboard ignores the block.
    void KeyboardNetwork(Span span)
    {
        const Records localBefore = ReadKeyboard(*localKeyboard);
        remoteKeyboard->SetNetworkState(span.data, span.size);
        localKeyboard->SetNetworkState(span.data, span.size);
        Records expected{};
        for (size_t at = 0; span.data != nullptr && span.size - at >= KeyEntryBytes; at += KeyEntryBytes) {
            const int32_t key = ReadInt32(span.data + at + KeyEntryCodeOffset);
            if (key >= 0 && key < RecordCount)
                expected[size_t(key)] = RecordFromBytes(span.data + at);
        }
        CheckKeyboard(*remoteKeyboard, expected);
        CheckKeyboard(*localKeyboard, localBefore);
    }

    // Every record idle, then each key of the pairs both lists hold takes its record (the last pair wins).
    void KeyStates(Span span)
    {
        const PairLists lists = ReadPairLists(span);
        Records expected{};
        const size_t pairs = std::min(lists.ids.size(), lists.records.size());
        for (size_t i = 0; i < pairs; ++i)
            expected[lists.ids[i]] = Normalised(lists.records[i]);
        for (Input::Keyboard* keyboard : {localKeyboard.Get(), remoteKeyboard.Get()}) {
            keyboard->SetKeyStates(lists.ids.empty() ? nullptr : lists.ids.data(), lists.ids.size(),
                                   lists.records.empty() ? nullptr : lists.records.data(), lists.records.size());
            CheckKeyboard(*keyboard, expected);
        }
    }

    // Only a block of exactly 28 bytes reaches a remote mouse; a local mouse takes none.
    void MouseNetwork(Span span)
    {
        const MouseView remoteBefore = ReadMouse(*remoteMouse);
        const MouseView localBefore = ReadMouse(*localMouse);
        remoteMouse->SetNetworkState(span.data, span.size);
        localMouse->SetNetworkState(span.data, span.size);
        Check(SameMouse(ReadMouse(*localMouse), localBefore));
        if (span.size != MouseBlockBytes) {
            Check(SameMouse(ReadMouse(*remoteMouse), remoteBefore));
            return;
        }
        const MouseView seen = ReadMouse(*remoteMouse);
        Check(seen.x == ReadInt32(span.data + MouseXOffset) && seen.y == ReadInt32(span.data + MouseYOffset));
        Check(seen.inWindow == (span.data[MouseInWindowOffset] != 0));
        Check(seen.moved == (span.data[MouseMovedOffset] != 0));
        Check(seen.visible == (span.data[MouseVisibleOffset] != 0));
        for (int button = 0; button < ButtonCount; ++button)
            Check(SameRecord(seen.buttons[button], RecordFromBytes(span.data + button * Input::KeyRecordBytes)));
    }

    void MouseNetworkBlock(Span span)
    {
        uint8_t block[MouseBlockBytes] = {};
        span.CopyPrefix(block, MouseBlockBytes);
        MouseNetwork(Span{block, MouseBlockBytes});
    }

    // The cursor from the replay record, the buttons 0-2 of the pairs both lists hold, others ignored.
    void MouseReplay(Span span)
    {
        uint8_t recordBytes[ReplayRecordBytes] = {};
        const size_t recordSize = span.CopyPrefix(recordBytes, ReplayRecordBytes);
        Input::MouseReplayRecord record;
        record.previousX = ReadInt32(recordBytes);
        record.previousY = ReadInt32(recordBytes + 4);
        record.moved = ReadInt32(recordBytes + 8);
        record.x = ReadInt32(recordBytes + 12);
        record.y = ReadInt32(recordBytes + 16);
        const PairLists lists = ReadPairLists(span.Tail(recordSize));
        MouseView expected;
        const size_t pairs = std::min(lists.ids.size(), lists.records.size());
        for (size_t i = 0; i < pairs; ++i) {
            if (lists.ids[i] < ButtonCount)
                expected.buttons[lists.ids[i]] = Normalised(lists.records[i]);
        }
        for (Input::Mouse* mouse : {localMouse.Get(), remoteMouse.Get()}) {
            mouse->SetReplayState(record, lists.ids.empty() ? nullptr : lists.ids.data(), lists.ids.size(),
                                  lists.records.empty() ? nullptr : lists.records.data(), lists.records.size());
            Check(SameButtons(ReadMouse(*mouse), expected));
        }
        // The local mouse keeps the replayed cursor and reports it clamped to the client area.
        Input::MouseReplayRecord after;
        std::vector<uint8_t> buttons;
        std::vector<Input::KeyRecord> records;
        localMouse->GetReplayState(after, buttons, records);
        Check(after.x == record.x && after.y == record.y);
        CheckLocalPosition();
    }

    // Scripted system state: held keys and buttons from the bytes, the lock toggles, a cursor anywhere (also
    // far outside the 32-bit range once offset by the client area), then an update and a position set.
    void LocalPoll(Span span)
    {
        source.ReleaseAll();
        uint8_t cursor[8] = {};
        const size_t cursorSize = span.CopyPrefix(cursor, sizeof cursor);
        for (size_t i = cursorSize; i < span.size; ++i)
            source.SetKeyDown(span.data[i], true);
        source.SetToggle(PAL::VirtualKey::CapsLock, (cursor[0] & 1) != 0);
        source.SetToggle(PAL::VirtualKey::NumLock, (cursor[0] & 2) != 0);
        source.SetCursor(ReadInt32(cursor), ReadInt32(cursor + 4));
        localMouse->ShowCursor((cursor[0] & 4) != 0);
        localKeyboard->Update();
        localMouse->Update();
        CheckLocalPosition();
        for (int code = 0; code < Input::KeyCodeCount; ++code)
            localKeyboard->KeyToChar(code);
        localMouse->SetPosition(ReadInt32(cursor + 4), ReadInt32(cursor));
        CheckLocalPosition();
        std::vector<uint8_t> keys;
        std::vector<Input::KeyRecord> records;
        Check(localKeyboard->GetChangedKeys(keys, records) == !keys.empty() && keys.size() == records.size());
    }

    void CheckLocalPosition()
    {
        int x = -1, y = -1;
        localMouse->GetPosition(&x, &y);
        Check(x >= 0 && x < ClientWidth && y >= 0 && y < ClientHeight);
    }

    // A local keyboard's network state read by a fresh remote keyboard answers alike.
    void KeyboardRoundTrip()
    {
        const uint8_t* block = nullptr;
        size_t bytes = 0;
        localKeyboard->GetNetworkState(block, bytes);
        Check((block == nullptr) == (bytes == 0) && bytes % KeyEntryBytes == 0);
        Core::Ptr<Input::Keyboard> peer = Input::CreateRemoteKeyboard();
        peer->SetNetworkState(block, bytes);
        CheckKeyboard(*peer, ReadKeyboard(*localKeyboard));
        Check(peer->HasNetworkState() == localKeyboard->HasNetworkState());
        remoteKeyboard->GetNetworkState(block, bytes);
        Check(block == nullptr && bytes == 0);
    }

    // A local mouse's network state read by a fresh remote mouse answers alike.
    void MouseRoundTrip()
    {
        const uint8_t* block = nullptr;
        size_t bytes = 0;
        localMouse->GetNetworkState(block, bytes);
        Check(block != nullptr && bytes == MouseBlockBytes);
        Core::Ptr<Input::Mouse> peer = Input::CreateRemoteMouse();
        peer->SetNetworkState(block, bytes);
        Check(SameMouse(ReadMouse(*peer), ReadMouse(*localMouse)));
        remoteMouse->GetNetworkState(block, bytes);
        Check(block == nullptr && bytes == 0);
    }

    PAL::TestInputSource source;
    Core::Ptr<Input::Keyboard> localKeyboard, remoteKeyboard;
    Core::Ptr<Input::Mouse> localMouse, remoteMouse;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputFuzzer fuzzer;
    size_t at = 0;
    for (int operation = 0; operation < MaxOperations && size - at >= 2; ++operation) {
        const int tag = data[at];
        const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
        at += 2;
        fuzzer.Run(tag, Span{length != 0 ? data + at : nullptr, length});
        at += length;
    }
    return 0;
}
