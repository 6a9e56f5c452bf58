/*
 * Writes and reads contact records field by field, the base block first and the fields of the
 * shape contact after it. The order of the writes is the format, so a Save and its Load must
 * change together.
 */
#include "collision/Collision_ContactRecord.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

void COLLISION_C::Save(Core::File& file) const
{
    SaveBase(file);
}

bool COLLISION_C::Load(Core::File& file)
{
    return LoadBase(file);
}

void COLLISION_C::SaveBase(Core::File& file) const
{
    file.WriteInt32(id);
    WriteVector(file, contactPosition);
    file.WriteFloat(contactOrientation);
    file.WriteFloat(penetrationDistance);
}

bool COLLISION_C::LoadBase(Core::File& file)
{
    // Cleared before the first read, so even a failed load leaves no pointer from earlier use.
    owner = nullptr;
    return file.ReadInt32(id) && ReadFinite(file, contactPosition) && ReadFinite(file, contactOrientation) &&
           ReadFinite(file, penetrationDistance);
}

ShapeContact::ShapeContact()
{
    // These two arrays have no initialisers in the class and would otherwise hold indeterminate
    // values.
    for (int k = 0; k < MaxPoints; ++k) {
        myCircleUserId[k] = NO_USER_ID;
        myLineSegmentUserId[k] = NO_USER_ID;
    }
}

void ShapeContact::ClearPoints()
{
    // Points and normals keep their old numbers; the zero count marks them as unused.
    for (int k = 0; k < MaxPoints; ++k) {
        myCircleUserId[k] = NO_USER_ID;
        myLineSegmentUserId[k] = NO_USER_ID;
    }
    numberOfIntersectedPoints = 0;
}

void ShapeContact::Save(Core::File& file) const
{
    SaveBase(file);
    // All slots are written whatever the count, which fixes the size: 20 + 4 * 24 + 8 = 124 bytes.
    for (int k = 0; k < MaxPoints; ++k) {
        WriteVector(file, contactPoint[k]);
        WriteVector(file, normal[k]);
        file.WriteInt32(myCircleUserId[k]);
        file.WriteInt32(myLineSegmentUserId[k]);
    }
    file.WriteInt32(numberOfIntersectedPoints);
    file.WriteUInt32(userId);
}

bool ShapeContact::Load(Core::File& file)
{
    if (!LoadBase(file))
        return false;
    for (int k = 0; k < MaxPoints; ++k) {
        if (!ReadFinite(file, contactPoint[k]) || !ReadFinite(file, normal[k]) || !file.ReadInt32(myCircleUserId[k]) ||
            !file.ReadInt32(myLineSegmentUserId[k]))
            return false;
    }
    // Readers walk the points by this count.
    return ReadInt32InRange(file, numberOfIntersectedPoints, 0, MaxPoints) && file.ReadUInt32(userId);
}

}  // namespace Collision2D
