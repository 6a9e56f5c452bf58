/*
 * Defines the abstract screen object's virtual destructor out of line.
 */
#include "engine/Engine_ScreenObject.h"

namespace Engine {

ScreenObject::~ScreenObject() = default;

}  // namespace Engine
