#pragma once

// STAND-IN: not the scene graph. A placeholder holding only the viewport state the render queue needs until the
// real scene graph (node tree, traversal, update and culling) replaces this class.
//
// The root of the scene tree. For now only the viewport counters the framework writes before each viewport's render:
// the number of viewports rendered this frame and the index of the one being rendered. The render queue accepts and
// draws HUD items only in the last viewport.

#include <cstdint>

namespace Engine {

class SceneGraph {
public:
    static void SetViewportCount(int32_t count);
    [[nodiscard]] static int32_t GetViewportCount();
    static void SetViewportIndex(int32_t index);
    [[nodiscard]] static int32_t GetViewportIndex();
    // True while the viewport being rendered is the last one: index = count - 1.
    [[nodiscard]] static bool IsLastViewport();

private:
    static int32_t viewportCount;
    static int32_t viewportIndex;
};

}  // namespace Engine
