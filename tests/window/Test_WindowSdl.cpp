// The SDL backend on a real X display (CTest runs inside xvfb-run): the GL context seam the renderer builds on,
// style changes, display modes, the close request a window manager sends and the loss of the display; and the
// input source's counts of the key and button events its pump hands over.

#include "tests/window/XOutside.h"
#include "window/PAL_LastError.h"
#include "window/PAL_Messages.h"
#include "window/PAL_SdlBackend.h"
#include "window/PAL_SdlInput.h"
#include "window/PAL_Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned int GlVendor = 0x1F00;
constexpr unsigned int GlAlphaBits = 0x0D55, GlDepthBits = 0x0D56, GlStencilBits = 0x0D57;
using GetStringFunction = const unsigned char* (*)(unsigned int);
using GetIntegerFunction = void (*)(unsigned int, int*);

class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
        ASSERT_TRUE(backend.Start()) << PAL::GetLastErrorText();
    }

    PAL::SdlBackend backend;
};

TEST_F(SdlWindow, AHiddenWindowGetsAGLContextWithTheAttributesOfItsPixelFormat)
{
    PAL::GLContextHandle context = nullptr;
    {
        PAL::Window window(100, 100);
        const PAL::WindowHandle handle = window.GetHandle();
        ASSERT_NE(handle, nullptr) << PAL::GetLastErrorText();
        EXPECT_TRUE(window.SetPixelFormat(PAL::DefaultPixelFormat));
        context = backend.CreateGLContext(handle);
        ASSERT_NE(context, nullptr) << PAL::GetLastErrorText();
        EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);  // made, not bound
        ASSERT_TRUE(backend.MakeGLContextCurrent(handle, context)) << PAL::GetLastErrorText();
        EXPECT_EQ(backend.GetCurrentGLWindow(), handle);

        auto getString = reinterpret_cast<GetStringFunction>(backend.GetGLProcAddress("glGetString"));
        auto getInteger = reinterpret_cast<GetIntegerFunction>(backend.GetGLProcAddress("glGetIntegerv"));
        ASSERT_NE(getString, nullptr);
        ASSERT_NE(getInteger, nullptr);
        EXPECT_NE(getString(GlVendor), nullptr);
        int alpha = 0, depth = 0, stencil = 0;
        getInteger(GlAlphaBits, &alpha);
        getInteger(GlDepthBits, &depth);
        getInteger(GlStencilBits, &stencil);
        EXPECT_EQ(alpha, 8);
        EXPECT_GE(depth, 24);
        EXPECT_EQ(stencil, 8);
        EXPECT_TRUE(backend.SwapBuffers(handle));
    }
    // Destroying the window released the context that was current on it.
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);
    EXPECT_TRUE(backend.DeleteGLContext(context));
}

TEST_F(SdlWindow, StyleChangesKeepTheClientSizeAndThePositionRoundTrips)
{
    PAL::Window window(320, 240);
    ASSERT_NE(window.GetHandle(), nullptr);
    window.SetBorder(false);
    PAL::Rect client;
    ASSERT_TRUE(backend.GetClientRect(window.GetHandle(), client));
    EXPECT_EQ(client.width, 320);
    EXPECT_EQ(client.height, 240);
    window.SetBorder(true);
    window.SetResizable(false);
    ASSERT_TRUE(backend.GetClientRect(window.GetHandle(), client));
    EXPECT_EQ(client.width, 320);
    EXPECT_EQ(client.height, 240);
    window.SetPosition(10, 20);
    int x = 0, y = 0;
    window.GetPosition(&x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    window.SetTitle("SDL window test");
    EXPECT_FALSE(backend.IsWindow(nullptr));
}

TEST_F(SdlWindow, TheCurrentModeIsAcceptedAndAnUnknownOneRefusedWithACode)
{
    PAL::DisplayMode current;
    ASSERT_TRUE(backend.GetCurrentDisplayMode(current));
    EXPECT_GT(current.width, 0);
    EXPECT_GT(current.bitsPerPixel, 0);
    EXPECT_GT(backend.GetDisplayModeCount(), 0);
    EXPECT_TRUE(backend.TestDisplayMode(current));
    EXPECT_FALSE(backend.TestDisplayMode(PAL::DisplayMode{3, 3, 8, 1}));
    EXPECT_EQ(PAL::GetLastErrorCode(), PAL::ErrorCode::DisplayMode);

    PAL::Window window(current.width, current.height);
    EXPECT_TRUE(backend.EnterFullScreen(window.GetHandle(), current)) << PAL::GetLastErrorText();
    EXPECT_TRUE(backend.LeaveFullScreen(window.GetHandle())) << PAL::GetLastErrorText();

    // A full-screen window would take the mode's size: a window of another size keeps its client area.
    PAL::Window smaller(current.width / 2, current.height / 2);
    EXPECT_FALSE(backend.EnterFullScreen(smaller.GetHandle(), current));
    EXPECT_EQ(PAL::GetLastErrorCode(), PAL::ErrorCode::DisplayMode);
    PAL::Rect client;
    ASSERT_TRUE(backend.GetClientRect(smaller.GetHandle(), client));
    EXPECT_EQ(client.width, current.width / 2);
    EXPECT_EQ(client.height, current.height / 2);
}

TEST_F(SdlWindow, APushedCloseReachesItsWindowsCloseCallbackThroughThePumpAndQuits)
{
    static PAL::Window* closed = nullptr;
    static int closes = 0;
    closed = nullptr;
    closes = 0;
    const PAL::Window::CommandCallback onClose = [](PAL::Window* window, bool*) {
        closed = window;
        ++closes;
    };
    PAL::Window target(64, 64);
    PAL::Window other(64, 64);
    target.SetCloseCallback(onClose);
    other.SetCloseCallback(onClose);
    ASSERT_TRUE(backend.PushClose(target.GetHandle())) << PAL::GetLastErrorText();
    EXPECT_EQ(closes, 0);  // queued, not delivered
    EXPECT_FALSE(PAL::PumpMessages()) << "a close nobody cancels posts the quit message";
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closed, &target);

    EXPECT_FALSE(backend.PushClose(nullptr));
    EXPECT_EQ(PAL::GetLastErrorCode(), PAL::ErrorCode::UnknownWindow);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(closes, 1);
}

// Another client destroying the window, or any request the X server refuses, ends the program's use of the
// display: one line says what happened, the pump gives the quit message from then on, and SIGINT and SIGTERM get
// their default action back (SDL's handlers only queue a quit, which a program stuck after the loss never reads).
struct LossCase {
    const char* name;
    bool (*lose)(PAL::SdlBackend& backend, SDL_Window* window);
    const char* lineStart;
};

void PrintTo(const LossCase& loss, std::ostream* out)
{
    *out << loss.name;
}

bool IsDefaultAction(int signal)
{
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    return action.sa_handler == SIG_DFL;
}

class SdlDisplayLoss : public SdlWindow, public ::testing::WithParamInterface<LossCase> {};

constexpr int NoticePumps = 1000;  // a millisecond apart; the server's notice is read by the first

TEST_P(SdlDisplayLoss, EndsTheLoopWithOneLineAndGivesTheStopSignalsBackTheirDefault)
{
    ASSERT_FALSE(IsDefaultAction(SIGTERM)) << "SDL catches SIGTERM while it runs";
    PAL::Window window(64, 64);
    // The SDL backend's window handles are its SDL windows.
    SDL_Window* sdlWindow = reinterpret_cast<SDL_Window*>(window.GetHandle());
    ASSERT_NE(sdlWindow, nullptr);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_FALSE(backend.IsWindowSystemLost());

    ::testing::internal::CaptureStderr();
    const bool lost = GetParam().lose(backend, sdlWindow);
    const std::string lines = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(lost);
    EXPECT_EQ(lines.rfind(GetParam().lineStart, 0), 0u) << lines;
    EXPECT_EQ(lines.find('\n'), lines.size() - 1) << "one line: " << lines;

    EXPECT_TRUE(backend.IsWindowSystemLost());
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_FALSE(PAL::PumpMessages()) << "every pump after the loss quits";
    EXPECT_TRUE(IsDefaultAction(SIGTERM));
    EXPECT_TRUE(IsDefaultAction(SIGINT));
}

INSTANTIATE_TEST_SUITE_P(
    Window, SdlDisplayLoss,
    ::testing::Values(LossCase{"WindowDestroyedOutside",
                               [](PAL::SdlBackend& backend, SDL_Window* window) {
                                   if (!XOutside::DestroyWindow(window))
                                       return false;
                                   // Every request on the window now fails: one line tells of both.
                                   backend.SetTitle(reinterpret_cast<PAL::WindowHandle>(window), "lost");
                                   backend.SetTitle(reinterpret_cast<PAL::WindowHandle>(window), "still lost");
                                   XOutside::SyncSdlDisplay(window);
                                   return true;
                               },
                               "display: the game's window "},
                      // Nothing asks about the window: the pump reads the server's notice of its destruction, so
                      // the frame after it never draws to it (the GL driver would go on with a size never sent).
                      LossCase{"WindowDestroyedOutsideSeenByThePump",
                               [](PAL::SdlBackend& backend, SDL_Window* window) {
                                   if (!XOutside::DestroyWindow(window))
                                       return false;
                                   for (int pump = 0; pump < NoticePumps && PAL::PumpMessages(); ++pump)
                                       SDL_Delay(1);
                                   return backend.IsWindowSystemLost();
                               },
                               "display: the game's window "},
                      LossCase{"RequestRefused",
                               [](PAL::SdlBackend&, SDL_Window*) { return XOutside::MakeRefusedRequest(); },
                               "display: the X server refused request "}),
    [](const ::testing::TestParamInfo<LossCase>& info) { return std::string(info.param.name); });

// The game's window (shown, borderless, topmost) destroyed from outside, its loss read by the same pump that reads
// the server's notice of the unmapping: SDL then still counts the window shown, and destroying it waits for that
// notice, which the server never sends again. Run in a child process, so that a hang ends in the alarm's signal.
constexpr unsigned int HangGuardSeconds = 10;
constexpr int Runs = 8;         // whether SDL waits turns on memory it never set: about every other run, unmended
constexpr int MaxPumps = 1000;  // each a millisecond apart; the loss is read by the first
enum ChildExit { Destroyed = 0, NoBackend = 2, NotDestroyedOutside = 3, LossNotNoted = 4 };

void LoseTheShownWindowAndDestroyIt()
{
    alarm(HangGuardSeconds);
    PAL::SdlBackend backend;
    if (!backend.Start())
        _exit(NoBackend);
    {
        PAL::Window window(64, 64);
        window.SetBorder(false);
        window.SetPosition(0, 0);
        window.SetTopMost(true);
        window.SetResizable(false);
        window.SetVisible(true);
        PAL::PumpMessages();
        if (!XOutside::DestroyWindow(reinterpret_cast<SDL_Window*>(window.GetHandle())))
            _exit(NotDestroyedOutside);
        // Refused, as the game's next swap is.
        backend.SetTitle(window.GetHandle(), "lost");
        for (int pump = 0; pump < MaxPumps && PAL::PumpMessages(); ++pump)
            SDL_Delay(1);
        if (!backend.IsWindowSystemLost())
            _exit(LossNotNoted);
    }
    // Leaves without the leak check: SDL and the GL driver are still loaded.
    std::fflush(stderr);
    _exit(Destroyed);
}

TEST(SdlWindowLost, AShownWindowLostUnderTheGameIsDestroyedWithoutWaiting)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
    // Each run a program of its own, started anew (so its memory is laid out anew), with no display of this one's.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int run = 0; run < Runs; ++run) {
        EXPECT_EXIT(LoseTheShownWindowAndDestroyIt(), ::testing::ExitedWithCode(Destroyed),
                    "display: the game's window ");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// A backend releases only what it started: SDL stays up while another holder keeps its video part, and the last
// release shuts it down whole.
TEST(SdlBackendLifetime, ReleasesWhatItStartedAndTheLastReleaseShutsSdlDown)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display; CTest runs the tests inside xvfb-run";
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    {
        PAL::SdlBackend alone;
        ASSERT_TRUE(alone.Start()) << PAL::GetLastErrorText();
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    {
        PAL::SdlBackend beside;
        ASSERT_TRUE(beside.Start()) << PAL::GetLastErrorText();
        PAL::Window window(64, 64);
        EXPECT_NE(window.GetHandle(), nullptr);
    }
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    SDL_Quit();
}

// The key and button events counted as presses and releases of virtual keys, checked after each event: a key goes
// up as the virtual key it went down as, several keys behind one virtual key each count, and a down that repeats
// SDL's last state, or an up with no down, still leaves presses minus releases the keys held.
TEST(SdlInputCounts, KeepPressesMinusReleasesTheKeysHeld)
{
    constexpr int VkReturn = 0x0D, VkShift = 0x10, VkLeftShift = 0xA0, VkEnd = 0x23, VkNumpad1 = 0x61;
    constexpr int VkLeftButton = 0x01, VkRightButton = 0x02;
    enum Kind { Key, Button };
    struct Event {
        const char* name;
        Kind kind;
        int code;  // scancode or SDL button number
        bool down, numLock;
        int virtualKey;  // the one checked after the event
        uint32_t presses, releases;
    };
    const Event events[] = {
        {"keypad 1 down with Num Lock", Key, SDL_SCANCODE_KP_1, true, true, VkNumpad1, 1, 0},
        {"keypad 1 up without it", Key, SDL_SCANCODE_KP_1, false, false, VkNumpad1, 1, 1},
        {"End untouched", Key, SDL_SCANCODE_KP_1, false, false, VkEnd, 0, 0},
        {"Return down", Key, SDL_SCANCODE_RETURN, true, false, VkReturn, 1, 0},
        {"keypad Enter down", Key, SDL_SCANCODE_KP_ENTER, true, false, VkReturn, 2, 0},
        {"Return up", Key, SDL_SCANCODE_RETURN, false, false, VkReturn, 2, 1},
        {"Return up again", Key, SDL_SCANCODE_RETURN, false, false, VkReturn, 2, 1},
        {"keypad Enter down again", Key, SDL_SCANCODE_KP_ENTER, true, false, VkReturn, 3, 2},
        {"keypad Enter up", Key, SDL_SCANCODE_KP_ENTER, false, false, VkReturn, 3, 3},
        {"left Shift down", Key, SDL_SCANCODE_LSHIFT, true, false, VkShift, 1, 0},
        {"left Shift up", Key, SDL_SCANCODE_LSHIFT, false, false, VkLeftShift, 1, 1},
        {"left button down", Button, 1, true, false, VkLeftButton, 1, 0},
        {"left button up", Button, 1, false, false, VkLeftButton, 1, 1},
        {"right button down", Button, 3, true, false, VkRightButton, 1, 0},
        {"right button up", Button, 3, false, false, VkRightButton, 1, 1},
        {"no button", Button, 0, true, false, VkLeftButton, 1, 1},
        {"past X2", Button, 6, true, false, VkLeftButton, 1, 1},
        {"no scancode", Key, PAL::SdlScancodeCount, true, false, VkReturn, 3, 3},
    };
    PAL::SdlInputSource source;
    for (const Event& event : events) {
        SCOPED_TRACE(event.name);
        if (event.kind == Key)
            source.TakeKeyEvent(event.code, event.down, event.numLock);
        else
            source.TakeButtonEvent(event.code, event.down);
        uint32_t presses[PAL::VirtualKey::Count], releases[PAL::VirtualKey::Count];
        source.GetKeyCounts(presses, releases);
        EXPECT_EQ(presses[event.virtualKey], event.presses);
        EXPECT_EQ(releases[event.virtualKey], event.releases);
    }
}

}  // namespace
