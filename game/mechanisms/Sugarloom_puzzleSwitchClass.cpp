/*
 * Turns a touch on the trigger face into one numbered entry for the wall. Update takes the number
 * from the sprite's own name, checks the wall's state and the contacts, then plays the sound,
 * shows the pressed frame and hands the number to PushEntry. The frame shown is the switch's only
 * memory of a press, so ReleaseSwitch is what arms it again.
 */
#include "game/mechanisms/Sugarloom_puzzleSwitchClass.h"

#include "framework/Zantra_CollisionData.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/Sugarloom_soundManagerClass.h"
#include "game/mechanisms/Sugarloom_puzzleClass.h"

puzzleSwitchClass::puzzleSwitchClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

puzzleSwitchClass::~puzzleSwitchClass() = default;

puzzleSwitchClass* puzzleSwitchClass::Clone() const
{
    return new puzzleSwitchClass(*this);
}

const char* puzzleSwitchClass::GetTypeName() const
{
    return "puzzleSwitchClass";
}

std::size_t puzzleSwitchClass::GetSize() const
{
    return sizeof(puzzleSwitchClass);
}

void puzzleSwitchClass::ReleaseSwitch()
{
    SetCurrentFrameIndex(FrameUp, false);
}

std::int32_t puzzleSwitchClass::NumberOf(std::string_view name)
{
    // The length test admits exactly one character after the prefix: "puzzleSwitch4" gives 4,
    // while "puzzleSwitch12" fails on length and "puzzleSwitch7" on the digit range, both giving
    // 0.
    constexpr std::string_view Prefix = "puzzleSwitch";
    if (name.size() != Prefix.size() + 1 || name.substr(0, Prefix.size()) != Prefix)
        return 0;
    const char digit = name.back();
    return digit >= '1' && digit <= '0' + puzzleClass::SwitchCount ? digit - '0' : 0;
}

void puzzleSwitchClass::Update(float)
{
    puzzleClass* puzzle = FindGameObject<puzzleClass>(GetEngines(), "puzzleGame");
    const std::int32_t number = NumberOf(GetName().View());
    if (puzzle == nullptr || number == 0 || puzzle->evaluated || GetCurrentFrameIndex() == FramePressed)
        return;
    const Zantra::CollisionData contacts = GetCollisionData();
    if (!contacts.IsCollidedWithSprite(Names::Player, true) || !contacts.IsMyLineSegmentCollided(TriggerFaceId))
        return;
    if (soundManagerClass* sounds = FindGameObject<soundManagerClass>(GetEngines(), Names::SoundManager))
        sounds->PlaySwitch();
    SetCurrentFrameIndex(FramePressed, false);
    puzzle->PushEntry(number);
}
