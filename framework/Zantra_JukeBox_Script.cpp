// The "JukeBox" table: the music player's 17 methods. The player is no game object, so the table has no
// game-object rows.

#include "framework/Zantra_JukeBox.h"
#include "framework/Zantra_ScriptRows.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

#include <cstdint>
#include <iterator>

namespace {

using Zantra::JukeBox;
namespace Rows = Zantra::ScriptRows;

template <int (*Function)(lua_State*, JukeBox&)>
constexpr Core::ScriptOperation Row = Rows::Row<JukeBox, Function>;

// Without an index the first track plays, or with shuffle a random one not yet played.
int PlayMusic(lua_State* state, JukeBox& player)
{
    // The value -1 lies outside any playlist, which is how PlayTrack learns that it has to choose
    // for itself. It survives only when no argument is given; an argument that is no integer
    // raises instead.
    std::int32_t index = -1;
    if (Core::ScriptArgumentCount(state) >= 1 && !Core::IntegerArgument(state, 1, index))
        return Core::ScriptRaise;
    (void)player.PlayTrack(index);
    // The result of PlayTrack is dropped, so a script that must know whether something plays has
    // to ask IsPlaying.
    return 0;
}

int SetCurrentPlaylist(lua_State* state, JukeBox& player)
{
    // A call without a name returns no value at all, not false, and leaves music and playlist
    // alone.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::size_t length = 0;
    const char* name = Core::ReadScriptString(state, 1, length);
    if (name == nullptr)
        return Core::ScriptTypeError(state, 1, "string");
    const bool found = player.SetCurrentPlaylist(Core::String(name, length));
    // False means the music plays on untouched. True means it was stopped, so the script must call
    // PlayMusic to hear the new playlist.
    lua_pushboolean(state, found ? 1 : 0);
    return 1;
}

// Volume, then the fade's length in seconds (absent: at once).
int SetMusicVolume(lua_State* state, JukeBox& player)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1)
        return 0;
    float volume = 0.0f;
    float seconds = 0.0f;
    // Both numbers are read before the fade starts, so a bad second argument leaves the volume as
    // it was. With 0.5 alone the gain jumps to 0.5; with 0 and 2 it falls to silence over two
    // seconds.
    if (!Core::NumberArgument(state, 1, volume) || (count >= 2 && !Core::NumberArgument(state, 2, seconds)))
        return Core::ScriptRaise;
    player.StartFade(volume, seconds);
    return 0;
}

// IsPlaying answers from IsSounding, the state of the current source, and not from the player's
// own playing flag.
const Core::ScriptMethodRow jukeBoxRows[] = {
    {"PlayMusic", Row<PlayMusic>},
    {"SetCurrentPlaylist", Row<SetCurrentPlaylist>},
    {"StopMusic", Row<Rows::Action<JukeBox, &JukeBox::StopMusic>>},
    {"PauseMusic", Row<Rows::Action<JukeBox, &JukeBox::PauseMusic>>},
    {"RewindMusic", Row<Rows::Action<JukeBox, &JukeBox::RewindMusic>>},
    {"IsPlaying", Row<Rows::GetFlag<JukeBox, &JukeBox::IsSounding>>},
    {"SetMusicVolume", Row<SetMusicVolume>},
    {"GetMusicVolume", Row<Rows::GetNumber<JukeBox, &JukeBox::GetMusicVolume>>},
    {"SetRepeat", Row<Rows::SetFlag<JukeBox, &JukeBox::SetRepeat>>},
    {"GetRepeat", Row<Rows::GetFlag<JukeBox, &JukeBox::GetRepeat>>},
    {"SetShuffle", Row<Rows::SetFlag<JukeBox, &JukeBox::SetShuffle>>},
    {"GetShuffle", Row<Rows::GetFlag<JukeBox, &JukeBox::GetShuffle>>},
    {"SetFadeTime", Row<Rows::SetNumber<JukeBox, &JukeBox::SetFadeTime>>},
    {"GetFadeTime", Row<Rows::GetNumber<JukeBox, &JukeBox::GetFadeTime>>},
    {"GetCurrentTrack", Row<Rows::GetNumber<JukeBox, &JukeBox::GetCurrentTrack>>},
    {"NextTrack", Row<Rows::Action<JukeBox, &JukeBox::NextTrack>>},
    {"PreviousTrack", Row<Rows::Action<JukeBox, &JukeBox::PreviousTrack>>},
};
// A row added or dropped stops the build until this number follows.
static_assert(std::size(jukeBoxRows) == 17);

const Core::ScriptTable jukeBoxTable(Core::ScriptTableKind::Methods, "JukeBox", Core::ScriptClassOf<JukeBox>(),
                                     jukeBoxRows);

}  // namespace

int Zantra::JukeBox::PushToLua(lua_State* state)
{
    // The name has to stay the one jukeBoxTable carries, or the handle would not find these
    // methods.
    return Core::PushHandle(state, this, "JukeBox");
}
