#pragma once
// The game object's rows for scripts. The "GameObject" table carries them, and so does every table of a class
// derived from the game object, through one of the shared row sets below used as the table's base:
//   - GameObjectFamilyRows: the rows "Text", "Sound", "ParticleSystem" and "Camera" carry;
//   - SpriteInheritedRows: the rows "Sprite" carries.
// A derived table lists its own rows and names one of these as its base.
#include "core/Core_ScriptTable.h"

namespace Zantra {

extern const Core::ScriptTable GameObjectFamilyRows;
extern const Core::ScriptTable SpriteInheritedRows;

}  // namespace Zantra
