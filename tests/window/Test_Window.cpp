// The window and the message pump through the test backend, whose frames follow the desktop convention.

#include "core/Core_LoadFailureLog.h"
#include "tests/support/SpoiledFiles.h"
#include "window/PAL_LastError.h"
#include "window/PAL_Messages.h"
#include "window/PAL_PixelFormat.h"
#include "window/PAL_TestBackend.h"
#include "window/PAL_Window.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Callbacks append to this in the order they run, so a test can compare the whole sequence. It has
// to live outside the fixture, because the free function and capture-less lambdas used as
// callbacks have no fixture object to reach.
std::vector<std::string> callLog;
// The answer LogCommand gives on its next calls. It keeps its value until a test or SetUp changes
// it.
bool cancelNext = false;

// Serves both as the close callback and as the maximize command callback. It logs the call before
// answering, so a cancelled command still counts in callLog.
void LogCommand(PAL::Window*, bool* cancel)
{
    callLog.push_back("command");
    *cancel = cancelNext;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must run before a test constructs a window, so that the window is created in this
        // fixture's backend. GoogleTest builds a new fixture for each test, so the backend starts
        // empty, while the two globals outlive a test and need resetting by hand.
        backend.Install();
        callLog.clear();
        cancelNext = false;
    }
    // A pump that meets a quit message consumes it, returns false and leaves the events behind it
    // queued. One call may therefore not be enough, and the loop runs until a pump returns true.
    void TearDown() override
    {
        // Leave no quit message behind for the next test.
        while (!PAL::PumpMessages()) {
        }
    }

    // Reads the rectangle from the backend rather than from the window object, so the tests check
    // what the system was told. Left and top are screen coordinates.
    PAL::Rect Client(const PAL::Window& window)
    {
        PAL::Rect client;
        backend.GetClientRect(window.GetHandle(), client);
        return client;
    }

    PAL::TestBackend backend;
};

TEST_F(WindowTest, CentresTheClientAreaWhenItFitsStrictlyInsideTheScreen)
{
    // The screen size and requested client size go in, and the expected client corner comes out.
    struct Case {
        int screenWidth, screenHeight, width, height, left, top;
    };
    // Where the client fits, each offset is half the spare space: (1280 - 1024) / 2 = 128 and (984
    // - 768) / 2 = 108. With 1281 x 985 the halves of 257 and 217 round down to the same values.
    // Both dimensions must be strictly smaller than the screen's: at 1280 x 768 the width would
    // leave room, yet left is 0 too.
    const Case cases[] = {
        {1280, 984, 1024, 768, 128, 108}, {1024, 984, 1024, 768, 0, 0},      // exactly as wide as the screen
        {1280, 768, 1024, 768, 0, 0},                                        // exactly as high
        {800, 600, 1024, 768, 0, 0},      {1281, 985, 1024, 768, 128, 108},  // integer division
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight);
        // The position is worked out while the window is constructed, so the screen size has to be
        // set first.
        backend.SetFullScreenClientSize(c.screenWidth, c.screenHeight);
        PAL::Window window(c.width, c.height);
        const PAL::Rect client = Client(window);
        EXPECT_EQ(client.left, c.left);
        EXPECT_EQ(client.top, c.top);
        EXPECT_EQ(client.width, c.width);
        EXPECT_EQ(client.height, c.height);
        EXPECT_FALSE(backend.GetWindow(window.GetHandle())->visible);  // created hidden
    }
}

TEST_F(WindowTest, StyleChangesKeepTheClientSize)
{
    PAL::Window window(1024, 768);
    const PAL::WindowHandle handle = window.GetHandle();
    // Removing or adding the border changes the frame's thickness. The outer rectangle has to be
    // recomputed each time, or the client area would absorb the difference and no longer be 1024 x
    // 768.
    window.SetBorder(false);
    EXPECT_FALSE(backend.GetWindow(handle)->style.border);
    EXPECT_EQ(Client(window).width, 1024);
    EXPECT_EQ(Client(window).height, 768);
    window.SetBorder(true);
    window.SetResizable(false);
    window.SetMaximizeBox(false);
    EXPECT_TRUE(backend.GetWindow(handle)->style.border);
    EXPECT_FALSE(backend.GetWindow(handle)->style.resizable);
    EXPECT_FALSE(backend.GetWindow(handle)->style.maximizeBox);
    EXPECT_EQ(Client(window).width, 1024);
    EXPECT_EQ(Client(window).height, 768);
    // The frame grew around the client area: the window is larger than its client.
    PAL::Rect frame;
    backend.GetFrameRect(handle, frame);
    EXPECT_GT(frame.height, 768);
}

TEST_F(WindowTest, PositionIsTheFramesCornerAndSizeChangesKeepIt)
{
    PAL::Window window(640, 480);
    window.SetPosition(50, 60);
    int x = 0, y = 0;
    window.GetPosition(&x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    // SetPosition places the outer frame, so the client area starts lower than the 60 that was
    // asked for.
    EXPECT_GT(Client(window).top, 60);  // the caption is above the client area
    // Resizing has to grow the frame to the right and downwards only. Centring again here would
    // move the corner away from (50, 60).
    window.SetClientSize(800, 600);
    window.GetPosition(&x, &y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 60);
    EXPECT_EQ(Client(window).width, 800);
    EXPECT_EQ(Client(window).height, 600);
}

TEST_F(WindowTest, TitleTopMostAndVisibilityReachTheSystem)
{
    PAL::Window window(640, 480);
    window.SetTitle("Sugarloom");
    window.SetTopMost(true);
    window.SetVisible(true);
    const PAL::TestBackend::WindowRecord* record = backend.GetWindow(window.GetHandle());
    EXPECT_EQ(record->title, "Sugarloom");
    EXPECT_EQ(std::string(window.GetTitle().c_str()), "Sugarloom");
    EXPECT_TRUE(record->topMost);
    EXPECT_TRUE(record->visible);
    EXPECT_TRUE(window.IsVisible());
}

TEST_F(WindowTest, IconFromAFileOrNothingWhenItFailsToLoad)
{
    // A 1 x 1 32-bit icon: directory, entry, bitmap header, one BGRA pixel, one mask row.
    const uint8_t icon[] = {0,  0, 1, 0, 1, 0,                                               // directory
                            1,  1, 0, 0, 1, 0, 32, 0, 48,   0,    0,    0,    22, 0, 0,  0,  // entry: 48 bytes at 22
                            40, 0, 0, 0, 1, 0, 0,  0, 2,    0,    0,    0,    1,  0, 32, 0,  // header
                            0,  0, 0, 0, 0, 0, 0,  0, 0,    0,    0,    0,    0,  0, 0,  0,
                            0,  0, 0, 0, 0, 0, 0,  0, 0x30, 0x20, 0x10, 0xFF,  // B, G, R, A
                            0,  0, 0, 0};                                      // mask row
    // Written in a folder of a different letter case than the path names, as a Windows path may be.
    const std::string suffix = std::to_string(getpid());
    // The process id keeps test runs that share a temporary folder apart.
    const std::string directory = ::testing::TempDir() + "IconCase" + suffix;
    // Clears what an earlier run with the same process id may have left, since mkdir fails on an
    // existing folder. The file goes first because a folder can be removed only when empty.
    // Usually neither exists, so the results are ignored.
    std::remove((directory + "/game.ico").c_str());
    std::remove(directory.c_str());
    ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
    std::FILE* out = std::fopen((directory + "/game.ico").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(icon, 1, sizeof(icon), out);
    std::fclose(out);

    PAL::Window window(640, 480);
    // Differs from the real path in three ways: the folder's case, the file name's case and the
    // backslash. On a case-sensitive file system the icon loads only if the lookup handles all of
    // them.
    const std::string enginePath = ::testing::TempDir() + "iconcase" + suffix + "\\GAME.ico";
    window.SetIcon(enginePath.c_str());
    const PAL::TestBackend::WindowRecord* record = backend.GetWindow(window.GetHandle());
    // The window reports the path as it was given, not the one found on disk.
    EXPECT_EQ(std::string(window.GetIconPath().c_str()), enginePath);
    ASSERT_EQ(record->iconWidth, 1);
    // The file stores the pixel as B, G, R, A = 30 20 10 FF, and the backend receives it as R, G,
    // B, A = 10 20 30 FF.
    EXPECT_EQ(record->iconPixels, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0xFF}));

    PAL::Window other(640, 480);
    other.SetIcon((::testing::TempDir() + "missing.ico").c_str());
    // A width of 0 means that no icon reached the backend. The path is remembered even so.
    EXPECT_EQ(backend.GetWindow(other.GetHandle())->iconWidth, 0);
    EXPECT_EQ(std::string(other.GetIconPath().c_str()), ::testing::TempDir() + "missing.ico");
    std::remove((directory + "/game.ico").c_str());
    std::remove(directory.c_str());
}

// A spoilt icon file is reported once, however often it is asked for, and the window keeps the system's icon.
TEST_F(WindowTest, AnIconThatFailsToLoadIsReportedOnceAndTheWindowKeepsNone)
{
    // A 1 x 1 32-bit icon, as above; truncated it loses its mask row and half its pixel.
    const std::vector<uint8_t> good = {0, 0, 1,  0, 1, 0, 1, 1, 0, 0, 1,    0,    32,   0,    48, 0, 0,  0, 22, 0,
                                       0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 2,    0,    0,    0,    1,  0, 32, 0, 0,  0,
                                       0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,    0,  0, 0,  0, 0,  0,
                                       0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0x30, 0x20, 0x10, 0xFF, 0,  0, 0,  0};
    const struct {
        SpoiledFiles::Spoil spoil;
        const char* reason;
    } cases[] = {{SpoiledFiles::Spoil::Missing, "no such file"},
                 {SpoiledFiles::Spoil::Truncated, "damaged icon file: no image it lists lies inside the file"},
                 {SpoiledFiles::Spoil::Garbage, "not an icon file"}};
    for (const auto& c : cases) {
        // The spoil kind is part of the name, so each case has a path of its own. The failure log
        // outlives the loop's windows, and a shared path could count as already reported in the
        // second case.
        const std::string path = ::testing::TempDir() + "spoilt_icon_" + std::to_string(int(c.spoil)) + ".ico";
        SCOPED_TRACE(path);
        SpoiledFiles::WriteSpoiled(path, good, c.spoil);
        // Has to exist before the first SetIcon to catch what it prints, and Finish must follow
        // the second.
        SpoiledFiles::LogWatch watch;
        PAL::Window window(640, 480);
        window.SetIcon(path.c_str());
        // The repeated request is the point of the test: the exact comparison of the printed text
        // below would fail if a second line appeared.
        window.SetIcon(path.c_str());
        const std::string printed = watch.Finish();
        EXPECT_EQ(backend.GetWindow(window.GetHandle())->iconWidth, 0);
        EXPECT_EQ(SpoiledFiles::RecordedReason(path), c.reason);
        EXPECT_EQ(printed, "resource: " + path + ": " + c.reason + "; the window keeps its default icon\n");
        std::remove(path.c_str());
    }
    // The log is shared by the whole program and not reset by the fixture, so the entries made
    // here are removed by hand.
    Core::LoadFailureLog::Clear();
}

TEST_F(WindowTest, CloseWithoutACallbackPostsTheQuitMessage)
{
    PAL::Window window(640, 480);
    // The close is queued ahead of the paint. The first pump handles it, posts the quit and
    // returns false before reaching the paint, and the second pump delivers the paint and returns
    // true.
    backend.PushClose(window.GetHandle());
    PAL::WindowEvent paint;
    paint.kind = PAL::WindowEvent::Kind::Paint;
    paint.window = window.GetHandle();
    backend.PushEvent(paint);
    // Set after the paint was queued, yet still called, because callbacks are looked up when the
    // event is delivered.
    window.SetPaintCallback([](PAL::Window*) { callLog.push_back("paint"); });

    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_TRUE(callLog.empty());  // the paint behind the quit stays queued
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(callLog, std::vector<std::string>{"paint"});
    EXPECT_TRUE(backend.IsWindow(window.GetHandle()));  // closing does not destroy the window
}

TEST_F(WindowTest, ACloseCallbackThatCancelsKeepsTheLoopRunning)
{
    PAL::Window window(640, 480);
    window.SetCloseCallback(&LogCommand);
    cancelNext = true;
    backend.PushClose(window.GetHandle());
    // A cancelled close posts no quit, so the pump returns true. The second close, with cancelNext
    // false, ends the loop just as a window without a callback would.
    EXPECT_TRUE(PAL::PumpMessages());
    cancelNext = false;
    backend.PushClose(window.GetHandle());
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(callLog.size(), 2u);
}

TEST_F(WindowTest, PostQuitEndsTheNextPumpOnce)
{
    PAL::PostQuit();
    EXPECT_FALSE(PAL::PumpMessages());
    // The first pump consumed the quit, so it does not linger and end a later loop.
    EXPECT_TRUE(PAL::PumpMessages());
}

TEST_F(WindowTest, CommandsRunUnlessTheirCallbackCancels)
{
    PAL::Window window(640, 480);
    window.SetMaximizeCommandCallback(&LogCommand);
    PAL::WindowEvent event;
    event.kind = PAL::WindowEvent::Kind::Command;
    event.window = window.GetHandle();
    event.command = PAL::WindowCommand::Maximize;
    cancelNext = true;
    // Calls the window directly instead of going through the queue, so the result can be checked
    // without pumping.
    window.HandleEvent(event);
    EXPECT_TRUE(backend.GetWindow(window.GetHandle())->performedCommands.empty());
    cancelNext = false;
    window.HandleEvent(event);
    event.command = PAL::WindowCommand::Minimize;  // no callback: carried out
    window.HandleEvent(event);
    EXPECT_EQ(backend.GetWindow(window.GetHandle())->performedCommands,
              (std::vector<PAL::WindowCommand>{PAL::WindowCommand::Maximize, PAL::WindowCommand::Minimize}));
    // Both maximize events were logged, the cancelled one included. Minimize has no callback and
    // adds nothing.
    EXPECT_EQ(callLog.size(), 2u);
}

TEST_F(WindowTest, EachEventReachesItsCallbackWithItsArguments)
{
    PAL::Window window(640, 480);
    window.SetMinimizedCallback([](PAL::Window*) { callLog.push_back("minimized"); });
    window.SetMaximizedCallback([](PAL::Window*) { callLog.push_back("maximized"); });
    window.SetRestoredCallback([](PAL::Window*) { callLog.push_back("restored"); });
    window.SetSizingCallback(
        [](PAL::Window*, int w, int h) { callLog.push_back("sizing " + std::to_string(w) + "x" + std::to_string(h)); });
    window.SetShownCallback([](PAL::Window*, bool shown) { callLog.push_back(shown ? "shown" : "hidden"); });
    window.SetActivatedCallback([](PAL::Window*, bool active) { callLog.push_back(active ? "active" : "inactive"); });
    using Kind = PAL::WindowEvent::Kind;
    // The flag carries shown or active for the Shown and Activated kinds. The other callbacks take
    // no flag, so its value does not matter there.
    const std::pair<Kind, bool> events[] = {{Kind::Minimized, false}, {Kind::Maximized, false}, {Kind::Restored, false},
                                            {Kind::Sizing, false},    {Kind::Shown, true},      {Kind::Shown, false},
                                            {Kind::Activated, true},  {Kind::Activated, false}};
    for (auto [kind, flag] : events) {
        PAL::WindowEvent event;
        event.kind = kind;
        event.window = window.GetHandle();
        event.flag = flag;
        // Set on every event, but only the sizing callback receives the size.
        event.width = 300;
        event.height = 200;
        backend.PushEvent(event);
    }
    PAL::WindowEvent stray;  // for a window that no longer exists: dropped
    stray.kind = Kind::Paint;
    // The address of callLog serves as a handle value that cannot match a live window's. Queued
    // last, the stray event must not stop the pump from returning true.
    stray.window = reinterpret_cast<PAL::WindowHandle>(&callLog);
    backend.PushEvent(stray);
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(callLog, (std::vector<std::string>{"minimized", "maximized", "restored", "sizing 300x200", "shown",
                                                 "hidden", "active", "inactive"}));
}

TEST_F(WindowTest, PixelFormatIsFixedAtCreation)
{
    PAL::PixelFormat request;
    request.colorBits = 24;
    request.depthBits = 24;
    request.stencilBits = 8;
    request.samples = 4;
    request.doubleBuffer = true;
    const int multisampled = PAL::ChoosePixelFormat(request);
    ASSERT_NE(multisampled, 0);
    PAL::PixelFormat chosen;
    ASSERT_TRUE(PAL::DescribePixelFormat(multisampled, chosen));
    EXPECT_EQ(chosen.samples, 4);
    // The request named 24 colour bits and no alpha, so a format with more than was asked for can
    // be chosen.
    EXPECT_EQ(chosen.alphaBits, 8);  // 8/8/8/8 is preferred over 8/8/8

    PAL::Window window(640, 480, multisampled);
    EXPECT_EQ(backend.GetWindow(window.GetHandle())->pixelFormat, multisampled);
    // The format given to the constructor reaches the system window at once, but GetPixelFormat
    // stays 0 until SetPixelFormat has succeeded.
    EXPECT_EQ(window.GetPixelFormat(), 0);
    EXPECT_TRUE(window.SetPixelFormat(multisampled));
    EXPECT_EQ(window.GetPixelFormat(), multisampled);
    // The default format has no multisampling, so it differs from the one this window was created
    // with and is refused.
    EXPECT_FALSE(window.SetPixelFormat(PAL::DefaultPixelFormat));
    EXPECT_EQ(PAL::GetLastErrorCode(), PAL::ErrorCode::PixelFormat);
}

// Needs no window, so it runs without the fixture.
TEST(PixelFormat, DefaultIsWhatTheRendererAsksFor)
{
    PAL::PixelFormat format;
    ASSERT_TRUE(PAL::DescribePixelFormat(PAL::DefaultPixelFormat, format));
    EXPECT_TRUE(format.doubleBuffer);
    EXPECT_EQ(format.redBits + format.greenBits + format.blueBits + format.alphaBits, 32);
    EXPECT_EQ(format.depthBits, 24);
    EXPECT_EQ(format.stencilBits, 8);
    EXPECT_EQ(format.samples, 0);

    PAL::PixelFormat request;
    request.colorBits = 24;
    request.depthBits = 24;
    request.stencilBits = 8;
    request.doubleBuffer = true;
    EXPECT_EQ(PAL::ChoosePixelFormat(request), PAL::DefaultPixelFormat);
    request.samples = 64;
    // 0 means that no format satisfies the request. It can stand for that because valid indices
    // run from 1 to GetPixelFormatCount(), as the two checks below show from either end.
    EXPECT_EQ(PAL::ChoosePixelFormat(request), 0);
    EXPECT_FALSE(PAL::DescribePixelFormat(0, format));
    EXPECT_FALSE(PAL::DescribePixelFormat(PAL::GetPixelFormatCount() + 1, format));
}

TEST_F(WindowTest, DestroyingAWindowReleasesTheContextCurrentOnIt)
{
    // Declared outside the block so that the handle outlives the window. Destroying the window
    // only makes the context no longer current, and the test still deletes it at the end.
    PAL::GLContextHandle context = nullptr;
    {
        PAL::Window window(640, 480);
        window.SetDestroyedCallback([](PAL::Window*) { callLog.push_back("destroyed"); });
        context = backend.CreateGLContext(window.GetHandle());
        ASSERT_TRUE(backend.MakeGLContextCurrent(window.GetHandle(), context));
    }
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);
    EXPECT_EQ(backend.GetWindowCount(), 0);
    EXPECT_EQ(callLog, std::vector<std::string>{"destroyed"});
    // Destroying a window whose context is still current is an ordinary case and must not raise an
    // error box.
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
    backend.DeleteGLContext(context);
}

TEST_F(WindowTest, AWindowThatWasNotCreatedDoesNothing)
{
    // Must be armed before the constructor runs, because that is where the system window is
    // created.
    backend.FailNext(PAL::TestBackend::Call::CreateWindow, PAL::ErrorCode::WindowCreation, "refused");
    PAL::Window window(640, 480);
    EXPECT_EQ(window.GetHandle(), nullptr);
    window.SetBorder(false);
    window.SetTitle("title");
    window.SetVisible(true);
    // Starting from -1 shows that GetPosition writes zeros even without a window, rather than
    // leaving the caller's variables untouched.
    int x = -1, y = -1;
    window.GetPosition(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // A live window accepts its own creation format, so the refusal here comes from the missing
    // window and not from a mismatch.
    EXPECT_FALSE(window.SetPixelFormat(window.GetCreationPixelFormat()));
    EXPECT_EQ(backend.GetWindowCount(), 0);
}

}  // namespace
