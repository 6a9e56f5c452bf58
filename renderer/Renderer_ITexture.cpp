/*
 * Gives the texture interface's virtual destructor its single out-of-line definition.
 */
#include "renderer/Renderer_ITexture.h"

Renderer::ITexture::~ITexture() = default;
