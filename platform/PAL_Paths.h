#pragma once

#include <string>
#include <string_view>

// The executable's location and the mapping of the engine's path literals onto the native file system.
// Engine code writes paths as literals relative to the executable's directory with backslash separators
// ("\Resources\Fonts\"); NativePath turns one into a native path when a file is opened.
namespace PAL {

// The full path of the running executable, read once from /proc/self/exe; "" when it cannot be read.
const char* GetExecutablePath();
// The text after the last separator of the executable path.
const char* GetExecutableName();
// The executable path up to, not including, its last separator (never ends with a separator).
const char* GetExecutableDirectory();

// The executable directory followed by the literal, mapped as NativePath(directory, literal) does.
std::string NativePath(const char* literal);

// Maps a literal below a base directory: '\' becomes '/', and each component that does not exist with its
// exact case is replaced by the first entry of its directory (in sorted order) whose name matches ignoring
// ASCII case. Components with no match are kept as written (a file may be about to be created). The base
// directory itself is used as given.
std::string NativePath(const char* directory, const char* literal);

// Maps a full engine path for opening. Engine paths are absolute (the executable's directory followed by a
// backslash literal) or relative to the working directory; either way the backslashes and letter case are mapped
// onto the native file system as NativePath does.
std::string NativeFileName(const char* path);

// True when a name from a script, saved game or peer stays inside the folder it is appended to: not empty,
// no '/', '\' or NUL, no "..", and not ".".
[[nodiscard]] bool IsSafeName(std::string_view name);

}  // namespace PAL
