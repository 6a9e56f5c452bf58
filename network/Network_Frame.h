#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Frames: every message on TCP and UDP is an 8-byte header (int32 message id, int32 total length including the
// header, both little-endian) followed by the payload. A frame block is a heap block holding exactly one frame,
// owned by one FrameBlock at a time, which frees it.
namespace Network {

constexpr int32_t FrameHeaderBytes = 8;
// The largest frame a peer may send; a larger (or a shorter than header) length closes a stream channel and
// drops a datagram.
constexpr int32_t MaxFrameBytes = 1 << 20;
constexpr int32_t MaxPayloadBytes = MaxFrameBytes - FrameHeaderBytes;

// The owner of one frame block: move-only, it frees the block when it goes or is given another.
class FrameBlock {
public:
    FrameBlock() = default;
    FrameBlock(std::nullptr_t) {}  // empty, so "no frame" reads as null
    ~FrameBlock() { delete[] bytes; }
    FrameBlock(FrameBlock&& other) noexcept : bytes(other.bytes) { other.bytes = nullptr; }
    FrameBlock& operator=(FrameBlock&& other) noexcept
    {
        if (this != &other) {
            delete[] bytes;
            bytes = other.bytes;
            other.bytes = nullptr;
        }
        return *this;
    }
    FrameBlock(const FrameBlock&) = delete;
    FrameBlock& operator=(const FrameBlock&) = delete;

    // The frame; null when empty.
    [[nodiscard]] uint8_t* Get() const { return bytes; }
    [[nodiscard]] explicit operator bool() const { return bytes != nullptr; }
    void Reset()
    {
        delete[] bytes;
        bytes = nullptr;
    }

private:
    friend FrameBlock NewFrame(int32_t messageId, const void* payload, int32_t payloadLength);
    friend FrameBlock CopyFrame(const uint8_t* frame, int32_t totalLength);
    explicit FrameBlock(uint8_t* block) : bytes(block) {}

    uint8_t* bytes = nullptr;
};

// A new frame block with the header and a copy of the payload; empty when the payload length is negative or
// over MaxPayloadBytes, or a length is given without payload.
[[nodiscard]] FrameBlock NewFrame(int32_t messageId, const void* payload, int32_t payloadLength);
// A copy of a whole frame of the given total length (checked by the caller).
[[nodiscard]] FrameBlock CopyFrame(const uint8_t* frame, int32_t totalLength);

[[nodiscard]] int32_t ReadInt32(const uint8_t* bytes);
void WriteInt32(uint8_t* bytes, int32_t value);
[[nodiscard]] inline int32_t FrameMessageId(const uint8_t* frame)
{
    return ReadInt32(frame);
}
[[nodiscard]] inline int32_t FrameTotalLength(const uint8_t* frame)
{
    return ReadInt32(frame + 4);
}
// True for a total length a peer may send.
[[nodiscard]] inline bool IsValidFrameLength(int32_t totalLength)
{
    return totalLength >= FrameHeaderBytes && totalLength <= MaxFrameBytes;
}

// The frame at the start of a datagram: a copy of its first (total length) bytes. Empty when the datagram is
// shorter than a header, or its length is invalid or larger than the datagram. Bytes after the frame are
// ignored.
[[nodiscard]] FrameBlock FrameFromDatagram(const uint8_t* data, size_t size);

// Cuts the frames out of one stream's bytes. It holds at most one unfinished frame (under MaxFrameBytes) plus
// the bytes of one Feed; a header with an invalid length breaks the stream for good, since nothing after it can
// be framed again.
class FrameAssembler {
public:
    enum class Result {
        Ok,      // zero or more frames were cut; the rest waits for more bytes
        Broken,  // an invalid length: the stream must be closed
    };

    FrameAssembler() = default;
    ~FrameAssembler();
    FrameAssembler(const FrameAssembler&) = delete;
    FrameAssembler& operator=(const FrameAssembler&) = delete;

    // Appends bytes and appends every frame now complete to frames, in stream order.
    Result Feed(const uint8_t* data, size_t size, std::vector<FrameBlock>& frames);
    // Bytes held of the unfinished frame.
    [[nodiscard]] size_t Held() const { return held.size() - start; }
    [[nodiscard]] bool IsBroken() const { return broken; }
    // Forgets everything held, the broken state included.
    void Clear();

private:
    static constexpr size_t KeptCapacityBytes = 64 * 1024;  // capacity kept between frames; more is freed

    std::vector<uint8_t> held;
    size_t start = 0;  // first byte of the unfinished frame in held
    bool broken = false;
};

}  // namespace Network
