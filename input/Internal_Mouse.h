#pragma once

// The engine's mouse, polled once per frame: the cursor and the left (0), middle (1) and right (2) buttons, each
// with the five-byte record of a key; a button is down in an update when the source's counts of its presses and
// releases hold it or it was pressed since the last one. Positions for callers are client-area pixels with the
// origin at the bottom-left and y up, clamped to the client area; the mouse itself keeps the cursor's screen
// position.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "input/Input_KeyRecord.h"
#include "window/PAL_Input.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Math {
class Vector2D;
}

namespace Input {

// The cursor as a replay frame records it, in screen pixels.
struct MouseReplayRecord {
    int32_t previousX = 0;
    int32_t previousY = 0;
    int32_t moved = 0;  // 0 or 1
    int32_t x = 0;
    int32_t y = 0;
};

class Mouse : public Core::Object {
public:
    virtual void Update() = 0;
    // Moves the cursor to client point (x, y), bottom-up; nothing without a window.
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(Math::Vector2D& point) const = 0;
    virtual void GetPosition(int* x, int* y) const = 0;
    virtual int GetPositionX() const = 0;
    virtual int GetPositionY() const = 0;
    virtual bool IsInWindow() const = 0;
    virtual bool IsMoved() const = 0;
    virtual bool IsPressed(int button) const = 0;
    virtual bool IsTriggered(int button) const = 0;
    virtual bool IsDown(int button) const = 0;
    virtual bool IsUp(int button) const = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual bool IsCursorVisible() const = 0;
    virtual void SetWindow(PAL::WindowHandle window) = 0;
    virtual PAL::WindowHandle GetWindow() const = 0;
    // Buttons idle, not moved, cursor re-read, and no report until no button is held; clicks meanwhile are dropped.
    virtual void Reset() = 0;
    // Remote only, and only for a block of exactly NetworkBlockBytes.
    virtual void SetNetworkState(const uint8_t* block, size_t bytes) = 0;
    // Local only: the mouse's own block, valid until its next call; (null, 0) for a remote mouse.
    virtual void GetNetworkState(const uint8_t*& block, size_t& bytes) = 0;
    // Fills the replay record; the buttons down or released in the last update with their records. True when
    // there were such buttons or the cursor moved.
    virtual bool GetReplayState(MouseReplayRecord& record, std::vector<uint8_t>& buttons,
                                std::vector<KeyRecord>& records) const = 0;
    // Takes the cursor from the record and the button records from the pairs both lists hold.
    virtual void SetReplayState(const MouseReplayRecord& record, const uint8_t* buttons, size_t buttonCount,
                                const KeyRecord* records, size_t recordCount) = 0;
};

class MouseImp : public Mouse {
public:
    enum Mode : int32_t { Local = 0, Remote = 1 };

    static constexpr int ButtonCount = 3;  // 0 left, 1 middle, 2 right
    static constexpr size_t NetworkBlockBytes = 28;

    explicit MouseImp(Mode mode);
    ~MouseImp() override;

    int PushToLua(lua_State* state) override;

    void Update() override;
    void SetPosition(int x, int y) override;
    void GetPosition(Math::Vector2D& point) const override;
    void GetPosition(int* x, int* y) const override;
    int GetPositionX() const override;
    int GetPositionY() const override;
    bool IsInWindow() const override;
    bool IsMoved() const override;
    bool IsPressed(int button) const override;
    bool IsTriggered(int button) const override;
    bool IsDown(int button) const override;
    bool IsUp(int button) const override;
    void ShowCursor(bool show) override;
    bool IsCursorVisible() const override;
    void SetWindow(PAL::WindowHandle window) override;
    PAL::WindowHandle GetWindow() const override;
    void Reset() override;
    void SetNetworkState(const uint8_t* block, size_t bytes) override;
    void GetNetworkState(const uint8_t*& block, size_t& bytes) override;
    bool GetReplayState(MouseReplayRecord& record, std::vector<uint8_t>& buttons,
                        std::vector<KeyRecord>& records) const override;
    void SetReplayState(const MouseReplayRecord& record, const uint8_t* buttons, size_t buttonCount,
                        const KeyRecord* records, size_t recordCount) override;

    Mode GetMode() const { return mode; }
    bool IsWaiting() const { return waiting; }

private:
    const KeyRecord* RecordOf(int button) const;  // null for a number other than 0, 1, 2
    // The window's client area in screen pixels; false without a window or with an empty area.
    bool GetClientRect(int& left, int& top, int& width, int& height) const;
    void ZeroButtons();
    // True when the wait is over: no button held and the cursor at rest; false keeps this update silent.
    bool EndWait(const bool held[ButtonCount]);

    uint8_t networkBlock[NetworkBlockBytes] = {};  // remote: the last received; local: the last given out
    KeyRecord buttonRecords[ButtonCount] = {};
    uint32_t seenPresses[ButtonCount] = {};  // the source's press counts of the buttons at the last update
    Mode mode;
    int previousX = 0, previousY = 0;  // screen pixels
    PAL::WindowHandle window = nullptr;
    bool waiting = true;
    bool moved = false;
    int cursorX = 0, cursorY = 0;  // screen pixels, stored at the last update or SetPosition
    std::vector<uint8_t> changedButtons;
    std::vector<KeyRecord> changedRecords;
};

// A new local mouse, also kept as the one GetMouse answers (until it is destroyed).
Core::Ptr<Mouse> CreateLocalMouse();
// A new remote mouse, fed by SetNetworkState; not kept globally.
Core::Ptr<Mouse> CreateRemoteMouse();
Mouse* GetMouse();

}  // namespace Input
