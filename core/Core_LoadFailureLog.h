#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Core {

class FailureReason;

// One recorded load failure: the file as the program named it, and why it did not load.
struct LoadFailure {
    std::string path;
    std::string reason;
};

// The process's record of resource files that failed to load: in memory only (nothing is written to disk),
// bounded, and shared by every thread (images decode on the image workers, sounds on the read-ahead and streaming
// threads). A file is reported once per process: the first failure prints one line on standard error,
//
//   resource: Resources/Animations/player.png: damaged PNG image: the file ends early; drawing a placeholder
//
// (the path relative to the executable's directory when it lies below it, control characters in it and in the
// reason shown as '?') and enters the record; later failures of the same path, as when the next level asks for the
// same missing sheet, print and record nothing. Once the record holds MaxEntries files, one more line says so and
// later failures of new files are only counted.
//
// A whole folder that is missing or cannot be read is reported once, by its full path, before its files are tried:
//
//   resource: /home/me/sugarloom/Resources: no such folder; the game runs on placeholders, blank text and silence
//
// and the failures of the files below it then print and record nothing: the folder's line stands for them all.
class LoadFailureLog {
public:
    static constexpr std::size_t MaxEntries = 128;
    static constexpr std::size_t MaxPathBytes = 512;  // a longer path is cut, in the record and on the line

    // Reports that the file failed to load: why, and what the program does instead ("drawing a placeholder").
    // True when this call printed and recorded it; false for a path already reported, an empty path (no file was
    // named) or a full record.
    static bool Report(const char* path, const FailureReason& reason, const char* outcome);
    // Reports that the folder, and so every file below it, cannot be read: why, and what the program does instead.
    // True when this call printed and recorded it; false for a folder already reported, an empty path or a full
    // record.
    static bool ReportFolder(const char* path, const FailureReason& reason, const char* outcome);

    // The recorded failures, oldest first.
    [[nodiscard]] static std::vector<LoadFailure> GetEntries();
    // Whether the path, as named when reported, is in the record.
    [[nodiscard]] static bool Holds(const char* path);
    // Reports refused because the record was full.
    [[nodiscard]] static std::size_t GetUnrecordedCount();
    // Forgets every report, so the same files report again (tests).
    static void Clear();
};

}  // namespace Core
