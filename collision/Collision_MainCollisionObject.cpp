/*
 * Stores only the kind; the owner pointer is never written, and loading resets it to null.
 */
#include "collision/Collision_MainCollisionObject.h"

#include "core/Core_File.h"

namespace Collision2D {

void MainCollisionObject::Save(Core::File& file) const
{
    file.WriteInt32(kind);
}

bool MainCollisionObject::Load(Core::File& file)
{
    owner = nullptr;
    return file.ReadInt32(kind);
}

}  // namespace Collision2D
