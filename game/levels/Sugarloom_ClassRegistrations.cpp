// The game's classes in the class registry, so that the object stream and scripts can create them by name, and
// the tables by which level content makes objects by class name. Each game class is registered under its class
// name (which its GetTypeName returns) with a factory that makes a default-constructed instance.
#include "game/levels/Sugarloom_ClassRegistrations.h"

#include "framework/Zantra_Camera.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_ParticleSystem.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_Text.h"
#include "game/Sugarloom_MasterPS.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/enemies/Sugarloom_finalpoppingEnemy.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/enemies/Sugarloom_lollipopEnemy.h"
#include "game/enemies/Sugarloom_poppingEnemy.h"
#include "game/enemies/Sugarloom_projectileClass.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/levels/Sugarloom_MainTitle.h"
#include "game/levels/Sugarloom_creditsLevel.h"
#include "game/levels/Sugarloom_gameFinishlevel.h"
#include "game/levels/Sugarloom_gameLevel1.h"
#include "game/levels/Sugarloom_gameLevel2.h"
#include "game/levels/Sugarloom_gameLevel3.h"
#include "game/levels/Sugarloom_gameLevel4.h"
#include "game/levels/Sugarloom_gameLevel5.h"
#include "game/levels/Sugarloom_gameOverLevel.h"
#include "game/levels/Sugarloom_gameWinLevel.h"
#include "game/levels/Sugarloom_settingsLevel.h"
#include "game/levels/Sugarloom_splashLevel.h"
#include "game/levels/Sugarloom_storyLevel.h"
#include "game/mechanisms/Sugarloom_checkpointFlag.h"
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"
#include "game/mechanisms/Sugarloom_chocoKeyClass.h"
#include "game/mechanisms/Sugarloom_finalDoorClass.h"
#include "game/mechanisms/Sugarloom_finishButton.h"
#include "game/mechanisms/Sugarloom_movingPlatformClass.h"
#include "game/mechanisms/Sugarloom_pipeClass.h"
#include "game/mechanisms/Sugarloom_platformExtendTrap.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"
#include "game/mechanisms/Sugarloom_puzzleClass.h"
#include "game/mechanisms/Sugarloom_puzzleSwitchClass.h"
#include "game/mechanisms/Sugarloom_rotatingTrap.h"
#include "game/mechanisms/Sugarloom_switchSprite.h"
#include "game/mechanisms/Sugarloom_teleportClass.h"
#include "game/mechanisms/Sugarloom_thoughtBubbleClass.h"
#include "game/menus/Sugarloom_FPSText.h"
#include "game/menus/Sugarloom_changeControl.h"
#include "game/menus/Sugarloom_checkboxClass.h"
#include "game/menus/Sugarloom_chocoKeyAmount.h"
#include "game/menus/Sugarloom_confirmationClass.h"
#include "game/menus/Sugarloom_cursorClass.h"
#include "game/menus/Sugarloom_exitButton.h"
#include "game/menus/Sugarloom_hpText.h"
#include "game/menus/Sugarloom_menuPudding.h"
#include "game/menus/Sugarloom_muteVolumeClass.h"
#include "game/menus/Sugarloom_restartClass.h"
#include "game/menus/Sugarloom_saveButtonClass.h"
#include "game/menus/Sugarloom_volBitClass.h"
#include "game/player/Sugarloom_chocoBlock.h"
#include "game/player/Sugarloom_chocoClass.h"
#include "game/player/Sugarloom_playerCamera.h"
#include "game/player/Sugarloom_playerClass.h"
#include "math/Math_Vector2D.h"

#include <iterator>

namespace {

// These two names stand for the second argument of MakeGameClass in the tables below, so that a
// row says who registers its class instead of showing a bare true or false.
constexpr bool Registered = true;
constexpr bool RegisteredByTheFramework = false;

// Both the registration at startup and the lookup by name read this table, so a new game class
// needs its header included above and one row here. The type and the text in a row are separate:
// the compiler does not notice when they differ, and a wrong text would make the class unreachable
// under its real name. Spellings such as "platfromExtendVertical" and "gameFinishlevel" match the
// class names and have to stay as they are. The rows are in alphabetical order, ignoring case, for
// the reader; the search does not depend on it.
constexpr GameClass GameClasses[] = {
    MakeGameClass<changeControl>("changeControl", Registered),
    MakeGameClass<checkboxClass>("checkboxClass", Registered),
    MakeGameClass<checkpointFlag>("checkpointFlag", Registered),
    MakeGameClass<chocoBlock>("chocoBlock", Registered),
    MakeGameClass<chocoClass>("chocoClass", Registered),
    MakeGameClass<chocoDoorClass>("chocoDoorClass", Registered),
    MakeGameClass<chocoKeyAmount>("chocoKeyAmount", Registered),
    MakeGameClass<chocoKeyClass>("chocoKeyClass", Registered),
    MakeGameClass<confirmationClass>("confirmationClass", Registered),
    MakeGameClass<creditsLevel>("creditsLevel", Registered),
    MakeGameClass<cursorClass>("cursorClass", Registered),
    MakeGameClass<exitButton>("exitButton", Registered),
    MakeGameClass<finalDoorClass>("finalDoorClass", Registered),
    MakeGameClass<finalpoppingEnemy>("finalpoppingEnemy", Registered),
    MakeGameClass<finishButton>("finishButton", Registered),
    MakeGameClass<FPSText>("FPSText", Registered),
    MakeGameClass<gameFinishlevel>("gameFinishlevel", Registered),
    MakeGameClass<gameLevel1>("gameLevel1", Registered),
    MakeGameClass<gameLevel2>("gameLevel2", Registered),
    MakeGameClass<gameLevel3>("gameLevel3", Registered),
    MakeGameClass<gameLevel4>("gameLevel4", Registered),
    MakeGameClass<gameLevel5>("gameLevel5", Registered),
    MakeGameClass<gameOverLevel>("gameOverLevel", Registered),
    MakeGameClass<gameWinLevel>("gameWinLevel", Registered),
    MakeGameClass<gigaPudding>("gigaPudding", Registered),
    MakeGameClass<hpText>("hpText", Registered),
    MakeGameClass<lollipopEnemy>("lollipopEnemy", Registered),
    MakeGameClass<MainTitle>("MainTitle", Registered),
    MakeGameClass<MasterPS>("MasterPS", Registered),
    MakeGameClass<menuPudding>("menuPudding", Registered),
    MakeGameClass<movingPlatformClass>("movingPlatformClass", Registered),
    MakeGameClass<muteVolumeClass>("muteVolumeClass", Registered),
    MakeGameClass<pipeClass>("pipeClass", Registered),
    MakeGameClass<platformExtendTrap>("platformExtendTrap", Registered),
    MakeGameClass<platfromExtendVertical>("platfromExtendVertical", Registered),
    MakeGameClass<playerCamera>("playerCamera", Registered),
    MakeGameClass<playerClass>("playerClass", Registered),
    MakeGameClass<poppingEnemy>("poppingEnemy", Registered),
    MakeGameClass<projectileClass>("projectileClass", Registered),
    MakeGameClass<puddingEnemy>("puddingEnemy", Registered),
    MakeGameClass<puzzleClass>("puzzleClass", Registered),
    MakeGameClass<puzzleSwitchClass>("puzzleSwitchClass", Registered),
    MakeGameClass<restartClass>("restartClass", Registered),
    MakeGameClass<rotatingTrap>("rotatingTrap", Registered),
    MakeGameClass<saveButtonClass>("saveButtonClass", Registered),
    MakeGameClass<settingsLevel>("settingsLevel", Registered),
    MakeGameClass<soundManagerClass>("soundManagerClass", Registered),
    MakeGameClass<splashLevel>("splashLevel", Registered),
    MakeGameClass<storyLevel>("storyLevel", Registered),
    MakeGameClass<switchSprite>("switchSprite", Registered),
    MakeGameClass<teleportClass>("teleportClass", Registered),
    MakeGameClass<thoughtBubbleClass>("thoughtBubbleClass", Registered),
    MakeGameClass<volBitClass>("volBitClass", Registered),
};

// The framework classes that level content names.
constexpr GameClass FrameworkClasses[] = {
    MakeGameClass<Zantra::Level>("Zantra::Level", RegisteredByTheFramework),
    MakeGameClass<Zantra::Camera>("Zantra::Camera", RegisteredByTheFramework),
    MakeGameClass<Zantra::Sprite>("Zantra::Sprite", RegisteredByTheFramework),
    MakeGameClass<Zantra::Text>("Zantra::Text", RegisteredByTheFramework),
    MakeGameClass<Zantra::ParticleSystem>("Zantra::ParticleSystem", RegisteredByTheFramework),
};

// Walks the rows from the top and returns the first match, so if a name were listed twice the
// later row would not be found. The result points into one of the constant tables above: it stays
// valid for the whole run and is not the caller's to free.
const GameClass* FindIn(GameClassList list, std::string_view name)
{
    for (const GameClass& row : list) {
        // The string_view on the left makes this a comparison of characters, not of pointers. It
        // is exact: case counts, and "Sprite" does not match "Zantra::Sprite".
        if (name == row.name)
            return &row;
    }
    // Null means that the list has no such name; FindGameClass relies on this to go on to its
    // second table.
    return nullptr;
}

// Enters the rows in the class registry under the same names that the lookup uses, so a class has
// one name for both routes.
void Register(GameClassList list)
{
    for (const GameClass& row : list) {
        // A row without a registry factory is skipped, though FindIn can still return it. The
        // result of Register is dropped on purpose: one row that is not accepted does not keep the
        // rows after it from being tried.
        if (row.registryFactory != nullptr)
            (void)Core::ClassRegistry::Instance().Register(row.name, row.registryFactory);
    }
}

// The tables are constant data, so registering from them during static initialisation reads them complete.
[[maybe_unused]] const bool registered = [] {
    // The lambda is called where it is defined, so this runs once, while the program's static
    // objects are being set up. Only the game table is passed; the framework table is left out, as
    // its classes are marked as registered by the framework itself. Code that runs during static
    // initialisation in another source file cannot count on these names being there yet, because
    // the order between source files is not fixed.
    Register(GetGameClasses());
    // The value carries no result. It only gives the constant something to be initialised with,
    // since a namespace-scope variable is what makes the call happen without anyone asking for it.
    return true;
}();

}  // namespace

// Declared in the header, which is why the initialiser above can call it before this definition.
GameClassList GetGameClasses()
{
    // The length is taken from the array itself, so adding or removing a row needs no change here.
    return {GameClasses, std::size(GameClasses)};
}

// Kept apart from the game's list so that a caller can treat the two differently, as the
// registration above does by using only the other one.
GameClassList GetFrameworkClasses()
{
    return {FrameworkClasses, std::size(FrameworkClasses)};
}

// Looks a name up across both tables, the game's first. No name is in both at present, since the
// framework rows begin with "Zantra::" and the game rows do not; if one were, the game's row would
// win. For example, "puddingEnemy" is found in the first table, "Zantra::Text" fails there and is
// found in the second, and plain "Text" is in neither.
const GameClass* FindGameClass(std::string_view name)
{
    if (const GameClass* found = FindIn(GetGameClasses(), name))
        return found;
    // The last table searched, so its null is the answer for an unknown name, and callers have to
    // test for it before using the row.
    return FindIn(GetFrameworkClasses(), name);
}
