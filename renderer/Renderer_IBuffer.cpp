/*
 * Gives the abstract buffer interface its out-of-line destructor.
 */
#include "renderer/Renderer_IBuffer.h"

Renderer::IBuffer::~IBuffer() = default;
