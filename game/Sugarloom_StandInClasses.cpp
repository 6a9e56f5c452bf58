#include "game/Sugarloom_StandInClasses.h"

#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"

#include <iterator>

namespace {

// The names live here so that each stand-in is a type of its own (its name is a template argument).
namespace Names {
#define SUGARLOOM_STAND_IN_NAME(name) constexpr char name[] = #name
// Levels.
SUGARLOOM_STAND_IN_NAME(gameLevel1);
SUGARLOOM_STAND_IN_NAME(gameLevel2);
SUGARLOOM_STAND_IN_NAME(gameLevel3);
SUGARLOOM_STAND_IN_NAME(gameLevel4);
SUGARLOOM_STAND_IN_NAME(gameLevel5);
// Sprites.
SUGARLOOM_STAND_IN_NAME(changeControl);
SUGARLOOM_STAND_IN_NAME(checkboxClass);
SUGARLOOM_STAND_IN_NAME(cursorClass);
SUGARLOOM_STAND_IN_NAME(exitButton);
SUGARLOOM_STAND_IN_NAME(menuPudding);
SUGARLOOM_STAND_IN_NAME(muteVolumeClass);
SUGARLOOM_STAND_IN_NAME(restartClass);
SUGARLOOM_STAND_IN_NAME(saveButtonClass);
SUGARLOOM_STAND_IN_NAME(volBitClass);
#undef SUGARLOOM_STAND_IN_NAME
}  // namespace Names

template <const char* Name>
constexpr GameClass Level()
{
    return MakeGameClass<StandInLevel<Zantra::Level, Name>>(Name, true);
}

template <class Base, const char* Name>
constexpr GameClass Object()
{
    return MakeGameClass<StandInObject<Base, Name>>(Name, true);
}

template <const char* Name>
constexpr GameClass Sprite()
{
    return Object<Zantra::Sprite, Name>();
}

// STAND-IN table: every game class that is not built yet, one to a line, so that building a class takes out its
// own line.
// clang-format off
constexpr GameClass StandInClasses[] = {
    Level<Names::gameLevel1>(),
    Level<Names::gameLevel2>(),
    Level<Names::gameLevel3>(),
    Level<Names::gameLevel4>(),
    Level<Names::gameLevel5>(),
    Sprite<Names::changeControl>(),
    Sprite<Names::checkboxClass>(),
    Sprite<Names::cursorClass>(),
    Sprite<Names::exitButton>(),
    Sprite<Names::menuPudding>(),
    Sprite<Names::muteVolumeClass>(),
    Sprite<Names::restartClass>(),
    Sprite<Names::saveButtonClass>(),
    Sprite<Names::volBitClass>(),
};
// clang-format on

}  // namespace

GameClassList GetStandInClasses()
{
    return {StandInClasses, std::size(StandInClasses)};
}
