#pragma once

#include "core/Core_File.h"

#include <cstdint>
#include <cstdio>

namespace Core {

// The object stream on a binary file (saved games, replays, GUI files). The path is a native path, used as
// given; it must name a regular file (see PAL::OpenFileForReading), anything else leaves the file not open.
class DiskFile : public File {
public:
    static constexpr int ReadMode = 0;   // existing file only, never created
    static constexpr int WriteMode = 1;  // created, or truncated to empty

    // Any other mode opens nothing.
    DiskFile(const char* path, int mode);
    ~DiskFile() override;

    bool Write(const void* bytes, std::size_t count) override;
    bool Read(void* bytes, std::size_t count) override;
    [[nodiscard]] std::uint64_t GetBytesRemaining() const override;
    // True when the file is not open, its stream reports an error or end of file, or the object stream
    // failed.
    [[nodiscard]] bool HasFailed() const override;

    [[nodiscard]] bool IsOpen() const { return stream != nullptr; }
    // Closes the file, empties the object table and restarts ids at 1. Write errors that surface on close
    // leave the stream failed.
    void Close();

private:
    std::FILE* stream = nullptr;
    std::uint64_t fileSize = 0;  // at opening, for reading
};

}  // namespace Core
