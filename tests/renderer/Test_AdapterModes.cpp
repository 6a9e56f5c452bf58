// Display modes and full-screen switching of the adapter, on the test backend's scripted display.

#include "platform/PAL_Paths.h"
#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_AdapterReference.h"
#include "renderer/Renderer_DisplayModes.h"
#include "window/PAL_TestBackend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Renderer::DisplayMode;

// Checks how a display mode is picked from an enumerated list and how the adapter uses that pick
// to enter and leave full screen. The first tests fill a DisplayModes object directly from one
// shared list. The fixture tests script the same list into a test backend, which has to be set up
// before an AdapterReference is made because the adapter reads modes and desktop at creation. A
// requested mode then goes through the best-mode search to the backend, and the outcome is read
// back from the backend's current mode, change counter, window flag and message boxes.
bool Same(const DisplayMode& a, const DisplayMode& b)
{
    return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
           a.refreshRate == b.refreshRate;
}

std::string Text(const DisplayMode& m)
{
    return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bitsPerPixel) + "@" +
           std::to_string(m.refreshRate);
}

// Depths {16, 32}; at 32 bits 800x600, 1024x768 and 1280x1024; 1024x768 at 60 and 75 Hz. Enumerated unsorted.
const std::vector<DisplayMode> Modes = {
    {1024, 768, 32, 75}, {800, 600, 16, 60},  {1280, 1024, 32, 60},
    {800, 600, 32, 60},  {1024, 768, 32, 60}, {1024, 768, 16, 60},
};
// Also an entry of Modes, but of another size than the modes the tests switch to, so a switch and
// a restore both show in the current mode.
const DisplayMode Desktop{1280, 1024, 32, 60};

TEST(DisplayModes, FindsTheBestModeForARequest)
{
    Renderer::DisplayModes modes;
    modes.Assign(Modes);
    struct Case {
        DisplayMode request, best;
    };
    // The choice narrows in three steps: a depth, then a resolution listed at that depth, then a
    // rate listed at that resolution. For 800x700x16@60 the depth 16 offers 800x600 and 1024x768;
    // the first has the width but is too short, so the answer is 1024x768, and 1280x1024 is no
    // candidate because it exists at 32 bits only.
    const Case cases[] = {
        {{1024, 768, 24, 60}, {1024, 768, 32, 60}},    // depth: the first at least as deep
        {{1024, 768, 64, 60}, {1024, 768, 32, 60}},    // none as deep: the deepest
        {{1024, 768, 8, 60}, {1024, 768, 16, 60}},     // shallower than all: the shallowest
        {{1024, 768, 32, 60}, {1024, 768, 32, 60}},    // exact
        {{1000, 700, 32, 60}, {1024, 768, 32, 60}},    // the first resolution not below
        {{1024, 700, 32, 60}, {1024, 768, 32, 60}},    // same width, taller
        {{1024, 800, 32, 60}, {1280, 1024, 32, 60}},   // same width but shorter: the next width
        {{2000, 2000, 32, 60}, {1280, 1024, 32, 60}},  // none: the largest
        {{1024, 768, 32, 70}, {1024, 768, 32, 75}},    // the first rate at least the request
        {{1024, 768, 32, 100}, {1024, 768, 32, 75}},   // none: the highest
        {{1024, 768, 32, 0}, {1024, 768, 32, 60}},
        {{800, 700, 16, 60}, {1024, 768, 16, 60}},  // resolutions of the chosen depth only
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(modes.FindBestMode(c.request), c.best))
            << Text(c.request) << " gave " << Text(modes.FindBestMode(c.request)) << ", not " << Text(c.best);
}

TEST(DisplayModes, KeepsEnumerationOrderAndIndexesAscending)
{
    Renderer::DisplayModes modes;
    modes.Assign(Modes);
    ASSERT_EQ(modes.GetModes().size(), Modes.size());
    // Modes[0] is a 32-bit mode, while the index starts with depth 16, so this position tells the
    // plain list from the sorted index.
    EXPECT_TRUE(Same(modes.GetModes()[0], Modes[0]));
    const Renderer::DisplayModes::Depths& index = modes.GetIndex();
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.begin()->first, 16);
    const auto& at32 = index.at(32);
    ASSERT_EQ(at32.size(), 3u);
    EXPECT_EQ(at32.begin()->first, (Renderer::DisplayModes::Resolution{800, 600}));
    // The 75 Hz entry is enumerated before the 60 Hz one, so the order here comes from the index
    // and not from the input.
    EXPECT_EQ(at32.at({1024, 768}), (Renderer::DisplayModes::RefreshRates{60, 75}));
    // Each rate is followed by a space, so the rows end in one; trimming those spaces from the
    // literal breaks the comparison.
    EXPECT_EQ(modes.FormatReport(), "Color Bits    Resolution    Refresh Rates\n"
                                    "==========    ==========    =============\n"
                                    "16\n"
                                    "              800 X  600    60 \n"
                                    "             1024 X  768    60 \n"
                                    "32\n"
                                    "              800 X  600    60 \n"
                                    "             1024 X  768    60 75 \n"
                                    "             1280 X 1024    60 \n");
}

TEST(DisplayModes, TheReportFileHoldsTheTable)
{
    Renderer::DisplayModes modes;
    modes.Assign(Modes);
    const char* literal = "\\AdapterTestDisplayModes.txt";
    ASSERT_TRUE(modes.WriteReport(literal));
    // WriteReport takes the backslash form, so the test converts the same literal to find the file
    // on the host.
    const std::string path = PAL::NativePath(literal);
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The content is already in memory, so removing the file before the comparison leaves nothing
    // behind when the texts differ.
    std::remove(path.c_str());
    EXPECT_EQ(text, modes.FormatReport());
}

TEST(DisplayModes, WithoutModesTheSearchAnswersTheDefault)
{
    Renderer::DisplayModes modes;
    modes.Assign({});
    EXPECT_TRUE(Same(modes.FindBestMode({1024, 768, 32, 60}), Renderer::DisplayModes::DefaultMode));
}

class AdapterModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend is installed and given its modes before a test makes a reference; an adapter
        // created earlier would have read other modes.
        backend.Install();
        backend.SetDisplayModes(Modes, Desktop);
        window = backend.CreateWindow(PAL::WindowDesc{});
    }

    // Asks the backend and not the adapter, so a wrong full-screen flag in the adapter can't hide
    // what the display really shows.
    DisplayMode Current()
    {
        DisplayMode mode;
        backend.GetCurrentDisplayMode(mode);
        return mode;
    }

    PAL::TestBackend backend;
    PAL::WindowHandle window = nullptr;
};

TEST_F(AdapterModes, ReadsModesAndDesktopAtCreation)
{
    Renderer::AdapterReference reference;
    Renderer::Adapter* adapter = reference.Get();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->GetDisplayModes().GetModes().size(), Modes.size());
    EXPECT_TRUE(Same(adapter->GetDesktopMode(), Desktop));
    // This is the request before anyone sets one. Its best mode in this list would be
    // 800x600x16@60, which has another size, so a caller has to set a request before full screen
    // can work.
    EXPECT_TRUE(Same(adapter->GetRequestedDisplayMode(), DisplayMode{100, 100, 16, 60}));
    EXPECT_TRUE(Same(Renderer::DisplayModes::GetCurrentDisplayMode(), Desktop));
    EXPECT_FALSE(adapter->IsFullScreen());
}

TEST_F(AdapterModes, SwitchesOnceAndRestoresTheDesktop)
{
    Renderer::AdapterReference reference;
    Renderer::Adapter* adapter = reference.Get();
    adapter->SetFullScreen(false, window);  // not in full screen: nothing
    EXPECT_EQ(backend.GetDisplayModeChanges(), 0);

    // No entry matches exactly: depth 24 rises to 32, the resolution is found as it is, and rate
    // 70 rises to 75. Only depth and rate differ from the request, so the mode is accepted.
    adapter->SetRequestedDisplayMode({1024, 768, 24, 70});
    EXPECT_TRUE(adapter->TestDisplayMode());
    adapter->SetFullScreen(true, window);
    // The repeated call finds the adapter already in full screen and must not reach the display
    // again, which the counter of 1 proves.
    adapter->SetFullScreen(true, window);
    EXPECT_TRUE(adapter->IsFullScreen());
    EXPECT_EQ(backend.GetDisplayModeChanges(), 1);
    EXPECT_TRUE(Same(Current(), DisplayMode{1024, 768, 32, 75}));
    EXPECT_TRUE(backend.GetWindow(window)->fullScreen);

    // Leaving is asked for without a window, yet the window given on entering must lose its
    // full-screen state too.
    adapter->SetFullScreen(false);
    EXPECT_FALSE(adapter->IsFullScreen());
    EXPECT_EQ(backend.GetDisplayModeChanges(), 2);
    EXPECT_TRUE(Same(Current(), Desktop));
    EXPECT_FALSE(backend.GetWindow(window)->fullScreen);
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
}

TEST_F(AdapterModes, ARefusedSwitchOrRestoreLeavesTheFlagAndReportsNothing)
{
    Renderer::AdapterReference reference;
    Renderer::Adapter* adapter = reference.Get();
    adapter->SetRequestedDisplayMode({1024, 768, 32, 60});
    // FailNext spoils a single call, so the same request succeeds when it is repeated below.
    backend.FailNext(PAL::TestBackend::Call::EnterFullScreen, 20, "refused");
    adapter->SetFullScreen(true, window);
    EXPECT_FALSE(adapter->IsFullScreen());
    EXPECT_TRUE(Same(Current(), Desktop));

    adapter->SetFullScreen(true, window);
    ASSERT_TRUE(adapter->IsFullScreen());
    backend.FailNext(PAL::TestBackend::Call::LeaveFullScreen, 20, "refused");
    adapter->SetFullScreen(false);
    // The flag stays set after a refused restore, and that is what lets the next call try again;
    // with the flag cleared, it would count as not in full screen and do nothing.
    EXPECT_TRUE(adapter->IsFullScreen());
    adapter->SetFullScreen(false);
    EXPECT_FALSE(adapter->IsFullScreen());
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
    EXPECT_TRUE(backend.GetExitStatuses().empty());
}

// A full-screen window takes its mode's size and the drawable keeps the requested size, so a best mode of another
// size is refused: the window stays as it is and the display keeps its mode.
TEST_F(AdapterModes, ABestModeOfAnotherSizeIsRefused)
{
    {
        Renderer::AdapterReference reference;
        // The best modes are 1024x768, 1280x1024 and 1280x1024, so none has the size asked for.
        const DisplayMode requests[] = {{1000, 700, 32, 60}, {1024, 800, 32, 60}, {2000, 2000, 32, 60}};
        for (const DisplayMode& request : requests) {
            SCOPED_TRACE(Text(request));
            reference->SetRequestedDisplayMode(request);
            EXPECT_FALSE(reference->TestDisplayMode());
            reference->SetFullScreen(true, window);
            EXPECT_FALSE(reference->IsFullScreen());
        }
    }
    // A display whose only mode is larger than the request, as a 1280x1024 screen.
    backend.SetDisplayModes({Desktop}, Desktop);
    // The block above released the last holder, so this reference creates a new adapter, which
    // reads the single-mode list set just before.
    Renderer::AdapterReference reference;
    reference->SetRequestedDisplayMode({1024, 768, 32, 60});
    EXPECT_FALSE(reference->TestDisplayMode());
    reference->SetFullScreen(true, window);
    EXPECT_FALSE(reference->IsFullScreen());
    EXPECT_EQ(backend.GetDisplayModeChanges(), 0);
    EXPECT_FALSE(backend.GetWindow(window)->fullScreen);
}

TEST_F(AdapterModes, TheTestFailsWhenTheDisplayHasNoModes)
{
    // The search still answers DefaultMode for an empty list, so the test and the switch have to
    // fail for lack of modes and can't rely on getting no answer.
    backend.SetDisplayModes({}, DisplayMode{});
    Renderer::AdapterReference reference;
    EXPECT_TRUE(reference->GetDisplayModes().GetModes().empty());
    EXPECT_FALSE(reference->TestDisplayMode());
    reference->SetFullScreen(true, window);
    EXPECT_FALSE(reference->IsFullScreen());
}

TEST_F(AdapterModes, TheFirstHolderCreatesAndTheLastDestroysTheAdapter)
{
    // Asking for the instance doesn't create one; only a reference does.
    EXPECT_FALSE(Renderer::Adapter::GetInstance());
    {
        Renderer::AdapterReference first;
        Renderer::Adapter* adapter = first.Get();
        EXPECT_EQ(Renderer::Adapter::GetInstance().Get(), adapter);
        {
            Renderer::AdapterReference second;
            EXPECT_EQ(second.Get(), adapter);
            EXPECT_EQ(Renderer::AdapterReference::GetHolderCount(), 2);
        }
        // Releasing one of two holders must leave the same adapter alive for the other.
        EXPECT_EQ(Renderer::Adapter::GetInstance().Get(), adapter);
        EXPECT_EQ(Renderer::AdapterReference::GetHolderCount(), 1);
    }
    EXPECT_FALSE(Renderer::Adapter::GetInstance());
    EXPECT_EQ(Renderer::AdapterReference::GetHolderCount(), 0);
}

}  // namespace
