/*
 * Wraps one backend window in an object that remembers its settings and routes events to
 * callbacks. Construction asks the installed backend for the window and, on success, enters the
 * object in a process-wide list; FromHandle searches that list to turn an event's handle back into
 * its object, whose HandleEvent then runs the callback and any default action. The setters reach
 * the backend through BackendFor, so without a handle or a backend they at most store their value.
 * Destruction undoes this in a fixed order: GL context, callback, list entry, system window.
 */
#include "window/PAL_Window.h"

#include "core/Core_FailureReason.h"
#include "core/Core_LoadFailureLog.h"
#include "platform/PAL_Paths.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_IconFile.h"
#include "window/PAL_LastError.h"
#include "window/PAL_Messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* DestroyFunction = "PAL::Window::Destory";  // the name the failure report shows
constexpr const char* SourceFile = "PAL_Window";

// Live windows, for the pump to find an event's window. Main thread only.
std::vector<PAL::Window*>& LiveWindows()
{
    // Built on first call, so a window constructed during static initialization still finds a
    // usable list.
    static std::vector<PAL::Window*> windows;
    return windows;
}

// Folds two checks into one: a null result means either no handle or no backend, and callers need
// test nothing else.
PAL::Backend* BackendFor(PAL::WindowHandle handle)
{
    return handle != nullptr ? PAL::GetBackend() : nullptr;
}

}  // namespace

PAL::Window::Window(int clientWidth, int clientHeight, int pixelFormat) : creationPixelFormat(pixelFormat)
{
    Backend* backend = GetBackend();
    if (backend == nullptr)
        return;
    // Centred on the screen when it fits strictly inside the area a full-screen window's client would get.
    int screenWidth = 0, screenHeight = 0;
    backend->GetFullScreenClientSize(screenWidth, screenHeight);
    WindowDesc desc;
    // On a 1920x1080 area a 1280x720 client starts at 320,180. A client equal to the area in
    // either dimension fails the strict test and keeps the descriptor's default position.
    if (clientWidth < screenWidth && clientHeight < screenHeight) {
        desc.client.left = (screenWidth - clientWidth) / 2;
        desc.client.top = (screenHeight - clientHeight) / 2;
    }
    desc.client.width = clientWidth;
    desc.client.height = clientHeight;
    // This is the parameter, which hides the member of the same name; the member stays 0 until
    // SetPixelFormat is called.
    desc.pixelFormat = pixelFormat;
    desc.style = WindowStyle{border, caption, resizable, minimizeBox, maximizeBox};
    handle = backend->CreateWindow(desc);
    if (handle == nullptr)
        return;
    LiveWindows().push_back(this);
    if (onCreated != nullptr)
        onCreated(this);
}

PAL::Window::~Window()
{
    Destroy();
}

// Runs from the destructor, so a derived class's part is already gone when onDestroyed is called;
// the callback may use the object only as a plain Window.
void PAL::Window::Destroy()
{
    pixelFormat = 0;
    Backend* backend = BackendFor(handle);
    if (backend == nullptr || !backend->IsWindow(handle))
        return;
    // The context is released only when this window is the current one, so another window's
    // rendering is left alone.
    if (backend->GetCurrentGLWindow() == handle) {
        BeginWin32Call("wglMakeCurrent", DestroyFunction, __LINE__, SourceFile);
        ReportWin32Failure(!backend->MakeGLContextCurrent(nullptr, nullptr));
    }
    if (onDestroyed != nullptr)
        onDestroyed(this);
    // Leaves the list before the system window goes, so FromHandle no longer finds this object for
    // an event that arrives during the destruction.
    std::vector<Window*>& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    BeginWin32Call("DestroyWindow", DestroyFunction, __LINE__, SourceFile);
    ReportWin32Failure(!backend->DestroyWindow(handle));
    handle = nullptr;
}

// Changing the frame can alter the client area, so it is measured on both sides of the change. If
// 800x600 became 784x561, the window is resized to give back 800x600; if nothing moved, no resize
// is issued.
void PAL::Window::ApplyStyle()
{
    Backend* backend = BackendFor(handle);
    if (backend == nullptr)
        return;
    Rect before;
    backend->GetClientRect(handle, before);
    backend->SetWindowStyle(handle, WindowStyle{border, caption, resizable, minimizeBox, maximizeBox});
    Rect after;
    backend->GetClientRect(handle, after);
    if (after.width != before.width || after.height != before.height)
        backend->SetClientSize(handle, before.width, before.height);
}

void PAL::Window::SetBorder(bool value)
{
    border = value;
    ApplyStyle();
}

void PAL::Window::SetResizable(bool value)
{
    resizable = value;
    ApplyStyle();
}

void PAL::Window::SetMaximizeBox(bool value)
{
    maximizeBox = value;
    ApplyStyle();
}

void PAL::Window::SetTopMost(bool topMost)
{
    if (Backend* backend = BackendFor(handle))
        backend->SetTopMost(handle, topMost);
}

void PAL::Window::SetVisible(bool value)
{
    visible = value;
    if (Backend* backend = BackendFor(handle))
        backend->SetVisible(handle, value);
}

void PAL::Window::SetClientSize(int width, int height)
{
    if (Backend* backend = BackendFor(handle))
        backend->SetClientSize(handle, width, height);
}

void PAL::Window::SetPosition(int x, int y)
{
    if (Backend* backend = BackendFor(handle))
        backend->SetFramePosition(handle, x, y);
}

// Either pointer may be null when the caller wants just one coordinate.
void PAL::Window::GetPosition(int* x, int* y) const
{
    Rect frame;
    if (Backend* backend = BackendFor(handle))
        backend->GetFrameRect(handle, frame);
    if (x != nullptr)
        *x = frame.left;
    if (y != nullptr)
        *y = frame.top;
}

void PAL::Window::SetTitle(const char* text)
{
    title = text != nullptr ? text : "";
    if (Backend* backend = BackendFor(handle))
        backend->SetTitle(handle, title.c_str());
}

void PAL::Window::SetIcon(const char* path)
{
    // The path is kept even if loading fails, so GetIconPath returns what was asked for, not what
    // is shown. An empty path stops below and leaves the current icon in place.
    iconPath = path != nullptr ? path : "";
    Backend* backend = BackendFor(handle);
    if (backend == nullptr || iconPath.empty())
        return;
    IconImage image;
    Core::FailureReason why;
    if (LoadIconFile(iconPath.c_str(), DefaultIconSize, image, &why))
        backend->SetIcon(handle, image.width, image.height, image.pixels.data());
    else
        Core::LoadFailureLog::Report(iconPath.c_str(), why, "the window keeps its default icon");
}

bool PAL::Window::SetPixelFormat(int index)
{
    // Stored before the checks, so GetPixelFormat returns even a rejected index. With a window
    // created with format 3, passing 5 returns false, yet GetPixelFormat then gives 5 while
    // GetCreationPixelFormat still gives 3.
    pixelFormat = index;
    if (handle == nullptr) {
        SetLastError(ErrorCode::UnknownWindow, "The window was not created");
        return false;
    }
    if (index != creationPixelFormat) {
        SetLastError(ErrorCode::PixelFormat, "The pixel format of a window is fixed when it is created");
        return false;
    }
    return true;
}

void PAL::Window::HandleEvent(const WindowEvent& event)
{
    using Kind = WindowEvent::Kind;
    // Starts false, so a missing callback, or one that never writes to it, lets the default action
    // go ahead.
    bool cancel = false;
    switch (event.kind) {
    case Kind::Command: {
        // Any command other than minimize or maximize goes to the restore callback.
        CommandCallback callback = event.command == WindowCommand::Minimize   ? onMinimizeCommand
                                   : event.command == WindowCommand::Maximize ? onMaximizeCommand
                                                                              : onRestoreCommand;
        if (callback != nullptr)
            callback(this, &cancel);
        // The handle is read again after the callback, so a command callback that does not cancel
        // must not delete the window.
        if (!cancel)
            if (Backend* backend = BackendFor(handle))
                backend->PerformCommand(handle, event.command);
        break;
    }
    case Kind::Minimized:
        if (onMinimized != nullptr)
            onMinimized(this);
        break;
    case Kind::Maximized:
        if (onMaximized != nullptr)
            onMaximized(this);
        break;
    case Kind::Restored:
        if (onRestored != nullptr)
            onRestored(this);
        break;
    case Kind::Sizing:
        if (onSizing != nullptr)
            onSizing(this, event.width, event.height);
        break;
    case Kind::Shown:
        if (onShown != nullptr)
            onShown(this, event.flag);
        break;
    case Kind::Paint:
        if (onPaint != nullptr)
            onPaint(this);
        break;
    case Kind::Close:
        if (onClose != nullptr)
            onClose(this, &cancel);
        // Only asks the program to quit; the system window lives until this object is destroyed.
        if (!cancel)
            PostQuit();
        break;
    case Kind::Activated:
        if (onActivated != nullptr)
            onActivated(this, event.flag);
        break;
    case Kind::Quit:
        break;
    }
}

PAL::Window* PAL::Window::FromHandle(WindowHandle handle)
{
    if (handle == nullptr)
        return nullptr;
    for (Window* window : LiveWindows()) {
        if (window->handle == handle)
            return window;
    }
    return nullptr;
}
