#pragma once
// The recorded input of one update, and the replay data that holds a recording.
//
// Replay-data file (little-endian): int32 frame count N, then N frames, each:
//   uint8 keyboard changed; when 1: int32 n + n key codes (uint8), int32 n + n key records (5 bytes each);
//   uint8 mouse changed;    when 1: int32 m + m button codes (uint8), int32 m + m button records;
//   int32 cursor x, int32 cursor y; float32 dt (seconds).
// Every frame is written, the last one included. A frame read back has only the cursor position of its mouse
// snapshot; the other snapshot values are 0.
//
// In memory a recording keeps each frame as the file stores it, back to back, with the offset where each one
// starts, so that it takes little more than its file (an empty frame: 14 bytes and one offset); a frame is decoded
// into a ReplayFrame, whose four lists alone take more than that, only when it is asked for.
//
// Files come from players and may be forged: the reader rejects the whole file (false, frames unchanged) for a
// negative count, a count the bytes left cannot hold, flags other than 0 and 1, code and record counts that
// differ or exceed their tables, mouse buttons other than 0 to 2, a dt that is negative or not finite, a short
// frame or bytes after the last frame.
#include "input/Input_KeyRecord.h"
#include "input/Internal_Mouse.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zantra {

struct ReplayFrame {
    bool keyboardChanged = false;  // keys held or released in this update
    bool mouseChanged = false;     // buttons held or released, or the cursor moved
    Input::MouseReplayRecord mouse;
    std::vector<std::uint8_t> keys;  // virtual keys, with their records in keyRecords
    std::vector<Input::KeyRecord> keyRecords;
    std::vector<std::uint8_t> buttons;  // 0 left, 1 middle, 2 right, with their records in buttonRecords
    std::vector<Input::KeyRecord> buttonRecords;
    float dt = 0.0f;  // the update's time, seconds
};

// Largest replay-data file read: about an hour of recorded frames with every key held.
constexpr std::size_t MaxReplayDataBytes = 256u << 20;
// Key records a frame may hold: one per virtual key.
constexpr std::size_t MaxReplayKeys = 256;
constexpr std::size_t MaxReplayButtons = 3;

// The frames of a recording, in order.
class ReplayData {
public:
    // Appends the frame as the file stores it: a list only when its change flag is set, its key records with the
    // flag bytes as given.
    void Append(const ReplayFrame& frame);
    // Decodes the frame at index into frame, whose lists keep their capacity. False past the last frame, or for a
    // frame the reader would refuse in a file.
    bool GetFrame(std::size_t index, ReplayFrame& frame) const;
    [[nodiscard]] std::size_t GetFrameCount() const { return starts.size(); }
    // Drops every frame and the memory they took.
    void Clear();
    // The memory the frames take, at the capacity held.
    [[nodiscard]] std::size_t GetMemoryBytes() const;

private:
    friend void WriteReplayData(const ReplayData& frames, std::vector<std::uint8_t>& bytes);
    friend bool ReadReplayData(const std::uint8_t* data, std::size_t size, ReplayData& frames);

    std::vector<std::uint8_t> records;  // every frame in the file's form, without the count
    std::vector<std::size_t> starts;    // where each frame starts in records
};

void WriteReplayData(const ReplayData& frames, std::vector<std::uint8_t>& bytes);
// Appends the frames of the file to frames; false, with frames unchanged, for a malformed file.
[[nodiscard]] bool ReadReplayData(const std::uint8_t* data, std::size_t size, ReplayData& frames);

}  // namespace Zantra
