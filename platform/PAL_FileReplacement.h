#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace PAL {

// Every file the engine writes goes through here, so that no failure can cost the file that was there before.
// The new content goes into a part file beside the target (same folder, so the rename below never crosses file
// systems), and only once it is whole (flushed, synced to the disk, closed, every step checked) is it renamed over
// the target, which readers therefore see either as it was or as it is meant to become. On any failure the target
// keeps every byte it had and the part file is removed.
//
// The target is a native path. Anything but a regular file in its place (a folder, a FIFO, a device) is refused
// and left as it is. A target that exists passes its permission bits (read, write and execute, never set-user-id,
// set-group-id or sticky) on to its replacement. A symbolic link in its place is judged by what it points at: a
// link to a regular file, or to nothing, is itself replaced by the new file (never written through: the file it
// points at stays as it was, and lends its permission bits), and a link to anything else, a folder say, is refused.
//
// A part file is named after its target, its writer's process id and a random token, and its writer holds an
// open-file-description lock on it until the rename. One left behind by a writer that ended mid-write is removed
// when the target is next written, once its lock can be taken: at once on a local file system, and on any other
// (a folder shared over the network, where a lock may not reach the writer's machine) only once it has not been
// written for a week as well. So a live writer keeps its part wherever it runs: in another PID namespace, or on
// another machine.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement();  // discards a file not committed
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Starts a replacement of path. False when the part file cannot be made or the target cannot be replaced;
    // GetError says why. Discards a replacement already open.
    [[nodiscard]] bool Open(const char* path);
    [[nodiscard]] bool IsOpen() const { return stream != nullptr; }

    // Appends bytes; false once any write has failed (nothing later is written).
    bool Write(const void* bytes, std::size_t count);
    [[nodiscard]] bool HasFailed() const { return error != 0; }

    // Puts the whole file in the target's place. False, with the target untouched and the part file gone, when
    // the replacement is not open, a write failed or any step of the commit fails. Closes the replacement.
    [[nodiscard]] bool Commit();
    // Closes the replacement and removes its part file; the target stays as it was.
    void Discard();

    // The system's error number of the step that failed (errno's meaning), 0 while nothing has.
    [[nodiscard]] int GetError() const { return error; }

    // Replaces the file at path with the count bytes, as Open, Write and Commit do. On failure *why, when given,
    // receives the error number.
    [[nodiscard]] static bool WriteWhole(const char* path, const void* bytes, std::size_t count, int* why = nullptr);

private:
    bool Fail(int number);
    bool CreatePart(const std::string& folder, const std::string& name, unsigned permissions);

    std::string target;
    std::string part;
    std::FILE* stream = nullptr;
    int lockHolder = -1;  // a descriptor of the part that holds its lock from its creation until the rename
    int error = 0;
};

}  // namespace PAL
