/*
 * Keeps the relative angle fixed and lets the bodies shift only along an axis carried by body 1.
 * Prepare stores the axis and the centre offset in body 1's frame, along with the starting angle;
 * BuildRows turns the axis back to world space and writes one row against rotation and one against
 * motion across the axis. Since BuildRows overwrites the axis that Prepare reads, the slide axis
 * has to be set again before another Prepare.
 */
#include "physics/Physics_JointSlider.h"

#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Scalar.h"

namespace Physics2D {

CORE_REGISTER_CLASS(JointSlider, "Physics2D::JointSlider");

void JointSlider::Prepare()
{
    if (!HasBodies())
        return;
    localAxis = Math::TransformByRowTranslation(body1->GetInverseMatrix(), axis);
    localAxis.Normalize();
    offset = body2->GetWorldCenterOfMass() - body1->GetWorldCenterOfMass();
    localOffset = Math::TransformByRowTranslation(body1->GetInverseMatrix(), offset);
    referenceAngle = RelativeAngle();
}

void JointSlider::BuildRows(const RowPlaces& places)
{
    if (!HasBodies())
        return;
    // The point midway between the two centres must not move across the axis.
    const Math::Vector2D half = (body2->GetWorldCenterOfMass() - body1->GetWorldCenterOfMass()) * 0.5f;
    const Math::Vector2D n = Math::TransformByRowTranslation(body1->GetRotationMatrix(), localAxis);
    // A quarter turn of the slide axis: (1, 0) gives the normal (0, 1).
    const Math::Vector2D p(-n.y, n.x);
    axis = p;
    const float rowAngle[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};
    // The midpoint lies at +half from body 1 and -half from body 2. That second minus cancels the
    // one on body 2's columns, so both angular entries are equal.
    const float rowSlide[6] = {p.x, p.y, Math::Cross(half, p), -p.x, -p.y, Math::Cross(half, p)};

    const float f = Settings::simulationInverseStep * factor;
    offset = half * 2.0f;
    const float angleError = RelativeAngle() - referenceAngle;
    error = offset - Math::TransformByRowTranslation(body1->GetMatrix(), localOffset);
    const float plus = Settings::plusInfinity;
    WriteRow(places, 0, rowAngle, angleError * f * Math::DegreesToRadians, 0.0f, -plus, plus);
    // Only the error across the axis is corrected: with the normal (0, 1), an error of (5, 0.2)
    // yields 0.2, and the 5 counts as free sliding.
    WriteRow(places, 1, rowSlide, Math::Dot(p, error) * f, 0.0f, -plus, plus);
}

void JointSlider::Save(Core::File& file)
{
    Joint::Save(file);
    file << localAxis << axis << localOffset << offset << error;
    file.WriteFloat(referenceAngle);
}

bool JointSlider::Load(Core::File& file)
{
    if (!Joint::Load(file))
        return false;
    file >> localAxis >> axis >> localOffset >> offset >> error;
    file.ReadFloat(referenceAngle);
    return !file.HasFailed();
}

const char* JointSlider::GetTypeName() const
{
    return "Physics2D::JointSlider";
}

std::size_t JointSlider::GetSize() const
{
    return sizeof(JointSlider);
}

}  // namespace Physics2D
