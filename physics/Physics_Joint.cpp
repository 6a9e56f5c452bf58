/*
 * Holds what the constraint kinds share: the two counted body references, the row counts and the
 * start of the saved record. CountRows sets how many rows a pass may use, and WriteRow enforces
 * that limit when a kind's BuildRows fills the solver's arrays. CountRows therefore has to run
 * before BuildRows in each pass.
 */
#include "physics/Physics_Joint.h"

#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include "core/Core_File.h"
#include "core/Core_ObjectRef.h"
#include "math/Math_Scalar.h"

namespace Physics2D {

Joint::Joint() = default;

Joint::~Joint()
{
    body2.Reset();
    body1.Reset();
}

void Joint::CountRows()
{
    activeRowCount = rowCount;
}

void Joint::SetBody1(const Core::Ptr<RigidBody>& body)
{
    body1 = body;
}

void Joint::SetBody2(const Core::Ptr<RigidBody>& body)
{
    body2 = body;
}

bool Joint::TouchesStaticBody() const
{
    return body1 == Settings::staticBody || body2 == Settings::staticBody;
}

void Joint::WriteRow(const RowPlaces& places, std::uint32_t r, const float row[6], float rightHandSide, float mixing,
                     float lower, float upper) const
{
    if (r >= activeRowCount || places.jacobian == nullptr)
        return;
    // Each row takes six floats here but one entry in the other arrays: row 2 starts at float 12
    // and uses entry 2 elsewhere.
    float* target = places.jacobian + 6 * static_cast<std::size_t>(r);
    for (int k = 0; k < 6; ++k)
        target[k] = row[k];
    places.rightHandSide[r] = rightHandSide;
    places.mixing[r] = mixing;
    places.lower[r] = lower;
    places.upper[r] = upper;
}

float Joint::Degrees(const RigidBody& body)
{
    return body.GetOrientationRadians() * Math::RadiansToDegrees;
}

float Joint::RelativeAngle() const
{
    // Both bodies must be set. The difference is not wrapped: 350 degrees for body 1 and 10 for
    // body 2 give -340.
    return Degrees(*body2) - Degrees(*body1);
}

float Joint::ClampFactor(float value)
{
    if (value < 0.0f)
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

void Joint::Save(Core::File& file)
{
    file.WriteInt32(kind);
    file.WriteUInt32(rowCount);
    file.WriteUInt32(activeRowCount);
    file.WriteBool(active);
    file.WriteFloat(factor);
    file.WriteBool(Settings::positionPass);
    file.WriteUInt8(contactFlag);
    file.WriteObject(body1.Get());
    file.WriteObject(body2.Get());
}

bool Joint::Load(Core::File& file)
{
    std::uint8_t pass = 0;
    file.ReadInt32(kind);
    file.ReadUInt32(rowCount);
    file.ReadUInt32(activeRowCount);
    file.ReadBool(active);
    file.ReadFloat(factor);
    file.ReadUInt8(pass);
    file.ReadUInt8(contactFlag);
    // CountRows later copies this count into the active count, so it must not exceed the rows that
    // BuildRows fills.
    if (file.HasFailed() || rowCount > GetFilledRowCount())
        return false;
    if (!Core::ReadOwnedRefPtr(file, body1) || !Core::ReadOwnedRefPtr(file, body2))
        return false;
    // The active count is recomputed before every use; a stored one beyond this kind's rows means nothing.
    if (activeRowCount > rowCount + 1)
        activeRowCount = rowCount;
    // Set last, so a rejected record leaves the process-wide flag unchanged.
    Settings::positionPass = pass != 0;
    return true;
}

}  // namespace Physics2D
