/*
 * Draws part of a surface straight from client memory with glDrawPixels. Execute reads the
 * viewport, has Place clip the rectangle by arithmetic alone, then sets the OpenGL pixel state
 * from the result, draws and puts that state back. Place makes no OpenGL call, so its result
 * depends only on the command's fields and the sizes passed in.
 */
#include "renderer/Renderer_DrawSurfaceCommand.h"

#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_Surface.h"

#include <GL/gl.h>

#include <algorithm>

Renderer::DrawSurfaceCommand::DrawSurfaceCommand(Surface* surface, int32_t x, int32_t y, int32_t sourceLeft,
                                                 int32_t sourceTop, int32_t width, int32_t height,
                                                 bool mirrorHorizontally, bool mirrorVertically)
    : surface(surface), x(x), y(y), sourceLeft(sourceLeft), sourceTop(sourceTop), width(width), height(height),
      mirrorHorizontally(mirrorHorizontally), mirrorVertically(mirrorVertically)
{}

Renderer::DrawSurfaceCommand::~DrawSurfaceCommand() = default;

Renderer::DrawSurfaceCommand::Placement Renderer::DrawSurfaceCommand::Place(int32_t surfaceWidth, int32_t surfaceHeight,
                                                                            int32_t viewportWidth,
                                                                            int32_t viewportHeight) const
{
    Placement placement;
    // Source rectangle inside the surface; 64-bit so that no sum of stored values overflows.
    const int64_t left = std::max<int64_t>(sourceLeft, 0);
    const int64_t top = std::max<int64_t>(sourceTop, 0);
    // A rectangle reaching past the surface is shortened, not rejected: left 40 and width 30 on a
    // surface 64 wide leave 24 pixels. A start beyond the edge gives a negative width and so the
    // empty placement.
    const int64_t sourceWidth = std::min<int64_t>(width, int64_t(surfaceWidth) - left);
    const int64_t sourceHeight = std::min<int64_t>(height, int64_t(surfaceHeight) - top);
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return placement;

    // Destination {left, bottom, right, top} cut to the viewport.
    const int64_t destinationRight = int64_t(x) + sourceWidth;
    const int64_t destinationTop = int64_t(y) + sourceHeight;
    const int64_t l = std::max<int64_t>(x, 0);
    const int64_t b = std::max<int64_t>(y, 0);
    const int64_t r = std::min<int64_t>(destinationRight, viewportWidth);
    const int64_t t = std::min<int64_t>(destinationTop, viewportHeight);
    if (r - l <= 0 || t - b <= 0)
        return placement;

    // The first source pixel lands on the left (bottom) edge, or on the right (top) edge when mirrored; the
    // source skips what clipping cut off on that edge.
    placement.width = static_cast<int32_t>(r - l);
    placement.height = static_cast<int32_t>(t - b);
    placement.rasterX = static_cast<int32_t>(mirrorHorizontally ? r : l);
    placement.rasterY = static_cast<int32_t>(mirrorVertically ? t : b);
    // With 50 source pixels at x = 80 in a viewport 100 wide, r is 100 and 20 pixels stay visible.
    // Unmirrored, drawing starts at 80 with nothing skipped; mirrored, it starts at 100 and runs
    // left, skipping the 30 pixels (130 - 100) that fall off the right.
    placement.skipPixels = static_cast<int32_t>(left + (mirrorHorizontally ? destinationRight - r : l - x));
    placement.skipRows = static_cast<int32_t>(top + (mirrorVertically ? destinationTop - t : b - y));
    placement.zoomX = mirrorHorizontally ? -1.0f : 1.0f;
    placement.zoomY = mirrorVertically ? -1.0f : 1.0f;
    return placement;
}

void Renderer::DrawSurfaceCommand::Execute(IRenderer& renderer)
{
    // Leaves before any OpenGL state is touched, as the empty placement below does.
    if (!surface || surface->GetPixels() == nullptr)
        return;
    const ViewportRecord viewport = renderer.GetViewport();
    const Placement p = Place(surface->GetWidth(), surface->GetHeight(), viewport.width, viewport.height);
    if (p.width == 0 || p.height == 0)
        return;

    // The unpack settings also govern texture uploads, so the current values are kept here and
    // restored after the draw.
    GLint alignment = 4, rowLength = 0, skipPixels = 0, skipRows = 0;
    GLfloat zoomX = 1.0f, zoomY = 1.0f;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetFloatv(GL_ZOOM_X, &zoomX);
    glGetFloatv(GL_ZOOM_Y, &zoomY);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows are as long as the whole surface even when fewer pixels are drawn; without this, OpenGL
    // would step by p.width and shear the picture.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->GetWidth());
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, p.skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, p.skipRows);
    glPixelZoom(p.zoomX, p.zoomY);
    // The raster position passes through the current matrices, so these must map units to window
    // pixels. A position outside the clip volume is invalid and would draw nothing, hence the
    // clipping beforehand.
    glRasterPos2i(p.rasterX, p.rasterY);
    glDrawPixels(p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, surface->GetPixels());

    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelZoom(zoomX, zoomY);
    glRasterPos2i(0, 0);
}
