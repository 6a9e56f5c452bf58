#include "game/mechanisms/Sugarloom_thoughtBubbleClass.h"

#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_GameObject.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/player/Sugarloom_playerClass.h"

#include <iterator>

namespace {

// A tutorial point and the animation of its hint. The content gives the bubble its animations in the order
// 0 "thoughtStart", 1 "keyPrompt", 2 "puddingTutorial", 3 "lollipopTutorial", 4 "puddingChase", 5 "blockTutorial",
// 6 "droptutorial", 7 "poppingTutorial", 8 "spikesTutorial", 9 "spikeShootTutorial", 10 "teleportTutorial",
// 11 "controlsTutorial"; 0 and 3 are never chosen.
struct Hint {
    const char* point;
    std::int32_t animation;
};

// Tested in this order: the first point the player touches gives the hint.
constexpr Hint Hints[] = {
    {"puddingTutorialPoint", 2},    {"pudding2TutorialPoint", 4}, {"doorTutorialPoint", 1},
    {"poppingTutorialPoint", 7},    {"dropTutorialPoint", 6},     {"spikeTutorialPoint", 8},
    {"spikeShootTutorialPoint", 9}, {"blockTutorialPoint", 5},    {"teleportTutorialPoint", 10},
    {"controlsTutorialPoint", 11},
};

}  // namespace

thoughtBubbleClass::thoughtBubbleClass(const std::vector<Core::Ptr<Zantra::SpriteAnimation>>& animations)
    : Zantra::Sprite(animations)
{}

thoughtBubbleClass::~thoughtBubbleClass() = default;

thoughtBubbleClass* thoughtBubbleClass::Clone() const
{
    return new thoughtBubbleClass(*this);
}

const char* thoughtBubbleClass::GetTypeName() const
{
    return "thoughtBubbleClass";
}

std::size_t thoughtBubbleClass::GetSize() const
{
    return sizeof(thoughtBubbleClass);
}

void thoughtBubbleClass::OnStart()
{
    SetVisible(false);
}

std::int32_t thoughtBubbleClass::ChooseHint(const Zantra::CollisionData& playerContacts)
{
    // One pass over the contacts, keeping the earliest row matched: the order of the table decides, not the
    // order of the contacts.
    std::size_t best = std::size(Hints);
    const std::int32_t count = playerContacts.GetNumberOfCollidedSprites(false);
    for (std::int32_t i = 0; i < count && best > 0; ++i) {
        const Zantra::GameObject* touched = playerContacts.GetCollidedSprite(i, false);
        if (touched == nullptr)
            continue;
        const std::string_view name = touched->GetName().View();
        for (std::size_t row = 0; row < best; ++row) {
            if (name == Hints[row].point) {
                best = row;
                break;
            }
        }
    }
    return best < std::size(Hints) ? Hints[best].animation : NoHint;
}

void thoughtBubbleClass::Update(float)
{
    const playerClass* player = FindGameObject<playerClass>(GetEngines(), Names::Player);
    if (player == nullptr)
        return;
    SetPositionX(player->GetPositionX() + OffsetX);
    SetPositionY(player->GetPositionY() + OffsetY);
    const std::int32_t hint = ChooseHint(player->GetCollisionData());
    if (hint == NoHint) {
        SetVisible(false);
        return;
    }
    SetCurrentAnimationIndex(hint, false);
    SetVisible(true);
}
