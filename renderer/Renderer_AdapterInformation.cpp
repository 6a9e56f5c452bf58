/*
 * Gathers display modes, extension names and pixel formats in the constructor, then answers
 * pixel-format and full-screen requests. The constructor picks one of two filling steps by the
 * extension names, and GetPixelFormat picks the matching search by the same test. Both searches
 * end in ChooseConfiguration, which walks the platform's list afresh instead of reading the stored
 * one. Full-screen calls go through FindFullScreenMode first, so a mode of another size never
 * reaches the backend.
 */
#include "renderer/Renderer_AdapterInformation.h"

#include "renderer/Renderer_DummyRenderContext.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"
#include "window/PAL_PixelFormat.h"

#include <algorithm>

namespace {

constexpr const char* SourceFile = "Renderer_AdapterInformation";

Renderer::Adapter* instance = nullptr;

// Describes a platform configuration through the failure report.
bool Describe(int index, PAL::PixelFormat& format, const char* callName, const char* enclosingFunction)
{
    // The call is announced before it is made, and the error is set before the outcome is
    // reported. A false result makes the filling loops skip that index.
    PAL::BeginWin32Call(callName, enclosingFunction, __LINE__, SourceFile);
    const bool described = PAL::DescribePixelFormat(index, format);
    if (!described)
        PAL::SetLastError(PAL::ErrorCode::PixelFormat, "Unknown pixel format");
    PAL::ReportWin32Failure(!described);
    return described;
}

// Leaves the sample and swap fields at their defaults; FillExtendedPixelFormats sets them
// afterwards, FillNormalPixelFormats does not.
Renderer::PixelFormatInfo ToInfo(int index, const PAL::PixelFormat& format)
{
    Renderer::PixelFormatInfo info;
    info.index = index;
    info.colorBits = format.colorBits;
    info.redBits = format.redBits;
    info.greenBits = format.greenBits;
    info.blueBits = format.blueBits;
    info.alphaBits = format.alphaBits;
    info.depthBits = format.depthBits;
    info.stencilBits = format.stencilBits;
    return info;
}

// False without a backend, so nothing is listed or chosen then.
bool SupportedByDisplay(int index)
{
    PAL::Backend* backend = PAL::GetBackend();
    return backend != nullptr && backend->TestPixelFormat(index);
}

// The request's swap method as an attribute value: a known method, else 0, which no configuration has.
int32_t SwapAttribute(int32_t swapMethod)
{
    return swapMethod >= Renderer::SwapMethod::Exchange && swapMethod <= Renderer::SwapMethod::Undefined
               ? swapMethod
               : Renderer::SwapMethod::Unspecified;
}

}  // namespace

Renderer::Adapter::Adapter()
{
    displayModes.Fill();
    desktopMode = DisplayModes::GetCurrentDisplayMode();
    if (PAL::GetBackend() != nullptr) {
        // The dummy context lasts to the end of this block, so the filling steps have to stay
        // inside it.
        DummyRenderContext dummy;
        swapControl = multisample = false;
        FillWGLExtensions();
        // Both flags need the names just read, and the choice below needs the names and
        // multisample, so this order is fixed.
        swapControl = HasExtensionName(wglExtensions, SwapControlExtension);
        multisample = HasExtensionName(wglExtensions, MultisampleExtension);
        if (HasPixelFormatExtension() && multisample)
            FillExtendedPixelFormats();
        else
            FillNormalPixelFormats();
    }
    // Set last, so GetInstance returns an empty pointer while the first adapter is still being
    // built.
    instance = this;
}

Renderer::Adapter::~Adapter()
{
    // A later adapter may have taken the place; the older one then leaves it alone.
    if (instance == this)
        instance = nullptr;
}

Core::Ptr<Renderer::Adapter> Renderer::Adapter::GetInstance()
{
    return Core::Ptr<Adapter>(instance);
}

bool Renderer::Adapter::HasPixelFormatExtension() const
{
    return HasExtensionName(wglExtensions, PixelFormatExtension);
}

bool Renderer::Adapter::HasSwapHint() const
{
    return HasExtensionName(wglExtensions, SwapHintExtension);
}

void Renderer::Adapter::FillWGLExtensions()
{
    FillWindowSystemExtensions(wglExtensions, "Renderer::Adapter::FillWGLExtensions");
}

void Renderer::Adapter::FillNormalPixelFormats()
{
    pixelFormats.clear();
    const int count = PAL::GetPixelFormatCount();
    // Indices start at 1, which leaves 0 free to mean that no format was found.
    for (int index = 1; index <= count; ++index) {
        PAL::PixelFormat format;
        if (!Describe(index, format, "DescribePixelFormat", "Renderer::Adapter::FillNormalPixelFormats"))
            continue;
        // A single-sampled description is all the system's own list knows of; multisampling needs the extension.
        if (!format.doubleBuffer || format.samples != 0 || !SupportedByDisplay(index))
            continue;
        pixelFormats.push_back(ToInfo(index, format));
    }
}

void Renderer::Adapter::FillExtendedPixelFormats()
{
    pixelFormats.clear();
    sampleCounts.clear();
    const int count = PAL::GetPixelFormatCount();
    for (int index = 1; index <= count; ++index) {
        PAL::PixelFormat format;
        if (!Describe(index, format, "wglGetPixelFormatAttribivARB", "Renderer::Adapter::FillExtendedPixelFormats"))
            continue;
        if (!format.doubleBuffer || !SupportedByDisplay(index))
            continue;
        PixelFormatInfo info = ToInfo(index, format);
        if (multisample) {
            info.sampleBuffers = format.samples != 0;
            info.samples = format.samples;
            // Each count enters once, including 0 for single-sampled formats. Counts arriving as
            // 4, 0, 4, 8 are kept as 4, 0, 8 and sorted to 0, 4, 8 below.
            if (std::find(sampleCounts.begin(), sampleCounts.end(), info.samples) == sampleCounts.end())
                sampleCounts.push_back(info.samples);
        }
        info.swapMethod = ConfigurationSwapMethod;
        pixelFormats.push_back(info);
    }
    if (multisample)
        std::sort(sampleCounts.begin(), sampleCounts.end());
}

int Renderer::Adapter::GetPixelFormat(const PixelFormatRequest& request)
{
    return HasPixelFormatExtension() && multisample ? GetExtendedPixelFormat(request) : GetNormalPixelFormat(request);
}

int Renderer::Adapter::GetNormalPixelFormat(const PixelFormatRequest& request)
{
    // A swap hint only steers the system's choice; every configuration swaps the same way, so it changes nothing.
    return ChooseConfiguration(request, false, SwapMethod::Unspecified, "Renderer::Adapter::GetNormalPixelFormat");
}

int Renderer::Adapter::GetExtendedPixelFormat(const PixelFormatRequest& request)
{
    constexpr const char* EnclosingFunction = "Renderer::Adapter::GetExtendedPixelFormat";
    int index = ChooseConfiguration(request, true, SwapAttribute(request.swapMethod), EnclosingFunction);
    // A method other than ConfigurationSwapMethod gives 0 at once. After a request for Copy, the
    // Exchange and Copy retries therefore fail too, and Undefined makes the actual search. A
    // request that no configuration meets in bits or samples still ends at 0.
    for (int32_t retry : {SwapMethod::Exchange, SwapMethod::Copy, SwapMethod::Undefined}) {
        if (index != 0)
            break;
        index = ChooseConfiguration(request, true, retry, EnclosingFunction);
    }
    return index;
}

int Renderer::Adapter::ChooseConfiguration(const PixelFormatRequest& request, bool extended, int32_t swapMethod,
                                           const char* enclosingFunction)
{
    PAL::BeginWin32Call(extended ? "wglChoosePixelFormatARB" : "ChoosePixelFormat", enclosingFunction, __LINE__,
                        SourceFile);
    const bool hasBackend = PAL::GetBackend() != nullptr;
    if (!hasBackend)
        PAL::SetLastError(PAL::ErrorCode::NoBackend, "No platform backend is installed");
    PAL::ReportWin32Failure(!hasBackend);
    // A swap method mismatch returns after the report, so it does not count as a platform failure.
    if (!hasBackend || (extended && swapMethod != ConfigurationSwapMethod))
        return 0;
    const int count = PAL::GetPixelFormatCount();
    for (int index = 1; index <= count; ++index) {
        PAL::PixelFormat format;
        PAL::DescribePixelFormat(index, format);
        // Bits are minimums: a request for 24 colour and 24 depth bits accepts 32 and 24 but
        // passes over 32 and 16. The first match wins, so the list's order decides between
        // several.
        if (!format.doubleBuffer || format.colorBits < request.colorBits || format.depthBits < request.depthBits ||
            format.stencilBits < request.stencilBits)
            continue;
        if (extended) {
            // Asking for sample buffers with 0 samples still rules out single-sampled formats,
            // which the sample minimum alone would let through.
            if (format.redBits < request.redBits || format.greenBits < request.greenBits ||
                format.blueBits < request.blueBits || format.alphaBits < request.alphaBits ||
                format.samples < request.samples || (request.sampleBuffers && format.samples == 0))
                continue;
        } else if (format.samples != 0) {
            continue;
        }
        if (SupportedByDisplay(index))
            return index;
    }
    return 0;
}

// The mode is written even when the answer is false: if 1024 x 768 is requested and the best mode
// is 1280 x 1024, the caller gets that mode and false. Depth and refresh rate may differ from the
// request without failing it.
bool Renderer::Adapter::FindFullScreenMode(DisplayMode& mode) const
{
    mode = displayModes.FindBestMode(requestedMode);
    // The drawable keeps the requested size, and a full-screen window takes the size of its mode: a larger mode
    // would leave part of the window undrawn and put the mouse's origin off the picture.
    return mode.width == requestedMode.width && mode.height == requestedMode.height;
}

bool Renderer::Adapter::TestDisplayMode()
{
    PAL::Backend* backend = PAL::GetBackend();
    DisplayMode best;
    return backend != nullptr && FindFullScreenMode(best) && backend->TestDisplayMode(best);
}

void Renderer::Adapter::SetFullScreen(bool on, PAL::WindowHandle window)
{
    PAL::Backend* backend = PAL::GetBackend();
    if (backend == nullptr)
        return;
    if (on && !fullScreen) {
        DisplayMode best;
        // The flag and the window change only after the backend has switched, so a refusal at any
        // of these steps leaves the state as it was and the call can be repeated.
        if (FindFullScreenMode(best) && backend->TestDisplayMode(best) && backend->EnterFullScreen(window, best)) {
            fullScreen = true;
            fullScreenWindow = window;
        }
    } else if (!on && fullScreen) {
        // Uses the window stored on entry; the window argument plays no part in leaving.
        if (backend->LeaveFullScreen(fullScreenWindow)) {
            fullScreen = false;
            fullScreenWindow = nullptr;
        }
    }
}
