#pragma once

#include <cstdint>

namespace Engine {

// What a rendering application is made with. The game passes 1024, 768, 60, 0, true, true.
struct ApplicationSettings {
    int32_t width = 0, height = 0;  // client size in pixels
    int32_t refreshRate = 0;        // Hz
    int32_t multisampleCount = 0;   // 0 = none
    bool fullScreen = false;
    bool verticalSync = false;  // passed unchanged to the renderer
};

}  // namespace Engine
