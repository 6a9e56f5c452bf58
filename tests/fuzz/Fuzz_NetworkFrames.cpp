// Feeds arbitrary bytes to the stream reassembly, in chunks whose sizes the input chooses, and to the datagram
// framing; every frame cut goes through an event queue, whose handler keeps or releases it. Every frame must
// carry a valid length and match the bytes it came from, the assembler must never hold more than one frame
// plus a chunk, and nothing may outlive the run.

#include "network/Network_EventQueue.h"
#include "network/Network_Frame.h"
#include "network/Network_SessionEvent.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::vector<Network::FrameBlock> kept;

bool Handle(Network::SessionEvent* event)
{
    Check(event->frame && Network::IsValidFrameLength(event->frameLength));
    Check(event->payloadLength == event->frameLength - Network::FrameHeaderBytes);
    Check(event->messageId == Network::FrameMessageId(event->frame.Get()));
    // Keep every frame whose id is 1 mod 4, and decline those of 3 mod 4 without taking them (the event keeps
    // them); release the rest.
    if ((event->messageId & 1) == 0)
        return true;
    if ((event->messageId & 3) == 1)
        kept.push_back(std::move(event->frame));
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Network::EventQueue queue;
    Check(queue.Init(&Network::DispatchEvent, false, 0, 0, 0));
    Network::FrameAssembler assembler;
    std::vector<uint8_t> stream;  // every byte fed, to check frames against
    size_t consumed = 0;          // stream bytes turned into frames
    size_t offset = 0;
    while (offset < size) {
        const size_t chunk = std::min<size_t>(data[offset], size - offset - 1);
        const uint8_t* bytes = data + offset + 1;
        offset += 1 + chunk;
        if (!assembler.IsBroken())
            stream.insert(stream.end(), bytes, bytes + chunk);
        std::vector<Network::FrameBlock> frames;
        const bool broken = assembler.Feed(bytes, chunk, frames) == Network::FrameAssembler::Result::Broken;
        for (Network::FrameBlock& block : frames) {
            const uint8_t* frame = block.Get();
            const int32_t length = Network::FrameTotalLength(frame);
            Check(Network::IsValidFrameLength(length));
            Check(consumed + static_cast<size_t>(length) <= stream.size());
            for (int32_t i = 0; i < length; ++i)
                Check(frame[i] == stream[consumed + static_cast<size_t>(i)]);
            consumed += static_cast<size_t>(length);
            (void)queue.Post(Network::SessionEvent(Network::SessionEvent::FrameReceived, nullptr, &Handle, nullptr, 1,
                                                   Network::SocketAddress(), std::move(block), false),
                             nullptr);
        }
        Check(assembler.Held() < static_cast<size_t>(Network::MaxFrameBytes) + 256);
        if (!broken)
            Check(assembler.Held() == stream.size() - consumed);
        // The same chunk as a datagram.
        if (Network::FrameBlock frame = Network::FrameFromDatagram(bytes, chunk)) {
            Check(static_cast<size_t>(Network::FrameTotalLength(frame.Get())) <= chunk);
            (void)queue.Post(Network::SessionEvent(Network::SessionEvent::FrameReceived, nullptr, &Handle, nullptr, 2,
                                                   Network::SocketAddress(), std::move(frame), false),
                             nullptr);
        }
        if ((chunk & 3) == 0) {
            int32_t handled = 0;
            int32_t remaining = -1;
            queue.Poll(0, 0, handled, remaining);
        }
    }
    queue.Stop();
    queue.Drain();
    kept.clear();
    return 0;
}
