#pragma once

#include <cstdio>
#include <string>
#include <vector>

// File attributes, reading and directory listings on native paths (see PAL_Paths.h for mapping the engine's
// paths; files are written through PAL::FileReplacement).
namespace PAL {

// True when the path names a directory; false when it is anything else or cannot be examined.
[[nodiscard]] bool IsDirectory(const char* path);

// The system-file attribute has no meaning on this platform: always false.
[[nodiscard]] bool IsSystemFile(const char* path);

// True when an entry of any kind exists at the path (symbolic links are followed).
[[nodiscard]] bool FileExists(const char* path);

// 0 when the path names a directory that can be listed and whose files can be opened; otherwise why not, as an
// errno value: ENOENT when nothing is there (or a component on the way is not a directory), ENOTDIR when something
// other than a directory is, or the error met examining, listing or entering it (EACCES, ...).
[[nodiscard]] int FolderReadError(const char* path);

// Opens an existing regular file for binary reading. Anything else (a FIFO, a device, a socket, a directory)
// is refused with null at once: the open never waits for a writer. On failure errno says why: the open's own
// error, EISDIR for a directory, EINVAL for another kind of entry. Close the stream with std::fclose.
[[nodiscard]] std::FILE* OpenFileForReading(const char* path);

// Appends the names of the directory's entries, "." and ".." included, sorted by byte value. Returns false
// and appends nothing when the directory cannot be read.
bool ListDirectory(const char* directory, std::vector<std::string>& names);

}  // namespace PAL
