#include "MechanismStage.h"

#include "framework/Zantra_Layer.h"
#include "game/Sugarloom_FindGameObject.h"
#include "game/Sugarloom_Names.h"
#include "game/mechanisms/Sugarloom_chocoDoorClass.h"
#include "game/mechanisms/Sugarloom_movingPlatformClass.h"
#include "game/mechanisms/Sugarloom_switchSprite.h"

#include <utility>

namespace MechanismTest {

namespace {

// Collision actors of the content.
constexpr std::int32_t BlockActor = 50;
constexpr std::int32_t SwitchActor = 52;
constexpr std::int32_t WallActor = 56;
constexpr std::int32_t PlatformActor = 59;
constexpr std::int32_t Shapes = 1;     // collision type: circles and segments
constexpr float BlockHalf = 36.0f;     // the block's segments run 36 units from its centre
constexpr float TriggerHeight = 2.0f;  // the trigger face runs 2 units above the switch's centre
constexpr float SideX = 20.0f;         // the switch's right side segment, from y -9 to -1

constexpr std::uint8_t BlockGroup = 3;

Zantra::Sprite* PutBlock(Zantra::Layer& layer, const char* name, float x, float y, std::uint8_t group = BlockGroup)
{
    auto* block = Put(layer, new Zantra::Sprite(Animations{PlayerTest::MakeAnimation("chocoBlock", 1)}), name, x, y);
    PlayerTest::AddCollision(*block, layer, BlockActor, Shapes, group, {0, 1, 2, 3}, true);
    return block;
}

}  // namespace

switchSprite* PutSwitch(Zantra::Layer& layer, const char* name, float x, float y)
{
    auto* button = Put(layer, new switchSprite(Animations{PlayerTest::MakeAnimation("switch", 2)}), name, x, y);
    PlayerTest::AddCollision(*button, layer, SwitchActor, Shapes, 0, {0, 1, 2, 3}, true);
    return button;
}

Zantra::Sprite* PutOnTrigger(Zantra::Layer& layer, const char* name, float x, float y, std::uint8_t group)
{
    // The left side crosses the trigger face at its middle; the bottom edge stays above the side segments.
    return PutBlock(layer, name, x + BlockHalf, y + TriggerHeight - 1.0f + BlockHalf, group);
}

Zantra::Sprite* PutOnSide(Zantra::Layer& layer, const char* name, float x, float y)
{
    // The bottom edge crosses the right side at y - 5; the left side stays right of the trigger face.
    return PutBlock(layer, name, x + SideX - 5.0f + BlockHalf, y - 5.0f + BlockHalf);
}

chocoDoorClass* PutDoor(Zantra::Layer& layer, const char* name, float x, float y)
{
    auto* door = Put(layer, new chocoDoorClass(Animations{PlayerTest::MakeAnimation("CHOCOWALL", 4)}), name, x, y);
    PlayerTest::AddCollision(*door, layer, WallActor, Shapes, 0, {1, 2, 10}, true);
    return door;
}

movingPlatformClass* PutPlatform(Zantra::Layer& layer, const char* name, float x, float y)
{
    auto* platform = Put(
        layer, new movingPlatformClass(Animations{PlayerTest::MakeAnimation("ANOTHERMOVINGPLATFORM", 1)}), name, x, y);
    PlayerTest::AddCollision(*platform, layer, PlatformActor, Shapes, 0, {1}, true, 2.0f);
    PlayerTest::AddBody(*platform, 1.0f, 0.0f);
    return platform;
}

int KeysAt(float x)
{
    std::vector<Zantra::GameObject*> keys;
    GetGameObjectsByName(Names::ChocoKey, keys);
    int count = 0;
    for (const Zantra::GameObject* key : keys)
        count += key->GetPositionX() == x ? 1 : 0;
    return count;
}

}  // namespace MechanismTest
