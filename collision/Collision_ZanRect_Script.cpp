// The "ZanRect" property table. Scripts hold rectangles as values of their own.

#include "collision/Collision_ZanRect.h"

#include "core/Core_ScriptBinding.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"

namespace {

using Collision2D::ZanRect;
using Core::ScriptBinding::GetFloatField;
using Core::ScriptBinding::SetFloatField;

// Each row binds a script name to one float member through the shared accessors, so a new side
// needs only a row here.
const Core::ScriptPropertyRow properties[] = {
    {"top", SetFloatField, GetFloatField, Core::ScriptField<ZanRect, float, &ZanRect::top>},
    {"left", SetFloatField, GetFloatField, Core::ScriptField<ZanRect, float, &ZanRect::left>},
    {"right", SetFloatField, GetFloatField, Core::ScriptField<ZanRect, float, &ZanRect::right>},
    {"bottom", SetFloatField, GetFloatField, Core::ScriptField<ZanRect, float, &ZanRect::bottom>},
};

const Core::ScriptTable table("ZanRect", Core::ScriptClassOf<ZanRect>(), properties);

}  // namespace

// Changing the pushed rectangle does not alter this one; a script has to hand it back through a
// setter. The name must match the table above.
int Collision2D::ZanRect::PushToLua(lua_State* state) const
{
    return Core::PushValue(state, *this, "ZanRect");
}
