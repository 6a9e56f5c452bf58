#pragma once
// Stand-in for the game's network object until networking is built: no network game can be started, so it
// always reports that none is active and that this machine is not a server. The framework asks it the
// questions the real network object will answer.
namespace Zantra {

class ZanNet {
public:
    ZanNet() = default;
    ZanNet(const ZanNet&) = delete;
    ZanNet& operator=(const ZanNet&) = delete;

    [[nodiscard]] bool IsNetworkGame() const { return false; }
    [[nodiscard]] bool IsServer() const { return false; }
    // Ends the active network game; false since none is ever active.
    bool NetworkShutdown() { return false; }
    void ClearBaseNetObjects() {}
    void ResetPlayerKeyboards() {}
    void Update(float) {}
};

}  // namespace Zantra
