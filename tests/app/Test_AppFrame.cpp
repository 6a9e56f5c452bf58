// The rendering application through the test backend: the frame-rate lock on a clock the test moves, full
// screen at start and on request, and what the renderer asks of the platform.

#include "app/Engine_RenderingApplication.h"
#include "platform/PAL_Clock.h"
#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_IRenderer.h"
#include "window/PAL_LastError.h"
#include "window/PAL_Messages.h"
#include "window/PAL_PixelFormat.h"
#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Milliseconds, shared by the whole file: the time source is a plain function and can hold no
// state, so the clock lives here. Yield and RunFrame move it, and a test may add to it directly.
// The steps used are whole numbers, which a double holds exactly, so yields can be counted without
// rounding.
double testNow = 0.0;

double TestClock()
{
    return testNow;
}

// Yielding is where time passes for the lock: each yield moves the test clock on by one millisecond.
class ClockedApp : public Engine::RenderingApplication {
public:
    using Engine::RenderingApplication::RenderingApplication;
    // Called in place of a real wait while a locked frame still has time left. The clock stands
    // still otherwise, so without the added millisecond a locked frame would wait for ever.
    void Yield() override
    {
        ++yields;
        testNow += 1.0;
    }
    // Adds up over frames and is not cleared by RunFrame. A test that checks frames one by one
    // sets it back to 0 first.
    int yields = 0;
};

// A 1024x768 request at 60 Hz with vertical sync on; tests choose only between window and full
// screen. The settings come back by value, so a test can change a field, such as the sample count,
// before it makes the application.
Engine::ApplicationSettings Settings(bool fullScreen)
{
    Engine::ApplicationSettings settings;
    settings.width = 1024;
    settings.height = 768;
    settings.refreshRate = 60;
    settings.fullScreen = fullScreen;
    settings.verticalSync = true;
    return settings;
}

// Each test makes its own application after SetUp and holds it in a local pointer, so the
// application is gone before TearDown runs and before the backend member is destroyed.
class AppFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.Install();
        backend.SetFullScreenClientSize(1280, 984);
        // The clock outlives a test, so it is set back here; it must have its value before it
        // becomes the time source.
        testNow = 1000.0;
        Core::SetTimeSource(&TestClock);
    }
    void TearDown() override
    {
        // Takes the test clock out again, so that it does not stay in place for tests that run
        // after this fixture.
        Core::SetTimeSource(nullptr);
        // Pumps until no quit is pending. A quit left over from a test would otherwise be seen by
        // the first pump of the next one.
        while (!PAL::PumpMessages()) {
        }
    }

    // One frame whose own work takes the given milliseconds.
    static void RunFrame(ClockedApp& app, double workMilliseconds)
    {
        // The work is put between BeginFrame and Frame, inside the span the application measures.
        // The lock's yields, if there are any, come after it and so depend on how long the work
        // took.
        app.BeginFrame();
        testNow += workMilliseconds;
        app.Frame();
        app.EndFrame();
    }

    // Looks the record up by the application's window handle and dereferences it unchecked, so the
    // application must still have its window.
    const PAL::TestBackend::WindowRecord& Window(ClockedApp& app)
    {
        return *backend.GetWindow(app.GetWindow().GetHandle());
    }

    // Asks the backend, not the application, so a check on the result tells what size the window
    // really has on the platform.
    PAL::Rect Client(ClockedApp& app)
    {
        PAL::Rect client;
        backend.GetClientRect(app.GetWindow().GetHandle(), client);
        return client;
    }

    PAL::TestBackend backend;
};

// The defaults agree with each other: 1000 frames per second is 1000 / 1000 = 1 ms per frame. The
// current rate is 0 until a frame has been measured.
TEST_F(AppFrame, StartsWithTheLockOffAtAThousandFramesPerSecond)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    EXPECT_FALSE(app->IsFrameRateLocked());
    EXPECT_EQ(app->GetDesiredFrameRate(), 1000.0);
    EXPECT_EQ(app->GetMillisecondsPerFrame(), 1.0);
    EXPECT_EQ(app->GetCurrentFrameRate(), 0.0);
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), app.Get());
    EXPECT_EQ(Engine::GetApplication(), app.Get());
}

TEST_F(AppFrame, LockedFramesLastAtLeastTheirMillisecondsAndMeasureTheRate)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    app->SetDesiredFrameRate(60.0);
    app->LockFrameRate(true);
    struct Case {
        double work;
        int yields;  // whole-millisecond steps until the frame has lasted 16.667 ms
        double rate;
    };
    // At 60 frames per second a frame must last 1000 / 60 = 16.667 ms. Work of 5 ms needs 12
    // yields to reach 17, since 11 stop at 16; work of 16 ms needs one; work of 20 ms is already
    // too long and needs none, giving 1000 / 20 = 50.
    const Case cases[] = {
        {5.0, 12, 1000.0 / 17.0}, {16.0, 1, 1000.0 / 17.0}, {20.0, 0, 50.0}, {0.0, 17, 1000.0 / 17.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        app->yields = 0;
        const double start = testNow;
        RunFrame(*app, c.work);
        EXPECT_EQ(app->yields, c.yields);
        // At least, not equal: whole-millisecond yields overshoot 16.667 and end at 17.
        EXPECT_GE(testNow - start, 1000.0 / 60.0);
        // The measured rate includes the wait, so a frame with 5 ms of work reads 1000 / 17 and
        // not 200.
        EXPECT_DOUBLE_EQ(app->GetCurrentFrameRate(), c.rate);
    }
}

// A desired rate alone does not make frames wait; the lock must be on too. The 4 ms frame
// therefore reads 1000 / 4 = 250. A frame of 0 ms would divide by zero, and must read 0 instead of
// infinity.
TEST_F(AppFrame, UnlockedFramesNeverWaitAndAZeroLengthFrameMeasuresRateZero)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    app->SetDesiredFrameRate(60.0);
    RunFrame(*app, 4.0);
    EXPECT_EQ(app->yields, 0);
    EXPECT_DOUBLE_EQ(app->GetCurrentFrameRate(), 250.0);
    RunFrame(*app, 0.0);
    EXPECT_EQ(app->GetCurrentFrameRate(), 0.0);
    EXPECT_TRUE(std::isfinite(app->GetCurrentFrameRate()));
}

TEST_F(AppFrame, TheMessagePumpBetweenFramesIsNotCounted)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    app->SetDesiredFrameRate(60.0);
    app->LockFrameRate(true);
    RunFrame(*app, 20.0);
    testNow += 100.0;  // time spent outside the frame
    RunFrame(*app, 10.0);
    // The second frame has 10 ms of work and needs 7 yields to reach 17. Were the 100 ms between
    // the frames counted, it would already be over its time and would not yield at all. The first
    // frame, at 20 ms, adds no yields to the count.
    EXPECT_EQ(app->yields, 7);
}

TEST_F(AppFrame, IgnoresFrameRatesThatAreNotPositiveAndFinite)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    app->SetDesiredFrameRate(30.0);
    EXPECT_DOUBLE_EQ(app->GetMillisecondsPerFrame(), 1000.0 / 30.0);
    // Taken as they are, 0 would ask for an endless frame, infinity for one of 0 ms, and a NaN
    // would make each comparison with the frame time false. The earlier 30 must survive each of
    // them.
    for (double rate : {0.0, -60.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                        -std::numeric_limits<double>::infinity()}) {
        app->SetDesiredFrameRate(rate);
        EXPECT_EQ(app->GetDesiredFrameRate(), 30.0) << rate;
        EXPECT_DOUBLE_EQ(app->GetMillisecondsPerFrame(), 1000.0 / 30.0) << rate;
    }
    // The lock still ends: a frame of 0 ms waits 34 steps, not forever.
    app->LockFrameRate(true);
    RunFrame(*app, 0.0);
    // 1000 / 30 is 33.33 ms, so the 34th one-millisecond step is the first to pass it.
    EXPECT_EQ(app->yields, 34);
}

TEST_F(AppFrame, EveryFramePresentsOnce)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    for (int i = 0; i < 3; ++i)
        RunFrame(*app, 1.0);
    EXPECT_EQ(Window(*app).swapCount, 3);
}

TEST_F(AppFrame, FullScreenStartSwitchesTheDisplayAndCoversIt)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(true)));
    const PAL::TestBackend::WindowRecord& window = Window(*app);
    EXPECT_TRUE(app->IsFullScreen());
    EXPECT_TRUE(app->StartedFullScreen());
    EXPECT_TRUE(window.fullScreen);
    // The mode is read from the backend, so a full-screen flag set without a real switch of the
    // display would not pass.
    PAL::DisplayMode mode;
    backend.GetCurrentDisplayMode(mode);
    EXPECT_EQ(mode.width, 1024);
    EXPECT_EQ(mode.height, 768);
    EXPECT_FALSE(window.style.border);
    EXPECT_EQ(window.frame.left, 0);
    EXPECT_EQ(window.frame.top, 0);
    EXPECT_EQ(Client(*app).width, 1024);
    EXPECT_EQ(Client(*app).height, 768);
    EXPECT_TRUE(window.topMost);
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(window.style.resizable);
    EXPECT_FALSE(window.style.maximizeBox);
    EXPECT_EQ(app->GetWindow().GetPixelFormat(), app->GetWindow().GetCreationPixelFormat());
}

// Two ways to be refused: the display lists no mode, or it lists the wanted one and the change
// itself fails. Either way the program carries on in a window, with no message box and no change
// counted.
TEST_F(AppFrame, ADisplayThatRefusesTheModeKeepsA1024By768Window)
{
    struct Case {
        const char* name;
        std::vector<PAL::DisplayMode> modes;
        bool failChange;
    };
    const Case cases[] = {
        {"no modes at all", {}, false},
        {"the change fails", {{1024, 768, 32, 60}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.SetDisplayModes(c.modes, {1920, 1080, 32, 60});
        // Armed before the application is made, because the switch to full screen at start happens
        // inside its constructor.
        if (c.failChange)
            backend.FailNext(PAL::TestBackend::Call::EnterFullScreen, PAL::ErrorCode::DisplayMode, "refused");
        Core::Ptr<ClockedApp> app(new ClockedApp(Settings(true)));
        EXPECT_FALSE(app->IsFullScreen());
        EXPECT_FALSE(Window(*app).fullScreen);
        EXPECT_EQ(backend.GetDisplayModeChanges(), 0);
        EXPECT_EQ(Client(*app).width, 1024);
        EXPECT_EQ(Client(*app).height, 768);
        EXPECT_TRUE(Window(*app).visible);
        EXPECT_TRUE(backend.GetMessageBoxes().empty());
    }
}

TEST_F(AppFrame, ToggleFullScreenActsOnlyOnAChangeAndAutoToggleAlways)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    // A position unlike the origin that full screen uses, so that the return to it can be told
    // apart from a window left at 0, 0.
    app->GetWindow().SetPosition(77, 88);
    EXPECT_FALSE(app->IsFullScreen());
    app->ToggleFullScreen(false);
    EXPECT_EQ(backend.GetDisplayModeChanges(), 0);

    app->ToggleFullScreen(true);
    EXPECT_TRUE(app->IsFullScreen());
    EXPECT_EQ(backend.GetDisplayModeChanges(), 1);
    EXPECT_FALSE(Window(*app).style.border);
    EXPECT_EQ(Window(*app).frame.left, 0);
    EXPECT_TRUE(Window(*app).topMost);
    // Asking for the mode it is already in must not touch the display: the count stays at 1.
    app->ToggleFullScreen(true);
    EXPECT_EQ(backend.GetDisplayModeChanges(), 1);

    // Takes no argument and goes by the present mode, so each call is a change: the count goes to
    // 2 here and to 3 at the end.
    app->AutoToggleFullScreen();
    EXPECT_FALSE(app->IsFullScreen());
    EXPECT_EQ(backend.GetDisplayModeChanges(), 2);
    EXPECT_TRUE(Window(*app).style.border);
    EXPECT_FALSE(Window(*app).topMost);
    int x = 0, y = 0;
    app->GetWindow().GetPosition(&x, &y);
    EXPECT_EQ(x, 77);  // back where it was before full screen
    EXPECT_EQ(y, 88);
    EXPECT_EQ(Client(*app).width, 1024);
    EXPECT_EQ(Client(*app).height, 768);

    app->AutoToggleFullScreen();
    EXPECT_TRUE(app->IsFullScreen());
    EXPECT_EQ(backend.GetDisplayModeChanges(), 3);
}

// With no modes to switch to, the toggle must leave the flag, the border and the display as they
// were, so the application never believes itself in a full screen it does not have.
TEST_F(AppFrame, ToggleToAModeTheDisplayRefusesChangesNothing)
{
    backend.SetDisplayModes({}, {1920, 1080, 32, 60});
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    app->AutoToggleFullScreen();
    EXPECT_FALSE(app->IsFullScreen());
    EXPECT_TRUE(Window(*app).style.border);
    EXPECT_EQ(backend.GetDisplayModeChanges(), 0);
}

TEST_F(AppFrame, VerticalSyncReachesTheDriverOnlyWhenItHasSwapControl)
{
    backend.SetWindowSystemExtensions("GLX_EXT_swap_control");
    {
        // The inner scope ends this application before the extension list changes, so the second
        // one starts up under the new list.
        Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
        EXPECT_TRUE(app->IsVSync());
        EXPECT_EQ(backend.GetSwapInterval(), 1);
        app->SetVSync(0);
        EXPECT_FALSE(app->IsVSync());
        EXPECT_EQ(backend.GetSwapInterval(), 0);
    }
    backend.SetSwapControl(false);
    backend.SetWindowSystemExtensions("");
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    app->SetVSync(0);
    EXPECT_FALSE(app->IsVSync());  // the flag is kept
    // A driver without swap control is no failure to report to the user.
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
}

// The window is made with the adapter's answer to the request the renderer makes (its own choice would not
// know which multisample formats the display has visuals for), and with the default format when it has none.
TEST_F(AppFrame, TheWindowIsMadeWithTheAdaptersFormatForTheRenderersRequest)
{
    constexpr const char* MultisampleNames = "GLX_ARB_multisample GLX_SGIX_fbconfig";
    struct Case {
        const char* name;
        const char* extensions;
        int maxSamples;
        int expectedSamples;
        bool expectDefault;
    };
    // The renderer asks for four samples only when the extension names are there. With them, a
    // limit of 16 allows four, while a limit of 2 leaves the adapter without a match: it answers 0
    // and the window falls back to the default format, which has no multisampling.
    const Case cases[] = {
        {"no multisample extension: single-sampled choice", "", 16, 0, false},
        {"multisample extension: four samples", MultisampleNames, 16, 4, false},
        {"no visual with four samples: default format", MultisampleNames, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.SetWindowSystemExtensions(c.extensions);
        backend.SetMaxPixelFormatSamples(c.maxSamples);
        Engine::ApplicationSettings settings = Settings(false);
        settings.multisampleCount = 4;
        Core::Ptr<ClockedApp> app(new ClockedApp(settings));
        const int created = app->GetWindow().GetCreationPixelFormat();
        // The same request is put to the adapter again, to compare its answer with the format the
        // window got. This must happen while the application lives, as the adapter instance goes
        // with it.
        const int answer = Renderer::Adapter::GetInstance()->GetPixelFormat(
            Renderer::GetWindowPixelFormatRequest(app->GetRenderer()->GetSettings()));
        EXPECT_EQ(created, answer != 0 ? answer : PAL::DefaultPixelFormat);
        EXPECT_EQ(answer == 0, c.expectDefault);
        PAL::PixelFormat format;
        // Stops the test on failure, since the checks below read the fields this call fills in.
        ASSERT_TRUE(PAL::DescribePixelFormat(created, format));
        EXPECT_EQ(format.samples, c.expectedSamples);
        EXPECT_GE(format.depthBits, Engine::RenderingApplication::DepthBits);
        EXPECT_GE(format.stencilBits, Engine::RenderingApplication::StencilBits);
        EXPECT_EQ(app->GetWindow().GetPixelFormat(), created);
        EXPECT_TRUE(backend.GetMessageBoxes().empty());
    }
}

// The application is started in full screen so that there is a display mode to give back as well.
// The first checks show that the context and the adapter existed, without which finding them gone
// afterwards would prove nothing.
TEST_F(AppFrame, DestructionReleasesContextWindowAndDisplay)
{
    {
        Core::Ptr<ClockedApp> app(new ClockedApp(Settings(true)));
        EXPECT_EQ(backend.GetContextCount(), 1);
        EXPECT_NE(backend.GetCurrentGLContext(), nullptr);
        EXPECT_NE(Renderer::Adapter::GetInstance(), nullptr);
    }
    EXPECT_EQ(backend.GetContextCount(), 0);
    EXPECT_EQ(backend.GetWindowCount(), 0);
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);
    PAL::DisplayMode mode;
    backend.GetCurrentDisplayMode(mode);
    EXPECT_EQ(mode.width, 1920);  // the desktop mode again
    EXPECT_EQ(Renderer::Adapter::GetInstance(), nullptr);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
}

TEST_F(AppFrame, AContextThatCannotBeMadeEndsTheProgramThroughTheFailureReport)
{
    backend.FailNext(PAL::TestBackend::Call::CreateGLContext, 0x1234, "GLX refused the context");
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    // The process ends at the first report; the test backend records the exit and goes on.
    ASSERT_GE(backend.GetMessageBoxes().size(), 1u);
    // The error code is printed in decimal: 0x1234 is 4660.
    EXPECT_NE(backend.GetMessageBoxes()[0].text.find("function failed with error 4660: GLX refused the context"),
              std::string::npos);
    ASSERT_FALSE(backend.GetExitStatuses().empty());
    // The exit status keeps only the low byte of the code, so 0x1234 becomes 0x34.
    EXPECT_EQ(backend.GetExitStatuses()[0], 0x34);
}

TEST_F(AppFrame, TheWindowCloseEndsTheLoop)
{
    Core::Ptr<ClockedApp> app(new ClockedApp(Settings(false)));
    backend.PushClose(app->GetWindow().GetHandle());
    // The pump returns false when it meets a quit, and each quit is reported once: one false for
    // the closed window, one for QuitApplication, then true again.
    EXPECT_FALSE(PAL::PumpMessages());
    Engine::QuitApplication();
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_TRUE(PAL::PumpMessages());
}

}  // namespace
