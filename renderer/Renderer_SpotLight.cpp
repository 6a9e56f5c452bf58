/*
 * Defines the virtual destructor that derived or base-pointer deletion runs through.
 */
#include "renderer/Renderer_SpotLight.h"

Renderer::SpotLight::~SpotLight() = default;
