#pragma once

#include "core/Core_File.h"
#include "platform/PAL_FileReplacement.h"

#include <cstdint>
#include <cstdio>

namespace Core {

// The object stream on a binary file (saved games, replays, GUI files). The path is a native path, used as
// given; it must name a regular file or, for writing, nothing yet (see PAL::OpenFileForReading and
// PAL::FileReplacement); anything else leaves the file not open.
//
// Written bytes go to a file beside the path, which only Close puts in the path's place, and only when everything
// was written: a write that fails part-way, an object stream that failed, or a file destroyed without Close (an
// exception unwinding through a save) leaves the file that was there before byte for byte.
class DiskFile : public File {
public:
    static constexpr int ReadMode = 0;   // existing file only, never created
    static constexpr int WriteMode = 1;  // created, or replaced whole at Close

    // Any other mode opens nothing.
    DiskFile(const char* path, int mode);
    // Discards a file written but not closed.
    ~DiskFile() override;

    bool Write(const void* bytes, std::size_t count) override;
    bool Read(void* bytes, std::size_t count) override;
    [[nodiscard]] std::uint64_t GetBytesRemaining() const override;
    // True when the file did not open, a read ran short, a write failed or the object stream failed. Once
    // closed: always for a file read (nothing more can be read), and for a file written exactly when it did not
    // take the path's place.
    [[nodiscard]] bool HasFailed() const override;

    [[nodiscard]] bool IsOpen() const { return stream != nullptr || replacement.IsOpen(); }
    // Closes the file, empties the object table and restarts ids at 1. A written file takes the path's place
    // here unless the stream has failed; a failure on the way leaves the stream failed and the path as it was.
    // Nothing happens to a file already closed.
    void Close();
    // The system's error number (errno's meaning) of the open or write that failed, 0 when none is known.
    [[nodiscard]] int GetError() const { return error; }

private:
    std::FILE* stream = nullptr;       // for reading
    PAL::FileReplacement replacement;  // for writing
    std::uint64_t fileSize = 0;        // at opening, for reading
    int error = 0;
};

}  // namespace Core
