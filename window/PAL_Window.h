#pragma once

// One top-level window of the installed backend. It is created hidden, centred on the screen with the given
// client size and with its pixel format fixed for life; style, size, position, topmost band, title and icon can
// change afterwards. Events the message pump takes for it are handed to HandleEvent, which calls the matching
// callback; the close request and the three window-manager commands can be cancelled by their callback.

#include "core/Core_String.h"
#include "window/PAL_Backend.h"
#include "window/PAL_PixelFormat.h"

namespace PAL {

class Window {
public:
    using CommandCallback = void (*)(Window* window, bool* cancel);
    using NotifyCallback = void (*)(Window* window);
    using SizingCallback = void (*)(Window* window, int clientWidth, int clientHeight);
    using FlagCallback = void (*)(Window* window, bool flag);

    // Creation failures are not reported: the handle stays null and later calls on the window do nothing.
    Window(int clientWidth, int clientHeight, int pixelFormat = DefaultPixelFormat);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Store the flag and re-apply the style; the client size survives every style change.
    void SetBorder(bool border);
    void SetResizable(bool resizable);
    void SetMaximizeBox(bool maximizeBox);
    void SetTopMost(bool topMost);
    void SetVisible(bool visible);
    // Keeps the window's top-left corner.
    void SetClientSize(int width, int height);
    // The window's top-left corner, frame included, in screen pixels.
    void SetPosition(int x, int y);
    void GetPosition(int* x, int* y) const;
    void SetTitle(const char* title);
    [[nodiscard]] const Core::String& GetTitle() const { return title; }
    // Loads the icon file (an engine path: backslashes allowed) and sets it; a file that fails to load sets
    // nothing and reports nothing.
    void SetIcon(const char* path);
    [[nodiscard]] const Core::String& GetIconPath() const { return iconPath; }
    // Stores the index; true only for the format the window was created with, since the system fixes the
    // format at creation. A different one fails with the last error set.
    [[nodiscard]] bool SetPixelFormat(int index);
    [[nodiscard]] int GetPixelFormat() const { return pixelFormat; }
    [[nodiscard]] int GetCreationPixelFormat() const { return creationPixelFormat; }
    [[nodiscard]] WindowHandle GetHandle() const { return handle; }

    [[nodiscard]] bool HasBorder() const { return border; }
    [[nodiscard]] bool IsResizable() const { return resizable; }
    [[nodiscard]] bool HasMaximizeBox() const { return maximizeBox; }
    [[nodiscard]] bool IsVisible() const { return visible; }

    void SetMinimizeCommandCallback(CommandCallback callback) { onMinimizeCommand = callback; }
    void SetMaximizeCommandCallback(CommandCallback callback) { onMaximizeCommand = callback; }
    void SetRestoreCommandCallback(CommandCallback callback) { onRestoreCommand = callback; }
    void SetMinimizedCallback(NotifyCallback callback) { onMinimized = callback; }
    void SetMaximizedCallback(NotifyCallback callback) { onMaximized = callback; }
    void SetRestoredCallback(NotifyCallback callback) { onRestored = callback; }
    void SetSizingCallback(SizingCallback callback) { onSizing = callback; }
    void SetShownCallback(FlagCallback callback) { onShown = callback; }
    void SetPaintCallback(NotifyCallback callback) { onPaint = callback; }
    void SetCloseCallback(CommandCallback callback) { onClose = callback; }
    void SetCreatedCallback(NotifyCallback callback) { onCreated = callback; }
    void SetDestroyedCallback(NotifyCallback callback) { onDestroyed = callback; }
    void SetActivatedCallback(FlagCallback callback) { onActivated = callback; }

    // Handles one event for this window: the callback, then the default action unless it was cancelled. A close
    // request that is not cancelled posts the quit message; the window itself stays.
    void HandleEvent(const WindowEvent& event);

    // The live window with this handle; null for none.
    [[nodiscard]] static Window* FromHandle(WindowHandle handle);

private:
    void ApplyStyle();
    void Destroy();

    WindowHandle handle = nullptr;
    Core::String title;
    Core::String iconPath;
    bool minimizeBox = true;
    bool maximizeBox = true;
    bool caption = true;
    bool border = true;
    bool visible = false;
    bool resizable = true;
    CommandCallback onMinimizeCommand = nullptr;
    CommandCallback onMaximizeCommand = nullptr;
    CommandCallback onRestoreCommand = nullptr;
    NotifyCallback onMinimized = nullptr;
    NotifyCallback onMaximized = nullptr;
    NotifyCallback onRestored = nullptr;
    SizingCallback onSizing = nullptr;
    FlagCallback onShown = nullptr;
    NotifyCallback onPaint = nullptr;
    CommandCallback onClose = nullptr;
    NotifyCallback onCreated = nullptr;
    NotifyCallback onDestroyed = nullptr;
    FlagCallback onActivated = nullptr;
    int pixelFormat = 0;          // as last set; 0 until set
    int creationPixelFormat = 0;  // the GL attributes the window was created with
};

}  // namespace PAL
