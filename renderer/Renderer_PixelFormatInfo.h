#pragma once

// One record layout that both asks for a pixel format and describes an available one. The index names one of
// the platform's framebuffer configurations (PAL_PixelFormat.h), which a window is created with.

#include <cstdint>

namespace Renderer {

namespace SwapMethod {
constexpr int32_t Unspecified = 0;
constexpr int32_t Exchange = 1;
constexpr int32_t Copy = 2;
constexpr int32_t Undefined = 3;  // the back buffer's contents after a swap are not defined (X11 double buffer)
}  // namespace SwapMethod

struct PixelFormatInfo {
    int32_t index = 0;  // 0 in a request
    int32_t colorBits = 0;
    int32_t redBits = 0;
    int32_t greenBits = 0;
    int32_t blueBits = 0;
    int32_t alphaBits = 0;
    int32_t depthBits = 0;
    int32_t stencilBits = 0;
    int32_t samples = 0;
    bool sampleBuffers = false;
    int32_t swapMethod = SwapMethod::Unspecified;
};

using PixelFormatRequest = PixelFormatInfo;

}  // namespace Renderer
