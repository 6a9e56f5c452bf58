#pragma once

// A 2D operation queued during a frame and run when the frame is presented, in window pixels with the origin
// at the bottom left, depth test and depth writes off.

#include "core/Core_Object.h"

namespace Renderer {

class IRenderer;

class RasterCommand : public Core::Object {
public:
    ~RasterCommand() override;

    virtual void Execute(IRenderer& renderer) = 0;
};

}  // namespace Renderer
