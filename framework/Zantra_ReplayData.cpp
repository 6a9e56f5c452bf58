/*
 * Encodes recorded input frames as little-endian bytes, checks such bytes, and decodes single
 * frames on demand. Append, ReadFrame and CheckFrame each walk the same sequence of fields, so a
 * change to the layout has to be made in all three. A recording is one block of back-to-back
 * frames plus an ascending list of their start offsets, and a frame's size follows from the next
 * start. ReadReplayData does its checking on a block of its own and touches the caller's recording
 * only after the last check.
 */
#include "framework/Zantra_ReplayData.h"

#include "core/Core_ByteReader.h"

#include <cmath>
#include <cstring>

namespace Zantra {

namespace {

constexpr std::size_t CursorBytes = 4 + 4;
// Two change flags, the cursor position and dt: the least a frame takes.
constexpr std::size_t MinFrameBytes = 1 + 1 + CursorBytes + 4;

void AppendBytes(std::vector<std::uint8_t>& bytes, const void* data, std::size_t count)
{
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + count);
}

void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    // Shifting an unsigned value fixes the byte order whatever the machine's own is: -2 becomes FE
    // FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t little[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                    static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    AppendBytes(bytes, little, sizeof little);
}

void AppendFloat(std::vector<std::uint8_t>& bytes, float value)
{
    std::int32_t bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0f is stored as 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(bytes, bits);
}

// Writes both lists with their own counts and does not compare them. The caller must pass lists of
// equal length, since reading refuses a frame whose counts differ.
void AppendRecords(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& codes,
                   const std::vector<Input::KeyRecord>& records)
{
    AppendInt32(bytes, static_cast<std::int32_t>(codes.size()));
    AppendBytes(bytes, codes.data(), codes.size());
    AppendInt32(bytes, static_cast<std::int32_t>(records.size()));
    for (const Input::KeyRecord& record : records) {
        std::uint8_t raw[Input::KeyRecordBytes];
        Input::WriteKeyRecord(record, raw);
        AppendBytes(bytes, raw, sizeof raw);
    }
}

bool ReadFlag(Core::ByteReader& reader, bool& flag)
{
    std::uint8_t value = 0;
    // A byte above 1 is refused rather than taken as true, and flag is left as it was.
    if (!reader.ReadU8(value) || value > 1)
        return false;
    flag = value == 1;
    return true;
}

// The count of a list of codes or records: at most maxCount, and no more than the bytes left can hold.
bool ReadCount(Core::ByteReader& reader, std::size_t maxCount, std::size_t itemBytes, std::int32_t& count)
{
    // The sign is tested before the casts, so they only see counts of 0 or more.
    return reader.ReadI32(count) && count >= 0 && static_cast<std::size_t>(count) <= maxCount &&
           reader.CheckCount(static_cast<std::uint64_t>(count), itemBytes);
}

bool CodesBelow(const std::uint8_t* codes, std::size_t count, unsigned codeLimit)
{
    // With a limit of 256 every byte passes; with a limit of 3 the codes 0, 1 and 2 do.
    for (std::size_t i = 0; i < count; ++i) {
        if (codes[i] >= codeLimit)
            return false;
    }
    return true;
}

bool IsFrameTime(float dt)
{
    return std::isfinite(dt) && dt >= 0.0f;
}

// Codes and records come as two counted lists that must pair up; codes at or above codeLimit are refused.
bool ReadRecords(Core::ByteReader& reader, std::size_t maxCount, unsigned codeLimit, std::vector<std::uint8_t>& codes,
                 std::vector<Input::KeyRecord>& records)
{
    std::int32_t codeCount = 0;
    if (!ReadCount(reader, maxCount, 1, codeCount))
        return false;
    // ReadCount has already capped the count, so a forged one cannot cause a large allocation
    // here.
    codes.resize(static_cast<std::size_t>(codeCount));
    if (!reader.ReadBytes(codes.data(), codes.size()) || !CodesBelow(codes.data(), codes.size(), codeLimit))
        return false;
    std::int32_t recordCount = 0;
    // Equal counts let the code and the record at the same index belong together.
    if (!ReadCount(reader, maxCount, Input::KeyRecordBytes, recordCount) || recordCount != codeCount)
        return false;
    records.resize(static_cast<std::size_t>(recordCount));
    for (Input::KeyRecord& record : records) {
        if (!Input::ReadKeyRecord(reader, record))
            return false;
    }
    return true;
}

// Reads one frame into frame, whose lists keep their capacity; what the file leaves out is empty or 0.
bool ReadFrame(Core::ByteReader& reader, ReplayFrame& frame)
{
    // The caller may pass the same frame again and again, so whatever the previous one left is
    // removed first; clear keeps the lists' memory for reuse.
    frame.mouse = Input::MouseReplayRecord();
    frame.keys.clear();
    frame.keyRecords.clear();
    frame.buttons.clear();
    frame.buttonRecords.clear();
    if (!ReadFlag(reader, frame.keyboardChanged))
        return false;
    if (frame.keyboardChanged && !ReadRecords(reader, MaxReplayKeys, 256, frame.keys, frame.keyRecords))
        return false;
    if (!ReadFlag(reader, frame.mouseChanged))
        return false;
    // MaxReplayButtons serves twice: as the largest count and as the first button code refused.
    if (frame.mouseChanged &&
        !ReadRecords(reader, MaxReplayButtons, MaxReplayButtons, frame.buttons, frame.buttonRecords))
        return false;
    return reader.ReadI32(frame.mouse.x) && reader.ReadI32(frame.mouse.y) && reader.ReadF32(frame.dt) &&
           IsFrameTime(frame.dt);
}

// ReadRecords' checks without the lists: the records are left where they are, in bytes (the block the reader
// reads), with their flags made 0 or 1 as reading them makes them.
bool CheckRecords(Core::ByteReader& reader, std::uint8_t* bytes, std::size_t maxCount, unsigned codeLimit)
{
    std::int32_t codeCount = 0;
    if (!ReadCount(reader, maxCount, 1, codeCount))
        return false;
    // The codes are looked at in place, without a copy. The failure test has to come before
    // CodesBelow follows the pointer.
    const std::uint8_t* codes = reader.Take(static_cast<std::size_t>(codeCount));
    if (reader.HasFailed() || !CodesBelow(codes, static_cast<std::size_t>(codeCount), codeLimit))
        return false;
    std::int32_t recordCount = 0;
    if (!ReadCount(reader, maxCount, Input::KeyRecordBytes, recordCount) || recordCount != codeCount)
        return false;
    for (std::int32_t i = 0; i < recordCount; ++i) {
        // Taken before the read, which moves the reader past the record; the decoded record is
        // then written back over the same bytes. This holds only while bytes is the start of the
        // block the reader was built on.
        std::uint8_t* raw = bytes + reader.Offset();
        Input::KeyRecord record;
        if (!Input::ReadKeyRecord(reader, record))
            return false;
        Input::WriteKeyRecord(record, raw);
    }
    return true;
}

// ReadFrame's checks without decoding the frame, which a file may hold millions of.
bool CheckFrame(Core::ByteReader& reader, std::uint8_t* bytes)
{
    // One variable does for both flags, as their values only decide whether a list follows.
    bool changed = false;
    if (!ReadFlag(reader, changed) || (changed && !CheckRecords(reader, bytes, MaxReplayKeys, 256)))
        return false;
    if (!ReadFlag(reader, changed) || (changed && !CheckRecords(reader, bytes, MaxReplayButtons, MaxReplayButtons)))
        return false;
    float dt = 0.0f;
    // Any cursor position is valid, so its 8 bytes are skipped unread; only dt has a range to
    // check.
    return reader.Skip(CursorBytes) && reader.ReadF32(dt) && IsFrameTime(dt);
}

}  // namespace

void ReplayData::Append(const ReplayFrame& frame)
{
    // The start is noted before the frame's first byte goes in. A frame with neither flag set
    // takes 1 + 1 + 8 + 4 = 14 bytes, so three of them start at 0, 14 and 28.
    starts.push_back(records.size());
    records.push_back(frame.keyboardChanged ? 1 : 0);
    if (frame.keyboardChanged)
        AppendRecords(records, frame.keys, frame.keyRecords);
    records.push_back(frame.mouseChanged ? 1 : 0);
    if (frame.mouseChanged)
        AppendRecords(records, frame.buttons, frame.buttonRecords);
    // The cursor and dt are written whatever the flags say, which gives every frame the same fixed
    // tail.
    AppendInt32(records, frame.mouse.x);
    AppendInt32(records, frame.mouse.y);
    AppendFloat(records, frame.dt);
}

bool ReplayData::GetFrame(std::size_t index, ReplayFrame& frame) const
{
    if (index >= starts.size())
        return false;
    // The last frame has no next start and runs to the end of the block. With starts 0 and 14 in
    // 40 bytes, frame 0 takes 14 bytes and frame 1 the other 26. The reader is limited to that
    // span, so decoding cannot run into the following frame.
    const std::size_t end = index + 1 < starts.size() ? starts[index + 1] : records.size();
    Core::ByteReader reader(records.data() + starts[index], end - starts[index]);
    return ReadFrame(reader, frame);
}

void ReplayData::Clear()
{
    // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(records);
    std::vector<std::size_t>().swap(starts);
}

std::size_t ReplayData::GetMemoryBytes() const
{
    return records.capacity() * sizeof(std::uint8_t) + starts.capacity() * sizeof(std::size_t);
}

void WriteReplayData(const ReplayData& frames, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    AppendInt32(bytes, static_cast<std::int32_t>(frames.GetFrameCount()));
    // The frames are already in the file's form, so they are copied as one block behind the 4-byte
    // count. The empty case is left out because data() may then be null, which memcpy does not
    // allow.
    bytes.resize(bytes.size() + frames.records.size());
    if (!frames.records.empty())
        std::memcpy(bytes.data() + bytes.size() - frames.records.size(), frames.records.data(), frames.records.size());
}

bool ReadReplayData(const std::uint8_t* data, std::size_t size, ReplayData& frames)
{
    Core::ByteReader header(data, size);
    std::int32_t count = 0;
    // Refuses a count the data cannot hold before starts is sized by it: 30 bytes after the count
    // allow at most 30 / 14 = 2 frames.
    if (!header.ReadI32(count) || count < 0 || !header.CheckCount(static_cast<std::uint64_t>(count), MinFrameBytes))
        return false;
    // The frames are kept as the file holds them, each checked where it lies, its record flags made 0 or 1 as
    // reading a record makes them.
    ReplayData read;
    read.records.resize(header.Remaining());
    if (!header.ReadBytes(read.records.data(), read.records.size()))
        return false;
    read.starts.resize(static_cast<std::size_t>(count));
    std::size_t* starts = read.starts.data();
    Core::ByteReader reader(read.records.data(), read.records.size());
    for (std::int32_t i = 0; i < count; ++i) {
        // A frame's length is known only once it has been walked, so each start is wherever the
        // check of the frame before it stopped.
        starts[i] = reader.Offset();
        if (!CheckFrame(reader, read.records.data()))
            return false;
    }
    // The frames must use up the block exactly. A count of 0 with nothing after it passes and adds
    // no frames.
    if (!reader.AtEnd() || reader.HasFailed())
        return false;
    // An empty recording takes over the checked buffers by swap, which spares a second copy of the
    // whole block.
    if (frames.starts.empty()) {
        frames.records.swap(read.records);
        frames.starts.swap(read.starts);
        return true;
    }
    const std::size_t base = frames.records.size();
    // Both reservations come before either list grows, so a failed allocation leaves the recording
    // with its old frames and matching offsets.
    frames.records.reserve(base + read.records.size());
    frames.starts.reserve(frames.starts.size() + read.starts.size());
    AppendBytes(frames.records, read.records.data(), read.records.size());
    // The new starts count from their own block and move up by the bytes already held: with base
    // 28, a start of 14 becomes 42.
    for (std::size_t start : read.starts)
        frames.starts.push_back(base + start);
    return true;
}

}  // namespace Zantra
