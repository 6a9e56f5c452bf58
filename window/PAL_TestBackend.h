#pragma once

// The in-process backend for tests: windows, contexts and display modes are records the test can read, events
// and message-box answers are scripted, the process exit is recorded instead of taken, and calls can be made to
// fail with a chosen error. Window frames follow the desktop convention of a caption on top and a frame on every
// side, so style changes move the client area as a real window manager does. Input comes from the composed
// TestInputSource. Install makes both current; the destructor uninstalls them.

#include "window/PAL_Backend.h"
#include "window/PAL_TestInput.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace PAL {

class TestBackend : public Backend {
public:
    static constexpr int CaptionHeight = 23;    // pixels above the client area with a caption
    static constexpr int SizingFrameWidth = 8;  // pixels on every side of a resizable frame
    static constexpr int FixedFrameWidth = 3;   // pixels on every side of a fixed border

    struct WindowRecord {
        Rect frame;  // the whole window; the client area follows from it and the style
        WindowStyle style;
        int pixelFormat = 0;
        bool visible = false;
        bool topMost = false;
        bool fullScreen = false;
        std::string title;
        int iconWidth = 0, iconHeight = 0;
        std::vector<uint8_t> iconPixels;
        int swapCount = 0;
        std::vector<WindowCommand> performedCommands;
    };

    struct ContextRecord {
        WindowHandle window = nullptr;
    };

    struct MessageBoxRecord {
        std::string caption, text;
        MessageBoxIcon icon = MessageBoxIcon::None;
        std::vector<MessageBoxButton> buttons;
    };

    // The calls a test can make fail (once each) with a chosen error.
    enum class Call {
        CreateWindow,
        DestroyWindow,
        CreateGLContext,
        MakeGLContextCurrent,
        DeleteGLContext,
        SetSwapInterval,
        EnterFullScreen,
        LeaveFullScreen,
        Count
    };

    TestBackend();
    ~TestBackend() override;
    TestBackend(const TestBackend&) = delete;
    TestBackend& operator=(const TestBackend&) = delete;

    // Makes this backend and its input source the installed ones.
    void Install();

    // Scripting.
    void SetFullScreenClientSize(int width, int height);
    // The display's modes; the first one matching current becomes the current mode.
    void SetDisplayModes(const std::vector<DisplayMode>& modes, const DisplayMode& current);
    void PushEvent(const WindowEvent& event);
    void PushClose(WindowHandle window);
    // The next message boxes answer with the button at this index of the shown buttons (the answers queue up;
    // without one the first button is pressed). An index outside the buttons dismisses the box.
    void AnswerMessageBox(int buttonIndex);
    // The next call of that kind fails with the code and text (code 0 sets no error, as some systems do).
    void FailNext(Call call, int code, const char* text);
    void SetSwapControl(bool available);
    void SetGLProcAddress(void* address);  // what GetGLProcAddress answers for every name (null by default)
    // What GetWindowSystemExtensions answers while a context is current ("" by default; null: the call fails).
    void SetWindowSystemExtensions(const char* names);
    // Pixel formats with more samples than this have no visual: windows with them are refused (16 by default).
    void SetMaxPixelFormatSamples(int samples) { maxSamples = samples; }

    // Observation.
    [[nodiscard]] const WindowRecord* GetWindow(WindowHandle window) const;
    [[nodiscard]] int GetWindowCount() const;  // windows alive
    [[nodiscard]] WindowHandle GetLastCreatedWindow() const { return lastCreated; }
    [[nodiscard]] int GetContextCount() const;  // contexts alive
    [[nodiscard]] int GetDisplayModeChanges() const { return displayModeChanges; }
    [[nodiscard]] const std::vector<MessageBoxRecord>& GetMessageBoxes() const { return messageBoxes; }
    [[nodiscard]] const std::vector<int>& GetExitStatuses() const { return exitStatuses; }
    [[nodiscard]] int GetSwapInterval() const { return swapInterval; }
    TestInputSource& GetInput() { return input; }

    void GetFullScreenClientSize(int& width, int& height) override;
    int GetDisplayModeCount() override;
    bool GetDisplayMode(int index, DisplayMode& mode) override;
    bool GetCurrentDisplayMode(DisplayMode& mode) override;
    bool TestDisplayMode(const DisplayMode& mode) override;
    bool EnterFullScreen(WindowHandle window, const DisplayMode& mode) override;
    bool LeaveFullScreen(WindowHandle window) override;

    WindowHandle CreateWindow(const WindowDesc& desc) override;
    bool DestroyWindow(WindowHandle window) override;
    bool IsWindow(WindowHandle window) override;
    bool SetWindowStyle(WindowHandle window, const WindowStyle& style) override;
    bool GetClientRect(WindowHandle window, Rect& client) override;
    bool GetFrameRect(WindowHandle window, Rect& frame) override;
    bool SetClientSize(WindowHandle window, int width, int height) override;
    bool SetFramePosition(WindowHandle window, int x, int y) override;
    bool SetTopMost(WindowHandle window, bool topMost) override;
    bool SetVisible(WindowHandle window, bool visible) override;
    bool SetTitle(WindowHandle window, const char* title) override;
    bool SetIcon(WindowHandle window, int width, int height, const uint8_t* rgba) override;
    bool PerformCommand(WindowHandle window, WindowCommand command) override;

    bool PollEvent(WindowEvent& event) override;

    GLContextHandle CreateGLContext(WindowHandle window) override;
    bool MakeGLContextCurrent(WindowHandle window, GLContextHandle context) override;
    bool DeleteGLContext(GLContextHandle context) override;
    GLContextHandle GetCurrentGLContext() override;
    // Its contexts are records with no driver behind them: GL must never be called for them.
    bool HasLiveGLContext() override { return false; }
    WindowHandle GetCurrentGLWindow() override;
    bool SwapBuffers(WindowHandle window) override;
    bool SetSwapInterval(int interval) override;
    void* GetGLProcAddress(const char* name) override;
    const char* GetWindowSystemExtensions() override;
    bool TestPixelFormat(int index) override;

    MessageBoxButton ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon,
                                    const MessageBoxButton* buttons, int buttonCount) override;
    void ExitProcess(int exitStatus) override;

    // The frame extents a style gives: {left, top, right, bottom} in pixels.
    static void FrameExtents(const WindowStyle& style, int extents[4]);

private:
    struct Failure {
        bool armed = false;
        int code = 0;
        std::string text;
    };

    WindowRecord* Find(WindowHandle window);
    bool TakeFailure(Call call);

    TestInputSource input;
    int screenWidth = 1920, screenHeight = 1080;
    std::vector<DisplayMode> displayModes;
    DisplayMode currentMode;
    DisplayMode desktopMode;
    int displayModeChanges = 0;
    std::vector<std::unique_ptr<WindowRecord>> windows;  // the record's address is the handle
    WindowHandle lastCreated = nullptr;
    std::vector<std::unique_ptr<ContextRecord>> contexts;
    GLContextHandle currentContext = nullptr;
    std::deque<WindowEvent> events;
    std::deque<int> messageBoxAnswers;
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<int> exitStatuses;
    Failure failures[static_cast<int>(Call::Count)];
    bool swapControl = true;
    int swapInterval = 0;
    void* procAddress = nullptr;
    bool hasWindowSystemExtensions = true;
    std::string windowSystemExtensions;
    int maxSamples = 16;
};

}  // namespace PAL
