#pragma once

// Pixel formats: the GL framebuffer configurations a window can be created with. On X11 the visual is fixed
// when a window is created, so a pixel-format index names one of these configurations, chosen before the window
// exists and given to its constructor. Indices start at 1; 0 means none.
namespace PAL {

struct PixelFormat {
    int colorBits = 0;
    int redBits = 0, greenBits = 0, blueBits = 0, alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int samples = 0;  // multisample count; 0 = none
    bool doubleBuffer = false;
};

// Double buffer, colour 8/8/8/8, depth 24, stencil 8, no multisampling: what the renderer asks for.
constexpr int DefaultPixelFormat = 1;

[[nodiscard]] int GetPixelFormatCount();
// False (format untouched) for an index outside 1 .. count.
bool DescribePixelFormat(int index, PixelFormat& format);
// The first format, in order of preference (fewest samples, then most bits), that gives at least what the
// request asks for in every field (0 asks for nothing); 0 when none does.
[[nodiscard]] int ChoosePixelFormat(const PixelFormat& request);

}  // namespace PAL
