/*
 * Pins an anchor of each body to the other by turning their separation into two velocity rows,
 * with a third when the relative angle reaches the limit. Prepare stores anchors, axis and
 * starting angle; CountRows then asks LimitState whether the third row exists; BuildRows refreshes
 * the world values from the current poses and writes the rows. CountRows and BuildRows each call
 * LimitState, so the poses must not change between them, or the count would no longer match the
 * rows written.
 */
#include "physics/Physics_JointNail.h"

#include "physics/Physics_ConstraintSolver.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "math/Math_Matrix3x3.h"
#include "math/Math_Scalar.h"

#include <cmath>

namespace Physics2D {

namespace {

constexpr float LimitMargin = 0.01f;  // degrees inside the limit where the limit row already starts
constexpr float FullTurn = 360.0f;

}  // namespace

CORE_REGISTER_CLASS(JointNail, "Physics2D::JointNail");

JointNail::JointNail(const Math::Vector2D& anchor, float factorValue)
    : axis(1.0f, 0.0f), worldAnchor1(anchor), worldAnchor2(anchor)
{
    kind = KindNail;
    rowCount = NailRows;
    factor = ClampFactor(factorValue);
}

int JointNail::LimitState(float& error) const
{
    // The remainder keeps the sign of the difference: 370 degrees becomes 10 and -370 becomes -10.
    const float a = std::fmod(RelativeAngle() - referenceAngle, FullTurn);
    // With a limit of 30, an angle of -31 returns -1 with error -1, and 29.995 already returns 1
    // with error -0.005. With a limit of 0 this lower test comes first and takes an angle of 0.
    if (a < LimitMargin - angleLimit) {
        error = a + angleLimit;
        return -1;
    }
    if (a > angleLimit - LimitMargin) {
        error = a - angleLimit;
        return 1;
    }
    error = 0.0f;
    return 0;
}

void JointNail::Prepare()
{
    if (!HasBodies())
        return;
    // With a static body the axis stays in world space, otherwise it is stored relative to body 1.
    // BuildRows makes the same choice in reverse, so the two conditions must stay alike.
    localAxis = TouchesStaticBody() ? axis : Math::TransformByRowTranslation(body1->GetInverseMatrix(), axis);
    localAxis.Normalize();
    localAnchor1 = body1->GetInverseMatrix() * worldAnchor1;
    localAnchor2 = body2->GetInverseMatrix() * worldAnchor2;
    referenceAngle = RelativeAngle();
}

void JointNail::CountRows()
{
    float error = 0.0f;
    // HasBodies is tested first because LimitState compares the angles of both bodies.
    activeRowCount = rowCount + (HasBodies() && LimitState(error) != 0 ? 1 : 0);
}

void JointNail::BuildRows(const RowPlaces& places)
{
    if (!HasBodies())
        return;
    axis = TouchesStaticBody() ? localAxis : Math::TransformByRowTranslation(body1->GetRotationMatrix(), localAxis);
    worldAnchor1 = body1->GetMatrix() * localAnchor1;
    worldAnchor2 = body2->GetMatrix() * localAnchor2;
    u = axis;
    v = Math::Vector2D(-u.y, u.x);
    leverArm1 = worldAnchor1 - body1->GetWorldCenterOfMass();
    leverArm2 = worldAnchor2 - body2->GetWorldCenterOfMass();
    const Math::Vector2D& r1 = leverArm1;
    const Math::Vector2D& r2 = leverArm2;
    const float rowU[6] = {u.x, u.y, Math::Cross(r1, u), -u.x, -u.y, -Math::Cross(r2, u)};
    const float rowV[6] = {v.x, v.y, Math::Cross(r1, v), -v.x, -v.y, -Math::Cross(r2, v)};

    const float inverseStep = Settings::simulationInverseStep;
    const float base = inverseStep * factor;
    float f0 = base;
    float softness = 0.0f;
    if (stiffness != 0.0f) {
        // With a step of 0.01, a stiffness of 100 and a damping of 3, k is 1 and the sum 4, so f0
        // is 100 * 1 / 4 = 25 and the softness 0.25. The joint's factor then plays no part in the
        // first row.
        const float k = Settings::simulationStep * stiffness;
        const float sum = k + damping;
        // A zero sum (a zero step with no damping) leaves the row rigid and still.
        f0 = sum == 0.0f ? 0.0f : inverseStep * k / sum;
        softness = sum == 0.0f ? 0.0f : 1.0f / sum;
    }
    // The field now takes the separation of the anchors. Because r1 refers to this same field,
    // rowU and rowV have to be built before this line.
    leverArm1 = worldAnchor2 - worldAnchor1;
    const Math::Vector2D& d = leverArm1;
    const float plus = Settings::plusInfinity;
    WriteRow(places, 0, rowU, Math::Dot(d, u) * f0, softness, -plus, plus);
    WriteRow(places, 1, rowV, Math::Dot(d, v) * base, 0.0f, -plus, plus);

    float error = 0.0f;
    const int limit = LimitState(error);
    if (limit != 0) {
        const float rowLimit[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, -1.0f};
        // The bounds are one-sided, negative at the lower limit and positive at the upper, so the
        // row acts in one direction and does not hold the bodies at the limit.
        WriteRow(places, NailRows, rowLimit, base * error * Math::DegreesToRadians, 0.0f, limit < 0 ? -plus : 0.0f,
                 limit < 0 ? 0.0f : plus);
    }
}

void JointNail::Save(Core::File& file)
{
    Joint::Save(file);
    file << u << v << localAxis << axis;
    file.WriteFloat(stiffness);
    file.WriteFloat(damping);
    file.WriteFloat(angleLimit);
    file << localAnchor1 << localAnchor2 << worldAnchor1 << worldAnchor2 << leverArm1 << leverArm2;
    file.WriteFloat(referenceAngle);
}

bool JointNail::Load(Core::File& file)
{
    if (!Joint::Load(file))
        return false;
    file >> u >> v >> localAxis >> axis;
    file.ReadFloat(stiffness);
    file.ReadFloat(damping);
    file.ReadFloat(angleLimit);
    file >> localAnchor1 >> localAnchor2 >> worldAnchor1 >> worldAnchor2 >> leverArm1 >> leverArm2;
    file.ReadFloat(referenceAngle);
    return !file.HasFailed();
}

const char* JointNail::GetTypeName() const
{
    return "Physics2D::JointNail";
}

std::size_t JointNail::GetSize() const
{
    return sizeof(JointNail);
}

}  // namespace Physics2D
