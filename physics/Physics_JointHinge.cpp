/*
 * Adds to the nail an angle limit given at construction and its own type name and size; rows,
 * limit test and record are inherited.
 */
#include "physics/Physics_JointHinge.h"

#include "core/Core_ClassRegistration.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointHinge, "Physics2D::JointHinge");

JointHinge::JointHinge(const Math::Vector2D& anchor, float limit, float factorValue) : JointNail(anchor, factorValue)
{
    angleLimit = limit;
    // Must follow the base constructor, which has already marked the joint as a nail.
    kind = KindHinge;
}

const char* JointHinge::GetTypeName() const
{
    return "Physics2D::JointHinge";
}

std::size_t JointHinge::GetSize() const
{
    return sizeof(JointHinge);
}

}  // namespace Physics2D
