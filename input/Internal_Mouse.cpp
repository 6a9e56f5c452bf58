#include "input/Internal_Mouse.h"

#include "core/Core_ByteReader.h"
#include "core/Core_ScriptUserdata.h"
#include "input/Input_ByteOrder.h"
#include "math/Math_Vector2D.h"

#include <algorithm>
#include <cstdint>

namespace Input {

namespace {

// The 28-byte network block: three button records, a zero byte, int32 x and y (client, bottom-up), then the
// in-window, moved and cursor-visible bytes and a zero byte.
constexpr size_t BlockXOffset = 16;
constexpr size_t BlockYOffset = 20;
constexpr size_t BlockInWindowOffset = 24;
constexpr size_t BlockMovedOffset = 25;
constexpr size_t BlockVisibleOffset = 26;

// Button numbers 0 left, 1 middle, 2 right as the system's virtual keys.
constexpr int ButtonVirtualKeys[MouseImp::ButtonCount] = {PAL::VirtualKey::LeftButton, PAL::VirtualKey::MiddleButton,
                                                          PAL::VirtualKey::RightButton};

// Each display-counter call moves the count by one; this bounds the loop should a source never reach the target.
constexpr int MaxCursorCountSteps = 1 << 16;

Mouse* localMouse = nullptr;

void ReadCursor(int& x, int& y)
{
    x = y = 0;
    if (PAL::InputSource* source = PAL::GetInputSource())
        source->GetCursorScreenPosition(x, y);
}

// The source's counts of the buttons' presses, and whether its counts hold each button down.
void ReadButtons(uint32_t presses[MouseImp::ButtonCount], bool held[MouseImp::ButtonCount])
{
    uint32_t keyPresses[PAL::VirtualKey::Count] = {};
    uint32_t keyReleases[PAL::VirtualKey::Count] = {};
    if (PAL::InputSource* source = PAL::GetInputSource())
        source->GetKeyCounts(keyPresses, keyReleases);
    for (int button = 0; button < MouseImp::ButtonCount; ++button) {
        const int key = ButtonVirtualKeys[button];
        presses[button] = keyPresses[key];
        held[button] = IsHeldByCounts(keyPresses[key], keyReleases[key]);
    }
}

int ClampToInt32(int64_t value)
{
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

MouseImp::MouseImp(Mode mouseMode) : mode(mouseMode)
{
    ReadCursor(cursorX, cursorY);
    previousX = cursorX;
    previousY = cursorY;
    changedButtons.reserve(ButtonCount);
    changedRecords.reserve(ButtonCount);
}

MouseImp::~MouseImp()
{
    if (localMouse == this)
        localMouse = nullptr;
}

int MouseImp::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "MouseImp");
}

bool MouseImp::EndWait(const bool held[ButtonCount])
{
    // The stored cursor follows the live one at every check, so a position set while waiting (or a cursor that
    // came to rest) holds the wait for one update at most.
    int x = 0, y = 0;
    ReadCursor(x, y);
    const bool cursorMoved = x != cursorX || y != cursorY;
    cursorX = x;
    cursorY = y;
    if (std::find(held, held + ButtonCount, true) != held + ButtonCount || cursorMoved)
        return false;
    waiting = false;
    return true;
}

void MouseImp::Update()
{
    if (mode != Local)
        return;
    changedButtons.clear();
    changedRecords.clear();
    // Held state and presses both come from the counts, so that they always agree on where the button is.
    uint32_t presses[ButtonCount];
    bool held[ButtonCount];
    ReadButtons(presses, held);
    if (waiting) {
        // Clicks made while waiting, the update that ends the wait included, are dropped, not replayed later.
        std::copy(presses, presses + ButtonCount, seenPresses);
        if (!EndWait(held))
            return;
    }

    ReadCursor(cursorX, cursorY);
    moved = cursorX != previousX || cursorY != previousY;
    previousX = cursorX;
    previousY = cursorY;

    // A button pressed since the last update reads as down for this one even when it is up again already, so a
    // click between two updates goes down in this one and up in the next; and it goes down anew even when it was down
    // in the last update, so that presses in consecutive updates are one down each.
    for (int button = 0; button < ButtonCount; ++button) {
        const bool pressedSince = presses[button] != seenPresses[button];
        seenPresses[button] = presses[button];
        if (AdvanceKeyRecord(buttonRecords[button], held[button], pressedSince)) {
            changedButtons.push_back(uint8_t(button));
            changedRecords.push_back(buttonRecords[button]);
        }
    }
}

bool MouseImp::GetClientRect(int& left, int& top, int& width, int& height) const
{
    left = top = width = height = 0;
    PAL::InputSource* source = PAL::GetInputSource();
    if (window == nullptr || source == nullptr)
        return false;
    return source->GetClientRect(window, left, top, width, height) && width > 0 && height > 0;
}

void MouseImp::SetPosition(int x, int y)
{
    int left = 0, top = 0, width = 0, height = 0;
    if (!GetClientRect(left, top, width, height))
        return;
    cursorX = ClampToInt32(int64_t(left) + x);
    cursorY = ClampToInt32(int64_t(top) + (height - 1) - int64_t(y));
    PAL::GetInputSource()->SetCursorScreenPosition(cursorX, cursorY);
}

void MouseImp::GetPosition(int* x, int* y) const
{
    int clientX = 0, clientY = 0;
    int left = 0, top = 0, width = 0, height = 0;
    if (mode == Remote) {
        Core::ByteReader reader(networkBlock, NetworkBlockBytes);
        reader.Seek(BlockXOffset);
        reader.ReadI32(clientX);
        reader.ReadI32(clientY);
    } else if (GetClientRect(left, top, width, height)) {
        clientX = int(std::clamp<int64_t>(int64_t(cursorX) - left, 0, width - 1));
        clientY = int(std::clamp<int64_t>(int64_t(height - 1) - (int64_t(cursorY) - top), 0, height - 1));
    }
    if (x != nullptr)
        *x = clientX;
    if (y != nullptr)
        *y = clientY;
}

void MouseImp::GetPosition(Math::Vector2D& point) const
{
    int x = 0, y = 0;
    GetPosition(&x, &y);
    point = Math::Vector2D(float(x), float(y));
}

int MouseImp::GetPositionX() const
{
    int x = 0;
    GetPosition(&x, nullptr);
    return x;
}

int MouseImp::GetPositionY() const
{
    int y = 0;
    GetPosition(nullptr, &y);
    return y;
}

bool MouseImp::IsInWindow() const
{
    if (mode == Remote)
        return networkBlock[BlockInWindowOffset] != 0;
    int left = 0, top = 0, width = 0, height = 0;
    if (!GetClientRect(left, top, width, height))
        return false;
    return cursorX >= left && int64_t(cursorX) < int64_t(left) + width && cursorY >= top &&
           int64_t(cursorY) < int64_t(top) + height;
}

bool MouseImp::IsMoved() const
{
    return moved;
}

const KeyRecord* MouseImp::RecordOf(int button) const
{
    return button >= 0 && button < ButtonCount ? &buttonRecords[button] : nullptr;
}

bool MouseImp::IsPressed(int button) const
{
    const KeyRecord* record = RecordOf(button);
    return record != nullptr && record->pressed;
}

bool MouseImp::IsTriggered(int button) const
{
    const KeyRecord* record = RecordOf(button);
    return record != nullptr && record->triggered;
}

bool MouseImp::IsDown(int button) const
{
    const KeyRecord* record = RecordOf(button);
    return record != nullptr && record->downEdge;
}

bool MouseImp::IsUp(int button) const
{
    const KeyRecord* record = RecordOf(button);
    return record != nullptr && record->released;
}

void MouseImp::ShowCursor(bool show)
{
    PAL::InputSource* source = PAL::GetInputSource();
    if (mode != Local || source == nullptr)
        return;
    for (int step = 0; step < MaxCursorCountSteps; ++step) {
        const int count = source->ShowCursor(show);
        if (show ? count >= 0 : count < 0)
            return;
    }
}

bool MouseImp::IsCursorVisible() const
{
    if (mode == Remote)
        return networkBlock[BlockVisibleOffset] != 0;
    PAL::InputSource* source = PAL::GetInputSource();
    return source != nullptr && source->IsCursorShowing();
}

void MouseImp::SetWindow(PAL::WindowHandle newWindow)
{
    if (mode == Local)
        window = newWindow;
}

PAL::WindowHandle MouseImp::GetWindow() const
{
    return window;
}

void MouseImp::ZeroButtons()
{
    std::fill(std::begin(buttonRecords), std::end(buttonRecords), KeyRecord{});
}

void MouseImp::Reset()
{
    if (mode != Local)
        return;
    moved = false;
    ReadCursor(cursorX, cursorY);
    previousX = cursorX;
    previousY = cursorY;
    ZeroButtons();
    changedButtons.clear();
    changedRecords.clear();
    waiting = true;
}

void MouseImp::SetNetworkState(const uint8_t* block, size_t bytes)
{
    if (mode != Remote || block == nullptr || bytes != NetworkBlockBytes)
        return;
    std::fill(std::begin(networkBlock), std::end(networkBlock), uint8_t(0));
    Core::ByteReader reader(block, bytes);
    for (int button = 0; button < ButtonCount; ++button) {
        ReadKeyRecord(reader, buttonRecords[button]);
        WriteKeyRecord(buttonRecords[button], networkBlock + button * KeyRecordBytes);
    }
    std::copy(block + BlockXOffset, block + BlockInWindowOffset, networkBlock + BlockXOffset);
    // Flag bytes from a peer may hold any value; they are kept as 0 or 1.
    for (size_t offset : {BlockInWindowOffset, BlockMovedOffset, BlockVisibleOffset})
        networkBlock[offset] = block[offset] != 0 ? 1 : 0;
    moved = networkBlock[BlockMovedOffset] != 0;
}

void MouseImp::GetNetworkState(const uint8_t*& block, size_t& bytes)
{
    block = nullptr;
    bytes = 0;
    if (mode != Local)
        return;
    std::fill(std::begin(networkBlock), std::end(networkBlock), uint8_t(0));
    for (int button = 0; button < ButtonCount; ++button)
        WriteKeyRecord(buttonRecords[button], networkBlock + button * KeyRecordBytes);
    int x = 0, y = 0;
    GetPosition(&x, &y);
    WriteInt32LE(x, networkBlock + BlockXOffset);
    WriteInt32LE(y, networkBlock + BlockYOffset);
    networkBlock[BlockInWindowOffset] = IsInWindow() ? 1 : 0;
    networkBlock[BlockMovedOffset] = moved ? 1 : 0;
    networkBlock[BlockVisibleOffset] = IsCursorVisible() ? 1 : 0;
    block = networkBlock;
    bytes = NetworkBlockBytes;
}

bool MouseImp::GetReplayState(MouseReplayRecord& record, std::vector<uint8_t>& buttons,
                              std::vector<KeyRecord>& records) const
{
    record.previousX = previousX;
    record.previousY = previousY;
    record.moved = moved ? 1 : 0;
    record.x = cursorX;
    record.y = cursorY;
    buttons = changedButtons;
    records = changedRecords;
    return !changedButtons.empty() || moved;
}

void MouseImp::SetReplayState(const MouseReplayRecord& record, const uint8_t* buttons, size_t buttonCount,
                              const KeyRecord* records, size_t recordCount)
{
    cursorX = record.x;
    cursorY = record.y;
    moved = cursorX != previousX || cursorY != previousY;
    previousX = cursorX;
    previousY = cursorY;
    ZeroButtons();
    if (buttons == nullptr || records == nullptr)
        return;
    // The two lists come with their own counts; button numbers other than 0-2 are ignored.
    const size_t pairs = std::min(buttonCount, recordCount);
    for (size_t i = 0; i < pairs; ++i) {
        if (buttons[i] < ButtonCount)
            buttonRecords[buttons[i]] = NormaliseKeyRecord(records[i]);
    }
}

Core::Ptr<Mouse> CreateLocalMouse()
{
    Core::Ptr<Mouse> mouse(new (__FILE__, __LINE__) MouseImp(MouseImp::Local));
    localMouse = mouse.Get();
    return mouse;
}

Core::Ptr<Mouse> CreateRemoteMouse()
{
    return Core::Ptr<Mouse>(new (__FILE__, __LINE__) MouseImp(MouseImp::Remote));
}

Mouse* GetMouse()
{
    return localMouse;
}

}  // namespace Input
