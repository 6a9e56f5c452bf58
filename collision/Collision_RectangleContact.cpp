/*
 * Stores and restores a rectangle contact, with the same field order both ways.
 */
#include "collision/Collision_RectangleContact.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

void BRECT_C::Save(Core::File& file) const
{
    file.WriteInt32(id);
    rectangleIntersection.Save(file);
    WriteVector(file, contactPosition);
    file.WriteFloat(contactOrientation);
}

bool BRECT_C::Load(Core::File& file)
{
    // The stream holds no owner, so a pointer from earlier use must not survive beside the loaded
    // id.
    owner = nullptr;
    return file.ReadInt32(id) && rectangleIntersection.Load(file) && ReadFinite(file, contactPosition) &&
           ReadFinite(file, contactOrientation);
}

}  // namespace Collision2D
