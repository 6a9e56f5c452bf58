#pragma once

#include "network/Network_Frame.h"
#include "network/Network_Socket.h"

#include "core/Core_Object.h"

#include "platform/PAL_ThreadManager.h"

#include <cstdint>

namespace PAL {
class ThreadInfo;
}

namespace Network {

// One running discovery broadcast: the frame its thread sends to the destination every period. The session
// owns it and frees it only after the thread has ended; the thread and SetPayload share the frame under lock.
class Zan_Broadcast_Data : public Core::Object {
public:
    Zan_Broadcast_Data(Socket::Handle socket, const Socket::Endpoint& destination, FrameBlock frame, uint32_t periodMs,
                       PAL::MutexHandle lock);
    ~Zan_Broadcast_Data() override;

    // Replaces the payload, keeping the message id; the block grows only when the new frame is longer.
    bool SetPayload(const void* payload, int32_t payloadLength);
    [[nodiscard]] uint32_t GetSentCount() const;
    [[nodiscard]] PAL::MutexHandle GetLock() const { return lock; }

    // The send loop: one frame per period until the thread is asked to stop.
    static void Run(PAL::ThreadInfo* thread);

    const char* GetTypeName() const override { return "Network::Zan_Broadcast_Data"; }

private:
    Socket::Handle socket;
    Socket::Endpoint destination;
    PAL::MutexHandle lock;
    FrameBlock frame;       // guarded by lock
    int32_t frameCapacity;  // bytes of the frame block
    uint32_t periodMs;
    uint32_t sentCount = 0;  // guarded by lock
};

}  // namespace Network
