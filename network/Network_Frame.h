#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Frames: every message on TCP and UDP is an 8-byte header (int32 message id, int32 total length including the
// header, both little-endian) followed by the payload. A frame block is a heap block holding exactly one frame;
// whoever holds its pointer releases it with ReleaseFrame.
namespace Network {

constexpr int32_t FrameHeaderBytes = 8;
// The largest frame a peer may send; a larger (or a shorter than header) length closes a stream channel and
// drops a datagram.
constexpr int32_t MaxFrameBytes = 1 << 20;
constexpr int32_t MaxPayloadBytes = MaxFrameBytes - FrameHeaderBytes;

// A new frame block with the header and a copy of the payload; null when the payload length is negative or
// over MaxPayloadBytes, or a length is given without payload.
[[nodiscard]] uint8_t* NewFrame(int32_t messageId, const void* payload, int32_t payloadLength);
// A copy of a whole frame of the given total length (checked by the caller).
[[nodiscard]] uint8_t* CopyFrame(const uint8_t* frame, int32_t totalLength);
void ReleaseFrame(uint8_t* frame);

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

// The frame at the start of a datagram: a copy of its first (total length) bytes. Null when the datagram is
// shorter than a header, or its length is invalid or larger than the datagram. Bytes after the frame are
// ignored.
[[nodiscard]] uint8_t* FrameFromDatagram(const uint8_t* data, size_t size);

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

    // Appends bytes and appends every frame now complete to frames, in stream order (the caller owns them).
    Result Feed(const uint8_t* data, size_t size, std::vector<uint8_t*>& frames);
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
