// Extension names, pixel-format lists and choices, the rendering context and the guarded calls of the adapter,
// on the test backend (scripted extension names and visuals, recorded failure reports).

#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_AdapterReference.h"
#include "renderer/Renderer_ExtensionNames.h"
#include "renderer/Renderer_RenderingContext.h"
#include "window/PAL_PixelFormat.h"
#include "window/PAL_TestBackend.h"
#include "window/PAL_Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Renderer::ExtensionNames;

// Checks how extension names are split and looked up, how the adapter lists and chooses pixel
// formats, and how contexts are bound and failed calls reported. The fixture tests script names,
// sample limits or failures on the backend first, since creating the adapter reads the names
// through a temporary context and they decide between the extended and the normal path. Chosen
// indexes are checked against what PAL describes for them. Failures are read from recorded message
// boxes and exit statuses, because the test backend returns from an exit and the code runs on.
std::vector<std::string> Split(const char* text, std::size_t maxLength = Renderer::MaxExtensionNameLength)
{
    ExtensionNames names;
    Renderer::SplitExtensionNames(text, names, maxLength);
    return std::vector<std::string>(names.begin(), names.end());
}

// Each space ends a name, even an empty one, while the text after the last space counts only if
// there is some. Thus "A" with three spaces gives "A" and two empty names, not three.
TEST(ExtensionNames, SplitAtSingleSpaces)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(Split("A B C"), (Names{"A", "B", "C"}));
    EXPECT_EQ(Split("A B "), (Names{"A", "B"}));      // a trailing space gives no empty last name
    EXPECT_EQ(Split("A  B"), (Names{"A", "", "B"}));  // two adjacent spaces give an empty name
    EXPECT_EQ(Split(" A"), (Names{"", "A"}));
    EXPECT_EQ(Split("A   "), (Names{"A", "", ""}));
    EXPECT_EQ(Split(""), Names{});
    EXPECT_EQ(Split(nullptr), Names{});
    EXPECT_EQ(Split("ABCDEF GH", 4), (Names{"ABCD", "GH"}));  // cut, and the scan goes on after the space
    const std::string longName(300, 'x');
    const std::vector<std::string> names = Split((longName + " Y").c_str());
    ASSERT_EQ(names.size(), 2u);
    // The default limit keeps 255 of the 300 characters; the other 45 are skipped up to the space
    // and don't turn into a name of their own.
    EXPECT_EQ(names[0], std::string(255, 'x'));
    EXPECT_EQ(names[1], "Y");
}

TEST(ExtensionNames, LookupIsExactAndCaseSensitive)
{
    ExtensionNames names;
    Renderer::SplitExtensionNames("GLX_ARB_multisample GLX_SGIX_fbconfig", names);
    EXPECT_TRUE(Renderer::HasExtensionName(names, "GLX_ARB_multisample"));
    EXPECT_FALSE(Renderer::HasExtensionName(names, "glx_arb_multisample"));
    // The start of a listed name is no match, which a plain substring search over the raw text
    // would get wrong.
    EXPECT_FALSE(Renderer::HasExtensionName(names, "GLX_ARB_multi"));
    EXPECT_FALSE(Renderer::HasExtensionName(names, ""));
    EXPECT_FALSE(Renderer::HasExtensionName(names, nullptr));
}

// The trailing space ends the third name and adds no fourth, so tests that use this text expect a
// list of 3.
constexpr const char* ExtendedNames = "GLX_ARB_multisample GLX_SGIX_fbconfig GLX_EXT_swap_control ";

class AdapterPixelFormats : public ::testing::Test {
protected:
    void SetUp() override { backend.Install(); }

    // The display's colour depth is 32 (the test backend's desktop), so a request for it finds 8/8/8/8.
    static Renderer::PixelFormatRequest Request(int samples, int swapMethod = Renderer::SwapMethod::Exchange)
    {
        Renderer::PixelFormatRequest request;
        request.colorBits = 32;
        request.depthBits = 24;
        request.stencilBits = 8;
        request.samples = samples;
        // Follows the sample count, 0 for no samples and 1 otherwise, the same pairing the
        // extended list is checked for.
        request.sampleBuffers = samples != 0;
        request.swapMethod = swapMethod;
        return request;
    }

    static PAL::PixelFormat Describe(int index)
    {
        PAL::PixelFormat format;
        // A failed description is reported with its index, but the test goes on with the
        // default-constructed format.
        EXPECT_TRUE(PAL::DescribePixelFormat(index, format)) << index;
        return format;
    }

    PAL::TestBackend backend;
};

TEST_F(AdapterPixelFormats, WithMultisampleAndConfigurationsTheExtendedPathListsSampleCounts)
{
    backend.SetWindowSystemExtensions(ExtendedNames);
    // The limit shapes both the list and the choice: the counts become 0, 2 and 4, and a request
    // for 8 samples finds nothing.
    backend.SetMaxPixelFormatSamples(4);
    Renderer::AdapterReference reference;
    Renderer::Adapter* adapter = reference.Get();
    EXPECT_TRUE(adapter->HasMultisample());
    EXPECT_TRUE(adapter->HasSwapControl());
    EXPECT_TRUE(adapter->HasPixelFormatExtension());
    EXPECT_FALSE(adapter->HasSwapHint());
    EXPECT_EQ(adapter->GetWGLExtensions().size(), 3u);
    EXPECT_EQ(adapter->GetSampleCounts(), (std::vector<int32_t>{0, 2, 4}));
    ASSERT_FALSE(adapter->GetPixelFormats().empty());
    for (const Renderer::PixelFormatInfo& info : adapter->GetPixelFormats()) {
        EXPECT_LE(info.samples, 4);
        EXPECT_EQ(info.sampleBuffers, info.samples != 0);
        EXPECT_EQ(info.swapMethod, Renderer::SwapMethod::Undefined);
        EXPECT_EQ(info.samples, Describe(info.index).samples);
    }

    // Zero means that no format fits, so the test stops here before it describes the index.
    const int four = adapter->GetPixelFormat(Request(4));
    ASSERT_NE(four, 0);
    EXPECT_EQ(Describe(four).samples, 4);
    EXPECT_EQ(Describe(four).depthBits, 24);
    EXPECT_EQ(Describe(four).stencilBits, 8);
    EXPECT_EQ(Describe(four).alphaBits, 8);
    EXPECT_EQ(adapter->GetPixelFormat(Request(3)), four);  // at least the samples asked for
    EXPECT_EQ(adapter->GetPixelFormat(Request(8)), 0);     // the display has no visual for it
    // A request without samples must not be given a multisampled format, although such formats are
    // listed.
    EXPECT_EQ(adapter->GetPixelFormat(Request(0)), PAL::DefaultPixelFormat);
    // Every configuration swaps the same way: each swap method finds it after the retries.
    for (int swap : {0, 1, 2, 3, 7})
        EXPECT_EQ(adapter->GetExtendedPixelFormat(Request(4, swap)), four) << swap;
    EXPECT_TRUE(backend.GetMessageBoxes().empty());
}

TEST_F(AdapterPixelFormats, WithoutMultisampleTheNormalPathIsUsedEvenWithConfigurations)
{
    // The configuration name alone doesn't select the extended path; the multisample name is
    // needed as well. The second name is the one that turns on HasSwapHint.
    backend.SetWindowSystemExtensions("GLX_SGIX_fbconfig GLX_OML_swap_method");
    Renderer::AdapterReference reference;
    Renderer::Adapter* adapter = reference.Get();
    EXPECT_FALSE(adapter->HasMultisample());
    EXPECT_FALSE(adapter->HasSwapControl());
    EXPECT_TRUE(adapter->HasPixelFormatExtension());
    EXPECT_TRUE(adapter->HasSwapHint());
    // The normal path fills no counts at all, not even the 0 that the extended path lists.
    EXPECT_TRUE(adapter->GetSampleCounts().empty());
    ASSERT_FALSE(adapter->GetPixelFormats().empty());
    for (const Renderer::PixelFormatInfo& info : adapter->GetPixelFormats()) {
        EXPECT_EQ(Describe(info.index).samples, 0);
        EXPECT_EQ(info.swapMethod, Renderer::SwapMethod::Unspecified);
    }
    // The normal choice knows no multisampling.
    EXPECT_EQ(adapter->GetPixelFormat(Request(4)), PAL::DefaultPixelFormat);
    // The request asks for no depth or stencil bits, yet the choice is still the default format.
    Renderer::PixelFormatRequest noDepth = Request(0);
    noDepth.colorBits = 24;
    noDepth.depthBits = 0;
    noDepth.stencilBits = 0;
    EXPECT_EQ(adapter->GetNormalPixelFormat(noDepth), PAL::DefaultPixelFormat);  // most bits first
    // The depth is a minimum, and no format here reaches 32 bits, so the answer is 0 and not the
    // nearest smaller depth.
    Renderer::PixelFormatRequest tooDeep = Request(0);
    tooDeep.depthBits = 32;
    EXPECT_EQ(adapter->GetNormalPixelFormat(tooDeep), 0);
}

TEST_F(AdapterPixelFormats, TheDummyContextIsGoneAfterCreationAndThePreviousOneIsCurrentAgain)
{
    PAL::Window window(64, 64);
    // A context is made current before the adapter exists, so there is a binding that the
    // adapter's temporary context displaces and has to put back.
    const PAL::GLContextHandle context = backend.CreateGLContext(window.GetHandle());
    ASSERT_TRUE(backend.MakeGLContextCurrent(window.GetHandle(), context));
    {
        Renderer::AdapterReference reference;
        // The test's own window and context are the ones counted; a higher number would mean that
        // the temporary pair outlived creation.
        EXPECT_EQ(backend.GetWindowCount(), 1);
        EXPECT_EQ(backend.GetContextCount(), 1);
        EXPECT_EQ(backend.GetCurrentGLContext(), context);
        EXPECT_EQ(backend.GetCurrentGLWindow(), window.GetHandle());
    }
    // The context is unbound first, so it is no longer current when it is deleted.
    EXPECT_TRUE(backend.MakeGLContextCurrent(nullptr, nullptr));
    EXPECT_TRUE(backend.DeleteGLContext(context));
}

// Builds the report only up to the line number, which changes with each edit of the source.
// Callers compare it using rfind with position 0, which can match only at the start of the text.
// The file name is fixed, so reports from RenderingContext are expected to carry it too.
std::string ReportText(const char* call, int code, const char* error, const char* function)
{
    return std::string("The \"") + call + "\" function failed with error " + std::to_string(code) + ": " + error +
           "\nEnclosing Function: " + function + "\nFile: Renderer_AdapterInformation\nLine: ";
}

TEST_F(AdapterPixelFormats, FailedSystemCallsEndTheProgramThroughTheFailureReport)
{
    struct Case {
        PAL::TestBackend::Call call;
        const char* callName;
        const char* function;
    };
    const Case cases[] = {
        {PAL::TestBackend::Call::CreateGLContext, "wglCreateContext",
         "Renderer::DummyRenderContext::DummyRenderContext"},
        {PAL::TestBackend::Call::MakeGLContextCurrent, "wglMakeCurrent",
         "Renderer::DummyRenderContext::DummyRenderContext"},
        {PAL::TestBackend::Call::DeleteGLContext, "wglDeleteContext",
         "Renderer::DummyRenderContext::~DummyRenderContext"},
    };
    for (const Case& c : cases) {
        // A fresh backend for each case starts with no message boxes or exit statuses, so the
        // first entry of each belongs to this failure.
        PAL::TestBackend local;
        local.Install();
        // The code appears in full and in decimal in the report, while the exit status keeps its
        // low byte: 0x2345 gives 0x45.
        local.FailNext(c.call, 0x2345, "GLX said no");
        {
            Renderer::AdapterReference reference;
        }
        // The real exit ends it here; the test backend returns, so later calls may report too.
        ASSERT_GE(local.GetMessageBoxes().size(), 1u) << c.callName;
        EXPECT_EQ(local.GetMessageBoxes()[0].text.rfind(ReportText(c.callName, 0x2345, "GLX said no", c.function), 0),
                  0u)
            << local.GetMessageBoxes()[0].text;
        EXPECT_EQ(local.GetExitStatuses().front(), 0x45);
    }
    // The fixture's backend has to be installed again, because the loop's local ones replaced it
    // and are gone by now.
    backend.Install();

    // No extension names for the current context.
    backend.SetWindowSystemExtensions(nullptr);
    Renderer::AdapterReference reference;
    ASSERT_EQ(backend.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(backend.GetMessageBoxes()[0].text.rfind(ReportText("wglGetExtensionsStringARB", 17,
                                                                 "The window system gives no extension names",
                                                                 "Renderer::Adapter::FillWGLExtensions"),
                                                      0),
              0u)
        << backend.GetMessageBoxes()[0].text;
    // After the report the adapter is still created, with an empty name list.
    EXPECT_TRUE(reference->GetWGLExtensions().empty());
}

TEST_F(AdapterPixelFormats, ARenderingContextReadsTheNamesWhenMadeCurrent)
{
    backend.SetWindowSystemExtensions(ExtendedNames);
    PAL::Window first(64, 64), second(64, 64);
    {
        Renderer::RenderingContext context(&first);
        EXPECT_EQ(context.GetPixelFormat(), first.GetPixelFormat());
        // Construction leaves nothing bound, so the names, which are read from a current context,
        // are still empty until MakeCurrent succeeds.
        EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);  // made, not bound
        EXPECT_TRUE(context.GetExtensions().GetWGLExtensions().empty());
        // A null window means the one the context already has, here the first.
        ASSERT_TRUE(context.MakeCurrent(nullptr));
        EXPECT_EQ(backend.GetCurrentGLWindow(), first.GetHandle());
        EXPECT_EQ(context.GetExtensions().GetWGLExtensions().size(), 3u);

        // Passing a window rebinds the same context to it and makes it the context's own window
        // from then on.
        ASSERT_TRUE(context.MakeCurrent(&second));
        EXPECT_EQ(context.GetWindow(), &second);
        EXPECT_EQ(backend.GetCurrentGLWindow(), second.GetHandle());

        // Code 0 separates a plain refusal from a system error: the caller gets false, and neither
        // a report nor an exit follows.
        backend.FailNext(PAL::TestBackend::Call::MakeGLContextCurrent, 0, "refused without a code");
        EXPECT_FALSE(context.MakeCurrent(nullptr));  // no code: no report, the caller decides
        EXPECT_TRUE(backend.GetMessageBoxes().empty());
    }
    // The destructor deletes the context and leaves none current, even though the last MakeCurrent
    // was refused.
    EXPECT_EQ(backend.GetContextCount(), 0);
    EXPECT_EQ(backend.GetCurrentGLContext(), nullptr);
}

TEST_F(AdapterPixelFormats, ARenderingContextReportsItsFailedCalls)
{
    PAL::Window window(64, 64);
    backend.FailNext(PAL::TestBackend::Call::CreateGLContext, 300, "no context");
    {
        Renderer::RenderingContext context(&window);
        EXPECT_EQ(context.GetHandle(), nullptr);
        // Without a handle the call returns false and adds no report of its own, so the count
        // below stays at 1.
        EXPECT_FALSE(context.MakeCurrent(nullptr));
    }
    ASSERT_EQ(backend.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(backend.GetMessageBoxes()[0].text.rfind(
                  ReportText("wglCreateContext", 300, "no context", "Renderer::RenderingContext::RenderingContext"), 0),
              0u);

    // The scripted failure was used up by the first context, so this one is created and only its
    // binding fails.
    Renderer::RenderingContext context(&window);
    backend.FailNext(PAL::TestBackend::Call::MakeGLContextCurrent, 301, "no binding");
    EXPECT_FALSE(context.MakeCurrent(nullptr));
    ASSERT_EQ(backend.GetMessageBoxes().size(), 2u);
    EXPECT_EQ(backend.GetMessageBoxes()[1].text.rfind(
                  ReportText("wglMakeCurrent", 301, "no binding", "Renderer::RenderingContext::MakeCurrent"), 0),
              0u);
    // Both failures ask for an exit, in order, with the low byte of their codes: 300 gives 44 and
    // 301 gives 45.
    EXPECT_EQ(backend.GetExitStatuses(), (std::vector<int>{300 & 0xFF, 301 & 0xFF}));
}

}  // namespace
