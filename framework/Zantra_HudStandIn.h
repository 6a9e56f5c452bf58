#pragma once
// Stand-in for the GUI root until the GUI is built: it holds no controls, so its update changes nothing and
// its drawing queues nothing. The game creates it first and deletes it first, where the GUI root will be.
namespace Core {
class File;
}

namespace Zantra {

class HudStandIn {
public:
    HudStandIn() = default;
    HudStandIn(const HudStandIn&) = delete;
    HudStandIn& operator=(const HudStandIn&) = delete;

    // Empties the GUI at a level change and before a load: there is nothing to empty.
    void Clear() {}
    void Update(float) {}
    // Draws the GUI over the frame: nothing to draw.
    void Render() {}
    // The GUI's part of a saved game: nothing to store, nothing to read.
    void Save(Core::File&) const {}
    [[nodiscard]] bool Load(Core::File&) { return true; }
};

}  // namespace Zantra
