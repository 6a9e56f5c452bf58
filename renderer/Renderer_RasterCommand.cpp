/*
 * Defines the base destructor, which every derived command's destructor calls.
 */
#include "renderer/Renderer_RasterCommand.h"

Renderer::RasterCommand::~RasterCommand() = default;
