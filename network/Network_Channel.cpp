#include "network/Network_Channel.h"

namespace Network {

Channel::~Channel()
{
    ReleaseFrame(outgoing.frame);
}

}  // namespace Network
