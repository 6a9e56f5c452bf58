// The "Text" table: the game object's family rows and the text's own.

#include "framework/Zantra_Text.h"

#include "framework/Zantra_GameObject_Script.h"
#include "framework/Zantra_ScriptClone.h"
#include "framework/Zantra_ScriptRows.h"

#include <lua.hpp>

namespace {

using Zantra::Text;
namespace Rows = Zantra::ScriptRows;

// Fixes the class to Text, so a table row names just the function it calls.
template <int (*Function)(lua_State*, Text&)>
constexpr Core::ScriptOperation Row = Rows::Row<Text, Function>;

// SetText is bound to SetString, the method that SetText itself forwards to. Clone alone is bound
// through GameObject, since it uses the clone function written for that base class.
const Core::ScriptMethodRow textRows[] = {
    {"SetText", Row<Rows::SetName<Text, &Text::SetString>>},
    {"GetText", Row<Rows::GetName<Text, &Text::GetText>>},
    {"SetHUDObject", Row<Rows::SetFlag<Text, &Text::SetHUDObject>>},
    {"IsHUDObject", Row<Rows::GetFlag<Text, &Text::IsHUDObject>>},
    {"Clone", Rows::Row<Zantra::GameObject, Zantra::ScriptClone>},
};

// Constructed during static initialisation. Its name must stay equal to the one PushToLua passes
// to PushHandle.
const Core::ScriptTable textTable(Core::ScriptTableKind::Methods, "Text", Core::ScriptClassOf<Text>(), textRows,
                                  Zantra::GameObjectFamilyRows);

}  // namespace
