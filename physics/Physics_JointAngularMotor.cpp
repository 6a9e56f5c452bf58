/*
 * Turns a target speed and a torque bound into one velocity row for the solver, and stores both
 * numbers behind the base joint's record, where Load reads them in Save's order.
 */
#include "physics/Physics_JointAngularMotor.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointAngularMotor, "Physics2D::JointAngularMotor");

void JointAngularMotor::BuildRows(const RowPlaces& places)
{
    // Only the two angular columns are filled, so the row measures W1 - W2 and leaves linear
    // motion alone.
    const float row[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};
    WriteRow(places, 0, row, speed, 0.0f, -maximumTorque, maximumTorque);
}

void JointAngularMotor::Save(Core::File& file)
{
    Joint::Save(file);
    file.WriteFloat(speed);
    file.WriteFloat(maximumTorque);
}

bool JointAngularMotor::Load(Core::File& file)
{
    if (!Joint::Load(file))
        return false;
    file.ReadFloat(speed);
    file.ReadFloat(maximumTorque);
    return !file.HasFailed();
}

const char* JointAngularMotor::GetTypeName() const
{
    return "Physics2D::JointAngularMotor";
}

std::size_t JointAngularMotor::GetSize() const
{
    return sizeof(JointAngularMotor);
}

}  // namespace Physics2D
