#pragma once

// A fixed-function light the renderer can set at an index (IRenderer::SetLight). The renderer applies the
// three kinds below by their class; a light of any other class is held and not applied.

#include "core/Core_Object.h"
#include "math/Math_Color.h"

namespace Renderer {

class Light : public Core::Object {
public:
    ~Light() override;

    Math::Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = true;
};

}  // namespace Renderer
