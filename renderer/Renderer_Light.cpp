/*
 * Defines the light base class's virtual destructor once, out of line.
 */
#include "renderer/Renderer_Light.h"

Renderer::Light::~Light() = default;
