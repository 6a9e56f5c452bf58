/*
 * Holds one light of any of three kinds as plain values, told apart by a kind code.
 */
#pragma once

// What every light is turned into before it reaches OpenGL.

#include "math/Math_Color.h"
#include "math/Math_Vector3D.h"

#include <cstdint>

namespace Renderer {

struct LightParameters {
    static constexpr int32_t KindPoint = 0;
    static constexpr int32_t KindSpot = 1;
    static constexpr int32_t KindDirectional = 2;

    int32_t kind = KindDirectional;
    Math::Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Vector3D position{0.0f, 0.0f, 0.0f};
    Math::Vector3D direction{0.0f, 0.0f, -1.0f};
    float exponent = 0.0f;
    // OpenGL takes 180 as no cone at all; any other value must lie in 0 to 90.
    float cutOff = 180.0f;  // degrees
    // With 1, 0, 0 the divisor stays 1 at any distance, so nothing dims.
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    bool enabled = false;
};

}  // namespace Renderer
