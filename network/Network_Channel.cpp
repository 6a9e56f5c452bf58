/*
 * Defines Channel's destructor out of line, with plain member-wise destruction.
 */
#include "network/Network_Channel.h"

namespace Network {

Channel::~Channel() = default;

}  // namespace Network
