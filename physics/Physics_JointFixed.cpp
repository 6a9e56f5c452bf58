/*
 * Holds two bodies in the relative pose they had when Prepare ran. Prepare records the offset
 * between the centres in body 1's frame and the relative angle; BuildRows measures how far the
 * current pose has drifted from both and turns that drift into the target velocities of three
 * rows. A newly made joint needs Prepare before BuildRows, while a loaded one takes the recorded
 * pose from the stream.
 */
#include "physics/Physics_JointFixed.h"

#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Scalar.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointFixed, "Physics2D::JointFixed");

JointFixed::JointFixed(float factorValue)
{
    kind = KindFixed;
    rowCount = FixedRows;
    factor = ClampFactor(factorValue);
}

void JointFixed::Prepare()
{
    if (!HasBodies())
        return;
    offset = body2->GetWorldCenterOfMass() - body1->GetWorldCenterOfMass();
    // Kept in body 1's frame so that the wanted offset turns with body 1.
    localOffset = Math::TransformByRowTranslation(body1->GetInverseMatrix(), offset);
    referenceAngle = RelativeAngle();
}

void JointFixed::BuildRows(const RowPlaces& places)
{
    if (!HasBodies())
        return;
    // The rotation terms of the first two rows sit in body 2's angular column.
    const Math::Vector2D t = Math::TransformByRowTranslation(body1->GetRotationMatrix(), localOffset);
    const float rowX[6] = {1.0f, 0.0f, 0.0f, -1.0f, 0.0f, -t.y};
    const float rowY[6] = {0.0f, 1.0f, 0.0f, 0.0f, -1.0f, t.x};
    const float rowAngle[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};
    // Turns an error into the velocity that removes the factor's share of it in one step: with an
    // inverse step of 60 and a factor of 0.7, an error of 0.1 asks for 4.2 per second.
    const float f = Settings::simulationInverseStep * factor;
    offset = body2->GetWorldCenterOfMass() - body1->GetWorldCenterOfMass();
    error = offset - Math::TransformByRowTranslation(body1->GetMatrix(), localOffset);
    const float angleError = RelativeAngle() - referenceAngle;
    const float plus = Settings::plusInfinity;
    WriteRow(places, 0, rowX, error.x * f, 0.0f, -plus, plus);
    WriteRow(places, 1, rowY, error.y * f, 0.0f, -plus, plus);
    // Angles are held in degrees but the row works in radians, hence the extra conversion.
    WriteRow(places, 2, rowAngle, angleError * f * Math::DegreesToRadians, 0.0f, -plus, plus);
}

void JointFixed::Save(Core::File& file)
{
    Joint::Save(file);
    file << localOffset << offset << error;
    file.WriteFloat(referenceAngle);
}

bool JointFixed::Load(Core::File& file)
{
    if (!Joint::Load(file))
        return false;
    file >> localOffset >> offset >> error;
    file.ReadFloat(referenceAngle);
    return !file.HasFailed();
}

const char* JointFixed::GetTypeName() const
{
    return "Physics2D::JointFixed";
}

std::size_t JointFixed::GetSize() const
{
    return sizeof(JointFixed);
}

}  // namespace Physics2D
