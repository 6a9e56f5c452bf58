#pragma once

#include "math/Math_Vector3D.h"
#include "renderer/Renderer_Light.h"

namespace Renderer {

// Light from infinitely far away, shining along the direction.
class DirectionalLight : public Light {
public:
    ~DirectionalLight() override;

    Math::Vector3D direction{0.0f, 0.0f, -1.0f};
};

}  // namespace Renderer
