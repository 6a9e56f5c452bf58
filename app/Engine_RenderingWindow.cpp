/*
 * Forwards construction to PAL::Window; the held references are released before that base is
 * destroyed.
 */
#include "app/Engine_RenderingWindow.h"

Engine::RenderingWindow::RenderingWindow(int clientWidth, int clientHeight, int pixelFormat)
    : PAL::Window(clientWidth, clientHeight, pixelFormat)
{}

Engine::RenderingWindow::~RenderingWindow() = default;
