/*
 * Turns one collision point into two solver rows and, once the bodies have moved, measures how
 * deep they still overlap. Prepare records how far each body stands from its reference position,
 * BuildRows shifts the point by those displacements and stores it in each body's own coordinates,
 * and ComputePenetration maps the stored points back through the current poses. Each step reads
 * what the one before left in the fields, so they have to run in that order. Save and Load keep
 * all of that intermediate state.
 */
#include "physics/Physics_Contact.h"

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Scalar.h"

#include <cmath>

namespace Physics2D {

CORE_REGISTER_CLASS(Contact, "Physics2D::Contact");

Contact::Contact(const Math::Vector2D& pointValue, const Math::Vector2D& normalValue, const Math::Vector2D& reference1,
                 const Math::Vector2D& reference2, float penetrationValue, float restitutionValue, float frictionValue,
                 bool flagValue)
    : point(pointValue), normal(normalValue), referencePosition1(reference1), referencePosition2(reference2),
      penetration(penetrationValue), restitution(restitutionValue), friction(frictionValue), flag(flagValue)
{
    kind = KindContact;
    rowCount = ContactRows;
    contactFlag = 1;
    // Normalizing comes first because the tangent is the normal turned a quarter turn: (1, 0)
    // gives (0, 1), and it inherits the normal's length.
    normal.Normalize();
    tangent = Math::Vector2D(-normal.y, normal.x);
}

void Contact::Prepare()
{
    if (!HasBodies())
        return;
    // Only translation counts here. A body now at (3, 0) with reference (2, 0) has moved by (1,
    // 0), so BuildRows carries a contact point (5, 1) to (6, 1).
    displacement1 = body1->GetPosition() - referencePosition1;
    displacement2 = body2->GetPosition() - referencePosition2;
}

void Contact::BuildRows(const RowPlaces& places)
{
    if (!HasBodies())
        return;
    carriedPoint1 = point + displacement1;
    carriedPoint2 = point + displacement2;
    leverArm1 = carriedPoint1 - body1->GetWorldCenterOfMass();
    leverArm2 = carriedPoint2 - body2->GetWorldCenterOfMass();
    // The pose at solve time is frozen into the local points; ComputePenetration applies the later
    // matrices to them, and the difference is the motion since.
    localPoint1 = body1->GetInverseMatrix() * carriedPoint1;
    localPoint2 = body2->GetInverseMatrix() * carriedPoint2;
    const Math::Vector2D& n = normal;
    const Math::Vector2D& t = tangent;
    // Each row holds x, y and angular parts for body 1, then the same for body 2 negated, so
    // multiplying by the velocities gives the relative speed along the axis.
    const float rowNormal[6] = {n.x, n.y, Math::Cross(leverArm1, n), -n.x, -n.y, -Math::Cross(leverArm2, n)};
    const float rowFriction[6] = {t.x, t.y, Math::Cross(leverArm1, t), -t.x, -t.y, -Math::Cross(leverArm2, t)};

    // The approach speed along the normal, angular velocities through degrees as the bodies report them.
    const Math::Vector2D& v1 = body1->GetVelocity();
    const Math::Vector2D& v2 = body2->GetVelocity();
    const double w1 = static_cast<double>(body1->GetAngularVelocity() * Math::DegreesToRadians);
    const double w2 = static_cast<double>(body2->GetAngularVelocity() * Math::DegreesToRadians);
    const float normalSpeed = static_cast<float>(
        static_cast<double>(rowNormal[0]) * v1.x + static_cast<double>(rowNormal[1]) * v1.y + rowNormal[2] * w1 +
        static_cast<double>(rowNormal[3]) * v2.x + static_cast<double>(rowNormal[4]) * v2.y + rowNormal[5] * w2);

    // With an inverse step of 50, a penetration of 0.1 asks for 5. In the velocity pass, a normal
    // speed of -4 (approaching) with restitution 0.5 asks for +2.
    const float target =
        Settings::positionPass ? Settings::simulationInverseStep * penetration : -(restitution * normalSpeed);
    const float plus = Settings::plusInfinity;
    WriteRow(places, 0, rowNormal, target, 0.0f, 0.0f, plus);
    WriteRow(places, 1, rowFriction, 0.0f, 0.0f, -friction, friction);
    if (activeRowCount > 1 && places.entries != nullptr) {
        // The friction force is bounded by |friction| x the normal row's force in the same sweep.
        places.entries[1].dependency = 0;
        places.entries[1].dependencyFactor = std::fabs(friction);
    }
}

float Contact::ComputePenetration()
{
    if (!HasBodies())
        return 0.0f;
    worldPoint1 = body1->GetMatrix() * localPoint1;
    worldPoint2 = body2->GetMatrix() * localPoint2;
    separation = worldPoint2 - worldPoint1;
    initialSeparation = carriedPoint2 - carriedPoint1;
    // Written as a negated test so that a zero product and a NaN both end here, as do separations
    // that have reversed.
    if (!(Math::Dot(initialSeparation, separation) > 0.0f))
        return 0.0f;
    const float depth = Math::Dot(separation, normal);
    // The normal pushes body 1, so overlap is positive: normal (0, 1) with world points (0, 0) and
    // (0, 0.2) gives 0.2.
    return depth < 0.0f ? 0.0f : depth;
}

void Contact::Save(Core::File& file)
{
    Joint::Save(file);
    file << point << normal << tangent << referencePosition1 << referencePosition2 << displacement1 << displacement2
         << initialSeparation << separation << reservedVector;
    file.WriteFloat(reserved1);
    file.WriteFloat(reserved2);
    file << localPoint1 << localPoint2 << carriedPoint1 << carriedPoint2 << worldPoint1 << worldPoint2 << leverArm1
         << leverArm2;
    file.WriteFloat(penetration);
    file.WriteFloat(restitution);
    file.WriteFloat(friction);
    file.WriteBool(flag);
}

bool Contact::Load(Core::File& file)
{
    // Fields follow in exactly the order Save writes them. Single reads are not tested; the file's
    // failure state is checked once at the end, so after a false result some fields may already be
    // overwritten.
    if (!Joint::Load(file))
        return false;
    file >> point >> normal >> tangent >> referencePosition1 >> referencePosition2 >> displacement1 >> displacement2 >>
        initialSeparation >> separation >> reservedVector;
    file.ReadFloat(reserved1);
    file.ReadFloat(reserved2);
    file >> localPoint1 >> localPoint2 >> carriedPoint1 >> carriedPoint2 >> worldPoint1 >> worldPoint2 >> leverArm1 >>
        leverArm2;
    file.ReadFloat(penetration);
    file.ReadFloat(restitution);
    file.ReadFloat(friction);
    file.ReadBool(flag);
    return !file.HasFailed();
}

const char* Contact::GetTypeName() const
{
    return "Physics2D::Contact";
}

std::size_t Contact::GetSize() const
{
    return sizeof(Contact);
}

}  // namespace Physics2D
