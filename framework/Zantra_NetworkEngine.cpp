#include "framework/Zantra_NetworkEngine.h"

namespace Zantra {

namespace {

// Constant-initialised, so a registration from another library's static initialiser always finds it ready.
NetworkEngineFactory networkEngineFactory = nullptr;

}  // namespace

void SetNetworkEngineFactory(NetworkEngineFactory factory)
{
    networkEngineFactory = factory;
}

std::unique_ptr<NetworkEngine> MakeNetworkEngine()
{
    return networkEngineFactory != nullptr ? networkEngineFactory() : nullptr;
}

}  // namespace Zantra
