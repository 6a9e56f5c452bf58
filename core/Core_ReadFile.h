#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Core {

class FailureReason;

// Reads a whole file named by an engine path (absolute, or a backslash literal relative to the working
// directory; mapped onto the native file system when opened). False, with bytes empty and why explained, for a
// null or empty name, a file that cannot be opened or read, anything but a regular file (a directory, a FIFO, a
// device: none of them is waited on), or one larger than maxBytes.
[[nodiscard]] bool ReadFile(const char* path, std::size_t maxBytes, std::vector<std::uint8_t>& bytes,
                            FailureReason* why = nullptr);

// Whether the engine path names a folder whose files can be read. False, with why explained ("no such folder",
// "not a folder", "cannot be read: Permission denied"), otherwise.
[[nodiscard]] bool CanReadFolder(const char* path, FailureReason* why = nullptr);

}  // namespace Core
