/*
 * Builds the enemies, doors, buttons, platforms and scenery that tests put on a layer. Each
 * function creates its object with its animations and passes it through Place, which names it,
 * positions it and adds it to the layer; playback, collision and, for moving or solid pieces that
 * need one, a body follow. The returned plain pointers hold no reference, so they are good only
 * while something else keeps the object.
 */
#include "EnemyStage.h"

#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "game/enemies/Sugarloom_finalpoppingEnemy.h"
#include "game/enemies/Sugarloom_gigaPudding.h"
#include "game/enemies/Sugarloom_lollipopEnemy.h"
#include "game/enemies/Sugarloom_poppingEnemy.h"
#include "game/enemies/Sugarloom_puddingEnemy.h"
#include "game/mechanisms/Sugarloom_finalDoorClass.h"
#include "game/mechanisms/Sugarloom_finishButton.h"
#include "game/mechanisms/Sugarloom_platfromExtendVertical.h"

#include <vector>

namespace PlayerTest {

namespace {

using Animations = std::vector<Core::Ptr<Zantra::SpriteAnimation>>;

// The object already has its name and position when the layer receives it. T is deduced from the
// argument, so callers get the concrete class back and can go on setting it up without a cast.
template <class T>
T* Place(Zantra::Layer& layer, T* object, const char* name, float x, float y)
{
    object->SetName(Core::String(name));
    object->SetPosition(x, y);
    layer.AddGameObject(object, false, nullptr);
    return object;
}

// Used for ordinary popping enemies and for the reinforcement master, so a change here alters
// both.
Animations PoppingSet()
{
    return {MakeAnimation("POPPINGALIVE", 11, 0.075f), MakeAnimation("POPPINGDEAD", 1, 0.15f)};
}

}  // namespace

puddingEnemy* PlacePudding(Zantra::Layer& layer, float x, float y)
{
    // The list order fixes each animation's index in the vector: puddingAlive is 0, puddingDead 1,
    // puddingSleep 2, puddingSurprised 3 and puddingEat 4.
    auto* pudding = Place(
        layer,
        new puddingEnemy(Animations{MakeAnimation("puddingAlive", 1, 1.0f), MakeAnimation("puddingDead", 1, 1.0f),
                                    MakeAnimation("puddingSleep", 5, 0.175f),
                                    MakeAnimation("puddingSurprised", 2, 0.25f), MakeAnimation("puddingEat", 2, 0.2f)}),
        "puddingEnemy", x, y);
    pudding->Play(true);
    pudding->SetLoop(true);
    AddCollision(*pudding, layer, 58, 1, 1, {0, 1, 2}, true);
    AddBody(*pudding, 5.0f, 9.8f);
    return pudding;
}

lollipopEnemy* PlaceLollipop(Zantra::Layer& layer, float x, float y)
{
    // Playback is left as the constructor set it, with no Play or SetLoop call here.
    auto* lollipop =
        Place(layer, new lollipopEnemy(Animations{MakeAnimation("lollipop", 3, 1.0f)}), "lollipopEnemy", x, y);
    AddCollision(*lollipop, layer, 78, 1, 0, {0, 1, 2, 3}, false, 16.0f);
    AddBody(*lollipop, 0.0f, 0.0f);
    return lollipop;
}

poppingEnemy* PlacePoppingEnemy(Zantra::Layer& layer, const char* name, float x, float y)
{
    auto* enemy = Place(layer, new poppingEnemy(PoppingSet()), name, x, y);
    enemy->Play(true);
    enemy->SetLoop(true);
    AddCollision(*enemy, layer, 79, 1, 1, {0, 1, 2}, true);
    AddBody(*enemy, 0.0f, 0.0f);
    return enemy;
}

finalpoppingEnemy* PlaceReinforcementMaster(Zantra::Layer& layer, float x, float y)
{
    auto* master = Place(layer, new finalpoppingEnemy(PoppingSet()), "poppingEnemy", x, y);
    master->Play(true);
    master->SetLoop(true);
    // Unlike PlacePoppingEnemy, this passes 9 and an empty list. The name is fixed to
    // "poppingEnemy", so a lookup by that name finds the master along with any ordinary enemy
    // placed under it.
    AddCollision(*master, layer, 79, 1, 9, {}, true);
    AddBody(*master, 0.0f, 0.0f);
    return master;
}

gigaPudding* PlaceBoss(Zantra::Layer& layer, float x, float y)
{
    auto* boss =
        Place(layer,
              new gigaPudding(Animations{MakeAnimation("GIGAPUDDING", 1, 1.0f), MakeAnimation("EATING", 7, 0.2f),
                                         MakeAnimation("gigaTired", 1, 1.0f)}),
              "gigaPudding", x, y);
    boss->Play(true);
    // The boss starts playing with looping off, unlike the pudding and popping enemies.
    boss->SetLoop(false);
    boss->SetFlipHorizontal(true);
    AddCollision(*boss, layer, 83, 1, 3, {1, 2}, true, 100.0f);
    AddBody(*boss, 1.0f, 0.0f);
    return boss;
}

finalDoorClass* PlaceFinalDoor(Zantra::Layer& layer, const char* name, float x, float y)
{
    auto* door =
        Place(layer, new finalDoorClass(Animations{MakeAnimation("CHOCOWALL", {0.4f, 0.4f, 0.4f, 1.0f})}), name, x, y);
    // The door is placed with playback stopped.
    door->Play(false);
    door->SetLoop(false);
    AddCollision(*door, layer, 56, 1, 1, {1, 2, 3}, true);
    AddBody(*door, 0.0f, 0.0f);
    return door;
}

finishButton* PlaceFinishButton(Zantra::Layer& layer, const char* name, float x, float y)
{
    auto* button = Place(layer, new finishButton(Animations{MakeAnimation("switch", 2, 1.0f)}), name, x, y);
    button->Play(false);
    AddCollision(*button, layer, 52, 1, 0, {1, 2, 3}, true);
    return button;
}

// The name serves twice, as the object's name and as its animation's, so it must suit both. No
// body is added.
Zantra::Sprite* PlaceScenery(Zantra::Layer& layer, const char* name, float x, float y, std::int32_t actor)
{
    auto* sprite = Place(layer, new Zantra::Sprite(Animations{MakeAnimation(name, 1, 1.0f)}), name, x, y);
    AddCollision(*sprite, layer, actor, 1, 0, {0, 1, 2, 3}, true);
    return sprite;
}

platfromExtendVertical* PlaceVerticalPlatform(Zantra::Layer& layer, const char* name, float x, float y)
{
    auto* platform = Place(layer, new platfromExtendVertical(Animations{MakeAnimation("floor", 1, 1.0f)}), name, x, y);
    AddCollision(*platform, layer, 48, 1, 0, {1, 2, 3}, true, 8.0f);
    AddBody(*platform, 0.0f, 0.0f);
    return platform;
}

}  // namespace PlayerTest
