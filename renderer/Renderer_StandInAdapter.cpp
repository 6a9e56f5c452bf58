/*
 * Lists the display modes once at construction and matches a requested mode against that list.
 * Testing a mode and entering full screen both go through FindBestMode, so the backend is given
 * the matched mode, not the raw request. The most recently constructed adapter is the one
 * GetInstance returns.
 */
#include "renderer/Renderer_StandInAdapter.h"

#include <algorithm>
#include <iterator>

namespace {

Renderer::StandInAdapter* instance = nullptr;

bool ResolutionBelow(const PAL::DisplayMode& mode, int width, int height)
{
    // Width decides first and height only breaks ties: for a request of 800x600, 800x500 is below
    // but 1024x576 is not.
    return mode.width < width || (mode.width == width && mode.height < height);
}

}  // namespace

Renderer::StandInAdapter::StandInAdapter()
{
    if (PAL::Backend* backend = PAL::GetBackend()) {
        const int count = backend->GetDisplayModeCount();
        for (int i = 0; i < count; ++i) {
            PAL::DisplayMode mode;
            // Modes the backend fails to describe are skipped, so list positions can differ from
            // backend indices.
            if (backend->GetDisplayMode(i, mode))
                modes.push_back(mode);
        }
    }
    instance = this;
}

Renderer::StandInAdapter::~StandInAdapter()
{
    // An older adapter's destruction must not clear a newer one's registration.
    if (instance == this)
        instance = nullptr;
}

Renderer::StandInAdapter* Renderer::StandInAdapter::GetInstance()
{
    return instance;
}

PAL::DisplayMode Renderer::StandInAdapter::GetCurrentDisplayMode() const
{
    // Without a backend the caller gets a default-constructed mode.
    PAL::DisplayMode mode;
    if (PAL::Backend* backend = PAL::GetBackend())
        backend->GetCurrentDisplayMode(mode);
    return mode;
}

PAL::DisplayMode Renderer::StandInAdapter::FindBestMode(const PAL::DisplayMode& request) const
{
    if (modes.empty())
        return request;
    // Sorts a copy in ascending order, so each search below can stop at its first match and fall
    // back to the last entry as the largest.
    std::vector<PAL::DisplayMode> sorted = modes;
    std::sort(sorted.begin(), sorted.end(), [](const PAL::DisplayMode& a, const PAL::DisplayMode& b) {
        if (a.bitsPerPixel != b.bitsPerPixel)
            return a.bitsPerPixel < b.bitsPerPixel;
        if (a.width != b.width)
            return a.width < b.width;
        if (a.height != b.height)
            return a.height < b.height;
        return a.refreshRate < b.refreshRate;
    });
    auto depth = std::find_if(sorted.begin(), sorted.end(),
                              [&](const PAL::DisplayMode& m) { return m.bitsPerPixel >= request.bitsPerPixel; });
    // The smallest sufficient depth, or else the deepest there is: with 16 and 32 available, 24
    // gives 32 and 48 also gives 32.
    const int bits = depth != sorted.end() ? depth->bitsPerPixel : sorted.back().bitsPerPixel;
    std::vector<PAL::DisplayMode> atDepth;
    std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(atDepth),
                 [bits](const PAL::DisplayMode& m) { return m.bitsPerPixel == bits; });
    auto size = std::find_if(atDepth.begin(), atDepth.end(), [&](const PAL::DisplayMode& m) {
        return !ResolutionBelow(m, request.width, request.height);
    });
    // The depth came from the list, so atDepth has at least one entry and back() is valid.
    const PAL::DisplayMode& resolution = size != atDepth.end() ? *size : atDepth.back();
    PAL::DisplayMode best = resolution;
    // With rates 60, 75 and 85 at this resolution, a request of 70 gives 75 and one of 100 gives
    // 85.
    for (const PAL::DisplayMode& m : atDepth) {
        if (m.width != resolution.width || m.height != resolution.height)
            continue;
        best = m;  // rates ascend, so without a match this ends on the highest
        if (m.refreshRate >= request.refreshRate)
            break;
    }
    return best;
}

bool Renderer::StandInAdapter::TestDisplayMode()
{
    PAL::Backend* backend = PAL::GetBackend();
    return backend != nullptr && backend->TestDisplayMode(FindBestMode(requested));
}

void Renderer::StandInAdapter::SetFullScreen(bool on, PAL::WindowHandle window)
{
    PAL::Backend* backend = PAL::GetBackend();
    if (backend == nullptr)
        return;
    // The flag changes only when the backend succeeds, so a failed switch can be tried again, and
    // repeating a completed one does nothing.
    if (on && !fullScreen) {
        const PAL::DisplayMode best = FindBestMode(requested);
        if (backend->TestDisplayMode(best) && backend->EnterFullScreen(window, best))
            fullScreen = true;
    } else if (!on && fullScreen) {
        if (backend->LeaveFullScreen(window))
            fullScreen = false;
    }
}
