#include "framework/Zantra_ReplayData.h"

#include "core/Core_ByteReader.h"

#include <cmath>
#include <cstring>
#include <iterator>

namespace Zantra {

namespace {

// Two change flags, the cursor position and dt: the least a frame takes.
constexpr std::size_t MinFrameBytes = 1 + 1 + 4 + 4 + 4;

void AppendBytes(std::vector<std::uint8_t>& bytes, const void* data, std::size_t count)
{
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), first, first + count);
}

void AppendInt32(std::vector<std::uint8_t>& bytes, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t little[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                    static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    AppendBytes(bytes, little, sizeof little);
}

void AppendFloat(std::vector<std::uint8_t>& bytes, float value)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    AppendInt32(bytes, bits);
}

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
    if (!reader.ReadU8(value) || value > 1)
        return false;
    flag = value == 1;
    return true;
}

// Codes and records come as two counted lists that must pair up; codes at or above codeLimit are refused.
bool ReadRecords(Core::ByteReader& reader, std::size_t maxCount, unsigned codeLimit, std::vector<std::uint8_t>& codes,
                 std::vector<Input::KeyRecord>& records)
{
    std::int32_t codeCount = 0;
    if (!reader.ReadI32(codeCount) || codeCount < 0 || static_cast<std::size_t>(codeCount) > maxCount ||
        !reader.CheckCount(static_cast<std::uint64_t>(codeCount), 1))
        return false;
    codes.resize(static_cast<std::size_t>(codeCount));
    if (!reader.ReadBytes(codes.data(), codes.size()))
        return false;
    for (std::uint8_t code : codes) {
        if (code >= codeLimit)
            return false;
    }
    std::int32_t recordCount = 0;
    if (!reader.ReadI32(recordCount) || recordCount != codeCount ||
        !reader.CheckCount(static_cast<std::uint64_t>(recordCount), Input::KeyRecordBytes))
        return false;
    records.resize(static_cast<std::size_t>(recordCount));
    for (Input::KeyRecord& record : records) {
        if (!Input::ReadKeyRecord(reader, record))
            return false;
    }
    return true;
}

bool ReadFrame(Core::ByteReader& reader, ReplayFrame& frame)
{
    if (!ReadFlag(reader, frame.keyboardChanged))
        return false;
    if (frame.keyboardChanged && !ReadRecords(reader, MaxReplayKeys, 256, frame.keys, frame.keyRecords))
        return false;
    if (!ReadFlag(reader, frame.mouseChanged))
        return false;
    if (frame.mouseChanged &&
        !ReadRecords(reader, MaxReplayButtons, MaxReplayButtons, frame.buttons, frame.buttonRecords))
        return false;
    return reader.ReadI32(frame.mouse.x) && reader.ReadI32(frame.mouse.y) && reader.ReadF32(frame.dt) &&
           std::isfinite(frame.dt) && frame.dt >= 0.0f;
}

}  // namespace

void WriteReplayData(const std::vector<ReplayFrame>& frames, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    AppendInt32(bytes, static_cast<std::int32_t>(frames.size()));
    for (const ReplayFrame& frame : frames) {
        bytes.push_back(frame.keyboardChanged ? 1 : 0);
        if (frame.keyboardChanged)
            AppendRecords(bytes, frame.keys, frame.keyRecords);
        bytes.push_back(frame.mouseChanged ? 1 : 0);
        if (frame.mouseChanged)
            AppendRecords(bytes, frame.buttons, frame.buttonRecords);
        AppendInt32(bytes, frame.mouse.x);
        AppendInt32(bytes, frame.mouse.y);
        AppendFloat(bytes, frame.dt);
    }
}

bool ReadReplayData(const std::uint8_t* data, std::size_t size, std::vector<ReplayFrame>& frames)
{
    Core::ByteReader reader(data, size);
    std::int32_t count = 0;
    if (!reader.ReadI32(count) || count < 0 || !reader.CheckCount(static_cast<std::uint64_t>(count), MinFrameBytes))
        return false;
    std::vector<ReplayFrame> read(static_cast<std::size_t>(count));
    for (ReplayFrame& frame : read) {
        if (!ReadFrame(reader, frame))
            return false;
    }
    if (!reader.AtEnd() || reader.HasFailed())
        return false;
    frames.insert(frames.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

}  // namespace Zantra
