#include "window/PAL_SdlBackend.h"

#include "window/PAL_LastError.h"
#include "window/PAL_PixelFormat.h"
#include "window/PAL_X11Watch.h"

#include <SDL.h>

#include <dlfcn.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int PrimaryDisplay = 0;
constexpr const char* PixelFormatKey = "zan.pixelFormat";  // SDL window data: the window's pixel format index
constexpr int MaxMessageBoxButtons = 3;
constexpr const char* InvisibleVideoDrivers[] = {"offscreen", "dummy"};
constexpr int GlxScreen = 0x800C;  // glXQueryContext attribute: the context's screen

using GlxGetCurrentDisplay = void* (*)();
using GlxGetCurrentContext = void* (*)();
using GlxQueryContext = int (*)(void* display, void* context, int attribute, int* value);
using GlxQueryExtensionsString = const char* (*)(void* display, int screen);
using GlxChooseVisual = void* (*)(void* display, int screen, int* attributes);
using XOpenDisplayFunction = void* (*)(const char* name);
using XCloseDisplayFunction = int (*)(void* display);
using XDefaultScreenFunction = int (*)(void* display);
using XFreeFunction = int (*)(void* data);

// glXChooseVisual attributes; GLX_RGBA and GLX_DOUBLEBUFFER take no value.
constexpr int GlxEnd = 0;
constexpr int GlxRgba = 4;
constexpr int GlxDoubleBuffer = 5;
constexpr int GlxRedSize = 8, GlxGreenSize = 9, GlxBlueSize = 10, GlxAlphaSize = 11;
constexpr int GlxDepthSize = 12, GlxStencilSize = 13;
constexpr int GlxSampleBuffers = 100000, GlxSamples = 100001;

// Windows made by this backend; a handle is used only while it is listed, so a stale one fails cleanly.
std::vector<SDL_Window*>& LiveWindows()
{
    static std::vector<SDL_Window*> windows;
    return windows;
}

bool Fail(int code)
{
    const char* text = SDL_GetError();
    PAL::SetLastError(code, text != nullptr && text[0] != '\0' ? text : "The windowing system refused the call");
    SDL_ClearError();
    return false;
}

SDL_Window* Lookup(PAL::WindowHandle handle)
{
    SDL_Window* window = reinterpret_cast<SDL_Window*>(handle);
    const std::vector<SDL_Window*>& windows = LiveWindows();
    if (window == nullptr || std::find(windows.begin(), windows.end(), window) == windows.end()) {
        PAL::SetLastError(PAL::ErrorCode::UnknownWindow, "The window handle names no window");
        return nullptr;
    }
    return window;
}

PAL::WindowHandle ToHandle(SDL_Window* window)
{
    return reinterpret_cast<PAL::WindowHandle>(window);
}

PAL::DisplayMode ToDisplayMode(const SDL_DisplayMode& mode)
{
    return PAL::DisplayMode{mode.w, mode.h, static_cast<int>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate};
}

bool FindSdlMode(const PAL::DisplayMode& wanted, SDL_DisplayMode& found)
{
    const int count = SDL_GetNumDisplayModes(PrimaryDisplay);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(PrimaryDisplay, i, &mode) != 0)
            continue;
        const PAL::DisplayMode candidate = ToDisplayMode(mode);
        if (candidate.width == wanted.width && candidate.height == wanted.height &&
            candidate.bitsPerPixel == wanted.bitsPerPixel && candidate.refreshRate == wanted.refreshRate) {
            found = mode;
            return true;
        }
    }
    return false;
}

// The GL attributes are process-wide in SDL and read both when a window picks its visual and when a context is
// made, so they are set from the window's pixel format before each.
bool ApplyPixelFormat(int index)
{
    PAL::PixelFormat format;
    if (!PAL::DescribePixelFormat(index, format)) {
        PAL::SetLastError(PAL::ErrorCode::PixelFormat, "Unknown pixel format");
        return false;
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, format.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, format.samples);
    // The renderer is OpenGL 1.x fixed function: never a core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    return true;
}

// Asks GLX, for every pixel format, whether it has a visual, as SDL does when it makes an OpenGL window
// (glXChooseVisual with minimum sizes). False when GLX cannot be asked. Xlib is looked up, not included: its
// macros clash with our names (PAL_X11Watch.cpp, which includes it, holds none of ours). The connection is our own,
// to the display SDL uses.
bool AskGlxForVisuals(std::vector<bool>& hasVisual)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return false;
    const auto openDisplay = reinterpret_cast<XOpenDisplayFunction>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<XCloseDisplayFunction>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    const auto defaultScreen = reinterpret_cast<XDefaultScreenFunction>(dlsym(RTLD_DEFAULT, "XDefaultScreen"));
    const auto xFree = reinterpret_cast<XFreeFunction>(dlsym(RTLD_DEFAULT, "XFree"));
    if (openDisplay == nullptr || closeDisplay == nullptr || defaultScreen == nullptr || xFree == nullptr ||
        SDL_GL_LoadLibrary(nullptr) != 0)
        return false;
    const auto chooseVisual = reinterpret_cast<GlxChooseVisual>(SDL_GL_GetProcAddress("glXChooseVisual"));
    void* display = chooseVisual != nullptr ? openDisplay(nullptr) : nullptr;
    if (display != nullptr) {
        hasVisual.assign(static_cast<size_t>(PAL::GetPixelFormatCount()), false);
        for (int index = 1; index <= PAL::GetPixelFormatCount(); ++index) {
            PAL::PixelFormat format;
            PAL::DescribePixelFormat(index, format);
            int attributes[] = {GlxRgba,
                                GlxRedSize,
                                format.redBits,
                                GlxGreenSize,
                                format.greenBits,
                                GlxBlueSize,
                                format.blueBits,
                                GlxAlphaSize,
                                format.alphaBits,
                                GlxDepthSize,
                                format.depthBits,
                                GlxStencilSize,
                                format.stencilBits,
                                GlxSampleBuffers,
                                format.samples > 0 ? 1 : 0,
                                GlxSamples,
                                format.samples,
                                format.doubleBuffer ? GlxDoubleBuffer : GlxEnd,
                                GlxEnd};
            void* visual = chooseVisual(display, defaultScreen(display), attributes);
            hasVisual[static_cast<size_t>(index - 1)] = visual != nullptr;
            if (visual != nullptr)
                xFree(visual);
        }
        closeDisplay(display);
    }
    SDL_GL_UnloadLibrary();
    SDL_ClearError();
    return display != nullptr;
}

// Elsewhere than on X11 a hidden probe window is made, which SDL refuses when no visual has the attributes.
bool ProbeWithWindow(int index)
{
    ApplyPixelFormat(index);
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (probe != nullptr)
        SDL_DestroyWindow(probe);
    SDL_ClearError();
    return probe != nullptr;
}

int WindowPixelFormat(SDL_Window* window)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(SDL_GetWindowData(window, PixelFormatKey)));
}

void GetBorders(SDL_Window* window, int& top, int& left)
{
    int bottom = 0, right = 0;
    // Fails without a window manager: then there is no frame.
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = 0;
}

bool TranslateWindowEvent(const SDL_WindowEvent& sdl, PAL::WindowEvent& event)
{
    using Kind = PAL::WindowEvent::Kind;
    switch (sdl.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_HIDDEN:
        event.kind = Kind::Shown;
        event.flag = sdl.event == SDL_WINDOWEVENT_SHOWN;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        event.kind = Kind::Paint;
        return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event.kind = Kind::Sizing;
        event.width = sdl.data1;
        event.height = sdl.data2;
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        event.kind = Kind::Minimized;
        return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
        event.kind = Kind::Maximized;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        event.kind = Kind::Restored;
        return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        event.kind = Kind::Activated;
        event.flag = sdl.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        return true;
    case SDL_WINDOWEVENT_CLOSE:
        event.kind = Kind::Close;
        return true;
    default:
        return false;
    }
}

Uint32 MessageBoxFlags(PAL::MessageBoxIcon icon)
{
    switch (icon) {
    case PAL::MessageBoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case PAL::MessageBoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case PAL::MessageBoxIcon::Information:
    case PAL::MessageBoxIcon::Question:
        return SDL_MESSAGEBOX_INFORMATION;
    case PAL::MessageBoxIcon::None:
        break;
    }
    return 0;
}

const char* ButtonText(PAL::MessageBoxButton button)
{
    switch (button) {
    case PAL::MessageBoxButton::Abort:
        return "Abort";
    case PAL::MessageBoxButton::Cancel:
        return "Cancel";
    case PAL::MessageBoxButton::Continue:
        return "Continue";
    case PAL::MessageBoxButton::Ignore:
        return "Ignore";
    case PAL::MessageBoxButton::No:
        return "No";
    case PAL::MessageBoxButton::OK:
        return "OK";
    case PAL::MessageBoxButton::Retry:
        return "Retry";
    case PAL::MessageBoxButton::TryAgain:
        return "Try Again";
    case PAL::MessageBoxButton::Yes:
        return "Yes";
    }
    return "OK";
}

// Releases what Start took. SDL counts the starts of each part, so video stays up while another holder keeps it;
// the last release shuts SDL down whole.
void StopSdl()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

}  // namespace

PAL::SdlBackend::~SdlBackend()
{
    if (!started)
        return;
    if (GetBackend() == this)
        SetBackend(nullptr);
    if (GetInputSource() == &input)
        SetInputSource(nullptr);
    StopSdl();
}

bool PAL::SdlBackend::Start()
{
    if (started)
        return true;
    // Closing the last window must reach the window's close callback, which may cancel, instead of SDL
    // turning it into a quit of its own.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The input source knows the buttons only from SDL's events, and SDL drops a click made just as a window
    // gains the focus: the click that brings the game's window to the front would be lost.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return Fail(ErrorCode::PlatformStart);
    // Without a display SDL falls back to drivers that show nothing; the program would then run unseen and
    // could never be closed.
    const char* driver = SDL_GetCurrentVideoDriver();
    for (const char* invisible : InvisibleVideoDrivers) {
        if (driver != nullptr && std::strcmp(driver, invisible) == 0) {
            StopSdl();
            SetLastError(ErrorCode::PlatformStart, "No display to show the window on");
            return false;
        }
    }
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        WatchX11();
    started = true;
    SetBackend(this);
    SetInputSource(&input);
    return true;
}

bool PAL::SdlBackend::PushClose(WindowHandle handle)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(window);
    // 1 when queued, 0 when an event filter dropped it, negative on failure.
    if (SDL_PushEvent(&event) <= 0)
        return Fail(ErrorCode::WindowOperation);
    return true;
}

void PAL::SdlBackend::GetFullScreenClientSize(int& width, int& height)
{
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(PrimaryDisplay, &bounds) != 0 && SDL_GetDisplayBounds(PrimaryDisplay, &bounds) != 0)
        bounds = SDL_Rect{};
    width = bounds.w;
    height = bounds.h;
}

int PAL::SdlBackend::GetDisplayModeCount()
{
    const int count = SDL_GetNumDisplayModes(PrimaryDisplay);
    return count > 0 ? count : 0;
}

bool PAL::SdlBackend::GetDisplayMode(int index, DisplayMode& mode)
{
    SDL_DisplayMode sdlMode;
    if (SDL_GetDisplayMode(PrimaryDisplay, index, &sdlMode) != 0)
        return Fail(ErrorCode::DisplayMode);
    mode = ToDisplayMode(sdlMode);
    return true;
}

bool PAL::SdlBackend::GetCurrentDisplayMode(DisplayMode& mode)
{
    SDL_DisplayMode sdlMode;
    if (SDL_GetCurrentDisplayMode(PrimaryDisplay, &sdlMode) != 0)
        return Fail(ErrorCode::DisplayMode);
    mode = ToDisplayMode(sdlMode);
    return true;
}

bool PAL::SdlBackend::TestDisplayMode(const DisplayMode& mode)
{
    SDL_DisplayMode found;
    if (!FindSdlMode(mode, found)) {
        SetLastError(ErrorCode::DisplayMode, "The display has no such mode");
        return false;
    }
    return true;
}

bool PAL::SdlBackend::EnterFullScreen(WindowHandle handle, const DisplayMode& mode)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    SDL_DisplayMode found;
    if (!FindSdlMode(mode, found)) {
        SetLastError(ErrorCode::DisplayMode, "The display has no such mode");
        return false;
    }
    // SDL sizes a full-screen window to its mode, and without a window manager the X window keeps its size while
    // SDL reports the mode's: a mode of another size would change the client area under the drawable.
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (found.w != width || found.h != height) {
        SetLastError(ErrorCode::DisplayMode, "The display mode is not the size of the window");
        return false;
    }
    if (SDL_SetWindowDisplayMode(window, &found) != 0 || SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
        return Fail(ErrorCode::DisplayMode);
    return true;
}

bool PAL::SdlBackend::LeaveFullScreen(WindowHandle handle)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    if (SDL_SetWindowFullscreen(window, 0) != 0)
        return Fail(ErrorCode::DisplayMode);
    return true;
}

PAL::WindowHandle PAL::SdlBackend::CreateWindow(const WindowDesc& desc)
{
    if (!ApplyPixelFormat(desc.pixelFormat))
        return nullptr;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (!desc.style.border)
        flags |= SDL_WINDOW_BORDERLESS;
    else if (desc.style.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window =
        SDL_CreateWindow("", desc.client.left, desc.client.top, desc.client.width, desc.client.height, flags);
    if (window == nullptr) {
        Fail(ErrorCode::WindowCreation);
        return nullptr;
    }
    SDL_SetWindowData(window, PixelFormatKey, reinterpret_cast<void*>(static_cast<intptr_t>(desc.pixelFormat)));
    LiveWindows().push_back(window);
    WatchX11Window(window);
    return ToHandle(window);
}

bool PAL::SdlBackend::DestroyWindow(WindowHandle handle)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    std::vector<SDL_Window*>& windows = LiveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    DestroyWatchedWindow(window);
    return true;
}

bool PAL::SdlBackend::IsWindow(WindowHandle handle)
{
    const std::vector<SDL_Window*>& windows = LiveWindows();
    return std::find(windows.begin(), windows.end(), reinterpret_cast<SDL_Window*>(handle)) != windows.end();
}

bool PAL::SdlBackend::SetWindowStyle(WindowHandle handle, const WindowStyle& style)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    // SDL has a caption only with the whole border, and no separate minimize and maximize boxes.
    SDL_SetWindowBordered(window, style.border && style.caption ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(window, style.border && style.resizable ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool PAL::SdlBackend::GetClientRect(WindowHandle handle, Rect& client)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    SDL_GetWindowPosition(window, &client.left, &client.top);
    SDL_GetWindowSize(window, &client.width, &client.height);
    return true;
}

bool PAL::SdlBackend::GetFrameRect(WindowHandle handle, Rect& frame)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    SDL_GetWindowPosition(window, &frame.left, &frame.top);
    SDL_GetWindowSize(window, &frame.width, &frame.height);
    frame.left -= left;
    frame.top -= top;
    frame.width += left + right;
    frame.height += top + bottom;
    return true;
}

bool PAL::SdlBackend::SetClientSize(WindowHandle handle, int width, int height)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    SDL_SetWindowSize(window, width, height);
    return true;
}

bool PAL::SdlBackend::SetFramePosition(WindowHandle handle, int x, int y)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    // SDL places the client area; the frame sits around it.
    int top = 0, left = 0;
    GetBorders(window, top, left);
    SDL_SetWindowPosition(window, x + left, y + top);
    return true;
}

bool PAL::SdlBackend::SetTopMost(WindowHandle handle, bool topMost)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    SDL_SetWindowAlwaysOnTop(window, topMost ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool PAL::SdlBackend::SetVisible(WindowHandle handle, bool visible)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    if (visible)
        SDL_ShowWindow(window);
    else
        SDL_HideWindow(window);
    return true;
}

bool PAL::SdlBackend::SetTitle(WindowHandle handle, const char* title)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    SDL_SetWindowTitle(window, title != nullptr ? title : "");
    return true;
}

bool PAL::SdlBackend::SetIcon(WindowHandle handle, int width, int height, const uint8_t* rgba)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    constexpr int BitsPerPixel = 32;
    // SDL copies the pixels into the window's icon; the surface only borrows them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, BitsPerPixel,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return Fail(ErrorCode::WindowOperation);
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
    return true;
}

bool PAL::SdlBackend::PerformCommand(WindowHandle handle, WindowCommand command)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    switch (command) {
    case WindowCommand::Minimize:
        SDL_MinimizeWindow(window);
        break;
    case WindowCommand::Maximize:
        SDL_MaximizeWindow(window);
        break;
    case WindowCommand::Restore:
        SDL_RestoreWindow(window);
        break;
    }
    return true;
}

bool PAL::SdlBackend::PollEvent(WindowEvent& event)
{
    // A lost window or display ends the program as a quit does; the loss has been reported. Asked again after every
    // event read, and once the queue is empty: reading the queue reads the server's errors and notices too, and the
    // frame that follows a pump must not draw to a lost window.
    const auto quitOnLoss = [&event] {
        if (!IsX11Lost())
            return false;
        event = WindowEvent{};
        event.kind = WindowEvent::Kind::Quit;
        return true;
    };
    if (quitOnLoss())
        return true;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        event = WindowEvent{};
        // SDL_QUIT arrives on SIGINT or SIGTERM (the last-window quit is switched off in Start).
        if (sdl.type == SDL_QUIT) {
            event.kind = WindowEvent::Kind::Quit;
            return true;
        }
        if (sdl.type == SDL_SYSWMEVENT && sdl.syswm.msg != nullptr)
            NoteX11Event(*sdl.syswm.msg);
        if (quitOnLoss())
            return true;
        // The input source knows which keys and buttons are down only from the events handed over here.
        if ((sdl.type == SDL_KEYDOWN && sdl.key.repeat == 0) || sdl.type == SDL_KEYUP)
            input.TakeKeyEvent(sdl.key.keysym.scancode, sdl.type == SDL_KEYDOWN, (sdl.key.keysym.mod & KMOD_NUM) != 0);
        if (sdl.type == SDL_MOUSEBUTTONDOWN || sdl.type == SDL_MOUSEBUTTONUP)
            input.TakeButtonEvent(sdl.button.button, sdl.type == SDL_MOUSEBUTTONDOWN);
        if (sdl.type != SDL_WINDOWEVENT)
            continue;
        SDL_Window* window = SDL_GetWindowFromID(sdl.window.windowID);
        if (window == nullptr || !TranslateWindowEvent(sdl.window, event))
            continue;
        event.window = ToHandle(window);
        return true;
    }
    return quitOnLoss();
}

PAL::GLContextHandle PAL::SdlBackend::CreateGLContext(WindowHandle handle)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr || !ApplyPixelFormat(WindowPixelFormat(window)))
        return nullptr;
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        Fail(ErrorCode::ContextCreation);
        return nullptr;
    }
    // SDL makes a new context current; the caller binds it when it wants it.
    SDL_GL_MakeCurrent(previousWindow, previousContext);
    return reinterpret_cast<GLContextHandle>(context);
}

bool PAL::SdlBackend::MakeGLContextCurrent(WindowHandle handle, GLContextHandle context)
{
    if (context == nullptr) {
        if (SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) != 0)
            return Fail(ErrorCode::ContextBinding);
        return true;
    }
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    if (SDL_GL_MakeCurrent(window, reinterpret_cast<SDL_GLContext>(context)) != 0)
        return Fail(ErrorCode::ContextBinding);
    return true;
}

bool PAL::SdlBackend::DeleteGLContext(GLContextHandle context)
{
    if (context == nullptr) {
        SetLastError(ErrorCode::ContextDeletion, "No context to delete");
        return false;
    }
    SDL_GL_DeleteContext(reinterpret_cast<SDL_GLContext>(context));
    return true;
}

PAL::GLContextHandle PAL::SdlBackend::GetCurrentGLContext()
{
    return reinterpret_cast<GLContextHandle>(SDL_GL_GetCurrentContext());
}

PAL::WindowHandle PAL::SdlBackend::GetCurrentGLWindow()
{
    return SDL_GL_GetCurrentContext() != nullptr ? ToHandle(SDL_GL_GetCurrentWindow()) : nullptr;
}

bool PAL::SdlBackend::SwapBuffers(WindowHandle handle)
{
    SDL_Window* window = Lookup(handle);
    if (window == nullptr)
        return false;
    SDL_GL_SwapWindow(window);
    return true;
}

bool PAL::SdlBackend::IsWindowLost(WindowHandle handle)
{
    if (!started)
        return false;
    if (SDL_Window* window = Lookup(handle))
        ReadX11Notices(window);
    return IsX11Lost();
}

bool PAL::SdlBackend::SetSwapInterval(int interval)
{
    if (SDL_GL_SetSwapInterval(interval) != 0)
        return Fail(ErrorCode::SwapInterval);
    return true;
}

void* PAL::SdlBackend::GetGLProcAddress(const char* name)
{
    return name != nullptr ? SDL_GL_GetProcAddress(name) : nullptr;
}

const char* PAL::SdlBackend::GetWindowSystemExtensions()
{
    if (SDL_GL_GetCurrentContext() == nullptr) {
        SetLastError(ErrorCode::ContextBinding, "No GL context is current");
        return nullptr;
    }
    // GLX entry points through SDL's loader, so that no X11 or GLX header is needed here.
    auto getDisplay = reinterpret_cast<GlxGetCurrentDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    auto getContext = reinterpret_cast<GlxGetCurrentContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    auto queryContext = reinterpret_cast<GlxQueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
    auto queryExtensions =
        reinterpret_cast<GlxQueryExtensionsString>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    void* display = getDisplay != nullptr ? getDisplay() : nullptr;
    if (display == nullptr || queryExtensions == nullptr) {
        SetLastError(ErrorCode::ContextBinding, "The current context has no GLX display");
        return nullptr;
    }
    int screen = 0;
    const bool screenKnown = getContext != nullptr && queryContext != nullptr &&
                             queryContext(display, getContext(), GlxScreen, &screen) == 0;
    if (!screenKnown)
        screen = 0;
    const char* names = queryExtensions(display, screen);
    if (names == nullptr)
        SetLastError(ErrorCode::ContextBinding, "GLX gives no extension names");
    return names;
}

bool PAL::SdlBackend::TestPixelFormat(int index)
{
    PixelFormat format;
    if (!DescribePixelFormat(index, format)) {
        SetLastError(ErrorCode::PixelFormat, "Unknown pixel format");
        return false;
    }
    // The display's visuals do not change while the process runs: GLX is asked once for all formats.
    static std::vector<bool> glxAnswers;
    static bool glxAsked = false;
    if (!glxAsked)
        glxAsked = AskGlxForVisuals(glxAnswers);
    const bool hasVisual = glxAsked ? glxAnswers[static_cast<size_t>(index - 1)] : ProbeWithWindow(index);
    if (!hasVisual) {
        SetLastError(ErrorCode::PixelFormat, "The display has no visual for the pixel format");
        return false;
    }
    return true;
}

PAL::MessageBoxButton PAL::SdlBackend::ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon,
                                                      const MessageBoxButton* buttons, int buttonCount)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    buttonCount = std::clamp(buttonCount, 0, MaxMessageBoxButtons);
    if (buttons == nullptr || buttonCount == 0)
        return MessageBoxButton::OK;
    SDL_MessageBoxButtonData data[MaxMessageBoxButtons] = {};
    for (int i = 0; i < buttonCount; ++i) {
        data[i].buttonid = i;
        data[i].text = ButtonText(buttons[i]);
        if (i == 0)
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons[i] == MessageBoxButton::Cancel || buttons[i] == MessageBoxButton::No)
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    const SDL_MessageBoxData box = {MessageBoxFlags(icon), nullptr, caption, text, buttonCount, data, nullptr};
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0 || pressed >= buttonCount)
        return MessageBoxButton::OK;
    return buttons[pressed];
}

bool PAL::SdlBackend::IsWindowSystemLost() const
{
    return started && IsX11Lost();
}

void PAL::SdlBackend::ExitProcess(int exitStatus)
{
    std::fflush(nullptr);
    _exit(exitStatus);
}
