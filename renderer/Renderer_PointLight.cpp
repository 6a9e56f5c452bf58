/*
 * Defines the virtual destructor that derived or base-pointer deletion runs through.
 */
#include "renderer/Renderer_PointLight.h"

Renderer::PointLight::~PointLight() = default;
