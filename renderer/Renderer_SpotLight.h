#pragma once

#include "math/Math_Vector3D.h"
#include "renderer/Renderer_Light.h"

namespace Renderer {

// A cone of light from the position along the direction; the attenuations as for a point light.
class SpotLight : public Light {
public:
    ~SpotLight() override;

    Math::Vector3D position;
    Math::Vector3D direction{0.0f, 0.0f, -1.0f};
    float exponent = 0.0f;  // intensity falls with cos(angle) to this power
    float cutOff = 180.0f;  // half-angle of the cone in degrees; 0 .. 90, or 180 for no cone
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

}  // namespace Renderer
