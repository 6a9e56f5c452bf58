/*
 * Writes and reads a rectangle's four sides in one fixed order; Load gathers them in a temporary,
 * so a failure halfway cannot mix old and new sides.
 */
#include "collision/Collision_ZanRect.h"

#include "collision/Collision_RecordIO.h"
#include "core/Core_File.h"

namespace Collision2D {

void ZanRect::Save(Core::File& file) const
{
    file.WriteFloat(top);
    file.WriteFloat(left);
    file.WriteFloat(right);
    file.WriteFloat(bottom);
}

bool ZanRect::Load(Core::File& file)
{
    ZanRect loaded;
    if (!ReadFinite(file, loaded.top) || !ReadFinite(file, loaded.left) || !ReadFinite(file, loaded.right) ||
        !ReadFinite(file, loaded.bottom))
        return false;
    *this = loaded;
    return true;
}

}  // namespace Collision2D
