/*
 * Fills an event's message fields from the header of the frame it takes over, then runs the
 * handler and frees the frame unless it was kept.
 */
#include "network/Network_SessionEvent.h"

#include <utility>

namespace Network {

SessionEvent::SessionEvent(int32_t kind, Zan_Session* session, EventHandler handler, void* context, int32_t key,
                           const SocketAddress& address, FrameBlock received, bool failed)
    : handler(handler), context(context), frame(std::move(received)), kind(kind), session(session), key(key),
      address(address), failed(failed)
{
    // Reads the member because received is already moved from; payload points into this block, so
    // it lasts only as long as the frame.
    if (const uint8_t* bytes = frame.Get(); bytes != nullptr) {
        messageId = FrameMessageId(bytes);
        frameLength = FrameTotalLength(bytes);
        payload = bytes + FrameHeaderBytes;
        payloadLength = frameLength - FrameHeaderBytes;
    }
}

void DispatchEvent(SessionEvent* event)
{
    const bool released = event->handler == nullptr || event->handler(event);
    // Other kinds ignore the handler's result; messageId stays readable after the release.
    if (event->kind == SessionEvent::FrameReceived && released) {
        event->frame.Reset();
        event->frameLength = 0;
        event->payload = nullptr;
        event->payloadLength = 0;
    }
}

}  // namespace Network
