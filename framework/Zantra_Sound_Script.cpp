// The "Sound" table: the game object's rows, then the sound's own.

#include "framework/Zantra_Sound.h"

#include "framework/Zantra_GameObject_Script.h"
#include "framework/Zantra_ScriptClone.h"
#include "framework/Zantra_ScriptRows.h"

#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace {

using Zantra::Sound;
namespace Rows = Zantra::ScriptRows;

// Fixes the object type to Sound, so that a table row names just the function to run. The function
// is a template argument, which gives each one its own operation at compile time.
template <int (*Function)(lua_State*, Sound&)>
constexpr Core::ScriptOperation Row = Rows::Row<Sound, Function>;

// An absent rewind flag is false; any other value counts as Lua truth does.
int Play(lua_State* state, Sound& sound)
{
    (void)sound.Play(Core::ScriptArgumentCount(state) >= 1 && lua_toboolean(state, 1) != 0);
    // Zero is the number of Lua results: the outcome of sound.Play is dropped, and the script gets
    // nothing back.
    return 0;
}

// Most rows wrap a member function through a template chosen by its signature, so changing a
// getter's or setter's type means changing its row. Clone is bound to GameObject and uses the
// shared ScriptClone.
const Core::ScriptMethodRow soundRows[] = {
    {"GetFileName", Row<Rows::GetName<Sound, &Sound::GetFileName>>},
    {"Play", Row<Play>},
    {"Stop", Row<Rows::Action<Sound, &Sound::Stop>>},
    {"Pause", Row<Rows::Action<Sound, &Sound::Pause>>},
    {"Rewind", Row<Rows::Action<Sound, &Sound::Rewind>>},
    {"IsPlaying", Row<Rows::GetFlag<Sound, &Sound::IsPlaying>>},
    {"SetVolume", Row<Rows::SetNumber<Sound, &Sound::SetVolume>>},
    {"GetVolume", Row<Rows::GetNumber<Sound, &Sound::GetVolume>>},
    {"SetPitch", Row<Rows::SetNumber<Sound, &Sound::SetPitch>>},
    {"GetPitch", Row<Rows::GetNumber<Sound, &Sound::GetPitch>>},
    {"SetIntensity", Row<Rows::SetNumber<Sound, &Sound::SetIntensity>>},
    {"GetIntensity", Row<Rows::GetNumber<Sound, &Sound::GetIntensity>>},
    {"SetLooping", Row<Rows::SetFlag<Sound, &Sound::SetLooping>>},
    {"GetLooping", Row<Rows::GetFlag<Sound, &Sound::GetLooping>>},
    {"Clone", Rows::Row<Zantra::GameObject, Zantra::ScriptClone>},
};

// Built during static initialization, joining these rows with the ones that game objects share.
const Core::ScriptTable soundTable(Core::ScriptTableKind::Methods, "Sound", Core::ScriptClassOf<Sound>(), soundRows,
                                   Zantra::GameObjectFamilyRows);

}  // namespace

// The name must stay the same text as the one given to soundTable.
int Zantra::Sound::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Sound");
}
