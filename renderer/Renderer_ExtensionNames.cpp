/*
 * Turns driver extension strings into lists of names and searches them. FillWindowSystemExtensions
 * fetches the string from the backend and hands it to SplitExtensionNames, which appends, so the
 * list is cleared first.
 */
#include "renderer/Renderer_ExtensionNames.h"

#include "window/PAL_Backend.h"
#include "window/PAL_FailureReport.h"
#include "window/PAL_LastError.h"

#include <algorithm>
#include <string_view>

namespace {

// The call whose place the window system's extension string takes.
constexpr const char* ExtensionsStringCall = "wglGetExtensionsStringARB";

}  // namespace

void Renderer::SplitExtensionNames(const char* text, ExtensionNames& names, std::size_t maxLength)
{
    if (text == nullptr)
        return;
    const std::string_view all(text);
    std::size_t start = 0;
    // For "A  B " with two inner spaces, the passes add "A", an empty name and "B"; start then
    // equals the length, 5, and the loop ends.
    while (start < all.size()) {
        std::size_t end = all.find(' ', start);
        if (end == std::string_view::npos)
            end = all.size();
        names.emplace_back(all.substr(start, std::min(end - start, maxLength)));
        // Advances from the space, not from the cut, so the rest of an overlong name is dropped
        // instead of becoming another name.
        start = end + 1;
    }
}

bool Renderer::HasExtensionName(const ExtensionNames& names, const char* name)
{
    return name != nullptr && std::any_of(names.begin(), names.end(),
                                          [name](const Core::String& listed) { return listed.compare(name) == 0; });
}

void Renderer::FillWindowSystemExtensions(ExtensionNames& names, const char* enclosingFunction, const char* sourceFile,
                                          std::size_t maxLength)
{
    names.clear();
    PAL::Backend* backend = PAL::GetBackend();
    if (backend == nullptr)
        return;
    PAL::BeginWin32Call(ExtensionsStringCall, enclosingFunction, __LINE__, sourceFile);
    const char* text = backend->GetWindowSystemExtensions();
    PAL::ReportWin32Failure(text == nullptr);
    // A null text is reported above and adds nothing here.
    SplitExtensionNames(text, names, maxLength);
}
