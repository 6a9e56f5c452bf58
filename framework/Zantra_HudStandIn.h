#pragma once
// Stand-in for the GUI root until the GUI is built: it holds no controls, so its update changes nothing and
// its drawing queues nothing. The game creates it first and deletes it first, where the GUI root will be.
// What the game asks of the GUI is here: the process-wide instance, the default-cursor switch (remembered, as
// nothing draws a cursor yet) and the screen size.
#include <cstdint>

namespace Core {
class File;
}

namespace Zantra {

class HudStandIn {
public:
    // Registers itself as the process-wide instance.
    HudStandIn();
    ~HudStandIn();
    HudStandIn(const HudStandIn&) = delete;
    HudStandIn& operator=(const HudStandIn&) = delete;

    // The GUI root of the running game; null when there is none.
    [[nodiscard]] static HudStandIn* GetInstance();

    // Whether the GUI draws its default arrow cursor where no control is under the mouse; on at first.
    void SetShowDefaultCursor(bool show) { showDefaultCursor = show; }
    [[nodiscard]] bool GetShowDefaultCursor() const { return showDefaultCursor; }

    // The renderer's current resolution in pixels; 0 without a renderer.
    [[nodiscard]] static std::int32_t GetScreenWidth();
    [[nodiscard]] static std::int32_t GetScreenHeight();

    // Empties the GUI at a level change and before a load: there is nothing to empty.
    void Clear() {}
    void Update(float) {}
    // Draws the GUI over the frame: nothing to draw.
    void Render() {}
    // The GUI's part of a saved game: nothing to store, nothing to read.
    void Save(Core::File&) const {}
    [[nodiscard]] bool Load(Core::File&) { return true; }

private:
    bool showDefaultCursor = true;
};

}  // namespace Zantra
