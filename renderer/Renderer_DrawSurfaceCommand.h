#pragma once

#include "core/Core_Ptr.h"
#include "renderer/Renderer_RasterCommand.h"

#include <cstdint>

namespace Renderer {

class Surface;

// Draws a rectangle of a surface's pixels at a window position, optionally mirrored. The source rectangle is
// limited to the surface and the destination to the viewport; the source moves by what each clipped side cut.
class DrawSurfaceCommand : public RasterCommand {
public:
    // The parts of a drawing after clipping, in pixels; empty when width or height is 0.
    struct Placement {
        int32_t rasterX = 0, rasterY = 0;      // where the first source pixel goes
        int32_t skipPixels = 0, skipRows = 0;  // source offset into the surface
        int32_t width = 0, height = 0;
        float zoomX = 1.0f, zoomY = 1.0f;
    };

    DrawSurfaceCommand(Surface* surface, int32_t x, int32_t y, int32_t sourceLeft, int32_t sourceTop, int32_t width,
                       int32_t height, bool mirrorHorizontally, bool mirrorVertically);
    ~DrawSurfaceCommand() override;

    void Execute(IRenderer& renderer) override;

    // Clips the command against a surface of surfaceWidth × surfaceHeight and a viewport of viewportWidth ×
    // viewportHeight.
    [[nodiscard]] Placement Place(int32_t surfaceWidth, int32_t surfaceHeight, int32_t viewportWidth,
                                  int32_t viewportHeight) const;

private:
    Core::Ptr<Surface> surface;
    int32_t x, y;                   // destination, window pixels
    int32_t sourceLeft, sourceTop;  // pixel and row offset into the surface
    int32_t width, height;
    bool mirrorHorizontally, mirrorVertically;
};

}  // namespace Renderer
