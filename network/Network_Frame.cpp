/*
 * Builds, copies and parses length-prefixed frames. A datagram is checked as a whole and yields at
 * most one frame, while stream bytes gather in the assembler until the length in a header says a
 * frame is complete. Both paths check the length before CopyFrame, which relies on its caller for
 * that.
 */
#include "network/Network_Frame.h"

#include <cstring>

namespace Network {

FrameBlock NewFrame(int32_t messageId, const void* payload, int32_t payloadLength)
{
    if (payloadLength < 0 || payloadLength > MaxPayloadBytes || (payloadLength > 0 && payload == nullptr))
        return {};
    auto* frame = new uint8_t[static_cast<size_t>(payloadLength) + FrameHeaderBytes];
    WriteInt32(frame, messageId);
    // The stored length counts the header too: a 5-byte payload gives 13, an empty one gives 8.
    WriteInt32(frame + 4, payloadLength + FrameHeaderBytes);
    if (payloadLength > 0)
        std::memcpy(frame + FrameHeaderBytes, payload, static_cast<size_t>(payloadLength));
    return FrameBlock(frame);
}

FrameBlock CopyFrame(const uint8_t* frame, int32_t totalLength)
{
    auto* copy = new uint8_t[static_cast<size_t>(totalLength)];
    std::memcpy(copy, frame, static_cast<size_t>(totalLength));
    return FrameBlock(copy);
}

int32_t ReadInt32(const uint8_t* bytes)
{
    // Assembled by shifts, so the host's byte order and alignment don't matter: 0D 00 00 00 reads
    // as 13.
    const uint32_t value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

void WriteInt32(uint8_t* bytes, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    bytes[0] = static_cast<uint8_t>(bits);
    bytes[1] = static_cast<uint8_t>(bits >> 8);
    bytes[2] = static_cast<uint8_t>(bits >> 16);
    bytes[3] = static_cast<uint8_t>(bits >> 24);
}

FrameBlock FrameFromDatagram(const uint8_t* data, size_t size)
{
    if (data == nullptr || size < static_cast<size_t>(FrameHeaderBytes))
        return {};
    const int32_t length = FrameTotalLength(data);
    // The range check comes first, so a negative length never reaches the cast to size_t.
    if (!IsValidFrameLength(length) || static_cast<size_t>(length) > size)
        return {};
    return CopyFrame(data, length);
}

FrameAssembler::~FrameAssembler() = default;

FrameAssembler::Result FrameAssembler::Feed(const uint8_t* data, size_t size, std::vector<FrameBlock>& frames)
{
    if (broken)
        return Result::Broken;
    if (size > 0) {
        // Drop what was cut before, so held keeps only the unfinished frame and the new bytes.
        if (start > 0) {
            held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(start));
            start = 0;
        }
        held.insert(held.end(), data, data + size);
    }
    while (held.size() - start >= static_cast<size_t>(FrameHeaderBytes)) {
        const int32_t length = FrameTotalLength(held.data() + start);
        if (!IsValidFrameLength(length)) {
            // Clear also resets broken, so the flag is set after it.
            Clear();
            broken = true;
            return Result::Broken;
        }
        // With 20 bytes held and a length of 13, one frame is cut and the 7 bytes left are too few
        // for a header.
        if (held.size() - start < static_cast<size_t>(length))
            break;
        frames.push_back(CopyFrame(held.data() + start, length));
        start += static_cast<size_t>(length);
    }
    if (start == held.size()) {
        held.clear();
        start = 0;
        if (held.capacity() > KeptCapacityBytes)
            held.shrink_to_fit();
    }
    return Result::Ok;
}

void FrameAssembler::Clear()
{
    held.clear();
    held.shrink_to_fit();
    start = 0;
    broken = false;
}

}  // namespace Network
