#pragma once

// Extension-name lists: splitting the space-separated strings drivers give, and reading the window system's
// names (GLX on X11, where the WGL names are on Windows) through the failure report.

#include "core/Core_String.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace Renderer {

using ExtensionNames = std::vector<Core::String>;

// Longest name the adapter keeps; a longer one is cut.
constexpr std::size_t MaxExtensionNameLength = 255;
// The renderer's lists take names whole.
constexpr std::size_t UncutExtensionNameLength = std::numeric_limits<std::size_t>::max();
// The source file the adapter's failure reports name.
constexpr const char* AdapterSourceFile = "Renderer_AdapterInformation";

// Appends every run of characters up to the next single space as one name, in order: two adjacent spaces give
// an empty name, a trailing space none. Names are cut to maxLength. A null text appends nothing.
void SplitExtensionNames(const char* text, ExtensionNames& names, std::size_t maxLength = MaxExtensionNameLength);

// True when the list holds exactly that name (case-sensitive, whole string).
[[nodiscard]] bool HasExtensionName(const ExtensionNames& names, const char* name);

// Empties the list and fills it from the window system's names for the current context, cut to maxLength. The
// call is guarded by the failure report under the enclosing function and source file; a failure, or no backend,
// leaves the list empty.
void FillWindowSystemExtensions(ExtensionNames& names, const char* enclosingFunction,
                                const char* sourceFile = AdapterSourceFile,
                                std::size_t maxLength = MaxExtensionNameLength);

}  // namespace Renderer
