/*
 * Defines the light's virtual destructor out of line, with default behaviour.
 */
#include "renderer/Renderer_DirectionalLight.h"

Renderer::DirectionalLight::~DirectionalLight() = default;
