#include "network/Network_SessionEvent.h"

#include "network/Network_Frame.h"

namespace Network {

SessionEvent::SessionEvent(int32_t kind, Zan_Session* session, EventHandler handler, void* context, int32_t key,
                           const SocketAddress& address, uint8_t* frame, bool failed)
    : handler(handler), context(context), frame(frame), kind(kind), session(session), key(key), address(address),
      failed(failed)
{
    if (frame != nullptr) {
        messageId = FrameMessageId(frame);
        frameLength = FrameTotalLength(frame);
        payload = frame + FrameHeaderBytes;
        payloadLength = frameLength - FrameHeaderBytes;
    }
}

void DispatchEvent(SessionEvent* event)
{
    const bool released = event->handler == nullptr || event->handler(event);
    if (event->kind == SessionEvent::FrameReceived && released) {
        ReleaseFrame(event->frame);
        event->frame = nullptr;
        event->frameLength = 0;
        event->payload = nullptr;
        event->payloadLength = 0;
    }
}

}  // namespace Network
