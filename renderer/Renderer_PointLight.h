#pragma once

#include "math/Math_Vector3D.h"
#include "renderer/Renderer_Light.h"

namespace Renderer {

// Light shining in every direction from the position, fading by 1 / (constant + linear d + quadratic d²).
class PointLight : public Light {
public:
    ~PointLight() override;

    Math::Vector3D position;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

}  // namespace Renderer
