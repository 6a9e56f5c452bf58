/*
 * Rebuilds the window system's extension names from empty, so repeated fills never accumulate.
 */
#include "renderer/Renderer_OpenGLExtensions.h"

void Renderer::OpenGLExtensions::Fill()
{
    Clear();
    FillWindowSystemExtensions(wglExtensions, "Renderer::OpenGLExtensions::Fill");
}

void Renderer::OpenGLExtensions::Clear()
{
    glExtensions.clear();
    wglExtensions.clear();
}
