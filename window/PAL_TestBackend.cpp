/*
 * Models a window system in memory: windows and GL contexts are owned records whose addresses
 * serve as handles, and the backend calls read or change these records. A test installs the
 * object, scripts events, message-box answers and failures, runs its code, then reads back what
 * was recorded. Calls that change a window go through Find, which sets the last error for an
 * unknown handle, and calls that can be made to fail ask TakeFailure before they change any
 * record. The display mode and the current context are shared by all windows.
 */
#include "window/PAL_TestBackend.h"

#include "window/PAL_LastError.h"
#include "window/PAL_PixelFormat.h"

#include <algorithm>

namespace {

// Indices into an extents array, in the order FrameExtents fills it.
constexpr int Left = 0, Top = 1, Right = 2, Bottom = 3;

// Size, depth and refresh rate must all agree: 1920x1080 at 32 bits and 75 Hz does not match the
// same size at 60 Hz.
bool SameMode(const PAL::DisplayMode& a, const PAL::DisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}

// Undoes the outward growth CreateWindow applies. With a resizable, captioned style the extents
// are 8, 31, 8, 8, so a frame at (92, 69) of 816x639 gives a client area at (100, 100) of 800x600.
PAL::Rect ClientOf(const PAL::TestBackend::WindowRecord& record)
{
    int extents[4];
    PAL::TestBackend::FrameExtents(record.style, extents);
    return PAL::Rect{record.frame.left + extents[Left], record.frame.top + extents[Top],
                     record.frame.width - extents[Left] - extents[Right],
                     record.frame.height - extents[Top] - extents[Bottom]};
}

}  // namespace

PAL::TestBackend::TestBackend()
{
    constexpr int DesktopBits = 32, DesktopRefresh = 60;
    // The current mode is also in the list, so TestDisplayMode accepts the desktop's own mode.
    SetDisplayModes({{1024, 768, DesktopBits, DesktopRefresh},
                     {1280, 1024, DesktopBits, DesktopRefresh},
                     {1920, 1080, DesktopBits, DesktopRefresh}},
                    {1920, 1080, DesktopBits, DesktopRefresh});
}

PAL::TestBackend::~TestBackend()
{
    // Another backend may have been installed since; it must stay in place.
    if (GetBackend() == this)
        SetBackend(nullptr);
    // The input source is a member and dies with this object, so the installed pointer would
    // dangle. It is checked apart from the backend because either can be replaced alone.
    if (GetInputSource() == &input)
        SetInputSource(nullptr);
}

void PAL::TestBackend::Install()
{
    SetBackend(this);
    SetInputSource(&input);
}

void PAL::TestBackend::FrameExtents(const WindowStyle& style, int extents[4])
{
    // Without a border the side is 0, even if the style says resizable.
    const int side = !style.border ? 0 : style.resizable ? SizingFrameWidth : FixedFrameWidth;
    extents[Left] = extents[Right] = extents[Bottom] = side;
    // The caption counts only with a border: the top is 8 + 23 = 31 for a resizable frame, 3 + 23
    // = 26 for a fixed one and 0 without a border.
    extents[Top] = side + (style.border && style.caption ? CaptionHeight : 0);
}

void PAL::TestBackend::SetFullScreenClientSize(int width, int height)
{
    screenWidth = width;
    screenHeight = height;
}

void PAL::TestBackend::SetDisplayModes(const std::vector<DisplayMode>& modes, const DisplayMode& current)
{
    displayModes = modes;
    // LeaveFullScreen returns to desktopMode, so both are set together. This does not count as a
    // display mode change.
    currentMode = desktopMode = current;
}

void PAL::TestBackend::PushEvent(const WindowEvent& event)
{
    events.push_back(event);
}

void PAL::TestBackend::PushClose(WindowHandle window)
{
    WindowEvent event;
    event.kind = WindowEvent::Kind::Close;
    event.window = window;
    events.push_back(event);
}

void PAL::TestBackend::AnswerMessageBox(int buttonIndex)
{
    // The index can't be checked yet, as the buttons are known when the box is shown.
    messageBoxAnswers.push_back(buttonIndex);
}

void PAL::TestBackend::FailNext(Call call, int code, const char* text)
{
    // There is one slot per kind of call, so arming a kind again before it is called replaces the
    // earlier failure.
    Failure& failure = failures[static_cast<int>(call)];
    failure.armed = true;
    failure.code = code;
    failure.text = text != nullptr ? text : "";
}

void PAL::TestBackend::SetSwapControl(bool available)
{
    swapControl = available;
}

void PAL::TestBackend::SetGLProcAddress(void* address)
{
    procAddress = address;
}

// Returns true when the caller must fail now. It disarms the slot first, so the following call of
// that kind succeeds unless armed again.
bool PAL::TestBackend::TakeFailure(Call call)
{
    Failure& failure = failures[static_cast<int>(call)];
    if (!failure.armed)
        return false;
    failure.armed = false;
    // With code None the last error keeps whatever it held, and the text is not used.
    if (failure.code != ErrorCode::None)
        SetLastError(failure.code, failure.text.c_str());
    return true;
}

// The handle is compared with record addresses and never dereferenced, so one left from a
// destroyed window reads no freed memory. Null matches no record.
PAL::TestBackend::WindowRecord* PAL::TestBackend::Find(WindowHandle window)
{
    for (const std::unique_ptr<WindowRecord>& record : windows) {
        if (reinterpret_cast<WindowHandle>(record.get()) == window)
            return record.get();
    }
    SetLastError(ErrorCode::UnknownWindow, "The window handle names no window");
    return nullptr;
}

// The same search as Find but without setting the last error, so a test can look at a window
// without disturbing the error it wants to check.
const PAL::TestBackend::WindowRecord* PAL::TestBackend::GetWindow(WindowHandle window) const
{
    for (const std::unique_ptr<WindowRecord>& record : windows) {
        if (reinterpret_cast<WindowHandle>(record.get()) == window)
            return record.get();
    }
    return nullptr;
}

int PAL::TestBackend::GetWindowCount() const
{
    return static_cast<int>(windows.size());
}

int PAL::TestBackend::GetContextCount() const
{
    return static_cast<int>(contexts.size());
}

void PAL::TestBackend::GetFullScreenClientSize(int& width, int& height)
{
    width = screenWidth;
    height = screenHeight;
}

int PAL::TestBackend::GetDisplayModeCount()
{
    return static_cast<int>(displayModes.size());
}

bool PAL::TestBackend::GetDisplayMode(int index, DisplayMode& mode)
{
    // On failure mode is left untouched.
    if (index < 0 || index >= GetDisplayModeCount()) {
        SetLastError(ErrorCode::DisplayMode, "No display mode with that index");
        return false;
    }
    mode = displayModes[static_cast<size_t>(index)];
    return true;
}

bool PAL::TestBackend::GetCurrentDisplayMode(DisplayMode& mode)
{
    mode = currentMode;
    return true;
}

bool PAL::TestBackend::TestDisplayMode(const DisplayMode& mode)
{
    for (const DisplayMode& candidate : displayModes) {
        if (SameMode(candidate, mode))
            return true;
    }
    SetLastError(ErrorCode::DisplayMode, "The display has no such mode");
    return false;
}

bool PAL::TestBackend::EnterFullScreen(WindowHandle window, const DisplayMode& mode)
{
    WindowRecord* record = Find(window);
    // The order decides which error is seen. An unknown window stops before TakeFailure and leaves
    // the failure armed; an armed failure is used up before the mode is tested, so it hides an
    // unsupported mode.
    if (record == nullptr || TakeFailure(Call::EnterFullScreen) || !TestDisplayMode(mode))
        return false;
    // The window's frame is not resized to the mode. The change is counted even when the mode
    // equals the current one.
    currentMode = mode;
    record->fullScreen = true;
    ++displayModeChanges;
    return true;
}

bool PAL::TestBackend::LeaveFullScreen(WindowHandle window)
{
    WindowRecord* record = Find(window);
    if (record == nullptr || TakeFailure(Call::LeaveFullScreen))
        return false;
    // The desktop mode comes back, and the change is counted, even if this window was not in full
    // screen.
    currentMode = desktopMode;
    record->fullScreen = false;
    ++displayModeChanges;
    return true;
}

PAL::WindowHandle PAL::TestBackend::CreateWindow(const WindowDesc& desc)
{
    if (TakeFailure(Call::CreateWindow))
        return nullptr;
    PAL::PixelFormat format;
    // A format that can be described but has too many samples refuses the window. An index that
    // can't be described passes here and is stored as given.
    if (PAL::DescribePixelFormat(desc.pixelFormat, format) && !TestPixelFormat(desc.pixelFormat)) {
        // Set after TestPixelFormat has reported its own PixelFormat error, so the caller sees the
        // creation code.
        SetLastError(ErrorCode::WindowCreation, "Couldn't find matching GLX visual");
        return nullptr;
    }
    auto record = std::make_unique<WindowRecord>();
    int extents[4];
    FrameExtents(desc.style, extents);
    // The description gives the client area, and the frame grows outward from it: (100, 100)
    // 800x600 with a resizable caption becomes (92, 69) 816x639.
    record->frame =
        Rect{desc.client.left - extents[Left], desc.client.top - extents[Top],
             desc.client.width + extents[Left] + extents[Right], desc.client.height + extents[Top] + extents[Bottom]};
    record->style = desc.style;
    record->pixelFormat = desc.pixelFormat;
    // Taken before the move, which leaves record null. The vector holds pointers, so its growth
    // never moves a record and handles stay valid.
    lastCreated = reinterpret_cast<WindowHandle>(record.get());
    windows.push_back(std::move(record));
    return lastCreated;
}

bool PAL::TestBackend::DestroyWindow(WindowHandle window)
{
    if (Find(window) == nullptr || TakeFailure(Call::DestroyWindow))
        return false;
    // Erasing frees the record, which ends the life of pointers obtained from GetWindow.
    // lastCreated keeps its value.
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const std::unique_ptr<WindowRecord>& record) {
                                     return reinterpret_cast<WindowHandle>(record.get()) == window;
                                 }),
                  windows.end());
    return true;
}

bool PAL::TestBackend::IsWindow(WindowHandle window)
{
    // Uses GetWindow rather than Find because a negative answer is not an error here.
    return GetWindow(window) != nullptr;
}

// Going from a resizable caption to no border turns an 800x600 client area into 816x639.
bool PAL::TestBackend::SetWindowStyle(WindowHandle window, const WindowStyle& style)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    // The frame keeps its place and size; the client area is what is left inside the new frame.
    record->style = style;
    return true;
}

bool PAL::TestBackend::GetClientRect(WindowHandle window, Rect& client)
{
    const WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    client = ClientOf(*record);
    return true;
}

bool PAL::TestBackend::GetFrameRect(WindowHandle window, Rect& frame)
{
    const WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    frame = record->frame;
    return true;
}

bool PAL::TestBackend::SetClientSize(WindowHandle window, int width, int height)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    int extents[4];
    FrameExtents(record->style, extents);
    // The sizes given are the client's, and the frame's top left corner stays put. A 640x480
    // client in a fixed, captioned frame needs 646x509.
    record->frame.width = width + extents[Left] + extents[Right];
    record->frame.height = height + extents[Top] + extents[Bottom];
    return true;
}

bool PAL::TestBackend::SetFramePosition(WindowHandle window, int x, int y)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    // The position is the frame's corner, so the client area lands further in by the left and top
    // extents.
    record->frame.left = x;
    record->frame.top = y;
    return true;
}

bool PAL::TestBackend::SetTopMost(WindowHandle window, bool topMost)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    record->topMost = topMost;
    return true;
}

bool PAL::TestBackend::SetVisible(WindowHandle window, bool visible)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    record->visible = visible;
    return true;
}

bool PAL::TestBackend::SetTitle(WindowHandle window, const char* title)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    record->title = title != nullptr ? title : "";
    return true;
}

bool PAL::TestBackend::SetIcon(WindowHandle window, int width, int height, const uint8_t* rgba)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    record->iconWidth = width;
    record->iconHeight = height;
    // Four bytes per pixel, so a 16x16 icon reads 1024 bytes from rgba. They are copied, and the
    // caller keeps its buffer.
    record->iconPixels.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    return true;
}

bool PAL::TestBackend::PerformCommand(WindowHandle window, WindowCommand command)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    // The command is recorded without being acted on: visibility, frame and style stay as they
    // were.
    record->performedCommands.push_back(command);
    return true;
}

bool PAL::TestBackend::PollEvent(WindowEvent& event)
{
    // False means the queue is drained, and event is left untouched.
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

PAL::GLContextHandle PAL::TestBackend::CreateGLContext(WindowHandle window)
{
    // An unknown window leaves an armed failure in place. The new context is not made current.
    if (Find(window) == nullptr || TakeFailure(Call::CreateGLContext))
        return nullptr;
    auto record = std::make_unique<ContextRecord>();
    record->window = window;
    const GLContextHandle handle = reinterpret_cast<GLContextHandle>(record.get());
    contexts.push_back(std::move(record));
    return handle;
}

bool PAL::TestBackend::MakeGLContextCurrent(WindowHandle window, GLContextHandle context)
{
    // Asked before anything else, so releasing the current context can be made to fail too.
    if (TakeFailure(Call::MakeGLContextCurrent))
        return false;
    // A null context releases the current one, whatever the window.
    if (context == nullptr) {
        currentContext = nullptr;
        return true;
    }
    auto found = std::find_if(contexts.begin(), contexts.end(), [context](const std::unique_ptr<ContextRecord>& c) {
        return reinterpret_cast<GLContextHandle>(c.get()) == context;
    });
    // The code set here follows any UnknownWindow error from Find. The earlier context stays
    // current on failure.
    if (found == contexts.end() || Find(window) == nullptr) {
        SetLastError(ErrorCode::ContextBinding, "No such context or window");
        return false;
    }
    (*found)->window = window;
    currentContext = context;
    return true;
}

bool PAL::TestBackend::DeleteGLContext(GLContextHandle context)
{
    if (TakeFailure(Call::DeleteGLContext))
        return false;
    const size_t before = contexts.size();
    contexts.erase(std::remove_if(contexts.begin(), contexts.end(),
                                  [context](const std::unique_ptr<ContextRecord>& c) {
                                      return reinterpret_cast<GLContextHandle>(c.get()) == context;
                                  }),
                   contexts.end());
    // An unchanged count means that nothing matched the handle.
    if (contexts.size() == before) {
        SetLastError(ErrorCode::ContextDeletion, "No such context");
        return false;
    }
    // GetCurrentGLWindow dereferences currentContext, so it must not outlive its record.
    if (currentContext == context)
        currentContext = nullptr;
    return true;
}

PAL::GLContextHandle PAL::TestBackend::GetCurrentGLContext()
{
    return currentContext;
}

PAL::WindowHandle PAL::TestBackend::GetCurrentGLWindow()
{
    // The handle is the record's address, so it can be cast back; DeleteGLContext clears it before
    // it could go stale.
    return currentContext != nullptr ? reinterpret_cast<ContextRecord*>(currentContext)->window : nullptr;
}

bool PAL::TestBackend::SwapBuffers(WindowHandle window)
{
    WindowRecord* record = Find(window);
    if (record == nullptr)
        return false;
    // Counted per window, with no need for a current context.
    ++record->swapCount;
    return true;
}

bool PAL::TestBackend::SetSwapInterval(int interval)
{
    if (TakeFailure(Call::SetSwapInterval))
        return false;
    // Past this check the interval is stored, so a refused call leaves the previous one readable.
    if (!swapControl) {
        SetLastError(ErrorCode::SwapInterval, "The driver has no swap control");
        return false;
    }
    swapInterval = interval;
    return true;
}

void* PAL::TestBackend::GetGLProcAddress(const char*)
{
    return procAddress;
}

void PAL::TestBackend::SetWindowSystemExtensions(const char* names)
{
    // The flag tells null (the call fails) from "" (an empty list), which the string alone can't.
    hasWindowSystemExtensions = names != nullptr;
    windowSystemExtensions = names != nullptr ? names : "";
}

const char* PAL::TestBackend::GetWindowSystemExtensions()
{
    if (currentContext == nullptr) {
        SetLastError(ErrorCode::ContextBinding, "No GL context is current");
        return nullptr;
    }
    if (!hasWindowSystemExtensions) {
        SetLastError(ErrorCode::ContextBinding, "The window system gives no extension names");
        return nullptr;
    }
    // The pointer stays valid until the names are set again or the backend is destroyed.
    return windowSystemExtensions.c_str();
}

bool PAL::TestBackend::TestPixelFormat(int index)
{
    PAL::PixelFormat format;
    if (!PAL::DescribePixelFormat(index, format)) {
        SetLastError(ErrorCode::PixelFormat, "Unknown pixel format");
        return false;
    }
    // The limit itself is allowed: with 16, a format of 16 samples passes.
    if (format.samples > maxSamples) {
        SetLastError(ErrorCode::PixelFormat, "Couldn't find matching GLX visual");
        return false;
    }
    return true;
}

PAL::MessageBoxButton PAL::TestBackend::ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon,
                                                       const MessageBoxButton* buttons, int buttonCount)
{
    MessageBoxRecord record;
    record.caption = caption != nullptr ? caption : "";
    record.text = text != nullptr ? text : "";
    record.icon = icon;
    // Null buttons or a count of 0 or less leave the list empty, which ends in the OK answer
    // below.
    if (buttons != nullptr && buttonCount > 0)
        record.buttons.assign(buttons, buttons + buttonCount);
    messageBoxes.push_back(record);
    int answer = 0;
    // Each box uses up one queued answer, even one outside its buttons.
    if (!messageBoxAnswers.empty()) {
        answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
    }
    // With two buttons, an answer of 2 or -1 gives OK, whether or not OK was among them.
    if (answer < 0 || answer >= static_cast<int>(record.buttons.size()))
        return MessageBoxButton::OK;
    return record.buttons[static_cast<size_t>(answer)];
}

void PAL::TestBackend::ExitProcess(int exitStatus)
{
    // Control returns to the caller, so code after the exit call still runs, and repeated exits
    // are all kept in order.
    exitStatuses.push_back(exitStatus);
}
