/*
 * Supplies just the type name and size that set a spring apart from JointNail, whose behaviour it
 * inherits.
 */
#include "physics/Physics_JointSpring.h"

#include "core/Core_ClassRegistration.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointSpring, "Physics2D::JointSpring");

const char* JointSpring::GetTypeName() const
{
    return "Physics2D::JointSpring";
}

std::size_t JointSpring::GetSize() const
{
    return sizeof(JointSpring);
}

}  // namespace Physics2D
